#include "platform/drives/dos_path.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/dos_error.h"
#include "platform/dos_names.h"
#include "platform/drives/drive_warning.h"
#include "platform/drives/media.h"
#include "platform/host/host.h"
#include "platform/printable_text.h"

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string joinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') {
    return dir + name;
  }
  return dir + "/" + name;
}

// A host error that says the entry is not there, as opposed to one that
// says it could not be looked at.
bool isAbsence(int error) {
  return error == kFileNotFound || error == kPathNotFound;
}

bool sameEntry(const HostStatus& a, const HostStatus& b) {
  return a.device == b.device && a.fileNumber == b.fileNumber;
}

bool sameDirectoryState(const HostStatus& a, const HostStatus& b) {
  return sameEntry(a, b) && a.modified == b.modified;
}

// The canonical form of a host directory, so that the working directory can
// be told to lie inside a drive whatever spelling the drive setting uses.
std::string canonicalHostDir(const std::string& dir) {
  std::string canonical;
  if (mediaCanonicalPath(dir, &canonical) == 0) {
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
  *infoKnown = mediaStatus(dir, true, info) == 0;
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

constexpr size_t kDrives = 26;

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

// Where resolution starts: the floor that `..` cannot climb above and the host
// names of the directories between it and the starting directory.
struct Start {
  int error = 0;
  std::string floor;
  std::vector<std::string> below;
  const char* rest = nullptr;
  // The status of the floor, when startOf had it.
  HostStatus floorInfo;
  bool floorInfoKnown = false;
};

Start startOf(const char* path);

bool dosCwdReported = false;

// Where a path without a drive starts when TARVELO_CWD gives DOS's current
// drive and directory: as `K:` and then `CD \QUORIN02` would have left it.
Start startOfDosCurrentDirectory(const char* dosCwd, const char* path) {
  Start start;
  const bool hasDrive = ((dosCwd[0] >= 'A' && dosCwd[0] <= 'Z') ||
                         (dosCwd[0] >= 'a' && dosCwd[0] <= 'z')) &&
                        dosCwd[1] == ':';
  HostPath cwd;
  if (hasDrive) {
    const std::string rooted =
        dosCwd[2] == '\\' || dosCwd[2] == '/'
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
  if (isSeparator(path[0])) {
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

Start startOf(const char* path) {
  Start start;
  if (((path[0] >= 'A' && path[0] <= 'Z') ||
       (path[0] >= 'a' && path[0] <= 'z')) &&
      path[1] == ':') {
    char letter = upperAscii(path[0]);
    const std::string mapping = mediaDriveDirectory(letter);
    if (mapping.empty()) {
      if (!unmappedDriveReported[letter - 'A']) {
        unmappedDriveReported[letter - 'A'] = true;
        const std::string config = dosboxConfigInForce();
        if (config.empty()) {
          warnOfDrives(
              "drive %c: is not mapped; set TARVELO_DRIVE_%c to the "
              "directory that stands for it",
              letter, letter);
        } else {
          warnOfDrives(
              "drive %c: is not mapped, nor mounted in the DOSBox "
              "configuration %s; set TARVELO_DRIVE_%c to the directory that "
              "stands for it",
              letter, printableText(config).c_str(), letter);
        }
      }
      start.error = kPathNotFound;
      return start;
    }
    start.floor =
        canonicalDriveDir(mapping, &start.floorInfo, &start.floorInfoKnown);
    start.rest = path + 2;
    return start;
  }

  if (const char* dosCwd = std::getenv("TARVELO_CWD");
      dosCwd != nullptr && *dosCwd != '\0') {
    return startOfDosCurrentDirectory(dosCwd, path);
  }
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
  if (isSeparator(path[0])) {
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

std::string hostDirOf(const Start& start) {
  std::string dir = start.floor;
  for (const std::string& name : start.below) {
    dir = joinHost(dir, name);
  }
  return dir;
}

// The names of a host directory as read once per run, and the same names
// in upper case with their order by those, so that a match that ignores
// case is a binary search rather than a pass over a directory of a
// thousand files for every file looked up.
struct CachedDirectory {
  HostStatus state;
  std::vector<std::string> names;  // in byte order
  // The kind of each name's entry, a link not followed, as far as the
  // directory read told it (HostKind::missing where it did not).
  std::vector<HostKind> kinds;
  // Every name with its upper-case form, by that form and then byte order;
  // made at the first lookup that ignores case.
  std::vector<std::pair<std::string, std::string>> byUpperName;
  bool byUpperNameMade = false;
};

std::map<std::string, CachedDirectory> directoryCache;

std::string upperAsciiOf(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    c = upperAscii(c);
  }
  return upper;
}

// The cache entry of a host directory in *cached, read again when it
// changed. 0, kPathNotFound when there is no directory, else the error that
// kept it from being read: a directory read that fails half way is not its
// end, or a lookup would take a name it never saw for one not there.
int cachedDirectory(const std::string& hostDir, const HostStatus* fresh,
                    CachedDirectory** cached) {
  *cached = nullptr;
  HostStatus info;
  if (fresh != nullptr) {
    info = *fresh;
  } else if (const int error = mediaStatus(hostDir, true, &info); error != 0) {
    directoryCache.erase(hostDir);
    return isAbsence(error) ? kPathNotFound : error;
  }
  if (info.kind != HostKind::directory) {
    directoryCache.erase(hostDir);
    return kPathNotFound;
  }
  // The directory's identity and change time keep the cache true when
  // something other than the platform changed the directory.
  auto found = directoryCache.find(hostDir);
  if (found != directoryCache.end() &&
      sameDirectoryState(found->second.state, info)) {
    *cached = &found->second;
    return 0;
  }
  directoryCache.erase(hostDir);
  CachedDirectory entry{info, {}, {}, {}, {}};
  std::vector<std::string> names;
  std::vector<HostKind> kinds;
  const int error = mediaListEntries(hostDir, &names, &kinds);
  if (error != 0) {
    return isAbsence(error) ? kPathNotFound : error;
  }
  std::vector<size_t> order(names.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  std::sort(order.begin(), order.end(),
            [&names](size_t a, size_t b) { return names[a] < names[b]; });
  entry.names.reserve(names.size());
  entry.kinds.reserve(names.size());
  for (const size_t i : order) {
    entry.names.push_back(std::move(names[i]));
    entry.kinds.push_back(i < kinds.size() ? kinds[i] : HostKind::missing);
  }
  CachedDirectory& stored = directoryCache[hostDir];
  stored = std::move(entry);
  *cached = &stored;
  return 0;
}

// The first name in byte order that equals a DOS name but for ASCII case,
// or null.
const std::string* findIgnoringCase(CachedDirectory& cached,
                                    const std::string& dosName) {
  if (!cached.byUpperNameMade) {
    cached.byUpperNameMade = true;
    cached.byUpperName.clear();
    cached.byUpperName.reserve(cached.names.size());
    for (const std::string& name : cached.names) {
      cached.byUpperName.emplace_back(upperAsciiOf(name), name);
    }
    std::sort(cached.byUpperName.begin(), cached.byUpperName.end());
  }
  const std::string key = upperAsciiOf(dosName);
  auto at = std::lower_bound(
      cached.byUpperName.begin(), cached.byUpperName.end(), key,
      [](const auto& entry, const std::string& k) { return entry.first < k; });
  if (at == cached.byUpperName.end() || at->first != key) {
    return nullptr;
  }
  return &at->second;
}

// Finds the host entry that stands for a DOS name in a host directory: the
// exact name with one look, else a match that ignores case, first in byte
// order. 0 with *found saying whether there is one (its status, a link not
// followed, in *info), else the error that kept the directory from being
// searched.
int findEntry(const std::string& dir, const std::string& dosName,
              std::string* hostName, HostStatus* info, bool* found,
              const HostStatus* dirInfo = nullptr) {
  *found = false;
  int error = mediaStatus(joinHost(dir, dosName), false, info);
  if (error == 0) {
    *hostName = dosName;
    *found = true;
    return 0;
  }
  if (error != kFileNotFound) {
    return error;
  }
  CachedDirectory* cached;
  error = cachedDirectory(dir, dirInfo, &cached);
  if (error != 0) {
    return error;
  }
  const std::string* name = findIgnoringCase(*cached, dosName);
  if (name == nullptr) {
    return 0;
  }
  *hostName = *name;
  error = mediaStatus(joinHost(dir, *hostName), false, info);
  if (error != 0) {
    return error == kFileNotFound ? 0 : error;
  }
  *found = true;
  return 0;
}

bool linkReported = false;

void reportRefusedLink(const std::string& dosPath) {
  if (!linkReported) {
    linkReported = true;
    warnOfDrives("%s leads outside the drives (symbolic link); refused",
                 dosPath.c_str());
  }
}

// True when a canonical host path lies inside a drive directory or the
// working directory's tree: where `..` can reach, links may lead.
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

// Where a link whose target is missing would create it: the target's
// directory resolved, and its name. False when that cannot be told, or when
// the name is there after all (another link, whose chain is not followed).
bool danglingLanding(const std::string& link, std::string* landing) {
  std::string target;
  if (mediaReadLink(link, &target) != 0 || target.empty()) {
    return false;
  }
  if (!hostIsAbsolute(target)) {
    target = joinHost(hostParentOf(link), target);
  }
  const std::string name = hostNameOf(target);
  if (name.empty() || name == "." || name == "..") {
    return false;
  }
  std::string parent;
  if (mediaCanonicalPath(hostParentOf(target), &parent) != 0) {
    return false;
  }
  *landing = joinHost(parent, name);
  HostStatus info;
  return mediaStatus(*landing, false, &info) == kFileNotFound;
}

// Follows a symbolic link to the end: 0 when it stays inside (*targetExists
// saying whether it arrives at an entry), kAccessDenied when it leads
// outside or nowhere (a loop), else the error that kept it from being
// followed.
int checkLink(const std::string& link, const std::string& dosPath,
              bool* targetExists) {
  std::string landing;
  *targetExists = false;
  const int error = mediaCanonicalPath(link, &landing);
  if (error == 0) {
    *targetExists = true;
  } else if (error == kFileNotFound) {
    if (!danglingLanding(link, &landing)) {
      landing.clear();
    }
  } else if (error == kHostLinkLoop) {
    landing.clear();
  } else {
    return error;
  }
  if (landing.empty() || !isInsideDrives(landing)) {
    reportRefusedLink(dosPath);
    return kAccessDenied;
  }
  return 0;
}

// Fills in what an entry found unfollowed is, following it when it is a
// link that stays inside; *followed gets the status of what it names. 0, or
// the error that refuses the entry.
int describeEntry(const std::string& host, const HostStatus& entryInfo,
                  const std::string& dosPath, HostPath* result,
                  HostStatus* followed) {
  *followed = entryInfo;
  if (entryInfo.kind == HostKind::link) {
    result->isLink = true;
    bool targetExists;
    int error = checkLink(host, dosPath, &targetExists);
    if (error != 0) {
      return error;
    }
    if (!targetExists) {
      return 0;
    }
    error = mediaStatus(host, true, followed);
    if (error != 0) {
      return isAbsence(error) ? 0 : error;
    }
  }
  result->exists = true;
  result->isDirectory = followed->kind == HostKind::directory;
  result->isRegular = followed->kind == HostKind::regular;
  return 0;
}

// The final entry of a path: the one found for a DOS name in a host
// directory, or where that name would be created.
HostPath finalEntry(const std::string& dir, const std::string& dosName,
                    const std::string& dosPath, const HostStatus* dirInfo) {
  HostPath result;
  std::string hostName;
  HostStatus info;
  bool found;
  int error = findEntry(dir, dosName, &hostName, &info, &found, dirInfo);
  if (error == 0 && found) {
    HostStatus followed;
    error = describeEntry(joinHost(dir, hostName), info, dosPath, &result,
                          &followed);
  }
  if (error != 0) {
    HostPath refused;
    refused.error = error;
    return refused;
  }
  result.host = joinHost(dir, found ? hostName : dosName);
  result.parent = dir;
  return result;
}

std::vector<std::string_view> componentsOf(const char* rest) {
  std::vector<std::string_view> components;
  std::string_view text = rest;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = at;
    while (end < text.size() && !isSeparator(text[end])) {
      ++end;
    }
    components.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // Trailing separators name the directory before them.
  while (components.size() > 1 && components.back().empty()) {
    components.pop_back();
  }
  return components;
}

// The directories that DOS names were resolved to in this run, by host
// directory and DOS name: a listing check resolves the same download
// directory for every file it looks for. An entry holds while the host
// directory it was found in is unchanged (its entries are then the same)
// and the entry found is still that directory.
struct ResolvedStep {
  std::string hostName;
  HostStatus parent;
  HostStatus identity;
};
std::map<std::string, std::map<std::string, ResolvedStep>> stepCache;

// The host name of the directory that stands for a DOS name in a host
// directory whose status is dirInfo, with the directory's status in *info.
// 0, kPathNotFound when there is no such directory, else the error that
// keeps the path from going on (a link out, a directory that cannot be
// read).
int findDirectory(const std::string& dir, const HostStatus& dirInfo,
                  const std::string& dosName, const std::string& dosPath,
                  std::string* hostName, HostStatus* info) {
  auto inDir = stepCache.find(dir);
  if (inDir != stepCache.end()) {
    auto step = inDir->second.find(dosName);
    if (step != inDir->second.end()) {
      const ResolvedStep& known = step->second;
      if (sameDirectoryState(known.parent, dirInfo) &&
          mediaStatus(joinHost(dir, known.hostName), true, info) == 0 &&
          info->kind == HostKind::directory &&
          sameEntry(*info, known.identity)) {
        *hostName = known.hostName;
        return 0;
      }
      inDir->second.erase(step);
    }
  }
  HostStatus entryInfo;
  bool found;
  int error = findEntry(dir, dosName, hostName, &entryInfo, &found, &dirInfo);
  if (error != 0) {
    return error;
  }
  if (!found) {
    return kPathNotFound;
  }
  HostPath entry;
  error =
      describeEntry(joinHost(dir, *hostName), entryInfo, dosPath, &entry, info);
  if (error != 0) {
    return error;
  }
  if (!entry.isDirectory) {
    return kPathNotFound;
  }
  // A link is checked once: the entry holds while its directory and the
  // directory it leads to stay the same.
  stepCache[dir][dosName] = {*hostName, dirInfo, *info};
  return 0;
}

// Resolves the components, which lie in `spelled`, the DOS path as the
// caller gave it; a refused link is named by its part of that text.
HostPath resolveComponents(Start start, const std::string& spelled,
                           const std::vector<std::string_view>& components) {
  HostPath result;
  // The status of the directory reached so far, while it is known.
  HostStatus dirInfo;
  bool dirInfoKnown = start.floorInfoKnown && start.below.empty();
  if (dirInfoKnown) {
    dirInfo = start.floorInfo;
  }
  for (size_t i = 0; i < components.size(); ++i) {
    std::string_view component = components[i];
    bool isLast = i + 1 == components.size();
    if (component.empty() || component == ".") {
      continue;
    }
    if (component == "..") {
      if (!start.below.empty()) {
        start.below.pop_back();
        dirInfoKnown = false;
      }
      continue;
    }
    std::string dosName;
    std::string dir = hostDirOf(start);
    if (!dosNameOf(component, &dosName)) {
      result.error = isLast ? kFileNotFound : kPathNotFound;
      return result;
    }
    const std::string dosPath = spelled.substr(
        0, static_cast<size_t>(component.data() + component.size() -
                               spelled.data()));
    if (isLast) {
      // The directory is looked at only when the name is not there as it
      // stands: most files are found by their exact name.
      return finalEntry(dir, dosName, dosPath,
                        dirInfoKnown ? &dirInfo : nullptr);
    }
    if (!dirInfoKnown) {
      if (const int error = mediaStatus(dir, true, &dirInfo); error != 0) {
        result.error = isAbsence(error) ? kPathNotFound : error;
        return result;
      }
    }
    dirInfoKnown = true;
    std::string hostName;
    HostStatus info;
    int error = findDirectory(dir, dirInfo, dosName, dosPath, &hostName, &info);
    if (error != 0) {
      result.error = error;
      return result;
    }
    dirInfo = info;
    start.below.push_back(hostName);
  }
  result.host = hostDirOf(start);
  result.parent = start.below.empty() ? result.host : hostParentOf(result.host);
  if (!dirInfoKnown) {
    if (const int error = mediaStatus(result.host, true, &dirInfo);
        error != 0) {
      if (isAbsence(error)) {
        return result;
      }
      HostPath failed;
      failed.error = error;
      return failed;
    }
  }
  result.exists = true;
  result.isDirectory = dirInfo.kind == HostKind::directory;
  result.isRegular = dirInfo.kind == HostKind::regular;
  return result;
}

}  // namespace

HostPath resolveEntryIn(const std::string& hostDir, const std::string& dosName,
                        const std::string& dosPath) {
  return finalEntry(hostDir, dosName, dosPath, nullptr);
}

HostPath examineEntry(const std::string& hostDir, const std::string& hostName,
                      const std::string& dosPath) {
  HostPath result;
  result.host = joinHost(hostDir, hostName);
  result.parent = hostDir;
  HostStatus info;
  int error = mediaStatus(result.host, false, &info);
  if (error == kFileNotFound) {
    error = 0;
  } else if (error == 0) {
    HostStatus followed;
    error = describeEntry(result.host, info, dosPath, &result, &followed);
  }
  if (error != 0) {
    HostPath failed;
    failed.error = error;
    return failed;
  }
  return result;
}

void forgetReportedLink() {
  linkReported = false;
}

int directoryNames(const std::string& hostDir,
                   const std::vector<std::string>** names) {
  CachedDirectory* cached;
  int error = cachedDirectory(hostDir, nullptr, &cached);
  *names = cached != nullptr ? &cached->names : nullptr;
  return error;
}

int directoryEntries(const std::string& hostDir,
                     const std::vector<std::string>** names,
                     const std::vector<HostKind>** kinds) {
  CachedDirectory* cached;
  int error = cachedDirectory(hostDir, nullptr, &cached);
  *names = cached != nullptr ? &cached->names : nullptr;
  *kinds = cached != nullptr ? &cached->kinds : nullptr;
  return error;
}

void forgetDirectory(const std::string& hostDir) {
  directoryCache.erase(hostDir);
  stepCache.erase(hostDir);
}

DirectoryChange beforeDirectoryChange(const std::string& hostDir) {
  DirectoryChange change;
  change.hostDir = hostDir;
  auto found = directoryCache.find(hostDir);
  HostStatus info;
  change.current = found != directoryCache.end() &&
                   mediaStatus(hostDir, true, &info) == 0 &&
                   sameDirectoryState(found->second.state, info);
  return change;
}

void afterDirectoryChange(const DirectoryChange& change,
                          const std::string& hostName) {
  // Only a cache that was true just before the change can be kept true by
  // adding what the platform itself did: a change by anyone else since the
  // directory was read must still be seen.
  auto found = directoryCache.find(change.hostDir);
  HostStatus info;
  if (!change.current || found == directoryCache.end() ||
      mediaStatus(change.hostDir, true, &info) != 0 ||
      !sameEntry(found->second.state, info)) {
    forgetDirectory(change.hostDir);
    return;
  }
  HostStatus entryInfo;
  const std::string entry = joinHost(change.hostDir, hostName);
  const int entryError = mediaStatus(entry, false, &entryInfo);
  const bool present = entryError == 0;
  if (!present && entryError != kFileNotFound) {
    forgetDirectory(change.hostDir);
    return;
  }
  CachedDirectory& cached = found->second;
  cached.state = info;
  auto at =
      std::lower_bound(cached.names.begin(), cached.names.end(), hostName);
  const bool listed = at != cached.names.end() && *at == hostName;
  const size_t index = static_cast<size_t>(at - cached.names.begin());
  if (present && listed) {
    cached.kinds[index] = entryInfo.kind;
  }
  if (present != listed) {
    const std::pair<std::string, std::string> upper(upperAsciiOf(hostName),
                                                    hostName);
    auto upperAt = std::lower_bound(cached.byUpperName.begin(),
                                    cached.byUpperName.end(), upper);
    if (present) {
      cached.names.insert(at, hostName);
      cached.kinds.insert(cached.kinds.begin() + static_cast<long>(index),
                          entryInfo.kind);
      if (cached.byUpperNameMade) {
        cached.byUpperName.insert(upperAt, upper);
      }
    } else {
      cached.names.erase(at);
      cached.kinds.erase(cached.kinds.begin() + static_cast<long>(index));
      if (cached.byUpperNameMade) {
        cached.byUpperName.erase(upperAt);
      }
    }
  }
  // The directories found in it stay found, but the one changed.
  auto steps = stepCache.find(change.hostDir);
  if (steps != stepCache.end()) {
    for (auto step = steps->second.begin(); step != steps->second.end();) {
      if (step->second.hostName == hostName) {
        step = steps->second.erase(step);
      } else {
        step->second.parent = info;
        ++step;
      }
    }
  }
}

std::string hostNameOf(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string hostParentOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  if (slash < hostRootSize(hostPath)) {
    return hostPath.substr(0, hostRootSize(hostPath));
  }
  return hostPath.substr(0, slash);
}

HostPath resolveDosPath(const char* path) {
  HostPath result;
  if (path == nullptr || path[0] == '\0') {
    result.error = kPathNotFound;
    return result;
  }
  Start start = startOf(path);
  if (start.error != 0) {
    result.error = start.error;
    return result;
  }
  const std::string spelled = path;
  std::vector<std::string_view> components =
      componentsOf(spelled.c_str() + (start.rest - path));
  return resolveComponents(std::move(start), spelled, components);
}

HostPath resolveDosDirectory(const char* path, std::string* lastComponent) {
  HostPath result;
  lastComponent->clear();
  if (path == nullptr || path[0] == '\0') {
    result.error = kPathNotFound;
    return result;
  }
  Start start = startOf(path);
  if (start.error != 0) {
    result.error = start.error;
    return result;
  }
  std::string_view rest = start.rest;
  size_t cut = rest.find_last_of("\\/");
  std::string directory;
  if (cut == std::string_view::npos) {
    *lastComponent = std::string(rest);
  } else {
    *lastComponent = std::string(rest.substr(cut + 1));
    directory = std::string(rest.substr(0, cut + 1));
  }
  if (*lastComponent == "." || *lastComponent == "..") {
    directory += *lastComponent;
    lastComponent->clear();
  }
  const std::string spelled =
      std::string(path, static_cast<size_t>(start.rest - path)) + directory;
  result = resolveComponents(
      std::move(start), spelled,
      componentsOf(spelled.c_str() + (spelled.size() - directory.size())));
  if (result.error == 0 && !result.isDirectory) {
    result.error = kPathNotFound;
  }
  return result;
}

bool inSameDirectory(const char* first, const char* second) {
  std::string lastOfFirst;
  std::string lastOfSecond;
  const HostPath a = resolveDosDirectory(first, &lastOfFirst);
  const HostPath b = resolveDosDirectory(second, &lastOfSecond);
  if (a.error != 0 || b.error != 0) {
    return false;
  }
  if (a.host == b.host) {
    return true;
  }
  // Two spellings of one directory: the working directory and a drive path
  // to it, say.
  HostStatus infoA;
  HostStatus infoB;
  return hostStatus(a.host, true, &infoA) == 0 &&
         hostStatus(b.host, true, &infoB) == 0 &&
         infoA.device == infoB.device && infoA.fileNumber == infoB.fileNumber;
}
