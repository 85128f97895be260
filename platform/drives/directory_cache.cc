#include "platform/drives/directory_cache.h"

#include <algorithm>
#include <map>

#include "platform/codes/dos_codes.h"
#include "platform/drives/media.h"
#include "platform/drives/path_parts.h"
#include "platform/names/case_blind_names.h"

namespace {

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
  // Every name by its upper-case form; made at the first lookup that ignores
  // case.
  CaseBlindNames byUpperName;
  bool byUpperNameMade = false;
};

std::map<std::string, CachedDirectory> directoryCache;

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
  } else if (const int error = media().status(hostDir, true, &info);
             error != 0) {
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
  const int error = media().listEntries(hostDir, &names, &kinds);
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
    cached.byUpperName.assign(cached.names);
  }
  return cached.byUpperName.find(dosName);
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

}  // namespace

int findEntry(const std::string& dir, const std::string& dosName,
              std::string* hostName, HostStatus* info, bool* found,
              const HostStatus* dirInfo) {
  *found = false;
  int error = media().status(joinHost(dir, dosName), false, info);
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
  error = media().status(joinHost(dir, *hostName), false, info);
  if (error != 0) {
    return error == kFileNotFound ? 0 : error;
  }
  *found = true;
  return 0;
}

bool knownDirectoryStep(const std::string& dir, const HostStatus& dirInfo,
                        const std::string& dosName, std::string* hostName,
                        HostStatus* info) {
  auto inDir = stepCache.find(dir);
  if (inDir == stepCache.end()) {
    return false;
  }
  auto step = inDir->second.find(dosName);
  if (step == inDir->second.end()) {
    return false;
  }
  const ResolvedStep& known = step->second;
  if (sameDirectoryState(known.parent, dirInfo) &&
      media().status(joinHost(dir, known.hostName), true, info) == 0 &&
      info->kind == HostKind::directory && sameEntry(*info, known.identity)) {
    *hostName = known.hostName;
    return true;
  }
  inDir->second.erase(step);
  return false;
}

void rememberDirectoryStep(const std::string& dir, const HostStatus& dirInfo,
                           const std::string& dosName,
                           const std::string& hostName,
                           const HostStatus& info) {
  stepCache[dir][dosName] = {hostName, dirInfo, info};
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
                   media().status(hostDir, true, &info) == 0 &&
                   sameDirectoryState(found->second.state, info);
  return change;
}

void afterDirectoryChange(const DirectoryChange& change,
                          const std::string& hostName,
                          const HostStatus* entry) {
  // Only a cache that was true just before the change can be kept true by
  // adding what the platform itself did: a change by anyone else since the
  // directory was read must still be seen.
  auto found = directoryCache.find(change.hostDir);
  HostStatus info;
  if (!change.current || found == directoryCache.end() ||
      media().status(change.hostDir, true, &info) != 0 ||
      !sameEntry(found->second.state, info)) {
    forgetDirectory(change.hostDir);
    return;
  }
  HostStatus entryInfo;
  int entryError = 0;
  if (entry != nullptr) {
    entryInfo = *entry;
  } else {
    entryError =
        media().status(joinHost(change.hostDir, hostName), false, &entryInfo);
  }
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
    if (present) {
      cached.names.insert(at, hostName);
      cached.kinds.insert(cached.kinds.begin() + static_cast<long>(index),
                          entryInfo.kind);
      if (cached.byUpperNameMade) {
        cached.byUpperName.insert(hostName);
      }
    } else {
      cached.names.erase(at);
      cached.kinds.erase(cached.kinds.begin() + static_cast<long>(index));
      if (cached.byUpperNameMade) {
        cached.byUpperName.erase(hostName);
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
