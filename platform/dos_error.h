#pragma once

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
