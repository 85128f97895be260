#pragma once

// Private to the drives: small facts of host paths and entries that every
// step of resolution uses.

#include <cstddef>
#include <string>

#include "platform/codes/dos_codes.h"
#include "platform/host/host.h"

/// The number of DOS drives, A: to Z:.
constexpr size_t kDrives = 26;

/// A host directory and a name in it, with one `/` between.
inline std::string joinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') {
    return dir + name;
  }
  return dir + "/" + name;
}

/// True when a host error says the entry is not there, as opposed to one
/// that says it could not be looked at.
inline bool isAbsence(int error) {
  return error == kFileNotFound || error == kPathNotFound;
}

/// True when two statuses are of one entry.
inline bool sameEntry(const HostStatus& a, const HostStatus& b) {
  return a.device == b.device && a.fileNumber == b.fileNumber;
}

/// True when two statuses are of one directory, unchanged between them.
inline bool sameDirectoryState(const HostStatus& a, const HostStatus& b) {
  return sameEntry(a, b) && a.modified == b.modified;
}
