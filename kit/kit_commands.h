#pragma once

#include <string>

/// Exit codes of the toolkit's commands.
constexpr int kKitSuccess = 0;
constexpr int kKitNotAll = 1;  ///< a name not found, a file missing
constexpr int kKitFailure = 2;
constexpr int kKitAborted = 3;

/// `tarvelo-kit index ...`; argv[0] is "index". The command's exit code.
int runIndexCommand(int argc, char** argv);
/// `tarvelo-kit listing ...`; argv[0] is "listing". The command's exit code.
int runListingCommand(int argc, char** argv);
/// `tarvelo-kit list ...`; argv[0] is "list". The command's exit code.
int runListCommand(int argc, char** argv);
/// `tarvelo-kit version` or `tarvelo-kit --version`; argv[0] is the one of
/// them given. Exit code 0, or 2 for arguments after it.
int runVersionCommand(int argc, char** argv);
/// `tarvelo-kit [--help]`, or an unknown group: the usage, exit code 0 for
/// help, 2 otherwise.
int runKit(int argc, char** argv);

/// True for an argument that asks for help (`--help`, `-h`).
bool isHelp(const char* argument);
/// True when any argument after the command's name asks for help.
bool wantsHelp(int argc, char** argv);
/// Says on standard error what is wrong with a command line and where its
/// help is; the result is the failure exit code.
int usageError(const char* group, const char* command, const char* problem);

/// Opens an index for reading or rewriting and refuses what the toolkit
/// must not misread: a missing or truncated file, the extended layout
/// (header byte 127 is 1) or an unknown one, a name count or letter table
/// that disagrees with the file. False with the reason in `problem`; then
/// no index is left open.
bool openCheckedIndex(const char* path, const char* mode, std::string& problem);
