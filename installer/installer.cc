#include "installer/installer.h"

#include <cstring>

#include "installer/exit_codes.h"
#include "installer/failures.h"
#include "installer/screens.h"
#include "installer/target_dir.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host_paths.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"
#include "version/version.h"

namespace {

// What `tarvelo --help` prints: plain text for a terminal, a pager or a
// script, unlike the paged screens shown for fewer than two arguments.
const char kUsageHead[] =
    "usage: tarvelo TARGET CDDRIVE [/D]\n"
    "       tarvelo --version | --help\n"
    "\n"
    "Sets up one file conference of the BBS from the CD directory it is run\n"
    "in (DIR.LST, QUORIN02.IDX and the listing files DIR001...) in TARGET,\n"
    "a full DOS path of at most 23 characters (C:\\PCB\\CONF0010), for the\n"
    "CD-ROM in drive CDDRIVE (a letter A to Z). /D (or -D) sets up direct\n"
    "access: the download paths point at the CD instead of being found\n"
    "through the index. A missing target is created after asking, an\n"
    "existing one is overwritten after asking.\n"
    "\n";

// How a DOS path is typed where the program runs: a POSIX shell takes the
// backslashes of an unquoted word, cmd passes quotes on.
const char kPosixTyping[] =
    "Quote DOS paths in a shell: tarvelo 'C:\\PCB\\CONF0010' K\n"
    "Drive X: is the host directory named by TARVELO_DRIVE_X.\n";
const char kWindowsTyping[] =
    "In cmd, type DOS paths without quotes, which cmd passes on:\n"
    "  tarvelo C:\\PCB\\CONF0010 K\n"
    "In PowerShell, with single quotes or without:\n"
    "  tarvelo 'C:\\PCB\\CONF0010' K\n"
    "Drive X: is the host folder named by TARVELO_DRIVE_X, where it is set\n"
    "(cmd: set TARVELO_DRIVE_K=D:\\CDROM; PowerShell:\n"
    "$env:TARVELO_DRIVE_K = 'D:\\CDROM'), else Windows's own drive X:.\n";

const char kUsageTail[] =
    "\n"
    "Exit 0 when the conference is installed; 1 and 2 when creating or\n"
    "overwriting the target was declined; 3 to 53 for the step that failed\n"
    "(the tens digit); 94 to 100 when the command line or the standard\n"
    "handles are refused. See tarvelo(1).\n";

// The question before an existing target's files are overwritten; false,
// with the refusal shown, unless the operator answered Y.
bool overwriteAccepted(const std::string& targetPath) {
  consoleWrite(overwritePrompt(targetPath).c_str());
  const Answer answer = readYesNo(false);
  bool accepted = true;
  if (answer == Answer::extendedKey) {
    showFailure("\nProgram Aborted, a simple Y or N would do!\n");
    console().readKey(false);
    accepted = false;
  } else if (answer != Answer::yes) {
    showFailure("\nProgram Aborted, User doesn't wish to overwrite files.\n");
    accepted = false;
  }
  consoleWrite("\n");
  return accepted;
}

}  // namespace

InstallResult installConference(const InstallCommand& command,
                                StepWatcher* watcher) {
  takeFailureMessages();
  takeFailureReasons();
  if (command.thirdIgnored) {
    consoleWrite(kThirdIgnoredWarning);
  }
  consoleWrite(buildingLine(command.directAccess).c_str());
  const InstallRefusal refusal = refuseCommand(command);
  if (refusal.code != kInstalled) {
    showFailure(refusal.message);
    if (!refusal.reason.empty()) {
      noteReason(refusal.reason);
    }
    return {refusal.code, takeFailureMessages(), takeFailureReasons(), 0, {}};
  }
  const std::string& targetPath = command.targetPath;
  if (directoryExists(targetPath.c_str())) {
    if (!overwriteAccepted(targetPath)) {
      return {kOverwriteDeclined,
              takeFailureMessages(),
              takeFailureReasons(),
              0,
              {}};
    }
  } else if (!createDirectoryPath(targetPath.c_str())) {
    return {
        kTargetNotCreated, takeFailureMessages(), takeFailureReasons(), 0, {}};
  }
  std::vector<std::string> notes = targetNameNotes(targetPath);
  Installation installation;
  installation.targetPath = targetPath;
  installation.targetDir = targetPath.substr(0, targetPath.size() - 1);
  installation.cdDriveLetter = command.cdDriveLetter;
  installation.directAccess = command.directAccess;
  for (size_t i = 0; i < kInstallationStepCount; ++i) {
    const Step& step = kInstallationSteps[i];
    if (watcher != nullptr) {
      watcher->stepStarted(step);
    }
    const ExitCode code = step.run(installation, step);
    if (watcher != nullptr) {
      watcher->stepEnded(step, code);
    }
    if (code != kInstalled) {
      showFailure(terminationLine(code));
      return {code, takeFailureMessages(), takeFailureReasons(),
              installation.guidePages, notes};
    }
  }
  consoleWrite("Installation Complete!\n");
  if (!dosboxConfigurationInForce().empty()) {
    // DOSBox reads a drive's directories once and keeps them: a running
    // DOSBox sees the new conference only once told to look again.
    const char letter = dosPathParts(targetPath).drive;
    consoleError(
        "DOSBox keeps its own picture of drive %c:; at the DOSBox prompt type "
        "%c: and then RESCAN before the BBS looks at the files",
        letter, letter);
  }
  if (const std::string note = cdLetterNote(command); !note.empty()) {
    notes.push_back(note);
  }
  if (const std::string note = cdFolderNote(command); !note.empty()) {
    notes.push_back(note);
  }
  InstallResult done;
  done.guidePages = installation.guidePages;
  done.notes = notes;
  return done;
}

uint16_t runInstallation(int16_t argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    consolePrint("tarvelo %s\n", tarveloVersion());
    return kInstalled;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    consoleWrite(kUsageHead);
    consoleWrite(isWindowsHost() ? kWindowsTyping : kPosixTyping);
    consoleWrite(kUsageTail);
    return kInstalled;
  }
  showBanner();
  if (argc <= 2) {
    showHelp();
    return kInstalled;
  }
  const InstallCommand command =
      readInstallCommand(argv[1], argv[2], argc > 3 ? argv[3] : nullptr);
  const InstallResult result = installConference(command, nullptr);
  for (const std::string& reason : result.reasons) {
    consoleError("%s", reason.c_str());
  }
  for (const std::string& note : result.notes) {
    consoleError("warning: %s", note.c_str());
  }
  return result.code;
}
