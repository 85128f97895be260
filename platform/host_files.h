#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// One entry found below a host directory.
struct HostEntry {
  /// Path below the listed directory, components separated by '/'.
  std::string path;
  bool isDirectory;
  /// A file's size in bytes and the local date of its last change (year
  /// from 1980, month, day; 0 where the host could not tell it).
  int64_t size = 0;
  int year = 0;
  int month = 0;
  int day = 0;
};

/// Lists the regular files and directories below a host (not DOS) directory,
/// depth first: each directory's entries in byte order of their names, a
/// directory followed at once by what lies below it. Symbolic links and
/// other kinds of entries are left out, their paths in *leftOut where it is
/// given. 0 with the list in entries, else a DOS error number (the directory
/// or one below it cannot be read, 30 for a disk fault) with entries
/// undefined.
int listHostTree(const char* hostDir, std::vector<HostEntry>& entries,
                 std::vector<std::string>* leftOut = nullptr);

/// Holds a host directory for one run of a command that writes a set of
/// files into it, so that a second run into it is refused while the first
/// holds it: an empty file `name` there, locked by the host until the hold
/// is let go or the program ends, however it ends (a run killed leaves the
/// file unlocked, and the next run takes it). 0 with the hold in *hold;
/// kLockViolation when another run holds the directory; else a DOS error,
/// nothing held.
int holdHostDirectory(const std::string& hostDir, const char* name, int* hold);

/// Lets go of a hold and deletes its file: 0, or the DOS error of the
/// delete (the hold is let go all the same).
int releaseHostDirectory(const std::string& hostDir, const char* name,
                         int hold);

/// Reads all of standard input, byte for byte, but stops once it brought
/// more than `most` bytes: a stream without end (/dev/zero) is not read for
/// ever. 0, or a DOS error number with what arrived so far in bytes.
int readStandardInput(std::string& bytes, size_t most);

/// A function of a shared library (e.g. "libansilove.so.1"), looked up when
/// it is first wanted rather than linked into the program: a library that
/// only one command uses then costs the other commands neither its loading
/// nor its memory. Null when the library or the function is not there; the
/// library stays loaded.
void (*libraryFunction(const char* library, const char* function))();
