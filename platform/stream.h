#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/codes/printf_format.h"
#include "platform/file_system.h"

/// A buffered stream over a low-level handle, as DOS's C library gives them.
/// Binary modes (`rb`, `r+b`, `wb` ...) are byte for byte. Text modes (`rt`,
/// `wt`, `at`, and any mode without `b`) store a line feed as CR LF, read CR LF
/// as a line feed, and end the input at a Ctrl-Z. Every operation goes
/// through the file system in force. Errors are sticky, as with stdio.
class Stream {
 public:
  ~Stream();  // closes the handle when close() was not called
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  /// Reads up to count bytes; the number read, short at the end or an error.
  size_t read(void* buffer, size_t count);
  /// Writes count bytes; the number taken, short only after an error.
  size_t write(const void* buffer, size_t count);
  /// One byte (0 to 255), or -1 at the end of the input or on an error.
  int getc() {
    // The listing reader calls this once per byte: bytes already read ahead
    // that need no text translation are handed out here.
    if (readPos_ < readLen_) {
      unsigned char byte = readBuffer_[readPos_];
      if (!text_ || (byte != '\r' && byte != kCtrlZ)) {
        ++readPos_;
        ++position_;
        return byte;
      }
    }
    return getcSlow();
  }
  /// Reads one line: every byte up to the next line feed, read as getc
  /// reads them (text-mode rules included), and the line feed itself. The
  /// first `limit` bytes of the line are stored in buffer, without the line
  /// feed and without a terminator; the rest of the line is read and
  /// dropped. Bytes of buffer behind the stored part are left as they
  /// were. Returns the length of the whole line,
  /// stored or not. *lineFeed tells whether a line feed ended it; when it is
  /// false the input ended (or failed) first, and a result of 0 means nothing
  /// was read at all. eof() and error() are left as the same bytes read by getc
  /// leave them.
  size_t readLine(void* buffer, size_t limit, bool* lineFeed);
  /// Writes a terminated text; true when all of it was taken.
  bool puts(const char* text);
  /// Formatted write as fprintf; characters written, or -1 on an error.
  int print(const char* format, ...) PRINTF_FORMAT(2, 3);
  /// Writes what is buffered; true when it reached the file.
  bool flush();
  /// Moves to an offset; true on success. Clears the end-of-file indicator.
  bool seek(int64_t offset, SeekFrom from);
  /// The current offset, or -1.
  int64_t tell();
  /// The size of the file in bytes, what is buffered included, or -1.
  int64_t size();
  /// True once a read has found no input left.
  bool eof() const { return atEnd_; }
  /// True once an operation has failed.
  bool error() const { return lastError_ != 0; }
  /// DOS error number of the first failure, or 0.
  int lastError() const { return lastError_; }
  /// The low-level handle under the stream.
  int handle() const { return handle_; }
  /// True for a text-mode stream.
  bool isText() const { return text_; }
  /// Flushes and closes; 0, or the DOS error number of the first failure of
  /// the stream's life that was not yet reported, the close's own included.
  int close();

 private:
  friend std::unique_ptr<Stream> openStream(const char*, const char*, int*);
  Stream(int handle, bool text, bool append, bool readable, bool writable);
  static constexpr unsigned char kCtrlZ = 0x1A;
  static constexpr size_t kBufferSize = 64 * 1024;
  int getcSlow();
  int rawGet();
  int rawPeek();
  bool fillReadBuffer();
  bool flushWrite();
  bool store(const unsigned char* bytes, size_t count);
  void dropReadBuffer();
  void fail(int error);

  int handle_;
  bool text_;
  bool append_;
  bool readable_;
  bool writable_;
  bool closed_ = false;
  bool atEnd_ = false;
  bool ctrlZSeen_ = false;
  int lastError_ = 0;
  int64_t position_ = 0;  // logical offset of the next byte read or written
  // Bytes read ahead: readBuffer_[readPos_, readLen_) lie at
  // readStart_ + readPos_ ... in the file.
  std::unique_ptr<unsigned char[]> readBuffer_;
  size_t readPos_ = 0;
  size_t readLen_ = 0;
  int64_t readStart_ = 0;
  // Where a stream opened only for reading found the file to end, once a
  // read came back short; -1 while that is not known.
  int64_t knownEnd_ = -1;
  // Bytes not yet written, starting at file offset writeStart_.
  std::unique_ptr<unsigned char[]> writeBuffer_;
  size_t writeLen_ = 0;
  int64_t writeStart_ = 0;
};

/// Opens a stream with a stdio mode string; null on failure, with the DOS
/// error number in *error when error is given.
std::unique_ptr<Stream> openStream(const char* path, const char* mode,
                                   int* error = nullptr);

/// Reads a whole file by its DOS path, byte for byte. 0, or the DOS error
/// number of the open, the read or the close that failed; bytes is left
/// empty then.
int readWholeFile(const char* path, std::string& bytes);
