#include "platform/copy_sources.h"

#include "platform/dos_error.h"
#include "platform/drives/dos_path.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"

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
  const DosPathParts parts = dosPathParts(path);
  // No directory before the name (`DIR001`, `C:DIR001`, `\DIR001`): nothing
  // on the way to make.
  if (parts.folder.size() < 3) {
    return "";
  }
  std::string name;
  if (!dosNameOf(parts.name, &name)) {
    return "";
  }
  const std::string parentPath(parts.folder);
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
