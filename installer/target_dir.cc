#include "installer/target_dir.h"

#include <cstring>

#include "installer/failures.h"
#include "platform/console.h"
#include "platform/copy_sources.h"
#include "platform/file_system.h"
#include "platform/host_paths.h"
#include "platform/names/dos_path_parts.h"
#include "platform/names/printable_text.h"

const char* const kCreateFailedMessage = "ERROR - Failed to Create Directory\n";

namespace {

// The DOS text says only that the directory was not made; the host folder
// behind it is where the operator can look. Empty where the drives have
// told why already (a drive not mapped, a link that leads out).
std::string createFailedReason(const std::string& level) {
  const std::string shown = printableText(level);
  const DosPathParts parts = dosPathParts(level);
  if (const char drive = parts.drive; drive != 0) {
    const DriveFolder folder = driveFolderOf(drive);
    if (folder.host.empty()) {
      return "";
    }
    if (folder.isImage) {
      return shown + " cannot be created: drive " + drive +
             ": is the CD image " + printableText(folder.host) +
             ", which cannot be written: give the target on a drive that is "
             "a host folder";
    }
    if (!folder.exists) {
      return shown + " cannot be created: drive " + drive +
             ": is the host folder " + printableText(folder.host) +
             ", which does not exist; create it first (mkdir -p)";
    }
  }
  if (parts.directory.empty()) {
    return "";
  }
  const std::string parent(parts.folder);
  const std::string parentDir = parent.substr(0, parent.size() - 1);
  if (parentDir.size() > 2 && fileSystem().exists(parentDir.c_str()) &&
      !fileSystem().isDirectory(parentDir.c_str())) {
    return shown + " cannot be created: " + printableText(parentDir) +
           " is a file";
  }
  const std::string parentHost = hostPathOf(parent.c_str());
  if (!parentHost.empty() && fileSystem().isDirectory(parent.c_str()) &&
      !isHostDirectoryWritable(parentHost)) {
    return shown + " cannot be created: the host folder " +
           printableText(parentHost) + " cannot be written";
  }
  return "";
}

}  // namespace

bool directoryExists(const char* path) {
  std::string copy(path);
  if (copy.empty()) {
    return false;
  }
  // Only one backslash is dropped, so C:\ is tested as the bare drive C:.
  if (copy.back() == '\\') {
    copy.pop_back();
  }
  return fileSystem().exists(copy.c_str());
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

std::string createPrompt(const std::string& level) {
  return "Create SubDirectory " + level + " (Y or N) ? ";
}

bool createDirectoryPath(const char* path) {
  for (const std::string& level : directoryLevels(path)) {
    if (fileSystem().exists(level.c_str())) {
      continue;
    }
    consoleWrite(createPrompt(level).c_str());
    const Answer answer = readYesNo(false);
    if (answer == Answer::extendedKey) {
      showFailure("\nProgram Aborted, a simple Y or N would do!\n");
      console().readKey(false);
      return false;
    }
    consoleWrite("\n");
    if (answer != Answer::yes) {
      showFailure(
          "Program Aborted - User Response indicates not to continoue\n\n");
      return false;
    }
    // Another installation may have made the level since it was looked at:
    // a level that is there after all is as good as one made.
    if (fileSystem().makeDirectory(level.c_str()) != 0 &&
        !fileSystem().isDirectory(level.c_str())) {
      showFailure(kCreateFailedMessage);
      const std::string reason = createFailedReason(level);
      if (!reason.empty()) {
        noteReason(reason);
      }
      return false;
    }
  }
  return directoryExists(path);
}

bool fileReadable(const char* name) {
  if (name[0] == '\0') {
    return false;
  }
  return fileSystem().isReadable(name);
}
