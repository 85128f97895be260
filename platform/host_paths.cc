#include "platform/host_paths.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/dos_path.h"

namespace {

// The letters handed out in this run and the directories they stand for.
std::string givenDrives[26];

}  // namespace

bool isSpelledAsHostPath(const char* argument) {
  return argument[0] == '/' || std::strncmp(argument, "./", 2) == 0 ||
         std::strncmp(argument, "../", 3) == 0;
}

bool hostEntryExists(const char* hostPath, bool* isDirectory) {
  struct stat info;
  if (stat(hostPath, &info) != 0) {
    return false;
  }
  *isDirectory = S_ISDIR(info.st_mode);
  return true;
}

int driveForHostDirectory(const char* hostDir, std::string& root) {
  char resolved[PATH_MAX];
  struct stat info;
  if (realpath(hostDir, resolved) == nullptr || stat(resolved, &info) != 0 ||
      !S_ISDIR(info.st_mode)) {
    return kPathNotFound;
  }
  for (int k = 25; k >= 0; --k) {
    if (givenDrives[k] == resolved) {
      root = std::string(1, static_cast<char>('A' + k)) + ":\\";
      return 0;
    }
  }
  for (int k = 25; k >= 0; --k) {
    const std::string name =
        std::string("TARVELO_DRIVE_") + static_cast<char>('A' + k);
    const char* setting = std::getenv(name.c_str());
    if (setting != nullptr && setting[0] != '\0') {
      continue;
    }
    if (setenv(name.c_str(), resolved, 1) != 0) {
      return dosErrorFromErrno(errno);
    }
    givenDrives[k] = resolved;
    root = std::string(1, static_cast<char>('A' + k)) + ":\\";
    return 0;
  }
  return kTooManyOpenFiles;
}

void forgetHostDrives() {
  for (int k = 0; k < 26; ++k) {
    if (!givenDrives[k].empty()) {
      unsetenv(
          (std::string("TARVELO_DRIVE_") + static_cast<char>('A' + k)).c_str());
      givenDrives[k].clear();
    }
  }
}

bool isSameHostFile(const char* dosPath, const char* hostPath) {
  const HostPath resolved = resolveDosPath(dosPath);
  struct stat a;
  struct stat b;
  return resolved.error == 0 && resolved.exists &&
         stat(resolved.host.c_str(), &a) == 0 && stat(hostPath, &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int readHostFile(const char* hostPath, std::string& bytes) {
  int handle;
  do {
    handle = open(hostPath, O_RDONLY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    return dosErrorFromErrno(errno);
  }
  char buffer[65536];
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(handle, buffer, sizeof buffer);
    if (got == 0) {
      break;
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = readErrorFromErrno(errno);
      break;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(handle);
  return error;
}
