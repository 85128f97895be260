/*
 * Puts a call counter and one optional fault in front of another file system. Each operation here
 * first asks nextCall, which counts the call and decides whether it fails; otherwise the call goes
 * on to the target unchanged. Counting works without a fault set, so the class also serves to
 * count host calls.
 */
#include "platform/testing/faulty_file_system.h"

// Replaces the fault set before but keeps the counts: after two reads, the next read is number 3,
// not 1.
void FaultyFileSystem::failCall(FileOp op, int call, int error,
                                bool fromThenOn) {
  failOp_ = op;
  failAt_ = call;
  failError_ = error;
  fromThenOn_ = fromThenOn;
}

int FaultyFileSystem::nextCall(FileOp op) {
  // Counted before the fault is considered, so a failed call uses up its number and a retry gets
  // the next one.
  int count = ++counts_[static_cast<int>(op)];
  if (failAt_ <= 0 || op != failOp_) {
    return 0;
  }
  if (count == failAt_ || (fromThenOn_ && count > failAt_)) {
    return failError_;
  }
  return 0;
}

int FaultyFileSystem::open(const char* path, int flags) {
  int error = nextCall(FileOp::open);
  return error != 0 ? -error : target_.open(path, flags);
}

long FaultyFileSystem::read(int handle, void* buffer, size_t count) {
  int error = nextCall(FileOp::read);
  return error != 0 ? -error : target_.read(handle, buffer, count);
}

long FaultyFileSystem::write(int handle, const void* buffer, size_t count) {
  int error = nextCall(FileOp::write);
  if (error != 0) {
    return shortWrites_ ? 0 : -error;
  }
  return target_.write(handle, buffer, count);
}

long FaultyFileSystem::readAt(int handle, int64_t offset, void* buffer,
                              size_t count) {
  int error = nextCall(FileOp::read);
  return error != 0 ? -error : target_.readAt(handle, offset, buffer, count);
}

long FaultyFileSystem::writeAt(int handle, int64_t offset, const void* buffer,
                               size_t count) {
  int error = nextCall(FileOp::write);
  if (error != 0) {
    return shortWrites_ ? 0 : -error;
  }
  return target_.writeAt(handle, offset, buffer, count);
}

int64_t FaultyFileSystem::seek(int handle, int64_t offset, SeekFrom from) {
  int error = nextCall(FileOp::seek);
  return error != 0 ? -error : target_.seek(handle, offset, from);
}

int FaultyFileSystem::close(int handle) {
  int error = nextCall(FileOp::close);
  int result = target_.close(handle);
  // The injected error is returned positive, unlike the -error of the other calls, and hides the
  // target's own result.
  return error != 0 ? error : result;
}
