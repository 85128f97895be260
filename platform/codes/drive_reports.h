#pragma once

// What the drives tell the public face of what they did and found, in
// types both know: the sink for their warnings and a dry run's record of
// the changes it kept from the disk.

#include <string>

/// Told of each warning of the drives, each said once in a run: a drive
/// that is not mapped, a symbolic link that is refused, an image or a DOSBox
/// configuration that cannot be read, a line of a configuration left out.
struct DriveWarnings {
  virtual ~DriveWarnings() = default;
  /// One warning: a line of text without the program's name or a line end.
  /// It lasts only for the call.
  virtual void warn(const char* text) = 0;
};

/// What a dry run changed, by host path.
enum class DryRunChangeKind {
  madeDirectory,
  createdFile,
  wroteFile,
  removed,
  renamed
};

/// One change of a dry run; `to` only for a rename.
struct DryRunChange {
  DryRunChangeKind kind;
  std::string hostPath;
  std::string to;
};
