#pragma once

#include <string>
#include <vector>

#include "kit/kit_files.h"

/// One file of a new index.
struct IndexedFile {
  /// Its DOS name, upper case, 8.3.
  std::string name;
  /// Its DOS directory with the trailing backslash (`K:\UTIL\`).
  std::string directory;
  /// Where it was found, for messages.
  std::string shown;
};

/// Writes a new index of `files` in the place of `out`, as index scan does:
/// a name found in two directories is a warning; too many names or a
/// directory that no path record can hold is said and refused. The old index
/// is replaced only once the new one is complete. The exit code.
int writeIndexOf(const FileArgument& out,
                 const std::vector<IndexedFile>& files);
