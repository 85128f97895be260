#pragma once

// Private to the platform: how the drives tell of what they find amiss.

#include "platform/codes/drive_reports.h"
#include "platform/codes/printf_format.h"

/// Formats a warning, as printf, and hands it to the sink in force;
/// nothing is shown when there is none.
void warnOfDrives(const char* format, ...) PRINTF_FORMAT(1, 2);

/// Sends the warnings to `sink` from now on; null (as at the start) drops
/// them. The sink in force before. The face's setDriveWarnings.
DriveWarnings* setDrivesWarningSink(DriveWarnings* sink);
