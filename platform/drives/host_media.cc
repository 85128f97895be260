#include "platform/drives/host_media.h"

int HostMedia::status(const std::string& path, bool followLinks,
                      HostStatus* status) {
  return hostStatus(path, followLinks, status);
}

int HostMedia::listEntries(const std::string& path,
                           std::vector<std::string>* names,
                           std::vector<HostKind>* kinds) {
  return hostListEntries(path, names, kinds);
}

int HostMedia::canonicalPath(const std::string& path, std::string* canonical) {
  return hostCanonicalPath(path, canonical);
}

int HostMedia::readLink(const std::string& path, std::string* target) {
  return hostReadLink(path, target);
}

bool HostMedia::mayRead(const std::string& path) {
  return hostMayRead(path);
}

bool HostMedia::mayWrite(const std::string& path) {
  return hostMayWrite(path);
}

int HostMedia::makeDirectory(const std::string& path) {
  return hostMakeDirectory(path);
}

int HostMedia::removeFile(const std::string& path) {
  return hostRemoveFile(path);
}

int HostMedia::rename(const std::string& from, const std::string& to) {
  return hostRename(from, to);
}

int HostMedia::open(const std::string& path, int flags, bool followLink,
                    HostStatus* status) {
  return hostOpen(path, flags, followLink, status);
}

int HostMedia::handleStatus(int handle, HostStatus* status) {
  return hostHandleStatus(handle, status);
}

long HostMedia::read(int handle, void* buffer, size_t count) {
  return hostRead(handle, buffer, count);
}

long HostMedia::write(int handle, const void* buffer, size_t count) {
  return hostWrite(handle, buffer, count);
}

long HostMedia::readAt(int handle, int64_t offset, void* buffer, size_t count) {
  return hostReadAt(handle, offset, buffer, count);
}

long HostMedia::writeAt(int handle, int64_t offset, const void* buffer,
                        size_t count) {
  return hostWriteAt(handle, offset, buffer, count);
}

int64_t HostMedia::seek(int handle, int64_t offset, SeekFrom from) {
  return hostSeek(handle, offset, from);
}

int HostMedia::close(int handle) {
  return hostClose(handle);
}

int HostMedia::copyContents(int in, int out) {
  return hostCopyContents(in, out);
}

int HostMedia::copyDates(int in, int out, const HostStatus* source) {
  return hostCopyDates(in, out, source);
}
