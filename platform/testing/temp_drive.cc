/*
 * Gives tests a real host directory as a DOS drive, and helpers that reach its files by host path.
 * TempDrive makes the directory and points the drive's environment variable at it; its destructor
 * puts the variable back before deleting the tree. The file helpers go around the DOS layer, so
 * writeHostFile also drops cached listings. Guards save what they replace, so nested ones must end
 * in reverse order.
 */
#include "platform/testing/temp_drive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/drives/directory_cache.h"
#include "platform/drives/dos_path.h"
#include "platform/host/host.h"
#include "platform/names/dos_names.h"

namespace {

// A host path as the platform spells it, with '/' between components.
std::string platformForm(const std::filesystem::path& path) {
  return path.generic_string();
}

}  // namespace

TempDrive::TempDrive(char letter) : letter_(upperAscii(letter)) {
  std::error_code error;
  std::filesystem::path base;
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && tmp[0] != '\0') {
    base = tmp;
  } else {
    base = std::filesystem::temp_directory_path(error);
  }
  std::random_device random;
  for (int attempt = 0; attempt < 100 && hostDir_.empty(); ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "tarvelo-drive-%08x",
                  static_cast<unsigned>(random()));
    const std::filesystem::path dir = base / name;
    // A name already taken gives false, and the loop tries another random one; the first success
    // fills hostDir_ and ends it.
    if (std::filesystem::create_directory(dir, error)) {
      std::string canonical;
      hostDir_ = hostCanonicalPath(platformForm(dir), &canonical) == 0
                     ? canonical
                     : platformForm(dir);
    }
  }
  if (hostDir_.empty()) {
    std::perror("temporary drive");
    std::abort();
  }
  std::string name = std::string("TARVELO_DRIVE_") + letter_;
  if (const char* old = std::getenv(name.c_str())) {
    hadPrevious_ = true;
    // Copied before the variable is changed, since the pointer from getenv may not outlive that. A
    // variable set to nothing still counts as present.
    previous_ = old;
  }
  hostSetEnvironment(name, hostDir_.c_str());
}

TempDrive::~TempDrive() {
  std::string name = std::string("TARVELO_DRIVE_") + letter_;
  hostSetEnvironment(name, hadPrevious_ ? previous_.c_str() : nullptr);
  std::error_code ignored;
  // A root directory left without its write bit would keep its entries from being removed on
  // POSIX. Errors are dropped here, as a destructor should not throw.
  std::filesystem::permissions(hostDir_, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(hostDir_, ignored);
}

std::string TempDrive::hostPath(const std::string& relative) const {
  return relative.empty() ? hostDir_ : hostDir_ + "/" + relative;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& hostDir) {
  std::error_code error;
  // If this fails the path is empty, and the destructor then has nothing to go back to.
  previous_ = std::filesystem::current_path(error).string();
  std::filesystem::current_path(hostDir, error);
  if (error) {
    std::perror(hostDir.c_str());
  }
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code error;
  if (!previous_.empty()) {
    std::filesystem::current_path(previous_, error);
    if (error) {
      std::perror(previous_.c_str());
    }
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
  // Closed before the result is taken, so that a failed last flush shows in the stream's state.
  out.close();
  // The platform caches directory listings; a file made behind its back must
  // be seen at once.
  for (std::string dir = hostParentOf(hostPath);
       dir != "." && dir.size() > hostRootSize(dir); dir = hostParentOf(dir)) {
    // Goes up through every parent below the root, because create_directories may have added
    // several levels at once.
    forgetDirectory(dir);
  }
  return static_cast<bool>(out);
}

// An empty file and an unreadable one give the same result; hostExists tells whether the path is
// there.
std::string readHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) {
    return "";
  }
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

bool hostExists(const std::string& hostPath) {
  HostStatus status;
  return hostStatus(hostPath, false, &status) == 0;
}

void setHostReadOnly(const std::string& hostPath, bool readOnly) {
  // The owner write bit on POSIX, the read-only attribute on Windows.
  std::error_code ignored;
  using std::filesystem::perms;
  // Setting takes the write bit from everyone, but clearing gives it back to the owner alone: on
  // POSIX 0666 becomes 0444 and then 0644.
  std::filesystem::permissions(
      hostPath,
      readOnly ? perms::owner_write | perms::group_write | perms::others_write
               : perms::owner_write,
      readOnly ? std::filesystem::perm_options::remove
               : std::filesystem::perm_options::add,
      ignored);
}
