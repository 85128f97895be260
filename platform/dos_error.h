#pragma once

// The DOS error numbers the platform reports failures in (kFileNotFound,
// kAccessDenied, kDiskFull, ...), for the layers above.

#include "platform/codes/dos_codes.h"  // IWYU pragma: export
