#pragma once

// Other programs started by this one. Only the extractors of archive/ are
// ever started, each by its absolute path with an argument vector: no shell
// and no PATH search stand between, and every run is bounded in time, in
// output and in the room it may fill.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// An argument that begins with this has it replaced by the path of the
/// run's private folder (its working directory as well).
constexpr const char* kProgramFolder = "{FOLDER}";

/// What one run may do.
struct ProgramLimits {
  /// Time from its start to its end.
  int64_t milliseconds = 10000;
  /// Standard output kept; a program that prints more is stopped.
  size_t outputBytes = 64 * 1024;
  /// Room its private folder may fill, and the largest file taken from it.
  int64_t folderBytes = 1024 * 1024;
};

/// One program to start.
struct ProgramCall {
  /// Its absolute host path.
  std::string program;
  /// Its arguments after its own name.
  std::vector<std::string> arguments;
  /// Names of files to take from the folder once it ended, matched without
  /// regard to case at the folder's top: the first of them found, and only
  /// a regular file (a link left there is never followed).
  std::vector<std::string> collect;
  ProgramLimits limits;
};

/// How a run ended.
enum class ProgramEnd {
  /// It ended by itself; ProgramRun::status is its exit status.
  exited,
  /// A signal ended it (ProgramRun::status).
  crashed,
  /// It ran past its time and was stopped.
  timedOut,
  /// It printed more than it may and was stopped.
  outputFull,
  /// It wrote more into its folder than it may and was stopped.
  folderFull,
  /// It could not be started (or its private folder not made).
  notStarted,
  /// This build starts no programs.
  notOnThisHost,
};

/// What a run left.
struct ProgramRun {
  ProgramEnd end = ProgramEnd::notStarted;
  int status = 0;
  /// Its standard output, at most the limit.
  std::string output;
  /// The first line of its standard error, made printable; empty when it
  /// wrote none.
  std::string errorLine;
  /// The name of the file taken from its folder (as the folder spells it),
  /// empty when none was; and its bytes.
  std::string fileName;
  std::string file;
};

/// False on a host where no program is ever started.
bool programsRunHere();

/// True when `program` is an absolute path to a file that may be started.
bool programInstalled(const std::string& program);

/// Starts a program in a new private folder, waits for it within its limits
/// (past one, it and all it started are killed), takes the file asked for,
/// and removes the folder with all it holds.
ProgramRun runProgram(const ProgramCall& call);

/// The few words that tell how a run ended for a warning ("took more than
/// 10 seconds", "failed with exit status 2: ..."); empty for exit status 0.
std::string programEndText(const ProgramRun& run, const ProgramLimits& limits);

/// The first `count` bytes (fewer for a shorter file) of a regular host
/// file, which tell which program reads it; 0, or a DOS error number.
int readHostFileStart(const std::string& hostPath, size_t count,
                      std::string* bytes);

/// A host path of this process as a started program, working in its own
/// folder, must be given it: absolute, so that it never reads as an option
/// either. Empty when the working directory cannot be had.
std::string programPathArgument(const std::string& hostPath);
