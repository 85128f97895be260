#pragma once

#include <cstdint>
#include <string>

/// Path records added since "OPEN".
extern uint16_t pathCount;

/// One build command on the open index. "OPEN" writes a zero header and
/// resets the counts; the path records of the build are then held in memory
/// until "CLOSE" writes them behind the names with the finished header. Any
/// other text is a directory path stored as the next path record, zero bytes
/// behind it. Exact, case-sensitive words. False when no index is open
/// ("OPEN") or its header cannot be written, outside a build (a path,
/// "CLOSE"), for a path of 64 characters or more or a 65,536th path (nothing
/// added), or when a write of "CLOSE" comes short (the build is over either
/// way).
bool indexBuildCommand(const char* text);

/// Appends the name record of a file name, pointing to the path added last
/// (65535 before any), and counts it for the letter table. Name records are
/// gathered and written in large blocks. True when the record is kept; false
/// when a block that it filled could not be written (the name stays
/// counted). False without counting when no index is open or the index
/// already holds 65,535 names.
bool addIndexName(const char* name);

/// One file of a new index.
struct IndexedFile {
  /// Its DOS name, upper case, 8.3.
  std::string name;
  /// Its DOS directory with the trailing backslash (`K:\UTIL\`).
  std::string directory;
  /// Where it was found, for messages.
  std::string shown;
};
