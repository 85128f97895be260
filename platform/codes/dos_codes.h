#pragma once

// What every floor of the platform and its public face speak alike: the DOS
// error numbers failures are told in, the flags of a low-level open, where a
// seek counts from, and the key codes DOS delivers. Nothing here depends on
// anything.

/// DOS error numbers, as the platform reports failures to the layers above.
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidAccess = 12;
constexpr int kWriteFault = 29;
constexpr int kReadFault = 30;
constexpr int kGeneralFailure = 31;
/// Another program holds a lock on the file.
constexpr int kLockViolation = 33;
constexpr int kDiskFull = 39;
constexpr int kFileExists = 80;

/// Where a seek counts from.
enum class SeekFrom { start, current, end };

/// Flags of a low-level open, combined with |.
constexpr int kOpenRead = 1;
constexpr int kOpenWrite = 2;
constexpr int kOpenCreate = 4;    ///< create the file when it is missing
constexpr int kOpenTruncate = 8;  ///< empty the file when it exists
constexpr int kOpenAppend = 16;   ///< every write goes to the end of the file
/// With kOpenCreate: only a new file; one that exists fails the open with
/// kFileExists and is left alone.
constexpr int kOpenExclusive = 32;

/// Key codes as DOS delivers them.
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyBackspace = 8;
constexpr int kKeyExtended = 0;  ///< first half of an extended key
