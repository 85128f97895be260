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

/// The same new index, complete, in a temporary file of the toolkit's beside
/// `out` (its DOS path in `temp`), for a caller that puts it in place with
/// the files that go with it; `out` is left as it is. The exit code; on
/// failure, said, no temporary file is left.
int writeIndexBeside(const FileArgument& out,
                     const std::vector<IndexedFile>& files, std::string& temp);
