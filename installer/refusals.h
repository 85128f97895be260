#pragma once

// The installer's refusals and the messages of its failures, made as text
// without being shown: the installer shows them, and a plan of an
// installation foretells them from the same checks.

#include <cstdint>
#include <string>
#include <vector>

#include "installer/exit_codes.h"

/// A command line of an installation as the installer takes it.
struct InstallCommand {
  /// The target as typed, slashes turned into backslashes and one trailing
  /// backslash added where it had none.
  std::string targetPath;
  /// The first character of argument 2 as typed.
  char cdDriveLetter = 0;
  /// True when argument 3 is /D or -D, in either case.
  bool directAccess = false;
  /// True when an argument 3 was given that is not /D: it is ignored.
  bool thirdIgnored = false;
};

/// Takes TARGET (argv[1]), DRIVE (argv[2]) and the option (argv[3], when
/// argc is above 3). argc must be at least 3.
InstallCommand readInstallCommand(int argc, char** argv);

/// A refusal or a failure: the exit code, and the lines shown with it (line
/// feeds included; empty for a failure shown without a message).
struct InstallRefusal {
  uint16_t code = kInstalled;
  std::string message;
};

/// The checks of the command line, in the installer's order, before
/// anything is asked or created: a target too long (99), not a full DOS path
/// of DOS names (98), a drive that is no letter (97), a target that exists
/// as something other than a directory (96). Code kInstalled and no message
/// when the command line is taken.
InstallRefusal refuseCommand(const InstallCommand& command);

/// The first step: DIR.LST (3), then QUORIN02.IDX (4), not readable in the
/// working directory. Code kInstalled when both are.
InstallRefusal refuseTemplates();

/// The line that says which kind of installation is being built.
std::string buildingLine(bool directAccess);
/// The warning for an argument 3 that is not /D.
extern const char* const kThirdIgnoredWarning;
/// The question asked before files of an existing target are overwritten.
std::string overwritePrompt(const std::string& targetPath);
/// The question asked before one level of the target is created.
std::string createPrompt(const std::string& level);
/// Shown when a level of the target cannot be created (exit 1).
extern const char* const kCreateFailedMessage;
/// The levels of a DOS path that the installer creates in turn, outermost
/// first (`C:`, `C:\PCB`, `C:\PCB\CONF0010` for `C:\PCB\CONF0010\`): each
/// stops at a backslash that does not lead the path, follow a colon or
/// double the one before it. A last level with no backslash behind it is
/// not one.
std::vector<std::string> directoryLevels(const char* path);
/// Shown when COPY reports a failure with that status.
std::string copyFailedMessage(int status);
/// Shown when DIR.LST holds more records than can be installed (exit 15).
std::string tooManyRecordsMessage(uint32_t records);
/// Shown when the installed index cannot be opened (exit 23).
extern const char* const kIndexNotOpenedMessage;
/// Shown when the drive letters of the installed index cannot all be
/// written (exit 22).
extern const char* const kDriveLettersNotAdjustedMessage;
/// Shown when the guide DIR. cannot be created (exit 51).
extern const char* const kGuideNotCreatedMessage;
/// The line that ends a failed installation after its step's message.
std::string terminationLine(uint16_t code);
