#include "platform/drives/path_start.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/codes/dos_codes.h"
#include "platform/drives/dos_path.h"
#include "platform/drives/dosbox_config.h"
#include "platform/drives/drive_settings.h"
#include "platform/drives/drive_warning.h"
#include "platform/drives/media.h"
#include "platform/drives/path_parts.h"
#include "platform/names/dos_path_parts.h"
#include "platform/names/printable_text.h"

namespace {

// The canonical form of a host directory, so that the working directory can
// be told to lie inside a drive whatever spelling the drive setting uses.
std::string canonicalHostDir(const std::string& dir) {
  std::string canonical;
  if (media().canonicalPath(dir, &canonical) == 0) {
    return canonical;
  }
  std::string plain = dir;
  while (plain.size() > std::max<size_t>(1, hostRootSize(plain)) &&
         plain.back() == '/') {
    plain.pop_back();
  }
  return plain;
}

// The canonical forms of the drive directories met in this run, each kept
// with the identity of the directory it names: a drive's directory is
// looked up for every path on the drive, and finding its canonical form
// again reads every link on the way to it.
struct CanonicalDir {
  std::string canonical;
  HostStatus identity;
};
std::map<std::string, CanonicalDir> canonicalCache;

// canonicalHostDir, from the cache while the setting still names the same
// directory; *info is the directory's status when it can be had.
std::string canonicalDriveDir(const std::string& dir, HostStatus* info,
                              bool* infoKnown) {
  *infoKnown = media().status(dir, true, info) == 0;
  if (!*infoKnown) {
    canonicalCache.erase(dir);
    return canonicalHostDir(dir);
  }
  auto found = canonicalCache.find(dir);
  if (found != canonicalCache.end() &&
      sameEntry(found->second.identity, *info)) {
    return found->second.canonical;
  }
  std::string canonical = canonicalHostDir(dir);
  canonicalCache[dir] = {canonical, *info};
  return canonical;
}

bool isInside(const std::string& path, const std::string& dir) {
  if (!dir.empty() && dir.size() == hostRootSize(dir) && dir.back() == '/') {
    return path.compare(0, dir.size(), dir) == 0;
  }
  return path.size() >= dir.size() && path.compare(0, dir.size(), dir) == 0 &&
         (path.size() == dir.size() || path[dir.size()] == '/');
}

bool unmappedDriveReported[26];

// The current drive as last found, with the working directory and the drive
// settings it was found from.
struct CurrentDrive {
  bool known = false;
  std::string cwd;
  std::string drives[kDrives];
  bool onDrive = false;
  std::string driveRoot;
};
CurrentDrive currentDrive;

bool sameDrives(const CurrentDrive& current,
                const std::string (&drives)[kDrives]) {
  for (size_t i = 0; i < kDrives; ++i) {
    if (current.drives[i] != drives[i]) {
      return false;
    }
  }
  return true;
}

bool dosCwdReported = false;

// Where a path without a drive starts when TARVELO_CWD gives DOS's current
// drive and directory: as `K:` and then `CD \QUORIN02` would have left it.
Start startOfDosCurrentDirectory(const char* dosCwd, const char* path) {
  Start start;
  const DosPathParts parts = dosPathParts(dosCwd);
  const bool hasDrive = parts.drive != 0;
  HostPath cwd;
  if (hasDrive) {
    const std::string rooted =
        parts.isRooted()
            ? std::string(dosCwd)
            : std::string(dosCwd, 2) + "\\" + std::string(dosCwd + 2);
    cwd = resolveDosPath(rooted.c_str());
  }
  if (!hasDrive || cwd.error != 0 || !cwd.isDirectory) {
    // A drive that cannot be read was named already.
    if (!dosCwdReported && cwd.error != kReadFault) {
      dosCwdReported = true;
      warnOfDrives(
          "TARVELO_CWD=%s: not a directory on a drive (a DOS path such as "
          "K:\\QUORIN02)",
          printableText(dosCwd).c_str());
    }
    start.error = hasDrive && cwd.error != 0 && cwd.error != kFileNotFound
                      ? cwd.error
                      : kPathNotFound;
    return start;
  }
  const char drive[3] = {dosCwd[0], ':', '\0'};
  start = startOf(drive);
  if (start.error != 0) {
    return start;
  }
  start.rest = path;
  if (isDosSeparator(path[0])) {
    return start;
  }
  // The directories between the drive's root and the current one, by their
  // host names as resolution found them.
  const std::string& floor = start.floor;
  size_t at = cwd.host.size() > floor.size() &&
                      cwd.host.compare(0, floor.size(), floor) == 0
                  ? floor.size()
                  : cwd.host.size();
  while (at < cwd.host.size()) {
    if (cwd.host[at] == '/') {
      ++at;
      continue;
    }
    size_t end = cwd.host.find('/', at);
    if (end == std::string::npos) {
      end = cwd.host.size();
    }
    start.below.push_back(cwd.host.substr(at, end - at));
    at = end;
  }
  return start;
}

}  // namespace

std::string unmappedDriveText(char letter) {
  letter = upperAscii(letter);
  const std::string config = dosboxConfigInForce();
  std::string text = std::string("drive ") + letter + ": is not mapped";
  if (!config.empty()) {
    text +=
        ", nor mounted in the DOSBox configuration " + printableText(config);
  }
  text += std::string("; set TARVELO_DRIVE_") + letter +
          " to the directory that stands for it";
  const char* setting = std::getenv("TARVELO_DOSBOX_CONF");
  if (config.empty() && (setting == nullptr || *setting == '\0')) {
    const std::vector<DosboxConfigPlace> found = defaultDosboxConfigs();
    if (!found.empty()) {
      text += ", or read the DOSBox configuration " +
              printableText(found.front().path) +
              " with TARVELO_DOSBOX_CONF=auto";
    }
  }
  return text;
}

namespace {

// Where a path with a drive starts: at the directory that stands for it.
Start startOfDrive(const char* path, char letter) {
  Start start;
  start.drive = letter;
  const std::string mapping = mediaDriveDirectory(letter);
  if (mapping.empty()) {
    if (!unmappedDriveReported[letter - 'A']) {
      unmappedDriveReported[letter - 'A'] = true;
      warnOfDrives("%s", unmappedDriveText(letter).c_str());
    }
    start.error = kPathNotFound;
    return start;
  }
  start.floor =
      canonicalDriveDir(mapping, &start.floorInfo, &start.floorInfoKnown);
  start.rest = path + 2;
  return start;
}

// Where a path without a drive starts when the working directory stands for
// DOS's current drive and directory.
Start startOfWorkingDirectory(const char* path) {
  Start start;
  std::string cwdNow;
  if (!hostWorkingDirectory(&cwdNow)) {
    start.error = kPathNotFound;
    return start;
  }
  std::string drives[kDrives];
  mediaDriveDirectories(drives);
  // The innermost drive that holds the working directory stands for DOS's
  // current drive. Finding it looks at every drive's directory on the host,
  // so it is found again only when the working directory or a drive setting
  // changed since the last time.
  CurrentDrive& current = currentDrive;
  if (!current.known || current.cwd != cwdNow || !sameDrives(current, drives)) {
    current.known = true;
    current.cwd = cwdNow;
    current.onDrive = false;
    current.driveRoot.clear();
    for (size_t i = 0; i < kDrives; ++i) {
      current.drives[i] = drives[i];
      if (drives[i].empty()) {
        continue;
      }
      HostStatus info;
      bool infoKnown;
      std::string root = canonicalDriveDir(drives[i], &info, &infoKnown);
      if (isInside(current.cwd, root) &&
          (!current.onDrive || root.size() > current.driveRoot.size())) {
        current.driveRoot = root;
        current.onDrive = true;
      }
    }
  }
  const std::string& cwd = current.cwd;
  const std::string& driveRoot = current.driveRoot;
  const bool onDrive = current.onDrive;
  start.rest = path;
  if (isDosSeparator(path[0])) {
    if (!onDrive) {
      start.error = kPathNotFound;
      return start;
    }
    start.floor = driveRoot;
    return start;
  }
  if (!onDrive) {
    start.floor = cwd;
    return start;
  }
  start.floor = driveRoot;
  size_t at = driveRoot.back() == '/' ? driveRoot.size() : driveRoot.size() + 1;
  while (at < cwd.size()) {
    size_t end = cwd.find('/', at);
    if (end == std::string::npos) {
      end = cwd.size();
    }
    if (end > at) {
      start.below.push_back(cwd.substr(at, end - at));
    }
    at = end + 1;
  }
  return start;
}

}  // namespace

Start startOf(const char* path) {
  if (const char drive = dosPathParts(path).drive; drive != 0) {
    return startOfDrive(path, drive);
  }
  if (const char* dosCwd = std::getenv("TARVELO_CWD");
      dosCwd != nullptr && *dosCwd != '\0') {
    return startOfDosCurrentDirectory(dosCwd, path);
  }
  return startOfWorkingDirectory(path);
}

std::string hostDirOf(const Start& start) {
  std::string dir = start.floor;
  for (const std::string& name : start.below) {
    dir = joinHost(dir, name);
  }
  return dir;
}

bool isInsideDrives(const std::string& canonical) {
  std::string drives[kDrives];
  mediaDriveDirectories(drives);
  for (size_t i = 0; i < kDrives; ++i) {
    if (drives[i].empty()) {
      continue;
    }
    HostStatus info;
    bool infoKnown;
    if (isInside(canonical, canonicalDriveDir(drives[i], &info, &infoKnown))) {
      return true;
    }
  }
  std::string cwd;
  return hostWorkingDirectory(&cwd) && isInside(canonical, cwd);
}
