#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives/dry_run.h"
#include "platform/drives/media.h"
#include "platform/drives/real_media.h"

// Each call goes to the dry run in force, else to the media themselves.

int mediaStatus(const std::string& path, bool followLinks, HostStatus* status) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->status(path, followLinks, status);
  }
  return realMediaStatus(path, followLinks, status);
}

int mediaListEntries(const std::string& path, std::vector<std::string>* names,
                     std::vector<HostKind>* kinds) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->listEntries(path, names, kinds);
  }
  return realMediaListEntries(path, names, kinds);
}

int mediaCanonicalPath(const std::string& path, std::string* canonical) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->canonicalPath(path, canonical);
  }
  return realMediaCanonicalPath(path, canonical);
}

int mediaReadLink(const std::string& path, std::string* target) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->readLink(path, target);
  }
  return realMediaReadLink(path, target);
}

bool mediaMayRead(const std::string& path) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->mayRead(path);
  }
  return realMediaMayRead(path);
}

int mediaMakeDirectory(const std::string& path) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->makeDirectory(path);
  }
  return realMediaMakeDirectory(path);
}

int mediaRemoveFile(const std::string& path) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->removeFile(path);
  }
  return realMediaRemoveFile(path);
}

int mediaRename(const std::string& from, const std::string& to) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->rename(from, to);
  }
  return realMediaRename(from, to);
}

int mediaOpen(const std::string& path, int flags, bool followLink) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->open(path, flags, followLink);
  }
  return realMediaOpen(path, flags, followLink);
}

int mediaHandleStatus(int handle, HostStatus* status) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->handleStatus(handle, status);
  }
  return realMediaHandleStatus(handle, status);
}

long mediaRead(int handle, void* buffer, size_t count) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->read(handle, buffer, count);
  }
  return realMediaRead(handle, buffer, count);
}

long mediaWrite(int handle, const void* buffer, size_t count) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->write(handle, buffer, count);
  }
  return realMediaWrite(handle, buffer, count);
}

long mediaReadAt(int handle, int64_t offset, void* buffer, size_t count) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->readAt(handle, offset, buffer, count);
  }
  return realMediaReadAt(handle, offset, buffer, count);
}

long mediaWriteAt(int handle, int64_t offset, const void* buffer,
                  size_t count) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->writeAt(handle, offset, buffer, count);
  }
  return realMediaWriteAt(handle, offset, buffer, count);
}

int64_t mediaSeek(int handle, int64_t offset, SeekFrom from) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->seek(handle, offset, from);
  }
  return realMediaSeek(handle, offset, from);
}

int mediaClose(int handle) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->close(handle);
  }
  return realMediaClose(handle);
}

int mediaCopyContents(int in, int out) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->copyContents(in, out);
  }
  return realMediaCopyContents(in, out);
}

int mediaCopyDates(int in, int out) {
  if (DryRun* dryRun = dryRunInForce()) {
    return dryRun->copyDates(in, out);
  }
  return realMediaCopyDates(in, out);
}

int mediaListDirectory(const std::string& path,
                       std::vector<std::string>* names) {
  std::vector<HostKind> kinds;
  return mediaListEntries(path, names, &kinds);
}
