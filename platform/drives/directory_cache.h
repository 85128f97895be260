#pragma once

// Private to the drives: the names of host directories as read once per
// run, and the directories that DOS names were resolved to, both kept true
// while the directories stay as they were.

#include <string>
#include <vector>

#include "platform/host/host.h"

/// Finds the host entry that stands for a DOS name in a host directory: the
/// exact name with one look, else a match that ignores case, first in byte
/// order. dirInfo is the directory's status when the caller has it. 0 with
/// *found saying whether there is one (its status, a link not followed, in
/// *info), else the error that kept the directory from being searched.
int findEntry(const std::string& dir, const std::string& dosName,
              std::string* hostName, HostStatus* info, bool* found,
              const HostStatus* dirInfo = nullptr);

/// The host name of the directory a DOS name was resolved to before in a
/// host directory whose status is dirInfo, with the directory's status in
/// *info; false when it must be found again (a directory changed since).
bool knownDirectoryStep(const std::string& dir, const HostStatus& dirInfo,
                        const std::string& dosName, std::string* hostName,
                        HostStatus* info);

/// Keeps the directory a DOS name was resolved to in a host directory, for
/// knownDirectoryStep.
void rememberDirectoryStep(const std::string& dir, const HostStatus& dirInfo,
                           const std::string& dosName,
                           const std::string& hostName, const HostStatus& info);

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
/// `entry` is the entry's status (a link not followed) when the caller
/// learned it with the change, so that it is not looked at again.
void afterDirectoryChange(const DirectoryChange& change,
                          const std::string& hostName,
                          const HostStatus* entry = nullptr);
