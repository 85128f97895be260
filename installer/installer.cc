#include "installer/installer.h"

#include <cstring>

#include "index/drive_letters.h"
#include "index/index_file.h"
#include "installer/exit_codes.h"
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

// The longest target path whose listing paths (targetPath, "DIR" and three
// digits) still fit the 30 bytes of a DIR.LST record's listing path.
constexpr size_t kMaxTargetPath = 24;

uint16_t exitCode = kInstalled;
uint8_t step = 0;

bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A target is written into every listing path of DIR.LST and handed to COPY,
// so it must be a full DOS path (drive, colon, backslash) made of names DOS
// allows. A blank would split COPY's command line; bash leaves
// C:\PCB\CONF0010 unquoted as C:PCBCONF0010, which names the drive's current
// directory. The trailing backslash has been added by now.
bool isFullDosPath(const std::string& path) {
  if (path.size() < 3 || !isAsciiLetter(path[0]) || path[1] != ':' ||
      path[2] != '\\') {
    return false;
  }
  size_t at = 3;
  while (at < path.size()) {
    size_t end = path.find('\\', at);
    if (end == std::string::npos) {
      end = path.size();
    }
    const std::string name = path.substr(at, end - at);
    const bool dotName = name == "." || name == "..";
    if (name.find(' ') != std::string::npos ||
        (!dotName && !isLegalDosName(name))) {
      return false;
    }
    at = end + 1;
  }
  return true;
}

void askToOverwrite() {
  consolePrint("Overwrite files in %s (Y or N) ? ", targetPath.c_str());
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
    consolePrint("ERROR - Copy failed, DOS Error %u\n",
                 static_cast<unsigned>(static_cast<uint16_t>(status)));
    return false;
  }
  return true;
}

void checkTemplates() {
  if (!fileReadable("DIR.LST")) {
    consoleWrite("ERROR - DIR.LST Template File not found\n");
    exitCode = kListTemplateMissing;
  } else if (!fileReadable(indexFileName)) {
    consoleWrite("ERROR - QUORIN02.IDX Template File not found\n");
    exitCode = kIndexTemplateMissing;
  }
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
    consoleWrite("ERROR - Can't open Index File Template in BBS SubDir\n");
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
    consoleWrite("ERROR - Unable to adjust .IDX file drive letters\n");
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
  if (argc > 3) {
    const char* option = argv[3];
    if ((option[0] == '/' || option[0] == '-') &&
        (option[1] == 'D' || option[1] == 'd')) {
      directAccess = true;
    } else {
      consoleWrite("WARNING - Parameter 3 ignored\n");
    }
  }
  cdDriveLetter = argv[2][0];
  targetPath = argv[1];
  // Only backslashes may reach DIR.LST and DLPATH.LST.
  for (char& c : targetPath) {
    if (c == '/') {
      c = '\\';
    }
  }
  if (targetPath.empty() || targetPath.back() != '\\') {
    targetPath += '\\';
  }
  consoleWrite(directAccess
                   ? "Tarvelo - Building Direct Access File System\n"
                   : "Tarvelo - Building In-Direct Access File System\n");
  if (targetPath.size() > kMaxTargetPath) {
    consoleWrite("ERROR - Path Specified is too long to Build DIR.LST\n");
    consolePrint("      - Mustbe shorted by %u characters\n",
                 static_cast<unsigned>(targetPath.size() - kMaxTargetPath));
    return kTargetPathTooLong;
  }
  if (!isFullDosPath(targetPath)) {
    consoleWrite(
        "ERROR - Target must be a full DOS path of DOS names without "
        "blanks, as C:\\PCB\\CONF0010\n");
    return kTargetNotFullPath;
  }
  if (!isAsciiLetter(cdDriveLetter)) {
    consoleWrite("ERROR - CD-ROM Drive must be a letter from A to Z\n");
    return kDriveNotLetter;
  }
  if (directoryExists(targetPath.c_str())) {
    // A file of the target's name would be replaced by DIR.LST.
    if (!fileSystem().isDirectory(
            targetPath.substr(0, targetPath.size() - 1).c_str())) {
      consolePrint("ERROR - %s is not a directory\n", targetPath.c_str());
      return kTargetIsFile;
    }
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
      consolePrint("Tarvelo terminated with Error Code %u\n", exitCode);
      return exitCode;
    }
  }
  consoleWrite("Installation Complete!\n");
  return kInstalled;
}
