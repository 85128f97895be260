// The POSIX host half of the file system: calls to the host, nothing else.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/codes/dos_codes.h"
#include "platform/host/host.h"
#include "platform/host/posix/posix_errors.h"

namespace {

constexpr size_t kCopyBlock = 1024 * 1024;

HostKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return HostKind::regular;
  }
  if (S_ISDIR(mode)) {
    return HostKind::directory;
  }
  if (S_ISLNK(mode)) {
    return HostKind::link;
  }
  return HostKind::other;
}

// What a directory entry is, as the directory read tells it; some file
// systems tell nothing there.
HostKind kindOfEntry(const dirent* item) {
#ifdef DT_UNKNOWN
  switch (item->d_type) {
    case DT_REG:
      return HostKind::regular;
    case DT_DIR:
      return HostKind::directory;
    case DT_LNK:
      return HostKind::link;
    case DT_UNKNOWN:
      return HostKind::missing;
    default:
      return HostKind::other;
  }
#else
  static_cast<void>(item);
  return HostKind::missing;
#endif
}

void describe(const struct stat& info, HostStatus* status) {
  status->kind = kindOf(info.st_mode);
  status->device = static_cast<uint64_t>(info.st_dev);
  status->fileNumber = static_cast<uint64_t>(info.st_ino);
  status->modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                     info.st_mtim.tv_nsec;
  status->accessed = static_cast<int64_t>(info.st_atim.tv_sec) * 1000000000 +
                     info.st_atim.tv_nsec;
  status->size = static_cast<int64_t>(info.st_size);
  // Root may write to anything, so the owner write bit alone stands for
  // DOS's read-only attribute.
  status->readOnly = (info.st_mode & S_IWUSR) == 0;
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

int writeErrorFromErrno(int error) {
  int dosError = dosErrorFromErrno(error);
  return dosError == kGeneralFailure ? kWriteFault : dosError;
}

}  // namespace

bool hostLocalDate(int64_t modified, int* year, int* month, int* day) {
  const time_t seconds = static_cast<time_t>(modified / 1000000000);
  struct tm local;
  if (localtime_r(&seconds, &local) == nullptr) {
    return false;
  }
  *year = local.tm_year + 1900;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
  return true;
}

int hostStatus(const std::string& path, bool followLinks, HostStatus* status) {
  struct stat info;
  const int result =
      followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
  if (result != 0) {
    *status = HostStatus();
    return readErrorFromErrno(errno);
  }
  describe(info, status);
  return 0;
}

int hostListDirectory(const std::string& path,
                      std::vector<std::string>* names) {
  std::vector<HostKind> kinds;
  return hostListEntries(path, names, &kinds);
}

int hostListEntries(const std::string& path, std::vector<std::string>* names,
                    std::vector<HostKind>* kinds) {
  names->clear();
  kinds->clear();
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr) {
    return readErrorFromErrno(errno);
  }
  int readError = 0;
  for (;;) {
    errno = 0;
    const dirent* item = readdir(directory);
    if (item == nullptr) {
      // A read that fails half way is not the end of the directory.
      readError = errno;
      break;
    }
    if (std::strcmp(item->d_name, ".") != 0 &&
        std::strcmp(item->d_name, "..") != 0) {
      names->push_back(item->d_name);
      kinds->push_back(kindOfEntry(item));
    }
  }
  closedir(directory);
  return readError != 0 ? readErrorFromErrno(readError) : 0;
}

int hostCanonicalPath(const std::string& path, std::string* canonical) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) {
    return errno == ELOOP ? kHostLinkLoop : readErrorFromErrno(errno);
  }
  *canonical = resolved;
  return 0;
}

int hostReadLink(const std::string& path, std::string* target) {
  char text[PATH_MAX];
  const ssize_t size = readlink(path.c_str(), text, sizeof text - 1);
  if (size < 0) {
    return readErrorFromErrno(errno);
  }
  target->assign(text, static_cast<size_t>(size));
  return 0;
}

bool hostIsAbsolute(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

size_t hostRootSize(const std::string& path) {
  return hostIsAbsolute(path) ? 1 : 0;
}

bool hostMayRead(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

bool hostMayWrite(const std::string& path) {
  return access(path.c_str(), W_OK) == 0;
}

bool hostWorkingDirectory(std::string* dir) {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) {
    return false;
  }
  *dir = buffer;
  return true;
}

void hostPathVariables(const std::string& prefix, std::string (&values)[26]) {
  // The first entry of a name counts, as getenv finds it.
  bool seen[26] = {};
  for (std::string& value : values) {
    value.clear();
  }
  if (environ == nullptr) {
    return;
  }
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* text = *entry;
    if (std::strncmp(text, prefix.c_str(), prefix.size()) != 0) {
      continue;
    }
    const char letter = text[prefix.size()];
    if (letter < 'A' || letter > 'Z' || text[prefix.size() + 1] != '=') {
      continue;
    }
    if (!seen[letter - 'A']) {
      seen[letter - 'A'] = true;
      values[letter - 'A'] = text + prefix.size() + 2;
    }
  }
}

std::string hostPathVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

// Drive letters are DOS's alone here.
std::string hostOwnDrive(char) {
  return std::string();
}

void hostOwnDrives(std::string (&roots)[26]) {
  for (std::string& root : roots) {
    root.clear();
  }
}

int hostMakeDirectory(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 ? 0 : dosErrorFromErrno(errno);
}

int hostRemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0 ? 0 : dosErrorFromErrno(errno);
}

int hostRename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : dosErrorFromErrno(errno);
}

int hostOpen(const std::string& path, int flags, bool followLink,
             HostStatus* status) {
  const bool writing = (flags & kOpenWrite) != 0;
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
  if (!followLink) {
    hostFlags |= O_NOFOLLOW;
  }
  // The host makes the test and the creation one step, so that of two
  // programs after one name only one gets it.
  if ((flags & kOpenExclusive) != 0) {
    hostFlags |= O_EXCL;
  }
  // Never waits at the open: a FIFO opens at once, and the DOS half then
  // sees what it is.
  hostFlags |= O_NONBLOCK;
  int handle;
  do {
    handle = ::open(path.c_str(), hostFlags, 0666);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    return -(writing ? dosErrorFromErrno(errno) : readErrorFromErrno(errno));
  }
  // A file reads as usual; anything else stays without waiting, so that a
  // read of it cannot hang either.
  struct stat info;
  const bool described = fstat(handle, &info) == 0;
  if (described && S_ISREG(info.st_mode)) {
    fcntl(handle, F_SETFL, hostFlags & ~O_NONBLOCK & ~O_CLOEXEC);
  }
  if (status != nullptr) {
    *status = HostStatus();
    if (described) {
      describe(info, status);
    }
  }
  return handle;
}

int hostHandleStatus(int handle, HostStatus* status) {
  struct stat info;
  if (fstat(handle, &info) != 0) {
    return readErrorFromErrno(errno);
  }
  describe(info, status);
  return 0;
}

long hostRead(int handle, void* buffer, size_t count) {
  return transferAll(count, readErrorFromErrno, [&](size_t done) {
    return ::read(handle, static_cast<char*>(buffer) + done, count - done);
  });
}

long hostWrite(int handle, const void* buffer, size_t count) {
  return transferAll(count, dosErrorFromErrno, [&](size_t done) {
    return ::write(handle, static_cast<const char*>(buffer) + done,
                   count - done);
  });
}

long hostReadAt(int handle, int64_t offset, void* buffer, size_t count) {
  return transferAll(
      count, readErrorFromErrno,
      [&](size_t done) {
        return ::pread(handle, static_cast<char*>(buffer) + done, count - done,
                       static_cast<off_t>(offset + done));
      },
      true);
}

long hostWriteAt(int handle, int64_t offset, const void* buffer, size_t count) {
  return transferAll(count, dosErrorFromErrno, [&](size_t done) {
    return ::pwrite(handle, static_cast<const char*>(buffer) + done,
                    count - done, static_cast<off_t>(offset + done));
  });
}

int64_t hostSeek(int handle, int64_t offset, SeekFrom from) {
  const int whence = from == SeekFrom::start     ? SEEK_SET
                     : from == SeekFrom::current ? SEEK_CUR
                                                 : SEEK_END;
  const off_t position = lseek(handle, static_cast<off_t>(offset), whence);
  if (position < 0) {
    return -dosErrorFromErrno(errno);
  }
  return position;
}

int hostClose(int handle) {
  // Linux releases the handle even when close is interrupted, so it is
  // never retried.
  if (::close(handle) != 0 && errno != EINTR) {
    return dosErrorFromErrno(errno);
  }
  return 0;
}

int hostTryLock(int handle) {
  while (flock(handle, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      return kLockViolation;
    }
    if (errno != EINTR) {
      return dosErrorFromErrno(errno);
    }
  }
  return 0;
}

int hostCopyContents(int in, int out) {
  bool rangeCopy = true;
  std::vector<char> block;
  for (;;) {
    ssize_t copied;
    if (rangeCopy) {
      copied = copy_file_range(in, nullptr, out, nullptr, kCopyBlock, 0);
      if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                         errno == EOPNOTSUPP)) {
        rangeCopy = false;
        continue;
      }
      if (copied < 0 && errno == EINTR) {
        continue;
      }
      if (copied < 0) {
        return writeErrorFromErrno(errno);
      }
    } else {
      block.resize(kCopyBlock);
      copied = ::read(in, block.data(), block.size());
      if (copied < 0 && errno == EINTR) {
        continue;
      }
      if (copied < 0) {
        return readErrorFromErrno(errno);
      }
      size_t done = 0;
      while (done < static_cast<size_t>(copied)) {
        ssize_t n = ::write(out, block.data() + done,
                            static_cast<size_t>(copied) - done);
        if (n < 0 && errno == EINTR) {
          continue;
        }
        if (n <= 0) {
          return n == 0 ? kDiskFull : writeErrorFromErrno(errno);
        }
        done += static_cast<size_t>(n);
      }
    }
    if (copied == 0) {
      return 0;
    }
  }
}

int hostCopyDates(int in, int out, const HostStatus* source) {
  struct timespec times[2];
  if (source != nullptr) {
    times[0].tv_sec = static_cast<time_t>(source->accessed / 1000000000);
    times[0].tv_nsec = static_cast<long>(source->accessed % 1000000000);
    times[1].tv_sec = static_cast<time_t>(source->modified / 1000000000);
    times[1].tv_nsec = static_cast<long>(source->modified % 1000000000);
  } else {
    struct stat info;
    if (fstat(in, &info) != 0) {
      return kReadFault;
    }
    times[0] = info.st_atim;
    times[1] = info.st_mtim;
  }
  return futimens(out, times) == 0 ? 0 : writeErrorFromErrno(errno);
}

int hostSetModified(int out, int64_t seconds) {
  // The local clock's fields, turned into the host's time in its own zone.
  const time_t wall = static_cast<time_t>(seconds);
  struct tm local;
  if (gmtime_r(&wall, &local) == nullptr) {
    return kGeneralFailure;
  }
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  struct timespec times[2];
  times[0].tv_sec = when;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  return futimens(out, times) == 0 ? 0 : writeErrorFromErrno(errno);
}

bool hostSetEnvironment(const std::string& name, const char* value) {
  return (value != nullptr ? setenv(name.c_str(), value, 1)
                           : unsetenv(name.c_str())) == 0;
}

int hostReadStandardInput(std::string& bytes, size_t most) {
  char buffer[65536];
  while (bytes.size() <= most) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got == 0) {
      return 0;
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return dosErrorFromErrno(errno);
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return 0;
}

void (*hostLibraryFunction(const char* library, const char* function))() {
  void* loaded = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (loaded == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<void (*)()>(dlsym(loaded, function));
}
