#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace {

// Root may write to anything, so the owner write bit alone stands for DOS's
// read-only attribute.
bool isMarkedReadOnly(const struct stat& info) {
  return (info.st_mode & S_IWUSR) == 0;
}

// Repeats a host transfer until all of it has moved, the file ends or an
// error stops it, as DOS reports a transfer: whole, short, or failed. With
// shortIsEnd, a transfer that moved less than asked already tells the end:
// a positioned read of a file comes back short only there, and asking again
// would cost a call that finds nothing.
template <typename Transfer>
long transferAll(size_t count, int (*errorOf)(int), Transfer transfer,
                 bool shortIsEnd = false) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = transfer(done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return done > 0 ? static_cast<long>(done) : -errorOf(errno);
    }
    if (n == 0) {
      break;
    }
    done += static_cast<size_t>(n);
    if (shortIsEnd) {
      break;
    }
  }
  return static_cast<long>(done);
}

class PosixFileSystem : public FileSystem {
 public:
  bool exists(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    return resolved.error == 0 && resolved.exists;
  }

  bool isReadable(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    return resolved.error == 0 && resolved.exists &&
           access(resolved.host.c_str(), R_OK) == 0;
  }

  bool isReadWrite(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    struct stat info;
    return resolved.error == 0 && resolved.exists &&
           access(resolved.host.c_str(), R_OK) == 0 &&
           stat(resolved.host.c_str(), &info) == 0 && !isMarkedReadOnly(info);
  }

  bool isDirectory(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    return resolved.error == 0 && resolved.isDirectory;
  }

  int makeDirectory(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    if (resolved.error != 0) {
      return resolved.error == kFileNotFound ? kPathNotFound : resolved.error;
    }
    // DOS refuses to make a directory whose name is already taken.
    if (resolved.exists) {
      return kAccessDenied;
    }
    const DirectoryChange change = beforeDirectoryChange(resolved.parent);
    int result =
        mkdir(resolved.host.c_str(), 0777) == 0 ? 0 : dosErrorFromErrno(errno);
    afterDirectoryChange(change, hostNameOf(resolved.host));
    return result;
  }

  int removeFile(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    if (resolved.error != 0) {
      return resolved.error;
    }
    struct stat info;
    if (!resolved.exists || lstat(resolved.host.c_str(), &info) != 0) {
      return kFileNotFound;
    }
    if (S_ISDIR(info.st_mode) ||
        (S_ISREG(info.st_mode) && isMarkedReadOnly(info))) {
      return kAccessDenied;
    }
    const DirectoryChange change = beforeDirectoryChange(resolved.parent);
    int result =
        unlink(resolved.host.c_str()) == 0 ? 0 : dosErrorFromErrno(errno);
    afterDirectoryChange(change, hostNameOf(resolved.host));
    return result;
  }

  int renameFile(const char* from, const char* to) override {
    HostPath source = resolveDosPath(from);
    if (source.error != 0) {
      return source.error;
    }
    if (!source.exists) {
      return kFileNotFound;
    }
    HostPath target = resolveDosPath(to);
    if (target.error != 0) {
      return target.error == kFileNotFound ? kPathNotFound : target.error;
    }
    struct stat info;
    if (target.exists && stat(target.host.c_str(), &info) == 0 &&
        (S_ISDIR(info.st_mode) || isMarkedReadOnly(info))) {
      return kAccessDenied;
    }
    const DirectoryChange sourceChange = beforeDirectoryChange(source.parent);
    const DirectoryChange targetChange = beforeDirectoryChange(target.parent);
    int result = ::rename(source.host.c_str(), target.host.c_str()) == 0
                     ? 0
                     : dosErrorFromErrno(errno);
    afterDirectoryChange(sourceChange, hostNameOf(source.host));
    afterDirectoryChange(targetChange, hostNameOf(target.host));
    return result;
  }

  int open(const char* path, int flags) override {
    HostPath resolved = resolveDosPath(path);
    if (resolved.error != 0) {
      return -resolved.error;
    }
    bool writing = (flags & kOpenWrite) != 0;
    // A file opened for writing is looked at first, since an open that
    // empties it must not happen to a read-only one; one opened only for
    // reading is looked at through its handle.
    if (!resolved.exists && (flags & kOpenCreate) == 0) {
      return -kFileNotFound;
    }
    if (resolved.exists && (flags & kOpenExclusive) != 0) {
      return -kFileExists;
    }
    if (resolved.exists && writing) {
      struct stat info;
      if (stat(resolved.host.c_str(), &info) != 0) {
        return -readErrorFromErrno(errno);
      }
      if (S_ISDIR(info.st_mode) || isMarkedReadOnly(info)) {
        return -kAccessDenied;
      }
    }
    int hostFlags = O_CLOEXEC;
    if (writing) {
      hostFlags |= (flags & kOpenRead) != 0 ? O_RDWR : O_WRONLY;
      if ((flags & kOpenTruncate) != 0) {
        hostFlags |= O_TRUNC;
      }
      if ((flags & kOpenAppend) != 0) {
        hostFlags |= O_APPEND;
      }
    } else {
      hostFlags |= O_RDONLY;
    }
    if ((flags & kOpenCreate) != 0) {
      hostFlags |= O_CREAT;
    }
    // A link that was checked is followed; one put in the entry's place
    // since is not.
    if (!resolved.isLink) {
      hostFlags |= O_NOFOLLOW;
    }
    // The host makes the test and the creation one step, so that of two
    // programs after one name only one gets it.
    if ((flags & kOpenExclusive) != 0) {
      hostFlags |= O_EXCL;
    }
    DirectoryChange change;
    if (!resolved.exists) {
      change = beforeDirectoryChange(resolved.parent);
    }
    int handle;
    do {
      handle = ::open(resolved.host.c_str(), hostFlags, 0666);
    } while (handle < 0 && errno == EINTR);
    if (!resolved.exists) {
      const int openError = errno;
      afterDirectoryChange(change, hostNameOf(resolved.host));
      errno = openError;
    }
    if (handle < 0) {
      return -(writing ? dosErrorFromErrno(errno) : readErrorFromErrno(errno));
    }
    if (!writing) {
      struct stat info;
      if (fstat(handle, &info) != 0) {
        const int error = readErrorFromErrno(errno);
        ::close(handle);
        return -error;
      }
      if (S_ISDIR(info.st_mode)) {
        ::close(handle);
        return -kAccessDenied;
      }
    }
    return handle;
  }

  long read(int handle, void* buffer, size_t count) override {
    return transferAll(count, readErrorFromErrno, [&](size_t done) {
      return ::read(handle, static_cast<char*>(buffer) + done, count - done);
    });
  }

  long write(int handle, const void* buffer, size_t count) override {
    return transferAll(count, dosErrorFromErrno, [&](size_t done) {
      return ::write(handle, static_cast<const char*>(buffer) + done,
                     count - done);
    });
  }

  long readAt(int handle, int64_t offset, void* buffer, size_t count) override {
    return transferAll(
        count, readErrorFromErrno,
        [&](size_t done) {
          return ::pread(handle, static_cast<char*>(buffer) + done,
                         count - done, static_cast<off_t>(offset + done));
        },
        true);
  }

  long writeAt(int handle, int64_t offset, const void* buffer,
               size_t count) override {
    return transferAll(count, dosErrorFromErrno, [&](size_t done) {
      return ::pwrite(handle, static_cast<const char*>(buffer) + done,
                      count - done, static_cast<off_t>(offset + done));
    });
  }

  int64_t seek(int handle, int64_t offset, SeekFrom from) override {
    int whence = from == SeekFrom::start     ? SEEK_SET
                 : from == SeekFrom::current ? SEEK_CUR
                                             : SEEK_END;
    off_t position = lseek(handle, static_cast<off_t>(offset), whence);
    if (position < 0) {
      return -dosErrorFromErrno(errno);
    }
    return position;
  }

  int close(int handle) override {
    // Linux releases the handle even when close is interrupted, so it is
    // never retried.
    if (::close(handle) != 0 && errno != EINTR) {
      return dosErrorFromErrno(errno);
    }
    return 0;
  }
};

PosixFileSystem posixFileSystem;
FileSystem* fileSystemInForce = &posixFileSystem;
// A plain buffer, so that messages written while the process ends still
// find the name.
char currentProgramName[64] = "tarvelo";

}  // namespace

FileSystem& fileSystem() {
  return *fileSystemInForce;
}

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement)
    : previous_(fileSystemInForce) {
  fileSystemInForce = &replacement;
}

ScopedFileSystem::~ScopedFileSystem() {
  fileSystemInForce = previous_;
}

void setProgramName(const char* name) {
  std::snprintf(currentProgramName, sizeof currentProgramName, "%s", name);
}

const char* programName() {
  return currentProgramName;
}
