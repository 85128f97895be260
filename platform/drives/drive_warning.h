#pragma once

// Private to the platform: how the drives tell of what they find amiss.

#include "platform/printf_format.h"

/// Formats a warning, as printf, and hands it to the sink in force
/// (platform/drive_warnings.h); nothing is shown when there is none.
void warnOfDrives(const char* format, ...) PRINTF_FORMAT(1, 2);
