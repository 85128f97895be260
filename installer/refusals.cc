#include "installer/refusals.h"

#include <cstdio>

#include "installer/target_dir.h"
#include "lists/conference_files.h"
#include "platform/file_system.h"
#include "platform/names/dos_names.h"

const char* const kThirdIgnoredWarning = "WARNING - Parameter 3 ignored\n";
const char* const kIndexNotOpenedMessage =
    "ERROR - Can't open Index File Template in BBS SubDir\n";
const char* const kDriveLettersNotAdjustedMessage =
    "ERROR - Unable to adjust .IDX file drive letters\n";
const char* const kGuideNotCreatedMessage =
    "ERROR - Unable to open the DIR File\n";

namespace {

// The longest target path whose listing paths (targetPath, "DIR" and three
// digits) still fit the 30 bytes of a DIR.LST record's listing path.
constexpr size_t kMaxTargetPath = 24;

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

std::string formatted(const char* format, unsigned long value) {
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

InstallCommand readInstallCommand(const char* target, const char* drive,
                                  const char* option) {
  InstallCommand command;
  if (option != nullptr) {
    if ((option[0] == '/' || option[0] == '-') &&
        (option[1] == 'D' || option[1] == 'd')) {
      command.directAccess = true;
    } else {
      command.thirdIgnored = true;
    }
  }
  command.cdDriveLetter = drive[0];
  command.targetPath = target;
  // Only backslashes may reach DIR.LST and DLPATH.LST.
  for (char& c : command.targetPath) {
    if (c == '/') {
      c = '\\';
    }
  }
  if (command.targetPath.empty() || command.targetPath.back() != '\\') {
    command.targetPath += '\\';
  }
  return command;
}

InstallRefusal refuseCommand(const InstallCommand& command) {
  const std::string& targetPath = command.targetPath;
  if (targetPath.size() > kMaxTargetPath) {
    return {kTargetPathTooLong,
            "ERROR - Path Specified is too long to Build DIR.LST\n" +
                formatted("      - Mustbe shorted by %lu characters\n",
                          targetPath.size() - kMaxTargetPath)};
  }
  if (!isFullDosPath(targetPath)) {
    return {kTargetNotFullPath,
            "ERROR - Target must be a full DOS path of DOS names without "
            "blanks, as C:\\PCB\\CONF0010\n"};
  }
  if (!isAsciiLetter(command.cdDriveLetter)) {
    return {kDriveNotLetter,
            "ERROR - CD-ROM Drive must be a letter from A to Z\n"};
  }
  // A file of the target's name would be replaced by DIR.LST.
  if (directoryExists(targetPath.c_str()) &&
      !fileSystem().isDirectory(
          targetPath.substr(0, targetPath.size() - 1).c_str())) {
    return {kTargetIsFile, "ERROR - " + targetPath + " is not a directory\n"};
  }
  return {};
}

InstallRefusal refuseTemplates() {
  if (!fileReadable(kListName)) {
    return {kListTemplateMissing,
            std::string("ERROR - ") + kListName + " Template File not found\n"};
  }
  if (!fileReadable(kIndexName)) {
    return {kIndexTemplateMissing, std::string("ERROR - ") + kIndexName +
                                       " Template File not found\n"};
  }
  return {};
}

std::string buildingLine(bool directAccess) {
  return directAccess ? "Tarvelo - Building Direct Access File System\n"
                      : "Tarvelo - Building In-Direct Access File System\n";
}

std::string overwritePrompt(const std::string& targetPath) {
  return "Overwrite files in " + targetPath + " (Y or N) ? ";
}

std::string copyFailedMessage(int status) {
  return formatted("ERROR - Copy failed, DOS Error %lu\n",
                   static_cast<uint16_t>(status));
}

std::string tooManyRecordsMessage(uint32_t records) {
  return formatted(
      "ERROR - DIR.LST holds %lu records; no more than 999 can be "
      "installed\n",
      records);
}

std::string terminationLine(uint16_t code) {
  return formatted("Tarvelo terminated with Error Code %lu\n", code);
}
