#include "installer/refusals.h"

#include <cstdio>
#include <cstdlib>

#include "installer/target_dir.h"
#include "lists/conference_files.h"
#include "platform/copy_sources.h"
#include "platform/dos_error.h"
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

// The names of a full DOS path below its root (`C:\`), as typed, in order;
// a name between two backslashes is empty.
std::vector<std::string> namesBelowRoot(const std::string& path) {
  std::vector<std::string> names;
  size_t at = 3;
  while (at < path.size()) {
    size_t end = path.find('\\', at);
    if (end == std::string::npos) {
      end = path.size();
    }
    names.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return names;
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
  for (const std::string& name : namesBelowRoot(path)) {
    const bool dotName = name == "." || name == "..";
    if (name.find(' ') != std::string::npos ||
        (!dotName && !isLegalDosName(name))) {
      return false;
    }
  }
  return true;
}

std::string formatted(const char* format, unsigned long value) {
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A DOS path as the operator types it here: in single quotes for a POSIX
// shell; bare for cmd, which would pass the quotes on.
std::string typedDosPath(const std::string& dosPath) {
  return isWindowsHost() ? dosPath : "'" + dosPath + "'";
}

// Setting an environment variable, as typed where the program runs.
std::string settingExample(const std::string& name, const std::string& value) {
  if (isWindowsHost()) {
    return "in cmd set " + name + "=" + value + ", in PowerShell $env:" + name +
           " = '" + value + "'";
  }
  return name + "='" + value + "'";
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
           (dos.empty() ? ", such as " + typedDosPath("C:\\PCB\\CONF0010") +
                              " with TARVELO_DRIVE_C naming the host folder "
                              "of drive C:"
                        : ": type " + typedDosPath(printableText(dos)));
  }
  // cmd hands single quotes on as part of the word; PowerShell and the
  // POSIX shells take them away.
  if (typed.size() >= 2 && typed.front() == '\'' && typed.back() == '\'') {
    return "the target arrived as " + printableText(typed) +
           ", quotes and all, as cmd passes them on: in cmd type the path "
           "without quotes (tarvelo C:\\PCB\\CONF0010 K); PowerShell takes "
           "it in single quotes or without";
  }
  // A POSIX shell (MSYS's bash on Windows too) takes the backslashes of
  // an unquoted word.
  if (const DosPathParts parts = dosPathParts(typed);
      parts.drive != 0 && parts.directory.empty() && !parts.name.empty()) {
    return "the target arrived as " + printableText(typed) +
           ", without backslashes: an unquoted shell word loses them; put "
           "DOS paths in single quotes, as 'C:\\PCB\\CONF0010'";
  }
  return "";
}

InstallRefusal targetOnCdDrive(const InstallCommand& command, char cdDrive) {
  return {kTargetOnCdDrive,
          std::string("ERROR - Target must not be on the CD-ROM Drive ") +
              cdDrive + ":\n",
          printableText(command.typedTarget) + " lies on the CD-ROM in drive " +
              cdDrive +
              ":, which the files are copied from; give a target on the "
              "BBS's hard disk, as " +
              typedDosPath("C:\\PCB\\CONF0010")};
}

// The command line again, with the CD-ROM drive given as `letter`.
std::string commandWithDrive(const InstallCommand& command, char letter) {
  return "tarvelo " + typedDosPath(printableText(command.typedTarget)) + " " +
         letter + (command.directAccess ? " /D" : "");
}

std::string unmappedReason(const InstallCommand& command, char drive) {
  std::string reason = unmappedDriveLine(drive);
  const std::string cdLetters = dosboxCdDriveLetters();
  if (drive == upperAscii(command.cdDriveLetter) && !cdLetters.empty()) {
    reason += std::string("; the CD-ROM is drive ") + cdLetters[0] +
              ": in that DOSBox configuration: type " +
              commandWithDrive(command, cdLetters[0]);
  }
  return reason;
}

}  // namespace

std::vector<std::string> targetNameNotes(const std::string& targetPath) {
  std::vector<std::string> notes;
  std::string typed = targetPath.substr(0, 3);
  std::string cut = typed;
  bool isCut = false;
  const std::vector<std::string> names = namesBelowRoot(targetPath);
  for (size_t n = 0; n < names.size(); ++n) {
    const std::string& name = names[n];
    std::string dosName;
    if (!name.empty() && name != "." && name != ".." && !isDosName(name) &&
        dosNameOf(name, &dosName, false)) {
      isCut = true;
    } else {
      dosName = name;
    }
    const bool last = n + 1 == names.size();
    typed += name + (last ? "" : "\\");
    cut += dosName + (last ? "" : "\\");
  }
  if (isCut) {
    const std::string host = hostPathOf(cut.c_str());
    notes.push_back(printableText(typed) +
                    " has a name longer than DOS's 8.3, which DOS cuts: the "
                    "folder made is " +
                    printableText(cut) +
                    (host.empty() ? "" : " (" + printableText(host) + ")") +
                    "; to have the BBS's paths name the folder as made, type " +
                    typedDosPath(printableText(cut)));
  }
  return notes;
}

std::string cdLetterNote(const InstallCommand& command) {
  const std::string config = dosboxConfigurationInForce();
  const std::string cdLetters = dosboxCdDriveLetters();
  const char typed = upperAscii(command.cdDriveLetter);
  if (config.empty() || cdLetters.empty() ||
      cdLetters.find(typed) != std::string::npos) {
    return "";
  }
  // Where the templates were read from says which of the CDs it is.
  char cd = cdLetters[0];
  const std::string templates = dosPathOfHostPath(hostPathOf(kListName));
  if (!templates.empty() &&
      cdLetters.find(upperAscii(templates[0])) != std::string::npos) {
    cd = upperAscii(templates[0]);
  }
  return std::string("the CD-ROM is drive ") + cd +
         ": in the DOSBox configuration " + printableText(config) +
         (templates.empty() || upperAscii(templates[0]) != cd
              ? std::string()
              : std::string(", where the templates were read from")) +
         ", but the index and download paths now name drive " + typed +
         ":, which the BBS in that DOSBox cannot read; type " +
         commandWithDrive(command, cd);
}

std::string cdFolderNote(const InstallCommand& command) {
  const char cd = upperAscii(command.cdDriveLetter);
  const DriveFolder drive = driveFolderOf(cd);
  if (drive.host.empty() || drive.exists || drive.isImage) {
    return "";
  }
  return std::string("drive ") + cd + ": is " + printableText(drive.host) +
         " (" + drive.setBy +
         "), which is neither a folder nor a CD image here, but the index "
         "and download paths now name drive " +
         cd + ":; map it to the CD's folder or image";
}

std::string copyDeniedReason(const char* source,
                             const std::string& targetPath) {
  std::vector<std::string> names;
  copySourceNames(source, names);
  FileSystem& disk = fileSystem();
  for (const std::string& name : names) {
    const std::string destination = targetPath + name;
    if (!disk.exists(destination.c_str())) {
      continue;
    }
    const std::string host = printableText(hostPathOf(destination.c_str()));
    if (disk.isDirectory(destination.c_str())) {
      return printableText(destination) + " is the host folder " + host +
             ", where COPY would write a file: move it away";
    }
    if (!disk.isReadWrite(destination.c_str())) {
      return printableText(destination) + " is the host file " + host +
             ", which is read-only (no write permission for this user): "
             "make it writable or remove it, then run again";
    }
  }
  const DriveFolder drive = driveFolderOf(targetPath[0]);
  if (drive.isImage) {
    return std::string("drive ") + upperAscii(targetPath[0]) +
           ": is the CD image " + printableText(drive.host) +
           ", which cannot be written: give the target on a drive that is a "
           "host folder";
  }
  const std::string folder = hostPathOf(targetPath.c_str());
  if (!folder.empty() && !isHostDirectoryWritable(folder)) {
    return printableText(targetPath) + " is the host folder " +
           printableText(folder) +
           ", which this user may not write (no write permission): make it "
           "writable, then run again";
  }
  return "";
}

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
  if (!isDosDriveLetter(command.cdDriveLetter)) {
    return {kDriveNotLetter,
            "ERROR - CD-ROM Drive must be a letter from A to Z\n", ""};
  }
  // The CD's own files would be overwritten, or a read-only CD fail the
  // first copy after the target was made.
  const char cdDrive = upperAscii(command.cdDriveLetter);
  const char targetDrive = dosPathParts(targetPath).drive;
  if (targetDrive == cdDrive) {
    return targetOnCdDrive(command, cdDrive);
  }
  // Found before the first question and the first folder: a target drive
  // that is not there would be asked about and then fail, and a CD drive
  // that is not there leaves the BBS an index that names nothing.
  for (const char drive : {targetDrive, cdDrive}) {
    if (driveFolderOf(drive).host.empty()) {
      return {kDriveNotMapped,
              std::string("ERROR - Drive ") + drive + ": is not mapped\n",
              unmappedReason(command, drive)};
    }
  }
  // A file of the target's name would be replaced by DIR.LST.
  if (directoryExists(targetPath.c_str()) &&
      !fileSystem().isDirectory(
          targetPath.substr(0, targetPath.size() - 1).c_str())) {
    return {kTargetIsFile, "ERROR - " + targetPath + " is not a directory\n",
            ""};
  }
  if (isInsideDrive(targetPath.c_str(), cdDrive)) {
    return targetOnCdDrive(command, cdDrive);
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
         "in TARVELO_CWD (" +
         settingExample("TARVELO_CWD", "K:\\QUORIN02") + ")";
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
