#include "installer/refusals.h"

#include <cstdio>
#include <cstring>

#include "installer/installer.h"
#include "installer/target_dir.h"
#include "lists/list_paths.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"

const char* const kThirdIgnoredWarning = "WARNING - Parameter 3 ignored\n";
const char* const kCreateFailedMessage = "ERROR - Failed to Create Directory\n";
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

InstallCommand readInstallCommand(int argc, char** argv) {
  InstallCommand command;
  if (argc > 3) {
    const char* option = argv[3];
    if ((option[0] == '/' || option[0] == '-') &&
        (option[1] == 'D' || option[1] == 'd')) {
      command.directAccess = true;
    } else {
      command.thirdIgnored = true;
    }
  }
  command.cdDriveLetter = argv[2][0];
  command.targetPath = argv[1];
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
  if (!fileReadable("DIR.LST")) {
    return {kListTemplateMissing, "ERROR - DIR.LST Template File not found\n"};
  }
  if (!fileReadable(indexFileName)) {
    return {kIndexTemplateMissing, std::string("ERROR - ") + indexFileName +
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

std::string createPrompt(const std::string& level) {
  return "Create SubDirectory " + level + " (Y or N) ? ";
}

std::vector<std::string> directoryLevels(const char* path) {
  std::vector<std::string> levels;
  const size_t length = std::strlen(path);
  std::string built;
  size_t position = 0;
  char previous = 0;
  if (length > 0 && path[0] == '\\') {
    built += '\\';
    previous = '\\';
    position = 1;
  }
  while (length > 0) {
    while (position < length &&
           !(path[position] == '\\' && previous != ':' && previous != '\\')) {
      previous = path[position];
      built += previous;
      ++position;
    }
    if (position >= length) {
      break;
    }
    levels.push_back(built);
    previous = path[position];
    built += previous;
    ++position;
  }
  return levels;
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
