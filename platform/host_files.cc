#include "platform/host_files.h"

#include <algorithm>

#include "platform/drives/drive_settings.h"
#include "platform/drives/media.h"
#include "platform/host/host.h"

namespace {

int listBelow(const std::string& hostDir, const std::string& prefix,
              std::vector<HostEntry>& entries) {
  std::vector<std::string> names;
  const int error = media().listDirectory(hostDir, &names);
  if (error != 0) {
    return error;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string hostPath = hostDir + "/" + name;
    HostStatus status;
    if (const int statusError = media().status(hostPath, false, &status);
        statusError != 0) {
      return statusError;
    }
    if (status.kind == HostKind::regular) {
      HostEntry file{prefix + name, false};
      file.size = status.size;
      if (!hostLocalDate(status.modified, &file.year, &file.month, &file.day)) {
        file.year = file.month = file.day = 0;
      }
      entries.push_back(file);
    } else if (status.kind == HostKind::directory) {
      entries.push_back({prefix + name, true});
      const int below = listBelow(hostPath, prefix + name + "/", entries);
      if (below != 0) {
        return below;
      }
    }
  }
  return 0;
}

}  // namespace

int listHostTree(const char* hostDir, std::vector<HostEntry>& entries) {
  entries.clear();
  // An image file stands for the tree it holds.
  HostStatus status;
  if (hostStatus(hostDir, true, &status) == 0 &&
      status.kind == HostKind::regular) {
    if (const int error = mediaTakeImage(hostDir); error != 0) {
      return error;
    }
  }
  return listBelow(hostDir, "", entries);
}

int readStandardInput(std::string& bytes, size_t most) {
  return hostReadStandardInput(bytes, most);
}

void (*libraryFunction(const char* library, const char* function))() {
  return hostLibraryFunction(library, function);
}
