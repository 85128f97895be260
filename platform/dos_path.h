#pragma once

// Private to the platform: how DOS paths become host paths.

#include <string>
#include <string_view>
#include <vector>

/// A DOS path turned into the host path that stands for it.
struct HostPath {
  /// 0 when the path names a place on a mapped drive; otherwise the DOS
  /// error number of the reason it names nothing (an unmapped drive, an
  /// invalid name, a directory on the way that does not exist).
  int error = 0;
  /// The host path: the existing entry found, or where a new one would be
  /// created under its DOS form. Empty when error is set.
  std::string host;
  /// The host directory that holds the final entry (the entry itself when
  /// the path names a drive root or the floor of a relative path).
  std::string parent;
  /// True when the final entry exists on the host.
  bool exists = false;
};

/// The upper-case form of an ASCII letter; any other byte as it is.
char upperAscii(char c);

/// True when two texts are equal but for ASCII case, as DOS compares names.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

/// Resolves a DOS path component by component, as the drive settings
/// (TARVELO_DRIVE_<X>) and the working directory say.
HostPath resolveDosPath(const char* path);

/// Resolves all of a path but its last component, which is handed back in
/// *lastComponent as typed (wildcards and all); `directory` names the
/// directory that would hold it. Used where the last part is a pattern.
HostPath resolveDosDirectory(const char* path, std::string* lastComponent);

/// The DOS form of one path component (upper case, 8.3 cut, trailing dot
/// dropped) in *dosName; false when the component holds a character DOS
/// does not allow in names. With allowWildcards, `?` and `*` are kept.
bool dosNameOf(std::string_view component, std::string* dosName,
               bool allowWildcards = false);

/// True when `hostName` is a valid DOS name and its DOS form equals it but
/// for ASCII case.
bool isDosName(std::string_view hostName);

/// The host name that stands for a DOS name in a host directory: the
/// existing entry found as resolution finds it, else the DOS name itself.
std::string hostEntryIn(const std::string& hostDir, const std::string& dosName);

/// The sorted names of a host directory, from the platform's cache (read
/// once per run unless the directory changed); empty when it cannot be read.
const std::vector<std::string>& directoryNames(const std::string& hostDir);

/// Drops the cached names of a host directory after the platform or a test
/// helper created, deleted or renamed an entry in it.
void forgetDirectory(const std::string& hostDir);

/// The host directory that holds a host path (everything before its last
/// `/`).
std::string hostParentOf(const std::string& hostPath);
