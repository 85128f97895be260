#include "platform/dos_path.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/console.h"
#include "platform/dos_error.h"

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isForbiddenInName(unsigned char c) {
  return c < 0x20 || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr;
}

std::string joinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') {
    return dir + name;
  }
  return dir + "/" + name;
}

// The canonical form of a host directory, so that the working directory can
// be told to lie inside a drive whatever spelling the drive setting uses.
std::string canonicalHostDir(const char* dir) {
  char resolved[PATH_MAX];
  if (realpath(dir, resolved) != nullptr) {
    return resolved;
  }
  std::string plain = dir;
  while (plain.size() > 1 && plain.back() == '/') {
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
  dev_t device;
  ino_t inode;
};
std::map<std::string, CanonicalDir> canonicalCache;

// canonicalHostDir, from the cache while the setting still names the same
// directory; *info is the directory's stat when it can be had.
std::string canonicalDriveDir(const char* dir, struct stat* info,
                              bool* infoKnown) {
  *infoKnown = stat(dir, info) == 0;
  if (!*infoKnown) {
    canonicalCache.erase(dir);
    return canonicalHostDir(dir);
  }
  auto found = canonicalCache.find(dir);
  if (found != canonicalCache.end() && found->second.device == info->st_dev &&
      found->second.inode == info->st_ino) {
    return found->second.canonical;
  }
  std::string canonical = canonicalHostDir(dir);
  canonicalCache[dir] = {canonical, info->st_dev, info->st_ino};
  return canonical;
}

bool isInside(const std::string& path, const std::string& dir) {
  if (dir == "/") {
    return true;
  }
  return path.size() >= dir.size() && path.compare(0, dir.size(), dir) == 0 &&
         (path.size() == dir.size() || path[dir.size()] == '/');
}

bool unmappedDriveReported[26];

constexpr size_t kDrives = 26;

// The drive settings (TARVELO_DRIVE_A ... _Z) as the environment has them
// now, in one pass over it: null where a drive is not set. The first entry
// of a name counts, as getenv finds it.
void readDriveMappings(const char* mappings[kDrives]) {
  static constexpr char kPrefix[] = "TARVELO_DRIVE_";
  constexpr size_t kPrefixSize = sizeof kPrefix - 1;
  for (size_t i = 0; i < kDrives; ++i) {
    mappings[i] = nullptr;
  }
  if (environ == nullptr) {
    return;
  }
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* text = *entry;
    if (std::strncmp(text, kPrefix, kPrefixSize) != 0) {
      continue;
    }
    const char letter = text[kPrefixSize];
    if (letter < 'A' || letter > 'Z' || text[kPrefixSize + 1] != '=') {
      continue;
    }
    const char*& mapping = mappings[letter - 'A'];
    if (mapping == nullptr) {
      mapping = text + kPrefixSize + 2;
    }
  }
}

// The current drive as last found, with the working directory and the drive
// settings it was found from (an unset drive as empty, which counts the
// same).
struct CurrentDrive {
  bool known = false;
  std::string cwd;
  std::string mappings[kDrives];
  bool onDrive = false;
  std::string driveRoot;
};
CurrentDrive currentDrive;

bool sameMappings(const CurrentDrive& current,
                  const char* const mappings[kDrives]) {
  for (size_t i = 0; i < kDrives; ++i) {
    if (current.mappings[i] != (mappings[i] != nullptr ? mappings[i] : "")) {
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
  // The stat of the floor, when startOf had it.
  struct stat floorInfo;
  bool floorInfoKnown = false;
};

Start startOf(const char* path) {
  Start start;
  if (((path[0] >= 'A' && path[0] <= 'Z') ||
       (path[0] >= 'a' && path[0] <= 'z')) &&
      path[1] == ':') {
    char letter = upperAscii(path[0]);
    std::string name = std::string("TARVELO_DRIVE_") + letter;
    const char* mapping = std::getenv(name.c_str());
    if (mapping == nullptr || mapping[0] == '\0') {
      if (!unmappedDriveReported[letter - 'A']) {
        unmappedDriveReported[letter - 'A'] = true;
        consoleError(
            "drive %c: is not mapped; set TARVELO_DRIVE_%c to the directory "
            "that stands for it",
            letter, letter);
      }
      start.error = kPathNotFound;
      return start;
    }
    start.floor =
        canonicalDriveDir(mapping, &start.floorInfo, &start.floorInfoKnown);
    start.rest = path + 2;
    return start;
  }

  char cwdBuffer[PATH_MAX];
  if (getcwd(cwdBuffer, sizeof cwdBuffer) == nullptr) {
    start.error = kPathNotFound;
    return start;
  }
  const char* mappings[kDrives];
  readDriveMappings(mappings);
  // The innermost drive that holds the working directory stands for DOS's
  // current drive. Finding it looks at every mapped drive's directory on the
  // host, so it is found again only when the working directory or a drive
  // setting changed since the last time.
  CurrentDrive& current = currentDrive;
  if (!current.known || current.cwd != cwdBuffer ||
      !sameMappings(current, mappings)) {
    current.known = true;
    current.cwd = cwdBuffer;
    current.onDrive = false;
    current.driveRoot.clear();
    for (size_t i = 0; i < kDrives; ++i) {
      current.mappings[i] = mappings[i] != nullptr ? mappings[i] : "";
      if (mappings[i] == nullptr || mappings[i][0] == '\0') {
        continue;
      }
      struct stat info;
      bool infoKnown;
      std::string root = canonicalDriveDir(mappings[i], &info, &infoKnown);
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
  size_t at = driveRoot == "/" ? 1 : driveRoot.size() + 1;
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
  dev_t device;
  ino_t inode;
  struct timespec modified;
  std::vector<std::string> names;  // in byte order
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

// A host error that says the entry is not there, as opposed to one that
// says it could not be looked at.
bool isAbsence(int error) {
  return error == ENOENT || error == ENOTDIR;
}

// The cache entry of a host directory in *cached, read again when it
// changed. 0, kPathNotFound when there is no directory, else the error that
// kept it from being read: a directory read that fails half way is not its
// end, or a lookup would take a name it never saw for one not there.
int cachedDirectory(const std::string& hostDir, const struct stat* fresh,
                    CachedDirectory** cached) {
  *cached = nullptr;
  struct stat info;
  if (fresh != nullptr) {
    info = *fresh;
  } else if (stat(hostDir.c_str(), &info) != 0) {
    const int error = errno;
    directoryCache.erase(hostDir);
    return isAbsence(error) ? kPathNotFound : readErrorFromErrno(error);
  }
  if (!S_ISDIR(info.st_mode)) {
    directoryCache.erase(hostDir);
    return kPathNotFound;
  }
  // The directory's identity and change time keep the cache true when
  // something other than the platform changed the directory.
  auto found = directoryCache.find(hostDir);
  if (found != directoryCache.end() && found->second.device == info.st_dev &&
      found->second.inode == info.st_ino &&
      found->second.modified.tv_sec == info.st_mtim.tv_sec &&
      found->second.modified.tv_nsec == info.st_mtim.tv_nsec) {
    *cached = &found->second;
    return 0;
  }
  directoryCache.erase(hostDir);
  DIR* directory = opendir(hostDir.c_str());
  if (directory == nullptr) {
    const int error = errno;
    return isAbsence(error) ? kPathNotFound : readErrorFromErrno(error);
  }
  CachedDirectory entry{info.st_dev, info.st_ino, info.st_mtim, {}, {}, {}};
  int readError = 0;
  for (;;) {
    errno = 0;
    const dirent* item = readdir(directory);
    if (item == nullptr) {
      readError = errno;
      break;
    }
    if (std::strcmp(item->d_name, ".") != 0 &&
        std::strcmp(item->d_name, "..") != 0) {
      entry.names.push_back(item->d_name);
    }
  }
  closedir(directory);
  if (readError != 0) {
    return readErrorFromErrno(readError);
  }
  std::sort(entry.names.begin(), entry.names.end());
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
// exact name with one lstat, else a match that ignores case, first in byte
// order. 0 with *found saying whether there is one (its lstat in *info), else
// the error that kept the directory from being searched.
int findEntry(const std::string& dir, const std::string& dosName,
              std::string* hostName, struct stat* info, bool* found,
              const struct stat* dirInfo = nullptr) {
  *found = false;
  if (lstat(joinHost(dir, dosName).c_str(), info) == 0) {
    *hostName = dosName;
    *found = true;
    return 0;
  }
  if (errno != ENOENT) {
    return readErrorFromErrno(errno);
  }
  CachedDirectory* cached;
  int error = cachedDirectory(dir, dirInfo, &cached);
  if (error != 0) {
    return error;
  }
  const std::string* name = findIgnoringCase(*cached, dosName);
  if (name == nullptr) {
    return 0;
  }
  *hostName = *name;
  if (lstat(joinHost(dir, *hostName).c_str(), info) != 0) {
    return errno == ENOENT ? 0 : readErrorFromErrno(errno);
  }
  *found = true;
  return 0;
}

bool linkReported = false;

void reportRefusedLink(const std::string& dosPath) {
  if (!linkReported) {
    linkReported = true;
    consoleError("%s leads outside the drives (symbolic link); refused",
                 dosPath.c_str());
  }
}

// True when a canonical host path lies inside a drive directory or the
// working directory's tree: where `..` can reach, links may lead.
bool isInsideDrives(const std::string& canonical) {
  const char* mappings[kDrives];
  readDriveMappings(mappings);
  for (size_t i = 0; i < kDrives; ++i) {
    if (mappings[i] == nullptr || mappings[i][0] == '\0') {
      continue;
    }
    struct stat info;
    bool infoKnown;
    if (isInside(canonical,
                 canonicalDriveDir(mappings[i], &info, &infoKnown))) {
      return true;
    }
  }
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) != nullptr && isInside(canonical, cwd);
}

// Where a link whose target is missing would create it: the target's
// directory resolved, and its name. False when that cannot be told, or when
// the name is there after all (another link, whose chain is not followed).
bool danglingLanding(const std::string& link, std::string* landing) {
  char text[PATH_MAX];
  const ssize_t size = readlink(link.c_str(), text, sizeof text - 1);
  if (size <= 0) {
    return false;
  }
  std::string target(text, static_cast<size_t>(size));
  if (target[0] != '/') {
    target = joinHost(hostParentOf(link), target);
  }
  const std::string name = target.substr(target.find_last_of('/') + 1);
  if (name.empty() || name == "." || name == "..") {
    return false;
  }
  char parent[PATH_MAX];
  if (realpath(hostParentOf(target).c_str(), parent) == nullptr) {
    return false;
  }
  *landing = joinHost(parent, name);
  struct stat info;
  return lstat(landing->c_str(), &info) != 0 && errno == ENOENT;
}

// Follows a symbolic link to the end: 0 when it stays inside (*targetExists
// saying whether it arrives at an entry), kAccessDenied when it leads
// outside or nowhere (a loop), else the error that kept it from being
// followed.
int checkLink(const std::string& link, const std::string& dosPath,
              bool* targetExists) {
  char resolved[PATH_MAX];
  std::string landing;
  *targetExists = false;
  if (realpath(link.c_str(), resolved) != nullptr) {
    landing = resolved;
    *targetExists = true;
  } else if (errno == ENOENT) {
    if (!danglingLanding(link, &landing)) {
      landing.clear();
    }
  } else if (errno != ELOOP) {
    return readErrorFromErrno(errno);
  }
  if (landing.empty() || !isInsideDrives(landing)) {
    reportRefusedLink(dosPath);
    return kAccessDenied;
  }
  return 0;
}

// Fills in what an entry found by lstat is, following it when it is a link
// that stays inside; *followed gets the stat of what it names. 0, or the
// error that refuses the entry.
int describeEntry(const std::string& host, const struct stat& entryInfo,
                  const std::string& dosPath, HostPath* result,
                  struct stat* followed) {
  *followed = entryInfo;
  if (S_ISLNK(entryInfo.st_mode)) {
    result->isLink = true;
    bool targetExists;
    int error = checkLink(host, dosPath, &targetExists);
    if (error != 0) {
      return error;
    }
    if (!targetExists) {
      return 0;
    }
    if (stat(host.c_str(), followed) != 0) {
      return isAbsence(errno) ? 0 : readErrorFromErrno(errno);
    }
  }
  result->exists = true;
  result->isDirectory = S_ISDIR(followed->st_mode);
  result->isRegular = S_ISREG(followed->st_mode);
  return 0;
}

// The final entry of a path: the one found for a DOS name in a host
// directory, or where that name would be created.
HostPath finalEntry(const std::string& dir, const std::string& dosName,
                    const std::string& dosPath, const struct stat* dirInfo) {
  HostPath result;
  std::string hostName;
  struct stat info;
  bool found;
  int error = findEntry(dir, dosName, &hostName, &info, &found, dirInfo);
  if (error == 0 && found) {
    struct stat followed;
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

bool sameDirectoryState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The directories that DOS names were resolved to in this run, by host
// directory and DOS name: a listing check resolves the same download
// directory for every file it looks for. An entry holds while the host
// directory it was found in is unchanged (its entries are then the same)
// and the entry found is still that directory.
struct ResolvedStep {
  std::string hostName;
  struct stat parent;
  dev_t device;
  ino_t inode;
};
std::map<std::string, std::map<std::string, ResolvedStep>> stepCache;

// The host name of the directory that stands for a DOS name in a host
// directory whose stat is *dirInfo, with the directory's stat in *info. 0,
// kPathNotFound when there is no such directory, else the error that keeps
// the path from going on (a link out, a directory that cannot be read).
int findDirectory(const std::string& dir, const struct stat& dirInfo,
                  const std::string& dosName, const std::string& dosPath,
                  std::string* hostName, struct stat* info) {
  auto inDir = stepCache.find(dir);
  if (inDir != stepCache.end()) {
    auto step = inDir->second.find(dosName);
    if (step != inDir->second.end()) {
      const ResolvedStep& known = step->second;
      if (sameDirectoryState(known.parent, dirInfo) &&
          stat(joinHost(dir, known.hostName).c_str(), info) == 0 &&
          S_ISDIR(info->st_mode) && info->st_dev == known.device &&
          info->st_ino == known.inode) {
        *hostName = known.hostName;
        return 0;
      }
      inDir->second.erase(step);
    }
  }
  struct stat entryInfo;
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
  stepCache[dir][dosName] = {*hostName, dirInfo, info->st_dev, info->st_ino};
  return 0;
}

// Resolves the components, which lie in `spelled`, the DOS path as the
// caller gave it; a refused link is named by its part of that text.
HostPath resolveComponents(Start start, const std::string& spelled,
                           const std::vector<std::string_view>& components) {
  HostPath result;
  // The stat of the directory reached so far, while it is known.
  struct stat dirInfo;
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
    if (!dirInfoKnown && stat(dir.c_str(), &dirInfo) != 0) {
      result.error =
          isAbsence(errno) ? kPathNotFound : readErrorFromErrno(errno);
      return result;
    }
    dirInfoKnown = true;
    std::string hostName;
    struct stat info;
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
  if (!dirInfoKnown && stat(result.host.c_str(), &dirInfo) != 0) {
    if (isAbsence(errno)) {
      return result;
    }
    HostPath failed;
    failed.error = readErrorFromErrno(errno);
    return failed;
  }
  result.exists = true;
  result.isDirectory = S_ISDIR(dirInfo.st_mode);
  result.isRegular = S_ISREG(dirInfo.st_mode);
  return result;
}

}  // namespace

char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) {
      return false;
    }
  }
  return true;
}

bool dosNameOf(std::string_view component, std::string* dosName,
               bool allowWildcards) {
  std::string name;
  std::string extension;
  bool inExtension = false;
  for (char c : component) {
    unsigned char byte = static_cast<unsigned char>(c);
    bool wildcard = c == '?' || c == '*';
    if (isForbiddenInName(byte) && !(allowWildcards && wildcard)) {
      return false;
    }
    if (c == '.') {
      if (inExtension) {
        return false;
      }
      inExtension = true;
      continue;
    }
    (inExtension ? extension : name) += upperAscii(c);
  }
  if (name.empty()) {
    return false;
  }
  name.resize(std::min<size_t>(name.size(), 8));
  extension.resize(std::min<size_t>(extension.size(), 3));
  *dosName = extension.empty() ? name : name + "." + extension;
  return true;
}

HostPath resolveEntryIn(const std::string& hostDir, const std::string& dosName,
                        const std::string& dosPath) {
  return finalEntry(hostDir, dosName, dosPath, nullptr);
}

HostPath examineEntry(const std::string& hostDir, const std::string& hostName,
                      const std::string& dosPath) {
  HostPath result;
  result.host = joinHost(hostDir, hostName);
  result.parent = hostDir;
  struct stat info;
  int error = 0;
  if (lstat(result.host.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = readErrorFromErrno(errno);
    }
  } else {
    struct stat followed;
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

bool isDosName(std::string_view hostName) {
  std::string dosName;
  return dosNameOf(hostName, &dosName) && equalsIgnoringCase(dosName, hostName);
}

int directoryNames(const std::string& hostDir,
                   const std::vector<std::string>** names) {
  CachedDirectory* cached;
  int error = cachedDirectory(hostDir, nullptr, &cached);
  *names = cached != nullptr ? &cached->names : nullptr;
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
  struct stat info;
  change.current = found != directoryCache.end() &&
                   stat(hostDir.c_str(), &info) == 0 &&
                   found->second.device == info.st_dev &&
                   found->second.inode == info.st_ino &&
                   found->second.modified.tv_sec == info.st_mtim.tv_sec &&
                   found->second.modified.tv_nsec == info.st_mtim.tv_nsec;
  return change;
}

void afterDirectoryChange(const DirectoryChange& change,
                          const std::string& hostName) {
  // Only a cache that was true just before the change can be kept true by
  // adding what the platform itself did: a change by anyone else since the
  // directory was read must still be seen.
  auto found = directoryCache.find(change.hostDir);
  struct stat info;
  if (!change.current || found == directoryCache.end() ||
      stat(change.hostDir.c_str(), &info) != 0 ||
      found->second.device != info.st_dev ||
      found->second.inode != info.st_ino) {
    forgetDirectory(change.hostDir);
    return;
  }
  struct stat entryInfo;
  const std::string entry = joinHost(change.hostDir, hostName);
  bool present = lstat(entry.c_str(), &entryInfo) == 0;
  if (!present && errno != ENOENT) {
    forgetDirectory(change.hostDir);
    return;
  }
  CachedDirectory& cached = found->second;
  cached.modified = info.st_mtim;
  auto at =
      std::lower_bound(cached.names.begin(), cached.names.end(), hostName);
  const bool listed = at != cached.names.end() && *at == hostName;
  if (present != listed) {
    const std::pair<std::string, std::string> upper(upperAsciiOf(hostName),
                                                    hostName);
    auto upperAt = std::lower_bound(cached.byUpperName.begin(),
                                    cached.byUpperName.end(), upper);
    if (present) {
      cached.names.insert(at, hostName);
      if (cached.byUpperNameMade) {
        cached.byUpperName.insert(upperAt, upper);
      }
    } else {
      cached.names.erase(at);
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
  if (slash == 0) {
    return "/";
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
