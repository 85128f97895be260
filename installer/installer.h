#pragma once

#include <cstdint>
#include <string>

/// Name of the index template on the CD and in the target directory.
extern const char* const indexFileName;

/// The target directory with a trailing backslash, as the steps name files.
extern std::string targetPath;
/// The target directory without its trailing backslash: the COPY destination.
extern std::string targetDir;
/// True when option /D asked for direct access to the CD.
extern bool directAccess;
/// The CD-ROM drive letter, the first character of argument 2 as typed.
extern char cdDriveLetter;

/// Runs the whole installation for a command line (argv[0] the program's
/// name). The result is the exit code: 0 for success and for the help pages,
/// otherwise the code of the step and the operation that failed.
uint16_t runInstallation(int16_t argc, char** argv);
