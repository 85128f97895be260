#include "platform/stream.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/scanner_choice.h"

#if TARVELO_SSE2_SCANNERS
#include <emmintrin.h>
#endif

namespace {

// The length of the run of plain bytes that starts a text-mode line: up to
// the first line feed, CR or Ctrl-Z, or all count bytes when none is there.
size_t plainTextRun(const unsigned char* bytes, size_t count) {
  constexpr unsigned char kCtrlZ = 0x1A;
  size_t at = 0;
#if TARVELO_SSE2_SCANNERS
  // Sixteen bytes at a time: a listing line is some sixty bytes long, and
  // one pass over it looks for all three bytes at once.
  const __m128i lineFeeds = _mm_set1_epi8('\n');
  const __m128i returns = _mm_set1_epi8('\r');
  const __m128i ends = _mm_set1_epi8(static_cast<char>(kCtrlZ));
  for (; at + 16 <= count; at += 16) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lineFeeds),
                                  _mm_cmpeq_epi8(block, returns)),
                     _mm_cmpeq_epi8(block, ends));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(found));
    if (mask != 0) {
      return at + static_cast<size_t>(std::countr_zero(mask));
    }
  }
#endif
  for (; at < count; ++at) {
    const unsigned char byte = bytes[at];
    if (byte == '\n' || byte == '\r' || byte == kCtrlZ) {
      return at;
    }
  }
  return count;
}

// Buffers of streams that are gone, kept for the next ones: a run may open
// a thousand listings one after the other, and a buffer freed each time is
// often memory the C library gives back to the host and then takes again,
// page by page. Every buffer is of the same size.
constexpr size_t kSpareBuffers = 2;
thread_local std::unique_ptr<unsigned char[]> spareBuffers[kSpareBuffers];

std::unique_ptr<unsigned char[]> takeBuffer(size_t size) {
  for (std::unique_ptr<unsigned char[]>& spare : spareBuffers) {
    if (spare) {
      return std::move(spare);
    }
  }
  return std::unique_ptr<unsigned char[]>(new unsigned char[size]);
}

void keepBuffer(std::unique_ptr<unsigned char[]> buffer) {
  for (std::unique_ptr<unsigned char[]>& spare : spareBuffers) {
    if (!spare) {
      spare = std::move(buffer);
      return;
    }
  }
}

}  // namespace

Stream::Stream(int handle, bool text, bool append, bool readable, bool writable)
    : handle_(handle),
      text_(text),
      append_(append),
      readable_(readable),
      writable_(writable) {}

Stream::~Stream() {
  if (!closed_) {
    close();
  }
  if (readBuffer_) {
    keepBuffer(std::move(readBuffer_));
  }
  if (writeBuffer_) {
    keepBuffer(std::move(writeBuffer_));
  }
}

void Stream::fail(int error) {
  if (lastError_ == 0) {
    lastError_ = error;
  }
}

void Stream::dropReadBuffer() {
  readPos_ = 0;
  readLen_ = 0;
}

bool Stream::flushWrite() {
  size_t done = 0;
  bool ok = true;
  while (done < writeLen_) {
    long n = fileSystem().writeAt(handle_, writeStart_ + done,
                                  writeBuffer_.get() + done, writeLen_ - done);
    if (n <= 0) {
      // A write that takes nothing is how DOS tells of a full disk.
      fail(n < 0 ? static_cast<int>(-n) : kDiskFull);
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // What could not be written is dropped, so that the failure is reported
  // once and never written again behind later data.
  writeLen_ = 0;
  return ok;
}

bool Stream::fillReadBuffer() {
  if (writeLen_ > 0 && !flushWrite()) {
    return false;
  }
  if (!readBuffer_) {
    readBuffer_ = takeBuffer(kBufferSize);
  }
  readStart_ = position_;
  readPos_ = 0;
  readLen_ = 0;
  // A read that came back short found the end of the file; reading there
  // again would only find nothing once more. A stream that may write moves
  // its own end, so only one that reads alone trusts it.
  if (knownEnd_ >= 0 && position_ >= knownEnd_) {
    atEnd_ = true;
    return false;
  }
  long n =
      fileSystem().readAt(handle_, position_, readBuffer_.get(), kBufferSize);
  if (n < 0) {
    fail(static_cast<int>(-n));
    return false;
  }
  if (!writable_ && static_cast<size_t>(n) < kBufferSize) {
    knownEnd_ = position_ + n;
  }
  if (n == 0) {
    atEnd_ = true;
    return false;
  }
  readLen_ = static_cast<size_t>(n);
  return true;
}

int Stream::rawGet() {
  if (readPos_ >= readLen_ && !fillReadBuffer()) {
    return -1;
  }
  ++position_;
  return readBuffer_[readPos_++];
}

int Stream::rawPeek() {
  if (readPos_ >= readLen_) {
    bool wasAtEnd = atEnd_;
    if (!fillReadBuffer()) {
      // Looking ahead past the last byte is not yet a read at the end.
      atEnd_ = wasAtEnd;
      return -1;
    }
  }
  return readBuffer_[readPos_];
}

int Stream::getcSlow() {
  if (closed_) {
    return -1;
  }
  if (!readable_) {
    fail(kInvalidAccess);
    return -1;
  }
  if (ctrlZSeen_) {
    atEnd_ = true;
    return -1;
  }
  int byte = rawGet();
  if (byte < 0 || !text_) {
    return byte;
  }
  if (byte == kCtrlZ) {
    // DOS text files end at a Ctrl-Z; whatever follows it is not input.
    --readPos_;
    --position_;
    ctrlZSeen_ = true;
    atEnd_ = true;
    return -1;
  }
  if (byte == '\r' && rawPeek() == '\n') {
    return rawGet();
  }
  return byte;
}

size_t Stream::readLine(void* buffer, size_t limit, bool* lineFeed) {
  unsigned char* out = static_cast<unsigned char*>(buffer);
  size_t length = 0;
  auto keep = [&](const unsigned char* bytes, size_t count) {
    if (length < limit) {
      std::memcpy(out + length, bytes, std::min(count, limit - length));
    }
    length += count;
  };
  *lineFeed = false;
  for (;;) {
    // The bytes already read ahead go across in runs; a CR whose partner
    // may lie behind the buffer, a Ctrl-Z and every refill are left to
    // getc, so that each byte means what getc makes it.
    if (readPos_ < readLen_ && !ctrlZSeen_ && !closed_ && readable_) {
      const unsigned char* start = readBuffer_.get() + readPos_;
      const size_t buffered = readLen_ - readPos_;
      size_t run;
      if (text_) {
        run = plainTextRun(start, buffered);
      } else {
        const void* found = std::memchr(start, '\n', buffered);
        run = found == nullptr
                  ? buffered
                  : static_cast<const unsigned char*>(found) - start;
      }
      keep(start, run);
      readPos_ += run;
      position_ += static_cast<int64_t>(run);
      if (run < buffered && start[run] == '\n') {
        ++readPos_;
        ++position_;
        *lineFeed = true;
        return length;
      }
      if (text_ && run + 1 < buffered && start[run] == '\r') {
        ++readPos_;
        ++position_;
        if (start[run + 1] == '\n') {
          ++readPos_;
          ++position_;
          *lineFeed = true;
          return length;
        }
        keep(start + run, 1);  // a lone CR is part of the line
        continue;
      }
    }
    int byte = getc();
    if (byte < 0) {
      return length;
    }
    if (byte == '\n') {
      *lineFeed = true;
      return length;
    }
    unsigned char value = static_cast<unsigned char>(byte);
    keep(&value, 1);
  }
}

size_t Stream::read(void* buffer, size_t count) {
  unsigned char* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  if (closed_) {
    return 0;
  }
  if (!readable_) {
    fail(kInvalidAccess);
    return 0;
  }
  if (text_) {
    while (done < count) {
      int byte = getc();
      if (byte < 0) {
        break;
      }
      out[done++] = static_cast<unsigned char>(byte);
    }
    return done;
  }
  while (done < count) {
    if (readPos_ >= readLen_ && !fillReadBuffer()) {
      break;
    }
    size_t take = std::min(count - done, readLen_ - readPos_);
    std::memcpy(out + done, readBuffer_.get() + readPos_, take);
    readPos_ += take;
    position_ += static_cast<int64_t>(take);
    done += take;
  }
  return done;
}

bool Stream::store(const unsigned char* bytes, size_t count) {
  if (!writeBuffer_) {
    writeBuffer_ = takeBuffer(kBufferSize);
  }
  while (count > 0) {
    if (writeLen_ > 0 &&
        (writeLen_ == kBufferSize ||
         writeStart_ + static_cast<int64_t>(writeLen_) != position_)) {
      if (!flushWrite()) {
        return false;
      }
    }
    if (writeLen_ == 0) {
      writeStart_ = position_;
    }
    size_t take = std::min(count, kBufferSize - writeLen_);
    std::memcpy(writeBuffer_.get() + writeLen_, bytes, take);
    // Bytes read ahead that this write replaces are replaced in the read
    // buffer too, so that reading on after a record was rewritten neither
    // sees old bytes nor has to read the file again.
    if (readLen_ > 0) {
      int64_t from = std::max(position_, readStart_);
      int64_t to = std::min(position_ + static_cast<int64_t>(take),
                            readStart_ + static_cast<int64_t>(readLen_));
      if (from < to) {
        std::memcpy(readBuffer_.get() + (from - readStart_),
                    bytes + (from - position_), static_cast<size_t>(to - from));
      }
    }
    writeLen_ += take;
    position_ += static_cast<int64_t>(take);
    bytes += take;
    count -= take;
  }
  return true;
}

size_t Stream::write(const void* buffer, size_t count) {
  if (closed_) {
    return 0;
  }
  if (!writable_) {
    fail(kInvalidAccess);
    return 0;
  }
  if (append_) {
    int64_t end =
        writeLen_ > 0 ? writeStart_ + static_cast<int64_t>(writeLen_) : size();
    if (end < 0) {
      return 0;
    }
    position_ = end;
  }
  const unsigned char* in = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  if (!text_) {
    done = store(in, count) ? count : 0;
  } else {
    static const unsigned char kCrLf[2] = {'\r', '\n'};
    while (done < count) {
      const void* found = std::memchr(in + done, '\n', count - done);
      size_t run = found == nullptr
                       ? count - done
                       : static_cast<const unsigned char*>(found) - (in + done);
      if (!store(in + done, run)) {
        break;
      }
      done += run;
      if (done == count) {
        break;
      }
      if (!store(kCrLf, 2)) {
        break;
      }
      ++done;
    }
  }
  if (readLen_ > 0) {
    if (position_ >= readStart_ &&
        position_ <= readStart_ + static_cast<int64_t>(readLen_)) {
      readPos_ = static_cast<size_t>(position_ - readStart_);
    } else {
      dropReadBuffer();
    }
  }
  return done;
}

bool Stream::puts(const char* text) {
  size_t length = std::strlen(text);
  return write(text, length) == length;
}

int Stream::print(const char* format, ...) {
  char small[1024];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(small, sizeof small, format, arguments);
  va_end(arguments);
  if (length < 0) {
    fail(kGeneralFailure);
    return -1;
  }
  const char* text = small;
  std::unique_ptr<char[]> large;
  if (static_cast<size_t>(length) >= sizeof small) {
    large.reset(new char[static_cast<size_t>(length) + 1]);
    va_start(arguments, format);
    std::vsnprintf(large.get(), static_cast<size_t>(length) + 1, format,
                   arguments);
    va_end(arguments);
    text = large.get();
  }
  if (write(text, static_cast<size_t>(length)) != static_cast<size_t>(length)) {
    return -1;
  }
  return length;
}

bool Stream::flush() {
  if (closed_) {
    return false;
  }
  return flushWrite();
}

bool Stream::seek(int64_t offset, SeekFrom from) {
  if (closed_) {
    return false;
  }
  int64_t base = 0;
  if (from == SeekFrom::current) {
    base = tell();
  } else if (from == SeekFrom::end) {
    base = size();
  }
  if (base < 0) {
    return false;
  }
  if (writeLen_ > 0 && !flushWrite()) {
    return false;
  }
  int64_t target = base + offset;
  if (target < 0) {
    return false;
  }
  atEnd_ = false;
  ctrlZSeen_ = false;
  if (readLen_ > 0 && target >= readStart_ &&
      target <= readStart_ + static_cast<int64_t>(readLen_)) {
    readPos_ = static_cast<size_t>(target - readStart_);
  } else {
    dropReadBuffer();
  }
  position_ = target;
  return true;
}

int64_t Stream::tell() {
  if (closed_) {
    return -1;
  }
  return position_;
}

int64_t Stream::size() {
  if (closed_) {
    return -1;
  }
  // The handle's own position belongs to whoever uses the handle at the
  // low level, so it is put back where it was.
  FileSystem& files = fileSystem();
  int64_t here = files.seek(handle_, 0, SeekFrom::current);
  if (here < 0) {
    fail(static_cast<int>(-here));
    return -1;
  }
  int64_t end = files.seek(handle_, 0, SeekFrom::end);
  int64_t back = files.seek(handle_, here, SeekFrom::start);
  if (end < 0 || back < 0) {
    fail(static_cast<int>(end < 0 ? -end : -back));
    return -1;
  }
  if (writeLen_ > 0) {
    end = std::max(end, writeStart_ + static_cast<int64_t>(writeLen_));
  }
  return end;
}

int Stream::close() {
  if (closed_) {
    return 0;
  }
  int error = 0;
  if (writeLen_ > 0) {
    int before = lastError_;
    lastError_ = 0;
    if (!flushWrite()) {
      error = lastError_;
    }
    lastError_ = before != 0 ? before : lastError_;
  }
  closed_ = true;
  int closeError = fileSystem().close(handle_);
  if (closeError != 0) {
    fail(closeError);
    if (error == 0) {
      error = closeError;
    }
  }
  return error;
}

std::unique_ptr<Stream> openStream(const char* path, const char* mode,
                                   int* error) {
  int unused;
  int& result = error != nullptr ? *error : unused;
  result = 0;
  char kind = mode != nullptr ? mode[0] : '\0';
  if (kind != 'r' && kind != 'w' && kind != 'a') {
    result = kInvalidAccess;
    return nullptr;
  }
  bool update = false;
  bool binary = false;
  bool text = false;
  for (const char* c = mode + 1; *c != '\0'; ++c) {
    if (*c == '+' && !update) {
      update = true;
    } else if (*c == 'b' && !binary && !text) {
      binary = true;
    } else if (*c == 't' && !binary && !text) {
      text = true;
    } else {
      result = kInvalidAccess;
      return nullptr;
    }
  }
  bool readable = kind == 'r' || update;
  bool writable = kind != 'r' || update;
  int flags = (readable ? kOpenRead : 0) | (writable ? kOpenWrite : 0);
  if (kind == 'w') {
    flags |= kOpenCreate | kOpenTruncate;
  } else if (kind == 'a') {
    flags |= kOpenCreate;
  }
  int handle = fileSystem().open(path, flags);
  if (handle < 0) {
    result = -handle;
    return nullptr;
  }
  return std::unique_ptr<Stream>(
      new Stream(handle, !binary, kind == 'a', readable, writable));
}

int readWholeFile(const char* path, std::string& bytes) {
  bytes.clear();
  int error = 0;
  std::unique_ptr<Stream> stream = openStream(path, "rb", &error);
  if (!stream) {
    return error != 0 ? error : kFileNotFound;
  }
  char block[64 * 1024];
  size_t got = 0;
  while ((got = stream->read(block, sizeof block)) > 0) {
    bytes.append(block, got);
  }
  const int readError = stream->lastError();
  const int closeError = stream->close();
  if (readError != 0 || closeError != 0) {
    bytes.clear();
    return readError != 0 ? readError : closeError;
  }
  return 0;
}
