#pragma once

// Private to the platform: how DOS paths become host paths. A path is
// walked component by component from where it starts (path_start.h), each
// name looked up through the directory cache (directory_cache.h), each
// symbolic link met held to the link policy (link_policy.h).

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host.h"
#include "platform/names/dos_names.h"

/// A DOS path turned into the host path that stands for it.
struct HostPath {
  /// 0 when the path names a place on a mapped drive; otherwise the DOS
  /// error number of the reason it names nothing (an unmapped drive, an
  /// invalid name, a directory on the way that does not exist), 5 for a
  /// symbolic link that leads outside the drives, or the error of a
  /// directory or entry that could not be read (30 for a disk fault).
  int error = 0;
  /// The host path: the existing entry found, or where a new one would be
  /// created under its DOS form. Empty when error is set.
  std::string host;
  /// The host directory that holds the final entry (the entry itself when
  /// the path names a drive root or the floor of a relative path).
  std::string parent;
  /// True when the final entry exists on the host (through a link that
  /// stays inside, its target exists).
  bool exists = false;
  /// The kind of the existing final entry, a link's target taken.
  bool isDirectory = false;
  bool isRegular = false;
  /// True when the final entry is a symbolic link (one that stays inside);
  /// otherwise a host open may refuse to follow one put there since.
  bool isLink = false;
};

/// Takes one name in a drive's root as it is typed rather than in its DOS
/// form, for the rest of the run: a host file named on a command line, which
/// keeps its host name (`manifest-2024.txt` is never cut to MANIFES~.TXT's
/// neighbour MANIFEST.TXT). An entry of exactly that name is found first,
/// else one that differs from it only in case; a new one is created under
/// it. An output (`exactly`) is only ever the entry of exactly that name,
/// where the host tells names apart by case: `report.html` never replaces
/// `REPORT.HTML`. Other names on the drive keep the DOS rules.
void keepNameAsTyped(char drive, const std::string& name, bool exactly);

/// Resolves a DOS path component by component, as the drive settings
/// (TARVELO_DRIVE_<X>) and the working directory say.
HostPath resolveDosPath(const char* path);

/// Resolves all of a path but its last component, which is handed back in
/// *lastComponent as typed (wildcards and all); `directory` names the
/// directory that would hold it. Used where the last part is a pattern.
HostPath resolveDosDirectory(const char* path, std::string* lastComponent);

/// The entry that stands for a DOS name in a host directory, found as
/// resolution finds the last component of a path: `host` is the existing
/// entry, else where the DOS name would be created. `dosPath` is the DOS
/// path the entry was asked for by, named when a link is refused.
HostPath resolveEntryIn(const std::string& hostDir, const std::string& dosName,
                        const std::string& dosPath);

/// The host entry of that exact name in a host directory, as it stands; as
/// resolveEntryIn otherwise (exists is false when it is not there).
HostPath examineEntry(const std::string& hostDir, const std::string& hostName,
                      const std::string& dosPath);

/// The last component of a host path.
std::string hostNameOf(const std::string& hostPath);

/// The host directory that holds a host path (everything before its last
/// `/`).
std::string hostParentOf(const std::string& hostPath);
