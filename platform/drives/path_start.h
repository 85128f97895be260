#pragma once

// Private to the drives: where the resolution of a DOS path starts. A path
// with a drive starts at the directory that stands for the drive; one
// without starts where DOS's current drive and directory are, as the working
// directory (or TARVELO_CWD) gives them.

#include <string>
#include <vector>

#include "platform/host/host.h"

/// Where resolution starts: the floor that `..` cannot climb above and the
/// host names of the directories between it and the starting directory.
struct Start {
  /// 0, or the DOS error number of why the path starts nowhere.
  int error = 0;
  /// The host directory that `..` cannot climb above: a drive's, or the
  /// working directory off the drives.
  std::string floor;
  /// The host names of the directories from the floor down to the start.
  std::vector<std::string> below;
  /// What is left of the path after its drive.
  const char* rest = nullptr;
  /// The drive letter the path names, upper case; 0 for a path without one.
  char drive = 0;
  /// The status of the floor, when startOf had it (floorInfoKnown).
  HostStatus floorInfo;
  bool floorInfoKnown = false;
};

/// Where a DOS path starts. An unmapped drive or a TARVELO_CWD that names no
/// directory is an error (3, or the error met), told once a run to the
/// drive warnings.
Start startOf(const char* path);

/// The host directory a start stands for: its floor and the directories
/// below it.
std::string hostDirOf(const Start& start);

/// True when a canonical host path lies inside a drive directory or the
/// working directory's tree: where `..` can reach, links may lead.
bool isInsideDrives(const std::string& canonical);

/// The line that tells a drive is not mapped and what to set: the drive's
/// variable, and TARVELO_DOSBOX_CONF=auto when no configuration is read but
/// one is found where `auto` looks.
std::string unmappedDriveText(char letter);
