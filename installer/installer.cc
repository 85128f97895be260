#include "installer/installer.h"

#include <cstring>

#include "index/drive_letters.h"
#include "index/index_file.h"
#include "installer/exit_codes.h"
#include "installer/refusals.h"
#include "installer/screens.h"
#include "installer/steps.h"
#include "installer/target_dir.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "version/version.h"

const char* const indexFileName = "QUORIN02.IDX";

std::string targetPath;
std::string targetDir;
bool directAccess = false;
char cdDriveLetter = 0;

namespace {

// What `tarvelo --help` prints: plain text for a terminal, a pager or a
// script, unlike the paged screens shown for fewer than two arguments.
const char kUsage[] =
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
    "\n"
    "Quote DOS paths in a shell: tarvelo 'C:\\PCB\\CONF0010' K\n"
    "Drive X: is the host directory named by TARVELO_DRIVE_X.\n"
    "\n"
    "Exit 0 when the conference is installed; 1 and 2 when creating or\n"
    "overwriting the target was declined; 3 to 53 for the step that failed\n"
    "(the tens digit); 96 to 100 when the command line or the standard\n"
    "handles are refused. See tarvelo(1).\n";

uint16_t exitCode = kInstalled;
uint8_t step = 0;

void askToOverwrite() {
  consoleWrite(overwritePrompt(targetPath).c_str());
  const int key = waitForKey(false);
  if (key == kKeyExtended) {
    consoleWrite("\nProgram Aborted, a simple Y or N would do!\n");
    console().readKey(false);
    exitCode = kOverwriteDeclined;
  } else {
    const int answer = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    if (answer != 'Y') {
      consoleWrite(
          "\nProgram Aborted, User doesn't wish to overwrite files.\n");
      exitCode = kOverwriteDeclined;
    }
  }
  consoleWrite("\n");
}

// Hands one COPY line to the command interpreter; false (with the error
// shown) when it reports a failure.
bool copyToTarget(const char* source) {
  const std::string commandLine =
      std::string("COPY ") + source + " " + targetDir + " >NUL";
  const int status = commandInterpreter().run(commandLine.c_str());
  if (status != 0) {
    consoleWrite(copyFailedMessage(status).c_str());
    return false;
  }
  return true;
}

void checkTemplates() {
  const InstallRefusal refusal = refuseTemplates();
  consoleWrite(refusal.message.c_str());
  exitCode = refusal.code;
}

void installList() {
  consoleWrite("Copy DIR.LST Template file to BBS SubDirectory...\n");
  if (!copyToTarget("DIR.LST")) {
    exitCode = kListNotCopied;
    return;
  }
  exitCode = rewriteListPaths(targetPath.c_str(), cdDriveLetter, directAccess);
}

// Each record number overwrites the one before on the same console line.
struct PathNumbers : Progress {
  void reached(long number, const char*) override {
    consolePrint("Processing Path %3ld\r", number);
  }
  void ended() override { consoleWrite("\n"); }
};

void installIndex() {
  consolePrint("Copy %s Template file to BBS SubDirectory...\n", indexFileName);
  if (!copyToTarget(indexFileName)) {
    exitCode = kIndexNotCopied;
    return;
  }
  const std::string workPath = targetPath + indexFileName;
  if (!openIndex(workPath.c_str(), "r+b")) {
    consoleWrite(kIndexNotOpenedMessage);
    exitCode = kInstalledIndexNotOpened;
    // An open that failed at the header read leaves its stream behind.
    closeIndex();
    return;
  }
  PathNumbers shown;
  const bool rewritten = rewriteDriveLetters(cdDriveLetter, shown);
  // A close that fails may have lost what was written; it is reported as the
  // rewrite's failure rather than as an adjusted index.
  if (closeIndex() && rewritten) {
    consoleWrite("CD-ROM Drive Letter adjusted in .IDX file\n");
  } else {
    consoleWrite(kDriveLettersNotAdjustedMessage);
    exitCode = kDriveLetterNotWritten;
  }
}

void installListings() {
  consoleWrite("Copy DIR???. Text Files to BBS SubDirectory...\n");
  if (!copyToTarget("DIR???.")) {
    exitCode = kListingsNotCopied;
    return;
  }
  consolePrint("Text Files have been Copied to %s\n", targetDir.c_str());
}

void runStep() {
  switch (step) {
    case 0:
      checkTemplates();
      break;
    case 1:
      installList();
      break;
    case 2:
      installIndex();
      break;
    case 3:
      installListings();
      break;
    case 4:
      exitCode = writeDownloadPathList(targetPath.c_str(), directAccess);
      break;
    case 5:
      exitCode = writeGuide(targetPath.c_str());
      break;
  }
}

}  // namespace

uint16_t runInstallation(int16_t argc, char** argv) {
  exitCode = kInstalled;
  directAccess = false;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    consolePrint("tarvelo %s\n", tarveloVersion());
    return kInstalled;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    consoleWrite(kUsage);
    return kInstalled;
  }
  showBanner();
  if (argc <= 2) {
    showHelp();
    return kInstalled;
  }
  const InstallCommand command = readInstallCommand(argc, argv);
  directAccess = command.directAccess;
  if (command.thirdIgnored) {
    consoleWrite(kThirdIgnoredWarning);
  }
  cdDriveLetter = command.cdDriveLetter;
  targetPath = command.targetPath;
  consoleWrite(buildingLine(directAccess).c_str());
  const InstallRefusal refusal = refuseCommand(command);
  if (refusal.code != kInstalled) {
    consoleWrite(refusal.message.c_str());
    return refusal.code;
  }
  if (directoryExists(targetPath.c_str())) {
    askToOverwrite();
  } else if (!createDirectoryPath(targetPath.c_str())) {
    exitCode = kTargetNotCreated;
  }
  targetDir = targetPath.substr(0, targetPath.size() - 1);
  if (exitCode != kInstalled) {
    return exitCode;
  }
  for (step = 0; step <= 5; ++step) {
    runStep();
    if (exitCode != kInstalled) {
      consoleWrite(terminationLine(exitCode).c_str());
      return exitCode;
    }
  }
  consoleWrite("Installation Complete!\n");
  return kInstalled;
}
