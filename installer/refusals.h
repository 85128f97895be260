#pragma once

// The installer's refusals and the messages of its failures, made as text
// without being shown: the installer shows them.

#include <cstdint>
#include <string>
#include <vector>

#include "installer/exit_codes.h"

/// A command line of an installation as the installer takes it.
struct InstallCommand {
  /// The target exactly as typed.
  std::string typedTarget;
  /// The target as typed, slashes turned into backslashes and one trailing
  /// backslash added where it had none.
  std::string targetPath;
  /// The first character of argument 2 as typed.
  char cdDriveLetter = 0;
  /// True when argument 3 is /D or -D, in either case.
  bool directAccess = false;
  /// True when an argument 3 was given that is not /D: it is ignored.
  bool thirdIgnored = false;
  /// Argument 3 as typed; empty when there is none.
  std::string option;
};

/// Takes the arguments TARGET, DRIVE and the option after them (null when
/// there is none).
InstallCommand readInstallCommand(const char* target, const char* drive,
                                  const char* option);

/// A refusal or a failure: the exit code, and the lines shown with it (line
/// feeds included; empty for a failure shown without a message).
struct InstallRefusal {
  uint16_t code = kInstalled;
  std::string message;
  /// Why, for the operator of a host, in one line without a line feed;
  /// empty when the message says it all.
  std::string reason;
};

/// The checks of the command line, in the installer's order, before
/// anything is asked or created: a target too long (99), not a full DOS path
/// of DOS names (98), a drive that is no letter (97), a target on the
/// CD-ROM drive's letter (95), the target's or the CD-ROM's drive not
/// mapped (94), a target that exists as something other than a directory
/// (96), a target inside the CD-ROM drive's folder (95). Code kInstalled and
/// no message when the command line is taken.
InstallRefusal refuseCommand(const InstallCommand& command);

/// The first step: DIR.LST (3), then QUORIN02.IDX (4), not readable in the
/// working directory, with where it was looked for as the reason. Code
/// kInstalled when both are.
InstallRefusal refuseTemplates();

/// What the operator should know of an installation that goes on, one line
/// each: a level of the target longer than DOS's 8.3, cut as DOS cuts it,
/// with the folder made or used.
std::vector<std::string> targetNameNotes(const std::string& targetPath);

/// When the DOSBox configuration in force mounts the CD at other letters
/// than the one typed: a line that says so and what to type; else empty.
std::string cdLetterNote(const InstallCommand& command);

/// When the CD's drive is mapped to a host path that is neither a folder nor
/// an image (gone, mistyped, a device): a line that says the index and
/// download paths will name a drive that reaches nothing; else empty.
std::string cdFolderNote(const InstallCommand& command);

/// Why a COPY into the target failed with access denied (5): the host file
/// there that is read-only, or the host folder that cannot be written, in
/// one line; empty when neither is found.
std::string copyDeniedReason(const char* source, const std::string& targetPath);

/// The line that says which kind of installation is being built.
std::string buildingLine(bool directAccess);
/// The warning for an argument 3 that is not /D.
extern const char* const kThirdIgnoredWarning;
/// Why argument 3 is ignored, in one line, for a report that counts it.
std::string thirdIgnoredReason(const std::string& option);
/// The question asked before files of an existing target are overwritten.
std::string overwritePrompt(const std::string& targetPath);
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
