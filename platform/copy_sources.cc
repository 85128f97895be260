#include "platform/copy_sources.h"

#include <set>

#include "platform/dos_error.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"

int copySourceNames(const char* source, std::vector<std::string>& names) {
  names.clear();
  std::string last;
  HostPath dir = resolveDosDirectory(source, &last);
  if (dir.error != 0) {
    return dir.error == kFileNotFound ? kPathNotFound : dir.error;
  }
  const bool wildcard = last.find_first_of("?*") != std::string::npos;
  std::string patternName;
  if (last.empty()) {
    patternName = "*.*";
  } else if (!dosNameOf(last, &patternName, wildcard)) {
    return kFileNotFound;
  }
  if (!wildcard && !last.empty()) {
    HostPath entry = resolveEntryIn(dir.host, patternName, source);
    if (entry.error != 0) {
      return entry.error == kPathNotFound ? kFileNotFound : entry.error;
    }
    if (entry.isRegular) {
      names.push_back(patternName);
      return 0;
    }
    if (!entry.isDirectory) {
      return kFileNotFound;
    }
    dir.host = entry.host;
    patternName = "*.*";
  }
  const std::vector<std::string>* hostNames;
  const int error = directoryNames(dir.host, &hostNames);
  if (error != 0) {
    return error == kPathNotFound || error == kAccessDenied ? error
                                                            : kReadFault;
  }
  const std::string pattern = dosEntryForm(patternName);
  std::set<std::string> chosen;
  for (const std::string& name : *hostNames) {
    std::string dosName;
    if (!isDosName(name) || !dosNameOf(name, &dosName) ||
        !matchesDosPattern(pattern, dosName)) {
      continue;
    }
    const HostPath entry = examineEntry(dir.host, name, source);
    if (entry.error != 0) {
      names.clear();
      return entry.error == kAccessDenied ? kAccessDenied : kReadFault;
    }
    if (entry.isRegular) {
      chosen.insert(dosName);
    }
  }
  names.assign(chosen.begin(), chosen.end());
  return names.empty() ? kFileNotFound : 0;
}

std::string hostPathOf(const char* dosPath) {
  const HostPath resolved = resolveDosPath(dosPath);
  if (resolved.error == 0) {
    return resolved.host;
  }
  if (resolved.error != kPathNotFound) {
    return "";
  }
  // A directory on the way does not exist yet: it would be made under its
  // DOS name in the nearest one that does.
  std::string path = dosPath;
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) {
    path.pop_back();
  }
  const size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos || cut < 2) {
    return "";
  }
  std::string name;
  if (!dosNameOf(path.substr(cut + 1), &name)) {
    return "";
  }
  const std::string parentPath = path.substr(0, cut + 1);
  const HostPath above = resolveDosPath(parentPath.c_str());
  if (above.error == 0 && above.exists && !above.isDirectory) {
    return "";  // a file stands where the directory would be made
  }
  const std::string parent = hostPathOf(parentPath.c_str());
  if (parent.empty()) {
    return "";
  }
  return (parent.back() == '/' ? parent : parent + "/") + name;
}
