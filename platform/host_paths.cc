#include "platform/host_paths.h"

#include <cstring>

#include "platform/copy_sources.h"
#include "platform/dos_error.h"
#include "platform/drives/dos_path.h"
#include "platform/drives/drive_settings.h"
#include "platform/drives/media.h"
#include "platform/drives/path_start.h"
#include "platform/host/host.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"

namespace {

// The letters handed out in this run and the directories they stand for.
std::string givenDrives[26];

// A host file is created under the name typed, case and all; in DOS's form
// a long name would be cut, and name another file or none.
void keepHostName(char drive, const std::string& name, bool isOutput) {
  if (!name.empty()) {
    keepNameAsTyped(drive, name, isOutput);
  }
}

}  // namespace

bool isSpelledAsHostPath(const char* argument) {
  return dosPathParts(argument).drive == 0 &&
         std::strchr(argument, '\\') == nullptr;
}

bool hostEntryExists(const char* hostPath, bool* isDirectory) {
  HostStatus status;
  if (media().status(hostPath, true, &status) != 0 ||
      status.kind == HostKind::missing) {
    return false;
  }
  *isDirectory = status.kind == HostKind::directory;
  return true;
}

int driveForHostDirectory(const char* hostDir, std::string& root,
                          const std::string& name, bool nameIsOutput) {
  std::string resolved;
  HostStatus status;
  if (media().canonicalPath(hostDir, &resolved) != 0 ||
      media().status(resolved, true, &status) != 0 ||
      status.kind != HostKind::directory) {
    return kPathNotFound;
  }
  for (int k = 25; k >= 0; --k) {
    if (givenDrives[k] == resolved) {
      root = std::string(1, static_cast<char>('A' + k)) + ":\\";
      keepHostName(root[0], name, nameIsOutput);
      return 0;
    }
  }
  std::string drives[26];
  mediaDriveDirectories(drives);
  for (int k = 25; k >= 0; --k) {
    if (!drives[k].empty()) {
      continue;
    }
    const std::string setting =
        std::string("TARVELO_DRIVE_") + static_cast<char>('A' + k);
    if (!hostSetEnvironment(setting, resolved.c_str())) {
      return kGeneralFailure;
    }
    givenDrives[k] = resolved;
    root = std::string(1, static_cast<char>('A' + k)) + ":\\";
    keepHostName(root[0], name, nameIsOutput);
    return 0;
  }
  return kTooManyOpenFiles;
}

DriveFolder driveFolderOf(char letter) {
  DriveFolder folder;
  folder.host = mediaDriveDirectory(upperAscii(letter));
  HostStatus status;
  folder.exists = !folder.host.empty() &&
                  media().status(folder.host, true, &status) == 0 &&
                  status.kind == HostKind::directory;
  if (!folder.host.empty()) {
    const std::string variable =
        std::string("TARVELO_DRIVE_") + upperAscii(letter);
    folder.setBy = !hostPathVariable(variable).empty() ? variable
                   : folder.host == hostOwnDrive(upperAscii(letter))
                       ? "host drive"
                       : "DOSBox configuration";
  }
  folder.isImage = !folder.host.empty() &&
                   hostStatus(folder.host, true, &status) == 0 &&
                   status.kind == HostKind::regular;
  return folder;
}

bool isHostOwnDrive(char letter) {
  const std::string own = hostOwnDrive(upperAscii(letter));
  return !own.empty() && mediaDriveDirectory(upperAscii(letter)) == own;
}

bool isHostDirectoryWritable(const std::string& hostDir) {
  return media().mayWrite(hostDir);
}

std::string dosPathOfHostPath(const std::string& hostPath) {
  std::string drives[26];
  mediaDriveDirectories(drives);
  std::string best;
  size_t bestSize = 0;
  for (int k = 0; k < 26; ++k) {
    std::string dir;
    if (drives[k].empty() || media().canonicalPath(drives[k], &dir) != 0) {
      continue;
    }
    while (dir.size() > 1 && dir.back() == '/') {
      dir.pop_back();
    }
    const bool inside =
        hostPath == dir || (hostPath.compare(0, dir.size(), dir) == 0 &&
                            (dir == "/" || hostPath[dir.size()] == '/'));
    if (!inside || dir.size() < bestSize) {
      continue;
    }
    bestSize = dir.size();
    std::string rest = hostPath.substr(dir == "/" ? 1 : dir.size());
    while (!rest.empty() && rest[0] == '/') {
      rest.erase(0, 1);
    }
    for (char& c : rest) {
      c = c == '/' ? '\\' : upperAscii(c);
    }
    while (!rest.empty() && rest.back() == '\\') {
      rest.pop_back();
    }
    best = std::string(1, static_cast<char>('A' + k)) + ":\\" + rest;
  }
  return best;
}

bool isInsideDrive(const char* dosPath, char letter) {
  // An unmapped drive holds nothing, and is not to be warned of here.
  if (mediaDriveDirectory(upperAscii(letter)).empty()) {
    return false;
  }
  const std::string root = std::string(1, upperAscii(letter)) + ":\\";
  const HostPath drive = resolveDosPath(root.c_str());
  const std::string path = hostPathOf(dosPath);
  if (drive.error != 0 || !drive.exists || path.empty()) {
    return false;
  }
  std::string dir = drive.host;
  while (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  return path == dir || (path.compare(0, dir.size(), dir) == 0 &&
                         (dir == "/" || path[dir.size()] == '/'));
}

bool isSameHostFile(const char* dosPath, const char* hostPath) {
  const HostPath resolved = resolveDosPath(dosPath);
  HostStatus a;
  HostStatus b;
  return resolved.error == 0 && resolved.exists &&
         media().status(resolved.host, true, &a) == 0 &&
         media().status(hostPath, true, &b) == 0 &&
         a.kind != HostKind::missing && a.device == b.device &&
         a.fileNumber == b.fileNumber;
}

bool finalEntryOf(const char* dosPath, FinalEntry& entry) {
  const HostPath resolved = resolveDosPath(dosPath);
  std::string canonical;
  HostStatus status;
  if (resolved.error != 0 || !resolved.exists ||
      media().canonicalPath(resolved.host, &canonical) != 0 ||
      media().status(canonical, true, &status) != 0) {
    return false;
  }
  const size_t slash = canonical.find_last_of('/');
  entry.directory =
      slash == std::string::npos ? std::string() : canonical.substr(0, slash);
  entry.name =
      slash == std::string::npos ? canonical : canonical.substr(slash + 1);
  entry.device = status.device;
  entry.fileNumber = status.fileNumber;
  return true;
}

int readHostFile(const char* hostPath, std::string& bytes, size_t most) {
  const int handle = media().open(hostPath, kOpenRead, true);
  if (handle < 0) {
    return -handle;
  }
  // Only a file has an end: a FIFO or a device is refused, as the DOS half
  // refuses it.
  HostStatus status;
  if (media().handleStatus(handle, &status) != 0 ||
      status.kind != HostKind::regular) {
    media().close(handle);
    return kAccessDenied;
  }
  char buffer[65536];
  int error = 0;
  for (;;) {
    const long got = media().read(handle, buffer, sizeof buffer);
    if (got == 0) {
      break;
    }
    if (got < 0) {
      error = static_cast<int>(-got);
      break;
    }
    bytes.append(buffer, static_cast<size_t>(got));
    if (bytes.size() > most) {
      break;
    }
  }
  media().close(handle);
  return error;
}

std::string unmappedDriveLine(char letter) {
  return unmappedDriveText(letter);
}

std::string dosboxCdDriveLetters() {
  return dosboxCdLetters();
}

bool isWindowsHost() {
  // Only Windows names its roots with a drive.
  return hostRootSize("C:/") == 3;
}

HostFileReader::~HostFileReader() {
  if (handle_ >= 0) {
    media().close(handle_);
  }
}

int HostFileReader::open(const char* hostPath) {
  if (handle_ >= 0) {
    media().close(handle_);
    handle_ = -1;
  }
  HostStatus status;
  const int handle = media().open(hostPath, kOpenRead, true, &status);
  if (handle < 0) {
    return -handle;
  }
  if (status.kind != HostKind::regular &&
      (media().handleStatus(handle, &status) != 0 ||
       status.kind != HostKind::regular)) {
    media().close(handle);
    return kAccessDenied;
  }
  handle_ = handle;
  size_ = status.size;
  return 0;
}

long HostFileReader::readAt(int64_t offset, void* buffer, size_t count) {
  if (handle_ < 0) {
    return -kAccessDenied;
  }
  const long got = media().readAt(handle_, offset, buffer, count);
  if (got < 0 && readError_ == 0) {
    readError_ = static_cast<int>(-got);
  }
  return got;
}
