#include "platform/testing/temp_drive.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/dos_path.h"

TempDrive::TempDrive(char letter)
    : letter_(static_cast<char>(
          letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter)) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") +
      "/tarvelo-drive-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) {
    char resolved[PATH_MAX];
    hostDir_ =
        realpath(pattern.c_str(), resolved) != nullptr ? resolved : pattern;
  } else {
    std::perror("mkdtemp");
    std::abort();
  }
  std::string name = std::string("TARVELO_DRIVE_") + letter_;
  if (const char* old = std::getenv(name.c_str())) {
    hadPrevious_ = true;
    previous_ = old;
  }
  setenv(name.c_str(), hostDir_.c_str(), 1);
}

TempDrive::~TempDrive() {
  std::string name = std::string("TARVELO_DRIVE_") + letter_;
  if (hadPrevious_) {
    setenv(name.c_str(), previous_.c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(hostDir_, ignored);
}

std::string TempDrive::hostPath(const std::string& relative) const {
  return relative.empty() ? hostDir_ : hostDir_ + "/" + relative;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& hostDir) {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) != nullptr) {
    previous_ = buffer;
  }
  if (chdir(hostDir.c_str()) != 0) {
    std::perror(hostDir.c_str());
  }
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
    std::perror(previous_.c_str());
  }
}

bool writeHostFile(const std::string& hostPath, const std::string& bytes) {
  std::error_code ignored;
  std::filesystem::path path(hostPath);
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The platform caches directory listings; a file made behind its back must
  // be seen at once.
  for (std::string dir = hostParentOf(hostPath); dir != "/" && dir != ".";
       dir = hostParentOf(dir)) {
    forgetDirectory(dir);
  }
  return static_cast<bool>(out);
}

std::string readHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) {
    return "";
  }
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

bool hostExists(const std::string& hostPath) {
  struct stat info;
  return lstat(hostPath.c_str(), &info) == 0;
}

void setHostReadOnly(const std::string& hostPath, bool readOnly) {
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) {
    return;
  }
  mode_t mode = info.st_mode & 07777;
  mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH))
                  : (mode | S_IWUSR);
  chmod(hostPath.c_str(), mode);
}
