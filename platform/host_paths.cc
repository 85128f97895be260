#include "platform/host_paths.h"

#include <cstring>

#include "platform/dos_error.h"
#include "platform/drives/dos_path.h"
#include "platform/drives/media.h"
#include "platform/host/host.h"

namespace {

// The letters handed out in this run and the directories they stand for.
std::string givenDrives[26];

}  // namespace

bool isSpelledAsHostPath(const char* argument) {
  return argument[0] == '/' || std::strncmp(argument, "./", 2) == 0 ||
         std::strncmp(argument, "../", 3) == 0;
}

bool hostEntryExists(const char* hostPath, bool* isDirectory) {
  HostStatus status;
  if (mediaStatus(hostPath, true, &status) != 0 ||
      status.kind == HostKind::missing) {
    return false;
  }
  *isDirectory = status.kind == HostKind::directory;
  return true;
}

int driveForHostDirectory(const char* hostDir, std::string& root) {
  std::string resolved;
  HostStatus status;
  if (mediaCanonicalPath(hostDir, &resolved) != 0 ||
      mediaStatus(resolved, true, &status) != 0 ||
      status.kind != HostKind::directory) {
    return kPathNotFound;
  }
  for (int k = 25; k >= 0; --k) {
    if (givenDrives[k] == resolved) {
      root = std::string(1, static_cast<char>('A' + k)) + ":\\";
      return 0;
    }
  }
  std::string drives[26];
  mediaDriveDirectories(drives);
  for (int k = 25; k >= 0; --k) {
    if (!drives[k].empty()) {
      continue;
    }
    const std::string name =
        std::string("TARVELO_DRIVE_") + static_cast<char>('A' + k);
    if (!hostSetEnvironment(name, resolved.c_str())) {
      return kGeneralFailure;
    }
    givenDrives[k] = resolved;
    root = std::string(1, static_cast<char>('A' + k)) + ":\\";
    return 0;
  }
  return kTooManyOpenFiles;
}

bool isSameHostFile(const char* dosPath, const char* hostPath) {
  const HostPath resolved = resolveDosPath(dosPath);
  HostStatus a;
  HostStatus b;
  return resolved.error == 0 && resolved.exists &&
         mediaStatus(resolved.host, true, &a) == 0 &&
         mediaStatus(hostPath, true, &b) == 0 && a.kind != HostKind::missing &&
         a.device == b.device && a.fileNumber == b.fileNumber;
}

bool finalEntryOf(const char* dosPath, FinalEntry& entry) {
  const HostPath resolved = resolveDosPath(dosPath);
  std::string canonical;
  HostStatus status;
  if (resolved.error != 0 || !resolved.exists ||
      mediaCanonicalPath(resolved.host, &canonical) != 0 ||
      mediaStatus(canonical, true, &status) != 0) {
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

int readHostFile(const char* hostPath, std::string& bytes) {
  const int handle = mediaOpen(hostPath, kOpenRead, true);
  if (handle < 0) {
    return -handle;
  }
  // Only a file has an end: a FIFO or a device is refused, as the DOS half
  // refuses it.
  HostStatus status;
  if (mediaHandleStatus(handle, &status) != 0 ||
      status.kind != HostKind::regular) {
    mediaClose(handle);
    return kAccessDenied;
  }
  char buffer[65536];
  int error = 0;
  for (;;) {
    const long got = mediaRead(handle, buffer, sizeof buffer);
    if (got == 0) {
      break;
    }
    if (got < 0) {
      error = static_cast<int>(-got);
      break;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  mediaClose(handle);
  return error;
}
