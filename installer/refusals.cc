#include "installer/refusals.h"

#include <cstdio>
#include <cstdlib>

#include "installer/target_dir.h"
#include "lists/conference_files.h"
#include "platform/copy_sources.h"
#include "platform/file_system.h"
#include "platform/host_paths.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"
#include "platform/names/printable_text.h"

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
  if (dosPathParts(path).drive == 0 || path.size() < 3 || path[2] != '\\') {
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

// A target typed as the shell sees a host path, or with its backslashes
// taken by an unquoted shell word: the refusal's DOS text stays, and this
// says what went wrong and what to type.
std::string targetReason(const InstallCommand& command) {
  const std::string& typed = command.typedTarget;
  if (!typed.empty() && (typed[0] == '/' || typed[0] == '~')) {
    std::string host = typed;
    if (typed[0] == '~') {
      const char* home = std::getenv("HOME");
      host = std::string(home != nullptr ? home : "") + typed.substr(1);
    }
    const std::string dos = dosPathOfHostPath(host);
    return printableText(typed) +
           " is a host path; the target is a DOS path on a drive" +
           (dos.empty() ? std::string(", such as 'C:\\PCB\\CONF0010' with "
                                      "TARVELO_DRIVE_C naming the host "
                                      "folder of drive C:")
                        : ": type '" + printableText(dos) + "'");
  }
  if (const DosPathParts parts = dosPathParts(typed);
      parts.drive != 0 && parts.directory.empty() && !parts.name.empty()) {
    return "the target arrived as " + printableText(typed) +
           ", without backslashes: an unquoted shell word loses them; put "
           "DOS paths in single quotes, as 'C:\\PCB\\CONF0010'";
  }
  return "";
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
  command.typedTarget = target;
  command.option = option != nullptr ? option : "";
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
                          targetPath.size() - kMaxTargetPath),
            targetReason(command)};
  }
  if (!isFullDosPath(targetPath)) {
    return {kTargetNotFullPath,
            "ERROR - Target must be a full DOS path of DOS names without "
            "blanks, as C:\\PCB\\CONF0010\n",
            targetReason(command)};
  }
  if (!isAsciiLetter(command.cdDriveLetter)) {
    return {kDriveNotLetter,
            "ERROR - CD-ROM Drive must be a letter from A to Z\n", ""};
  }
  // A file of the target's name would be replaced by DIR.LST.
  if (directoryExists(targetPath.c_str()) &&
      !fileSystem().isDirectory(
          targetPath.substr(0, targetPath.size() - 1).c_str())) {
    return {kTargetIsFile, "ERROR - " + targetPath + " is not a directory\n",
            ""};
  }
  // The CD's own files would be overwritten, or a read-only CD fail the
  // first copy after the target was made.
  const char cdDrive = upperAscii(command.cdDriveLetter);
  if (dosPathParts(targetPath).drive == cdDrive ||
      isInsideDrive(targetPath.c_str(), cdDrive)) {
    return {kTargetOnCdDrive,
            std::string("ERROR - Target must not be on the CD-ROM Drive ") +
                cdDrive + ":\n",
            printableText(command.typedTarget) +
                " lies on the CD-ROM in drive " + cdDrive +
                ":, which the files are copied from; give a target on the "
                "BBS's hard disk, as 'C:\\PCB\\CONF0010'"};
  }
  return {};
}

namespace {

std::string templateReason(const char* name) {
  const std::string host = hostPathOf(name);
  return std::string(name) + " was looked for " +
         (host.empty() ? std::string("in the working directory")
                       : "as " + printableText(host)) +
         "; the installer runs from the CD's conference folder, the one "
         "that holds DIR.LST and QUORIN02.IDX: cd there first, or name it "
         "in TARVELO_CWD (TARVELO_CWD='K:\\QUORIN02')";
}

}  // namespace

InstallRefusal refuseTemplates() {
  if (!fileReadable(kListName)) {
    return {kListTemplateMissing,
            std::string("ERROR - ") + kListName + " Template File not found\n",
            templateReason(kListName)};
  }
  if (!fileReadable(kIndexName)) {
    return {kIndexTemplateMissing,
            std::string("ERROR - ") + kIndexName + " Template File not found\n",
            templateReason(kIndexName)};
  }
  return {};
}

std::string thirdIgnoredReason(const std::string& option) {
  return "argument 3 " + printableText(option) +
         " is not /D, so the installer ignores it and builds an in-direct "
         "access conference";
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
