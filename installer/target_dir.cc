#include "installer/target_dir.h"

#include <cstring>
#include <string>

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
  const size_t length = std::strlen(path);
  if (length == 0) {
    return false;
  }
  std::string built;
  size_t position = 0;
  char previous = 0;
  if (path[0] == '\\') {
    built += '\\';
    previous = '\\';
    position = 1;
  }
  for (;;) {
    // A backslash ends a level unless it leads the path, follows a drive's
    // colon or doubles the one before it.
    while (position < length &&
           !(path[position] == '\\' && previous != ':' && previous != '\\')) {
      previous = path[position];
      built += previous;
      ++position;
    }
    if (position >= length) {
      return directoryExists(path);
    }
    if (!fileSystem().exists(built.c_str())) {
      consolePrint("Create SubDirectory %s (Y or N) ? ", built.c_str());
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
      if (fileSystem().makeDirectory(built.c_str()) != 0) {
        consoleWrite("ERROR - Failed to Create Directory\n");
        return false;
      }
    }
    previous = path[position];
    built += previous;
    ++position;
  }
}

bool fileReadable(const char* name) {
  if (name[0] == '\0') {
    return false;
  }
  return fileSystem().isReadable(name);
}
