#pragma once

#include <map>
#include <string>

#include "platform/forwarding_file_system.h"

/// A file system that answers a few DOS paths from memory and hands every
/// other call to the one in force: the installer's own steps can then build
/// a list, an index, DLPATH.LST or a guide exactly as they would, without a
/// byte reaching the disk. A path is matched as spelt.
class MemoryFiles : public ForwardingFileSystem {
 public:
  MemoryFiles();
  /// Serves `path` from memory, holding `bytes`; a file already served is
  /// replaced.
  void put(const std::string& path, std::string bytes);
  /// The bytes held for a path served from memory; empty for any other.
  const std::string& bytesOf(const std::string& path) const;

  bool exists(const char* path) override;
  bool isReadable(const char* path) override;
  bool isReadWrite(const char* path) override;
  bool isDirectory(const char* path) override;
  int open(const char* path, int flags) override;
  long read(int handle, void* buffer, size_t count) override;
  long write(int handle, const void* buffer, size_t count) override;
  long readAt(int handle, int64_t offset, void* buffer, size_t count) override;
  long writeAt(int handle, int64_t offset, const void* buffer,
               size_t count) override;
  int64_t seek(int handle, int64_t offset, SeekFrom from) override;
  int close(int handle) override;

 private:
  struct OpenFile {
    std::string* bytes;
    int64_t position;
    bool append;
  };
  bool isServed(const char* path) const;
  OpenFile* openFile(int handle);

  std::map<std::string, std::string> files_;
  std::map<int, OpenFile> open_;
  int nextHandle_;
};
