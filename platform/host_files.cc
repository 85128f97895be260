#include "platform/host_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_error.h"

namespace {

int listBelow(const std::string& hostDir, const std::string& prefix,
              std::vector<HostEntry>& entries) {
  DIR* directory = opendir(hostDir.c_str());
  if (directory == nullptr) {
    return readErrorFromErrno(errno);
  }
  std::vector<std::string> names;
  int readError = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(directory);
    if (entry == nullptr) {
      // A read that fails half way is not the end of the directory.
      readError = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  closedir(directory);
  if (readError != 0) {
    return readErrorFromErrno(readError);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string hostPath = hostDir + "/" + name;
    struct stat status;
    if (lstat(hostPath.c_str(), &status) != 0) {
      return readErrorFromErrno(errno);
    }
    if (S_ISREG(status.st_mode)) {
      entries.push_back({prefix + name, false});
    } else if (S_ISDIR(status.st_mode)) {
      entries.push_back({prefix + name, true});
      const int error = listBelow(hostPath, prefix + name + "/", entries);
      if (error != 0) {
        return error;
      }
    }
  }
  return 0;
}

}  // namespace

int listHostTree(const char* hostDir, std::vector<HostEntry>& entries) {
  entries.clear();
  return listBelow(hostDir, "", entries);
}

int readStandardInput(std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got == 0) {
      return 0;
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return dosErrorFromErrno(errno);
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
}
