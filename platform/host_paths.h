#pragma once

#include <cstdint>
#include <string>

// Host paths given on a command line: a publisher works on a folder of this
// machine (a mounted CD image, say) without mapping a drive for it. The
// programs reach such a file through a drive of its own, so that everything
// above the platform still opens DOS paths.

/// True when a command-line argument is spelled as a host path: it has no
/// drive letter and no backslash (`guide.html`, `./DIR.LST`, `/home/u/x`).
bool isSpelledAsHostPath(const char* argument);

/// True when a host path names an existing entry; *isDirectory says whether
/// it is a directory.
bool hostEntryExists(const char* hostPath, bool* isDirectory);

/// Gives an existing host directory a drive of its own for the rest of the
/// run: the last letter that no drive setting uses, the same one again for
/// the same directory. A file `name` in it keeps its host name there, as
/// typed (a long name is never cut to 8.3), and when it is an output
/// (`nameIsOutput`) by exactly that spelling, never by another that differs
/// from it in case. Its root, `X:\`, in `root`. 0,
/// 3 (path not found)
/// when the directory does not exist, or 4 (too many open files) when every
/// letter is taken; nothing is mapped then.
int driveForHostDirectory(const char* hostDir, std::string& root,
                          const std::string& name = std::string(),
                          bool nameIsOutput = false);

/// The host directory behind a drive, for telling the operator why a path
/// on it cannot be reached or written.
struct DriveFolder {
  /// As the drive settings give it (TARVELO_DRIVE_X, a DOSBox mount, the
  /// host's own drive); empty when the drive is not mapped.
  std::string host;
  /// True when it exists as a directory.
  bool exists = false;
  /// True when it is an image file, whose tree stands for the drive.
  bool isImage = false;
  /// Which setting gave it: `TARVELO_DRIVE_K`, `DOSBox configuration` or
  /// `host drive`; empty when the drive is not mapped.
  std::string setBy;
};
DriveFolder driveFolderOf(char letter);

/// True on Windows, whose command lines are cmd's and PowerShell's rather
/// than a POSIX shell's: help and hints show those forms there.
bool isWindowsHost();

/// Why a drive that is not mapped cannot be reached, and what to set, in
/// one line: the drive warnings' own words.
std::string unmappedDriveLine(char letter);

/// The letters of the CD drives that the DOSBox configuration in force
/// mounts; empty without one.
std::string dosboxCdDriveLetters();

/// True when a drive is one of the host's own (Windows's `C:`), not one
/// that a drive setting or a DOSBox configuration gives: its files are the
/// machine's own and keep their names.
bool isHostOwnDrive(char letter);

/// True when this program may create entries in an existing host
/// directory.
bool isHostDirectoryWritable(const std::string& hostDir);

/// The DOS path that stands for a host path (`/home/u/dos/c/PCB` as
/// `C:\PCB` when drive C: is /home/u/dos/c), in DOS's upper case, through the
/// innermost drive whose directory holds it; empty when none does.
std::string dosPathOfHostPath(const std::string& hostPath);

/// True when a DOS path, existing or not, lies on the host inside the
/// directory behind drive `letter` (or is that directory): a target there
/// would be written among the drive's own files.
bool isInsideDrive(const char* dosPath, char letter);

/// True when a DOS path and a host path name one existing file.
bool isSameHostFile(const char* dosPath, const char* hostPath);

/// Where an existing entry named by a DOS path really is, its links (those
/// that stay inside the drives) followed: the host directory that holds it
/// and its own host name there, and its identity, so that two names of one
/// file (a link, a hard link) are seen to be one. False when the path names
/// nothing that may be reached.
struct FinalEntry {
  std::string directory;
  std::string name;
  uint64_t device = 0;
  uint64_t fileNumber = 0;
};
bool finalEntryOf(const char* dosPath, FinalEntry& entry);

/// Reads a whole host file, byte for byte, but stops once more than `most`
/// bytes arrived (bytes then holds more than `most`). 0, or a DOS error
/// number with what arrived so far in bytes.
int readHostFile(const char* hostPath, std::string& bytes,
                 size_t most = SIZE_MAX);

/// A host file opened to be read at chosen offsets, as a reader of a
/// container that begins at the file's end needs it (a ZIP's central
/// directory). Only a regular file opens; it is closed with the reader.
class HostFileReader {
 public:
  HostFileReader() = default;
  ~HostFileReader();
  HostFileReader(const HostFileReader&) = delete;
  HostFileReader& operator=(const HostFileReader&) = delete;
  /// 0, or a DOS error number (5 for a directory, a device or a pipe).
  int open(const char* hostPath);
  /// The file's size in bytes as it was opened.
  int64_t size() const { return size_; }
  /// Reads up to count bytes at offset: the bytes read (fewer at the end),
  /// or -error.
  long readAt(int64_t offset, void* buffer, size_t count);
  /// The DOS error of the first read that failed; 0 while none has.
  int readError() const { return readError_; }

 private:
  int handle_ = -1;
  int64_t size_ = 0;
  int readError_ = 0;
};
