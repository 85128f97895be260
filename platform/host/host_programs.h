#pragma once

// Private to the platform: the host calls that start a program, beside
// host.h. The limits are the DOS half's; a host only enforces them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// How a program's run ended, as the host saw it.
enum class HostProgramEnd {
  /// It ended by itself; HostProgramRun::status holds its exit status.
  exited,
  /// It was ended by a signal it did not ask for (a crash).
  signalled,
  /// It ran past its time and was stopped, with all it had started.
  timedOut,
  /// It wrote more to its standard output than allowed and was stopped.
  outputFull,
  /// It wrote more into its folder than allowed and was stopped.
  folderFull,
  /// It could not be started.
  notStarted,
  /// This host starts no programs.
  unsupported,
};

/// What the host lets one program do.
struct HostProgramLimits {
  int64_t milliseconds = 10000;
  /// Bytes of standard output kept; one more and the program is stopped.
  size_t outputBytes = 64 * 1024;
  /// Bytes of standard error kept; what follows is read and dropped.
  size_t errorBytes = 1024;
  /// Bytes all files of the working folder may hold together (and each
  /// file alone); more and the program is stopped.
  int64_t folderBytes = 1024 * 1024;
};

/// What a program left behind.
struct HostProgramRun {
  HostProgramEnd end = HostProgramEnd::notStarted;
  int status = 0;
  std::string output;
  std::string errorOutput;
};

/// Creates a new, empty folder that only this user may enter, under the
/// host's folder for temporary files; 0 and its path, or a DOS error.
int hostMakePrivateFolder(std::string* path);

/// Removes a folder and everything below it, links removed and never
/// followed; 0 or the DOS error that left something behind.
int hostRemoveFolder(const std::string& path);

/// Starts `program` (an absolute path, never looked up on PATH) with the
/// argument vector given (arguments[0] is its name as it sees it), no shell
/// between, standard input the null device, in `folder` as its working
/// directory (or this process's when empty), in a process group of its own
/// with a fixed environment, and waits for it within the limits: past one,
/// the whole group is killed.
HostProgramRun hostRunProgram(const std::string& program,
                              const std::vector<std::string>& arguments,
                              const std::string& folder,
                              const HostProgramLimits& limits);

/// True when `path` is a file this process may start.
bool hostMayExecute(const std::string& path);

/// False on a host that starts no programs.
bool hostStartsPrograms();
