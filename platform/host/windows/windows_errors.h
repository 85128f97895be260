#pragma once

// Private to the Windows host half: where its errors become DOS error
// numbers.

#include <windows.h>

/// The DOS error number that stands for a Windows error code.
int dosErrorFromWindows(DWORD error);

/// The DOS error number for a Windows error met while reading or examining
/// the disk: a device fault there is a read fault, not a write fault.
int readErrorFromWindows(DWORD error);
