#include "platform/drive_warnings.h"

#include "platform/console.h"
#include "platform/drives/drive_warning.h"

void ShownDriveWarnings::warn(const char* text) {
  consoleError("%s", text);
}

DriveWarnings* setDriveWarnings(DriveWarnings* sink) {
  return setDrivesWarningSink(sink);
}
