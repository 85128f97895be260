#pragma once

// What a COPY would take and where it would put it, told without copying:
// for a program that foretells an installation.

#include <string>
#include <vector>

/// The DOS names of the files a COPY source names (one file, or a pattern
/// with `?` and `*` in a directory), chosen as COPY chooses them: regular
/// files whose names are DOS names, one per DOS name, in the order COPY
/// copies them. 0, or the DOS error COPY would stop with (2 when nothing
/// matches); names is then empty.
int copySourceNames(const char* source, std::vector<std::string>& names);

/// The host path behind a DOS path: the entry there, or where a new one
/// would be created under its DOS form, directories that do not exist yet
/// included. Empty when the path can reach no place on the host (a drive
/// that is not mapped, a name DOS refuses, a link that leads out).
std::string hostPathOf(const char* dosPath);
