#pragma once

// Private to the drives: the host's own files as media, each operation the
// host call of the same name.

#include "platform/drives/media.h"

class HostMedia : public Media {
 public:
  int status(const std::string& path, bool followLinks,
             HostStatus* status) override;
  int listEntries(const std::string& path, std::vector<std::string>* names,
                  std::vector<HostKind>* kinds) override;
  int canonicalPath(const std::string& path, std::string* canonical) override;
  int readLink(const std::string& path, std::string* target) override;
  bool mayRead(const std::string& path) override;
  bool mayWrite(const std::string& path) override;
  int makeDirectory(const std::string& path) override;
  int removeFile(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int open(const std::string& path, int flags, bool followLink,
           HostStatus* status = nullptr) override;
  int handleStatus(int handle, HostStatus* status) override;
  long read(int handle, void* buffer, size_t count) override;
  long write(int handle, const void* buffer, size_t count) override;
  long readAt(int handle, int64_t offset, void* buffer, size_t count) override;
  long writeAt(int handle, int64_t offset, const void* buffer,
               size_t count) override;
  int64_t seek(int handle, int64_t offset, SeekFrom from) override;
  int close(int handle) override;
  int copyContents(int in, int out) override;
  int copyDates(int in, int out, const HostStatus* source = nullptr) override;
};
