#pragma once

#include <string>
#include <vector>

#include "index/index_builder.h"
#include "kit/kit_files.h"

/// Writes a new index of `files` in the place of `out`, as index scan does:
/// a name found in two directories is a warning; too many names or a
/// directory that no path record can hold is said and refused. The old index
/// is replaced only once the new one is complete. The exit code.
int writeIndexOf(const FileArgument& out,
                 const std::vector<IndexedFile>& files);
