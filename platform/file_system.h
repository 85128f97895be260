#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/codes/dos_codes.h"  // IWYU pragma: export

/// The operations of a file system that a fake may count and fail.
enum class FileOp { open, read, write, seek, close };

/// The entries of one DOS directory, looked at once, so that many names in
/// it can be asked about without the directory's path being resolved again
/// for each. Answers are those of the moment of the look, for questions
/// asked soon after it.
class DirectoryFiles {
 public:
  virtual ~DirectoryFiles() = default;
  /// True when a DOS name, without a directory part, names an existing
  /// file or directory there that may be read: what isReadable says of the
  /// directory's path with the name behind it.
  virtual bool isReadable(const char* name) = 0;
};

/// The disk as DOS offers it. Paths are DOS paths (`C:\PCB\DIR.LST`, `DIR.LST`,
/// `\PCB`), mapped to host directories as the drive settings say. Results that
/// count bytes or name a position are negative DOS error numbers on failure.
struct FileSystem {
  virtual ~FileSystem() = default;

  /// True when the path names an existing entry of any kind.
  virtual bool exists(const char* path) = 0;
  /// True when the path names an existing file or directory that may be read.
  virtual bool isReadable(const char* path) = 0;
  /// The entries of a DOS directory whose path ends in its separator
  /// (`C:\DL\`), to ask isReadable of many names in it. A directory that
  /// cannot be reached answers false for every name. This one asks
  /// isReadable of each whole path.
  virtual std::unique_ptr<DirectoryFiles> filesIn(const char* directory);
  /// True when the path may be read and written: it exists, is readable and
  /// is not marked read-only.
  virtual bool isReadWrite(const char* path) = 0;
  /// True when the path names an existing directory.
  virtual bool isDirectory(const char* path) = 0;
  /// True when the path names an existing file that holds bytes to read, a
  /// link's target taken: not a directory, a device, a pipe or a socket,
  /// which an open or a read might wait on for ever or never finish. This
  /// one takes whatever exists and is no directory for a file.
  virtual bool isRegularFile(const char* path);
  /// Creates one directory; 0 on success, else a DOS error number.
  virtual int makeDirectory(const char* path) = 0;
  /// Deletes a file; 0 on success, else a DOS error number.
  virtual int removeFile(const char* path) = 0;
  /// Renames a file, replacing an existing target; 0 or a DOS error number.
  virtual int renameFile(const char* from, const char* to) = 0;

  /// Opens a file at the low level, binary, with kOpen* flags; a handle of 0
  /// or more, else a negative DOS error number.
  virtual int open(const char* path, int flags) = 0;
  /// Reads at the handle's position; bytes read (0 at the end), or -error.
  virtual long read(int handle, void* buffer, size_t count) = 0;
  /// Writes at the handle's position; bytes written, or -error. A short count
  /// means the disk took no more.
  virtual long write(int handle, const void* buffer, size_t count) = 0;
  /// Reads at an explicit offset without moving the handle; as read.
  virtual long readAt(int handle, int64_t offset, void* buffer,
                      size_t count) = 0;
  /// Writes at an explicit offset without moving the handle; as write.
  virtual long writeAt(int handle, int64_t offset, const void* buffer,
                       size_t count) = 0;
  /// Moves the handle's position; the new position, or -error.
  virtual int64_t seek(int handle, int64_t offset, SeekFrom from) = 0;
  /// Closes the handle; 0, or a DOS error number when the close failed.
  virtual int close(int handle) = 0;
};

/// The file system in force: the POSIX one unless a ScopedFileSystem says
/// otherwise.
FileSystem& fileSystem();

/// Puts another file system in force for the guard's lifetime.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& replacement);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

/// True when two DOS paths name entries of one existing directory, as the
/// drive settings and the working directory resolve them; false when either
/// directory cannot be found.
bool inSameDirectory(const char* first, const char* second);

/// The DOSBox configuration whose mount lines give drives in this run
/// (TARVELO_DOSBOX_CONF), or empty when none does.
std::string dosboxConfigurationInForce();

/// The name that leads the program's messages on standard error
/// (`tarvelo`, `tarvelo-kit`).
void setProgramName(const char* name);
/// The name set by setProgramName; "tarvelo" until then.
const char* programName();
