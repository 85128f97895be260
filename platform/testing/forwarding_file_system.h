#pragma once

#include "platform/file_system.h"

/// A file system that hands every call to another one; a wrapper that
/// changes some operations (a fake that fails them, a layer that gathers
/// writes) derives from it and overrides only those.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}

  bool exists(const char* path) override { return target_.exists(path); }
  bool isReadable(const char* path) override {
    return target_.isReadable(path);
  }
  bool isReadWrite(const char* path) override {
    return target_.isReadWrite(path);
  }
  bool isDirectory(const char* path) override {
    return target_.isDirectory(path);
  }
  bool isRegularFile(const char* path) override {
    return target_.isRegularFile(path);
  }
  int makeDirectory(const char* path) override {
    return target_.makeDirectory(path);
  }
  int removeFile(const char* path) override { return target_.removeFile(path); }
  int renameFile(const char* from, const char* to) override {
    return target_.renameFile(from, to);
  }
  int open(const char* path, int flags) override {
    return target_.open(path, flags);
  }
  long read(int handle, void* buffer, size_t count) override {
    return target_.read(handle, buffer, count);
  }
  long write(int handle, const void* buffer, size_t count) override {
    return target_.write(handle, buffer, count);
  }
  long readAt(int handle, int64_t offset, void* buffer, size_t count) override {
    return target_.readAt(handle, offset, buffer, count);
  }
  long writeAt(int handle, int64_t offset, const void* buffer,
               size_t count) override {
    return target_.writeAt(handle, offset, buffer, count);
  }
  int64_t seek(int handle, int64_t offset, SeekFrom from) override {
    return target_.seek(handle, offset, from);
  }
  int close(int handle) override { return target_.close(handle); }

 protected:
  FileSystem& target_;
};
