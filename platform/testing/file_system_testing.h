#pragma once

// What the tests of DOS path resolution compare, on either host.

#include <string>

#include "platform/drives/dos_path.h"
#include "platform/testing/temp_drive.h"

// The host path relative to the drive, or "!" when the path names nothing.
inline std::string resolvedUnder(const TempDrive& drive, const char* path) {
  HostPath resolved = resolveDosPath(path);
  if (resolved.error != 0) {
    return "!";
  }
  if (resolved.host == drive.hostDir()) {
    return "";
  }
  std::string prefix = drive.hostDir() + "/";
  if (resolved.host.compare(0, prefix.size(), prefix) != 0) {
    return "outside:" + resolved.host;
  }
  return resolved.host.substr(prefix.size());
}
