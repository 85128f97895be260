#pragma once

// Private to the platform: how DOS paths become host paths.

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "platform/host/host.h"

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

/// The sorted names of a host directory, from the platform's cache (read
/// once per run unless the directory changed), in *names. 0, kPathNotFound
/// when there is no such directory, else the DOS error that kept it from
/// being read to its end (30 for a disk fault); *names is then null.
int directoryNames(const std::string& hostDir,
                   const std::vector<std::string>** names);

/// As directoryNames, with the kind of each name's entry beside it in
/// *kinds: a link is not followed, and HostKind::missing stands for a kind
/// the directory read did not tell. Both are null on an error.
int directoryEntries(const std::string& hostDir,
                     const std::vector<std::string>** names,
                     const std::vector<HostKind>** kinds);

/// Forgets that a refused symbolic link was already named on standard error
/// in this run, so that the next one is named again (for tests).
void forgetReportedLink();

/// Drops the cached names of a host directory after the platform or a test
/// helper created, deleted or renamed an entry in it.
void forgetDirectory(const std::string& hostDir);

/// What the platform's cache knew of a host directory just before the
/// platform itself changed it.
struct DirectoryChange {
  std::string hostDir;
  /// True when the cached names were those on the host just before.
  bool current = false;
};

/// To be called just before the platform adds, removes or renames an entry
/// of a host directory, so that the cache can follow the change instead of
/// reading the directory again.
DirectoryChange beforeDirectoryChange(const std::string& hostDir);

/// To be called after the change, with the host name of the entry that was
/// added or removed (whether the change succeeded or not: the entry is
/// looked at). The cached names then hold it as it now is; a cache that was
/// not current before is dropped, so a change by anyone else is still seen.
void afterDirectoryChange(const DirectoryChange& change,
                          const std::string& hostName);

/// The last component of a host path.
std::string hostNameOf(const std::string& hostPath);

/// The host directory that holds a host path (everything before its last
/// `/`).
std::string hostParentOf(const std::string& hostPath);
