#pragma once

// Private to the platform: the calls the DOS half makes to its host. Each
// host has one implementation (host/posix/, host/windows/) that holds
// nothing but calls to the host; every rule of DOS lives above it, in the
// DOS half.
//
// Host paths separate their components with '/' on every host (Windows takes
// it as well as '\'). A failure is a DOS error number, made from the host's
// error in one place per host; kFileNotFound and kPathNotFound say that
// nothing is there, as opposed to an entry that could not be looked at.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codes/dos_codes.h"

/// What a host entry is.
enum class HostKind { missing, regular, directory, link, other };

/// What the host tells of an entry.
struct HostStatus {
  HostKind kind = HostKind::missing;
  /// Two entries with the same device and file number are one entry.
  uint64_t device = 0;
  uint64_t fileNumber = 0;
  /// The time of the last change, in the host's own units; a directory's
  /// changes when an entry is added, removed or renamed.
  int64_t modified = 0;
  /// The time of the last read, in the same units; the POSIX host alone
  /// tells it here.
  int64_t accessed = 0;
  /// The size of a regular file in bytes.
  int64_t size = 0;
  /// The host's read-only mark: the owner write bit on POSIX, the
  /// read-only attribute on Windows.
  bool readOnly = false;
};

/// The local date of a time of last change given in the host's own units
/// (HostStatus::modified): year (1980 on), month 1-12, day 1-31. False when
/// the host cannot tell it.
bool hostLocalDate(int64_t modified, int* year, int* month, int* day);

/// Status of hostCanonicalPath for a chain of links that never ends.
constexpr int kHostLinkLoop = 1000;

// ---- Entries and directories

/// The status of a host entry; with followLinks a link stands for what it
/// leads to. 0, kFileNotFound or kPathNotFound when nothing is there, else
/// the error that kept it from being looked at (30 for a disk fault).
int hostStatus(const std::string& path, bool followLinks, HostStatus* status);

/// The names of a host directory but `.` and `..`, in no particular order.
/// 0, kFileNotFound or kPathNotFound when there is no such directory, else
/// the error that kept it from being read to its end.
int hostListDirectory(const std::string& path, std::vector<std::string>* names);

/// As hostListDirectory, with the kind of each entry, a link not followed,
/// in *kinds beside its name, as far as the directory read tells it without
/// looking at the entry: HostKind::missing where it does not.
int hostListEntries(const std::string& path, std::vector<std::string>* names,
                    std::vector<HostKind>* kinds);

/// The canonical form of an existing host path, every link on the way and at
/// its end followed, in *canonical. 0; kFileNotFound or kPathNotFound when
/// the path (or a link's target) is missing; kHostLinkLoop; else the error.
int hostCanonicalPath(const std::string& path, std::string* canonical);

/// The target a host link holds, as written in it. 0 or an error.
int hostReadLink(const std::string& path, std::string* target);

/// True when a link target or a drive setting is a full host path rather
/// than one relative to the link's directory.
bool hostIsAbsolute(const std::string& path);

/// The size of the root part of a canonical host path: 1 for `/` on POSIX,
/// 3 for `C:/` on Windows, 0 for a relative path.
size_t hostRootSize(const std::string& path);

/// True when a host process may read the entry.
bool hostMayRead(const std::string& path);

/// True when a host process may write the entry: for a directory, make new
/// entries in it.
bool hostMayWrite(const std::string& path);

/// The process's working directory in canonical form; false when it
/// cannot be had.
bool hostWorkingDirectory(std::string* dir);

/// The values of the environment variables named `prefix` and one letter
/// A..Z, by letter, as host paths in the host's form (empty where one is
/// not set or empty). One pass over the environment where the host allows.
void hostPathVariables(const std::string& prefix, std::string (&values)[26]);

/// The value of one environment variable as a host path in the host's form;
/// empty when it is not set.
std::string hostPathVariable(const std::string& name);

/// The roots of the host's own drives by letter (`C:/`), on a host that has
/// drive letters; empty for every letter on one that has none.
void hostOwnDrives(std::string (&roots)[26]);

/// As hostOwnDrives, for one drive letter (A..Z).
std::string hostOwnDrive(char letter);

/// Sets an environment variable for the rest of the run, or removes it
/// when value is null; false when the host refused.
bool hostSetEnvironment(const std::string& name, const char* value);

/// Creates one directory; 0 or a DOS error number.
int hostMakeDirectory(const std::string& path);
/// Deletes a file (a link itself, not its target); 0 or a DOS error.
int hostRemoveFile(const std::string& path);
/// Renames an entry, replacing an existing file; 0 or a DOS error.
int hostRename(const std::string& from, const std::string& to);

// ---- Open files

/// Opens a host file with kOpen* flags; a link at the end is followed only
/// with followLink. A handle of 0 or more, else a negative DOS error number
/// (read errors taken as such when the file is opened only for reading).
/// With status, the status of the opened file is there too, as the open
/// itself learned it; its kind is HostKind::missing when it could not be had
/// (the file stays open).
int hostOpen(const std::string& path, int flags, bool followLink,
             HostStatus* status = nullptr);
/// The status of an open file.
int hostHandleStatus(int handle, HostStatus* status);
/// As FileSystem::read, write, readAt, writeAt, seek and close.
long hostRead(int handle, void* buffer, size_t count);
long hostWrite(int handle, const void* buffer, size_t count);
long hostReadAt(int handle, int64_t offset, void* buffer, size_t count);
long hostWriteAt(int handle, int64_t offset, const void* buffer, size_t count);
int64_t hostSeek(int handle, int64_t offset, SeekFrom from);
int hostClose(int handle);
/// Takes the host's own lock on an open file, held until the handle is
/// closed (or the program ends, however it ends), without waiting: 0,
/// kLockViolation when another handle holds it, else a DOS error.
int hostTryLock(int handle);

/// Copies what is left of `in` to `out` in large blocks, or with the
/// host's own copy call. 0, or the DOS error that stopped it (39 when the
/// disk took no more, 30 for a source that could not be read).
int hostCopyContents(int in, int out);
/// Gives `out` the dates and times of `in`, taken from `source` (the status
/// of `in` as opened) where the host keeps them there; 0 or a DOS error.
int hostCopyDates(int in, int out, const HostStatus* source = nullptr);
/// Gives `out` a time of last change (the last access too) that the host's
/// own clock shows as the local date and time given, counted in seconds
/// from 1970-01-01 00:00 local; 0 or a DOS error.
int hostSetModified(int out, int64_t seconds);

// ---- Standard handles and the console

/// Reads standard input, byte for byte, to its end or until more than
/// `most` bytes arrived. 0, or a DOS error number with what arrived so far
/// in bytes.
int hostReadStandardInput(std::string& bytes, size_t most);

/// The address of a function in a shared library, which is loaded at the
/// first call and stays loaded; null when the library cannot be loaded or
/// does not have the function.
void (*hostLibraryFunction(const char* library, const char* function))();

/// Opens the null device on each standard handle the program was started
/// without; false when it could not be opened.
bool hostOpenClosedStandardHandles();

/// Where a standard output stream (1 or 2) goes.
enum class HostOutput {
  /// A pipe, a file or the null device: bytes as they are.
  plain,
  /// A POSIX terminal: bytes as they are, in UTF-8 unless TARVELO_CONSOLE
  /// says the terminal speaks code page 437.
  terminal,
  /// A console window that shows code page 437 text itself.
  console,
};
HostOutput hostOutputKind(int stream);

/// True when text for a terminal, a pipe or a file is UTF-8 unless
/// TARVELO_CONSOLE says otherwise.
bool hostTextIsUtf8();

/// Writes all bytes to standard output (1) or error (2); a console window
/// shows code page 437 bytes as the characters they stand for. 0 when all
/// went out (or the program has no such handle), else the DOS error number
/// of the write that failed; what came before it went out.
int hostWriteOutput(int stream, const char* bytes, size_t count);

/// Prepares standard input for reading keys: a terminal or console is put
/// into single-key mode, to be restored on every way out. True when keys
/// come from a terminal or console, false for a pipe or file.
bool hostPrepareKeys();

/// True when input arrives within waitMs (0: without waiting).
bool hostInputWaiting(int waitMs);

/// The DOS key codes of the next key from a terminal or console, waiting
/// for it: one code, or 0 and a scan code; empty for a key that stands for
/// no DOS key. False at the end of the input.
bool hostReadKey(std::vector<int>* codes);

/// The next byte of a pipe or file, waiting for it; -1 at its end.
int hostReadByte();
