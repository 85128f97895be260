/*
 * Keeps a map from path to bytes and serves opens of those paths from it, while calls for other
 * paths and handles go on to the file system in force at construction. put() fills the map; open()
 * then gives out a handle of its own numbering, and later calls look that handle up to tell a
 * memory file from a forwarded one. read() and write() lean on readAt() and writeAt() and add the
 * moving position. Handles on one path share its bytes but not their positions, and bytesOf()
 * shows the result, also after close().
 */
#include "kit/memory_files.h"

#include <cstring>

#include "platform/dos_error.h"

namespace {

// Far above any handle a host gives out, so the two never meet.
constexpr int kFirstMemoryHandle = 1 << 24;

// bytesOf() returns a reference, so the empty answer needs an object that outlives the call.
const std::string kNoBytes;

}  // namespace

MemoryFiles::MemoryFiles()
    : ForwardingFileSystem(fileSystem()), nextHandle_(kFirstMemoryHandle) {}

void MemoryFiles::put(const std::string& path, std::string bytes) {
  files_[path] = std::move(bytes);
}

const std::string& MemoryFiles::bytesOf(const std::string& path) const {
  const auto found = files_.find(path);
  return found == files_.end() ? kNoBytes : found->second;
}

bool MemoryFiles::isServed(const char* path) const {
  return files_.count(path) != 0;
}

MemoryFiles::OpenFile* MemoryFiles::openFile(int handle) {
  const auto found = open_.find(handle);
  return found == open_.end() ? nullptr : &found->second;
}

bool MemoryFiles::exists(const char* path) {
  return isServed(path) || target_.exists(path);
}

bool MemoryFiles::isReadable(const char* path) {
  return isServed(path) || target_.isReadable(path);
}

bool MemoryFiles::isReadWrite(const char* path) {
  return isServed(path) || target_.isReadWrite(path);
}

bool MemoryFiles::isDirectory(const char* path) {
  return !isServed(path) && target_.isDirectory(path);
}

int MemoryFiles::open(const char* path, int flags) {
  const auto found = files_.find(path);
  if (found == files_.end()) {
    return target_.open(path, flags);
  }
  // A served path counts as existing, so an exclusive create is refused before truncation could
  // clear its bytes.
  if ((flags & kOpenCreate) != 0 && (flags & kOpenExclusive) != 0) {
    return -kFileExists;
  }
  if ((flags & kOpenTruncate) != 0) {
    found->second.clear();
  }
  const int handle = nextHandle_++;
  // The pointer into files_ stays good while other paths are added, since std::map does not move
  // its elements; erasing an entry would leave it dangling.
  open_[handle] = {&found->second, 0, (flags & kOpenAppend) != 0};
  return handle;
}

long MemoryFiles::read(int handle, void* buffer, size_t count) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return target_.read(handle, buffer, count);
  }
  const long got = readAt(handle, file->position, buffer, count);
  if (got > 0) {
    file->position += got;
  }
  return got;
}

long MemoryFiles::write(int handle, const void* buffer, size_t count) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return target_.write(handle, buffer, count);
  }
  if (file->append) {
    // Set before each write, not just at open, because another handle may have lengthened the same
    // bytes meanwhile.
    file->position = static_cast<int64_t>(file->bytes->size());
  }
  const long put = writeAt(handle, file->position, buffer, count);
  if (put > 0) {
    file->position += put;
  }
  return put;
}

long MemoryFiles::readAt(int handle, int64_t offset, void* buffer,
                         size_t count) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return target_.readAt(handle, offset, buffer, count);
  }
  const std::string& bytes = *file->bytes;
  if (offset < 0) {
    return -kInvalidAccess;
  }
  if (static_cast<uint64_t>(offset) >= bytes.size()) {
    return 0;
  }
  const size_t left = bytes.size() - static_cast<size_t>(offset);
  const size_t got = count < left ? count : left;
  std::memcpy(buffer, bytes.data() + offset, got);
  return static_cast<long>(got);
}

long MemoryFiles::writeAt(int handle, int64_t offset, const void* buffer,
                          size_t count) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return target_.writeAt(handle, offset, buffer, count);
  }
  if (offset < 0) {
    return -kInvalidAccess;
  }
  std::string& bytes = *file->bytes;
  // With 10 bytes held, 3 bytes written at offset 12 make `end` 15: the string grows to 15 and
  // bytes 10 and 11 become zero.
  const size_t end = static_cast<size_t>(offset) + count;
  if (bytes.size() < end) {
    bytes.resize(end, '\0');
  }
  std::memcpy(bytes.data() + offset, buffer, count);
  return static_cast<long>(count);
}

int64_t MemoryFiles::seek(int handle, int64_t offset, SeekFrom from) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return target_.seek(handle, offset, from);
  }
  const int64_t base = from == SeekFrom::start ? 0
                       : from == SeekFrom::current
                           ? file->position
                           : static_cast<int64_t>(file->bytes->size());
  if (base + offset < 0) {
    return -kInvalidAccess;
  }
  file->position = base + offset;
  return file->position;
}

int MemoryFiles::close(int handle) {
  if (open_.erase(handle) != 0) {
    return 0;
  }
  return target_.close(handle);
}
