#include "installer/target_dir.h"

#include <cstring>
#include <string>

#include "installer/refusals.h"
#include "platform/console.h"
#include "platform/file_system.h"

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

bool createDirectoryPath(const char* path) {
  for (const std::string& level : directoryLevels(path)) {
    if (fileSystem().exists(level.c_str())) {
      continue;
    }
    consoleWrite(createPrompt(level).c_str());
    const int key = waitForKey(false);
    if (key == kKeyExtended) {
      consoleWrite("\nProgram Aborted, a simple Y or N would do!\n");
      console().readKey(false);
      return false;
    }
    consoleWrite("\n");
    const int answer = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    if (answer != 'Y') {
      consoleWrite(
          "Program Aborted - User Response indicates not to continoue\n\n");
      return false;
    }
    if (fileSystem().makeDirectory(level.c_str()) != 0) {
      consoleWrite(kCreateFailedMessage);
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
