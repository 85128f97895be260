#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// One entry found below a host directory.
struct HostEntry {
  /// Path below the listed directory, components separated by '/'.
  std::string path;
  bool isDirectory;
};

/// Lists the regular files and directories below a host (not DOS) directory,
/// depth first: each directory's entries in byte order of their names, a
/// directory followed at once by what lies below it. Symbolic links and
/// other kinds of entries are left out. 0 with the list in entries, else a
/// DOS error number (the directory or one below it cannot be read, 30 for a
/// disk fault) with entries undefined.
int listHostTree(const char* hostDir, std::vector<HostEntry>& entries);

/// Reads all of standard input, byte for byte, but stops once it brought
/// more than `most` bytes: a stream without end (/dev/zero) is not read for
/// ever. 0, or a DOS error number with what arrived so far in bytes.
int readStandardInput(std::string& bytes, size_t most);
