#pragma once

#include "platform/testing/forwarding_file_system.h"

/// Forwards to another file system and fails the Nth call of one operation
/// with a DOS error number, once or from then on. readAt counts as a read and
/// writeAt as a write. A failed read, write or seek returns -error; a failed
/// open returns -error without opening; a failed close closes the handle all
/// the same and returns the error.
class FaultyFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& target)
      : ForwardingFileSystem(target) {}

  /// Fails call number `call` (from 1) of `op` with `error`; with
  /// `fromThenOn` every later call of it fails too.
  void failCall(FileOp op, int call, int error, bool fromThenOn = false);
  /// Makes a failing write short instead of an error: it writes nothing and
  /// returns 0, as DOS reports a full disk.
  void shortWrites(bool on) { shortWrites_ = on; }
  /// How many calls of `op` were made so far.
  int calls(FileOp op) const { return counts_[static_cast<int>(op)]; }

  int open(const char* path, int flags) override;
  long read(int handle, void* buffer, size_t count) override;
  long write(int handle, const void* buffer, size_t count) override;
  long readAt(int handle, int64_t offset, void* buffer, size_t count) override;
  long writeAt(int handle, int64_t offset, const void* buffer,
               size_t count) override;
  int64_t seek(int handle, int64_t offset, SeekFrom from) override;
  int close(int handle) override;

 private:
  /// 0 when the call may go through, else the error to fail it with.
  int nextCall(FileOp op);

  int counts_[5] = {};
  FileOp failOp_ = FileOp::open;
  int failAt_ = 0;
  int failError_ = 0;
  bool fromThenOn_ = false;
  bool shortWrites_ = false;
};
