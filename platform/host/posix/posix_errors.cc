#include "platform/host/posix/posix_errors.h"

#include <cerrno>

#include "platform/codes/dos_codes.h"

int dosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EBADF:
      return kInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EIO:
      return kWriteFault;
    case EEXIST:
      return kFileExists;
    default:
      return kGeneralFailure;
  }
}

int readErrorFromErrno(int error) {
  return error == EIO ? kReadFault : dosErrorFromErrno(error);
}
