#include "platform/drives/dos_path.h"

#include <set>

#include "platform/codes/dos_codes.h"
#include "platform/drives/directory_cache.h"
#include "platform/drives/link_policy.h"
#include "platform/drives/media.h"
#include "platform/drives/path_parts.h"
#include "platform/drives/path_start.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"

namespace {

// The names in a drive's root that are taken as typed, by drive letter,
// and of those the outputs, which are taken by their exact spelling alone.
std::set<std::string> namesKeptAsTyped[26];
std::set<std::string> namesKeptExactly[26];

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
    while (end < text.size() && !isDosSeparator(text[end])) {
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

// The host name of the directory that stands for a DOS name in a host
// directory whose status is dirInfo, with the directory's status in *info.
// 0, kPathNotFound when there is no such directory, else the error that
// keeps the path from going on (a link out, a directory that cannot be
// read).
int findDirectory(const std::string& dir, const HostStatus& dirInfo,
                  const std::string& dosName, const std::string& dosPath,
                  std::string* hostName, HostStatus* info) {
  if (knownDirectoryStep(dir, dirInfo, dosName, hostName, info)) {
    return 0;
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
  rememberDirectoryStep(dir, dirInfo, dosName, *hostName, *info);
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
    if (isLast && start.below.empty() && start.drive != 0 &&
        namesKeptAsTyped[start.drive - 'A'].count(std::string(component)) !=
            0) {
      // A host file named on a command line: DOS's 8.3 cut would name
      // another file, or none.
      if (namesKeptExactly[start.drive - 'A'].count(std::string(component)) !=
          0) {
        return examineEntry(dir, std::string(component), spelled);
      }
      return finalEntry(dir, std::string(component), spelled,
                        dirInfoKnown ? &dirInfo : nullptr);
    }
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
      if (const int error = media().status(dir, true, &dirInfo); error != 0) {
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
    if (const int error = media().status(result.host, true, &dirInfo);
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

void keepNameAsTyped(char drive, const std::string& name, bool exactly) {
  namesKeptAsTyped[upperAscii(drive) - 'A'].insert(name);
  if (exactly) {
    namesKeptExactly[upperAscii(drive) - 'A'].insert(name);
  }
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
  HostStatus info;
  int error = media().status(result.host, false, &info);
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
  const DosPathParts parts = dosPathParts(path);
  *lastComponent = std::string(parts.name);
  std::string directory(parts.directory);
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
