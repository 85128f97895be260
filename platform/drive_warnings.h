#pragma once

// What the drives find amiss as they are read: a drive that is not mapped,
// a symbolic link that is refused, an image or a DOSBox configuration that
// cannot be read, a line of a configuration left out. The drives show
// nothing themselves; the program decides where their warnings are seen.

#include "platform/codes/drive_reports.h"  // IWYU pragma: export

/// Shows each warning on standard error, led by the program's name, as
/// consoleError does.
struct ShownDriveWarnings : DriveWarnings {
  void warn(const char* text) override;
};

/// Sends the warnings to `sink` from now on; null (as at the start) drops
/// them. The sink in force before.
DriveWarnings* setDriveWarnings(DriveWarnings* sink);

/// Puts a sink in force for the guard's lifetime.
class ScopedDriveWarnings {
 public:
  explicit ScopedDriveWarnings(DriveWarnings& sink)
      : previous_(setDriveWarnings(&sink)) {}
  ~ScopedDriveWarnings() { setDriveWarnings(previous_); }
  ScopedDriveWarnings(const ScopedDriveWarnings&) = delete;
  ScopedDriveWarnings& operator=(const ScopedDriveWarnings&) = delete;

 private:
  DriveWarnings* previous_;
};
