#include "platform/host_files.h"

#include <algorithm>

#include "platform/dos_error.h"
#include "platform/drives/drive_settings.h"
#include "platform/drives/media.h"
#include "platform/host/host.h"

namespace {

int listBelow(const std::string& hostDir, const std::string& prefix,
              std::vector<HostEntry>& entries,
              std::vector<std::string>* leftOut) {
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
      const int below =
          listBelow(hostPath, prefix + name + "/", entries, leftOut);
      if (below != 0) {
        return below;
      }
    } else if (leftOut != nullptr) {
      leftOut->push_back(prefix + name);
    }
  }
  return 0;
}

}  // namespace

int listHostTree(const char* hostDir, std::vector<HostEntry>& entries,
                 std::vector<std::string>* leftOut) {
  entries.clear();
  // An image file stands for the tree it holds.
  HostStatus status;
  if (hostStatus(hostDir, true, &status) == 0 &&
      status.kind == HostKind::regular) {
    if (const int error = mediaTakeImage(hostDir); error != 0) {
      return error;
    }
  }
  return listBelow(hostDir, "", entries, leftOut);
}

int holdHostDirectory(const std::string& hostDir, const char* name, int* hold) {
  const std::string path = hostDir + "/" + name;
  // A run letting go deletes the file while it holds it: a handle taken on
  // the file just deleted holds nothing, and the name is tried again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    HostStatus opened;
    const int handle =
        hostOpen(path, kOpenRead | kOpenWrite | kOpenCreate, false, &opened);
    if (handle < 0) {
      return -handle;
    }
    int error = hostTryLock(handle);
    HostStatus named;
    if (error == 0 &&
        (hostHandleStatus(handle, &opened) != 0 ||
         hostStatus(path, false, &named) != 0 ||
         named.kind != HostKind::regular || named.device != opened.device ||
         named.fileNumber != opened.fileNumber)) {
      hostClose(handle);
      continue;
    }
    if (error != 0) {
      // A lock the host cannot give leaves no file behind; one that another
      // run holds stays its own.
      if (error != kLockViolation) {
        hostRemoveFile(path);
      }
      hostClose(handle);
      return error;
    }
    *hold = handle;
    return 0;
  }
  return kLockViolation;
}

int releaseHostDirectory(const std::string& hostDir, const char* name,
                         int hold) {
  const int error = hostRemoveFile(hostDir + "/" + name);
  hostClose(hold);
  return error;
}

int readStandardInput(std::string& bytes, size_t most) {
  return hostReadStandardInput(bytes, most);
}

void (*libraryFunction(const char* library, const char* function))() {
  return hostLibraryFunction(library, function);
}
