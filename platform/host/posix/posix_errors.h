#pragma once

// Private to the POSIX host half: where its errors become DOS error numbers.

/// The DOS error number that stands for a host errno value.
int dosErrorFromErrno(int error);

/// The DOS error number for a host errno met while reading or examining
/// the disk: an input/output error there is a read fault, not a write fault.
int readErrorFromErrno(int error);
