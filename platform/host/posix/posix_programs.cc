// The POSIX host half of starting a program: posix_spawn with an absolute
// path, a private folder from mkdtemp, and a wait that kills the program's
// whole process group when it passes a limit.
//
// This is the one file of the project that starts processes.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codes/dos_codes.h"
#include "platform/host/host_programs.h"
#include "platform/host/posix/posix_errors.h"

namespace {

// A folder holding more entries than this is taken as full, whatever
// their size: each one costs a look at every check.
constexpr int kMostFolderEntries = 1000;

// How often the folder is weighed while the program runs.
constexpr int64_t kFolderCheckMs = 20;

int64_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Adds up the sizes of everything below the open directory `dir` (which it
// closes), links not followed; false once the total or the count passes
// its bound.
bool weighDirectory(int dir, int64_t most, int64_t* total, int* entries) {
  DIR* listing = fdopendir(dir);
  if (listing == nullptr) {
    close(dir);
    return true;
  }
  bool within = true;
  while (within) {
    const dirent* item = readdir(listing);
    if (item == nullptr) {
      break;
    }
    if (std::strcmp(item->d_name, ".") == 0 ||
        std::strcmp(item->d_name, "..") == 0) {
      continue;
    }
    struct stat status {};
    if (fstatat(dirfd(listing), item->d_name, &status, AT_SYMLINK_NOFOLLOW) !=
        0) {
      continue;
    }
    *total += status.st_size;
    ++*entries;
    if (*total > most || *entries > kMostFolderEntries) {
      within = false;
    } else if (S_ISDIR(status.st_mode)) {
      const int below = openat(dirfd(listing), item->d_name,
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (below >= 0) {
        within = weighDirectory(below, most, total, entries);
      }
    }
  }
  closedir(listing);
  return within;
}

bool folderWithin(const std::string& folder, int64_t most) {
  if (folder.empty()) {
    return true;
  }
  const int dir =
      open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    return true;
  }
  int64_t total = 0;
  int entries = 0;
  return weighDirectory(dir, most, &total, &entries);
}

// Removes what the open directory `dir` holds (and closes it); a folder the
// program made unreadable is opened up first, since it is ours to remove.
int emptyDirectory(int dir) {
  fchmod(dir, S_IRWXU);
  DIR* listing = fdopendir(dir);
  if (listing == nullptr) {
    const int error = dosErrorFromErrno(errno);
    close(dir);
    return error;
  }
  int result = 0;
  std::vector<std::string> names;
  while (const dirent* item = readdir(listing)) {
    if (std::strcmp(item->d_name, ".") != 0 &&
        std::strcmp(item->d_name, "..") != 0) {
      names.emplace_back(item->d_name);
    }
  }
  for (const std::string& name : names) {
    if (unlinkat(dirfd(listing), name.c_str(), 0) == 0) {
      continue;
    }
    if (errno == EISDIR || errno == EPERM) {
      const int below = openat(dirfd(listing), name.c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (below >= 0) {
        const int error = emptyDirectory(below);
        if (error != 0 && result == 0) {
          result = error;
        }
      }
      if (unlinkat(dirfd(listing), name.c_str(), AT_REMOVEDIR) == 0) {
        continue;
      }
    }
    if (result == 0) {
      result = dosErrorFromErrno(errno);
    }
  }
  closedir(listing);
  return result;
}

void readInto(int fd, std::string* bytes, size_t most, bool* open, bool* over) {
  char buffer[16384];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got < 0) {
    if (errno != EINTR && errno != EAGAIN) {
      *open = false;
    }
    return;
  }
  if (got == 0) {
    *open = false;
    return;
  }
  const size_t room = bytes->size() < most ? most - bytes->size() : 0;
  const size_t kept = static_cast<size_t>(got) < room ? got : room;
  bytes->append(buffer, kept);
  if (static_cast<size_t>(got) > room && over != nullptr) {
    *over = true;
  }
}

}  // namespace

int hostMakePrivateFolder(std::string* path) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = base != nullptr && base[0] == '/' ? base : "/tmp";
  pattern += "/tarvelo-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    return dosErrorFromErrno(errno);
  }
  *path = buffer.data();
  return 0;
}

int hostRemoveFolder(const std::string& path) {
  const int dir =
      open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    return dosErrorFromErrno(errno);
  }
  const int error = emptyDirectory(dir);
  if (rmdir(path.c_str()) != 0) {
    return error != 0 ? error : dosErrorFromErrno(errno);
  }
  return error;
}

HostProgramRun hostRunProgram(const std::string& program,
                              const std::vector<std::string>& arguments,
                              const std::string& folder,
                              const HostProgramLimits& limits) {
  HostProgramRun run;
  if (program.empty() || program[0] != '/' || arguments.empty()) {
    return run;
  }
  int output[2];
  int errors[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    return run;
  }
  if (pipe2(errors, O_CLOEXEC) != 0) {
    close(output[0]);
    close(output[1]);
    return run;
  }

  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const std::string home = "HOME=" + (folder.empty() ? "/" : folder);
  char path[] = "PATH=/usr/bin:/bin";
  char locale[] = "LC_ALL=C";
  char* environment[] = {path, locale, const_cast<char*>(home.c_str()),
                         nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  // Nothing else of ours reaches it, whether or not it was opened to close
  // at an exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!folder.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP |
                                            POSIX_SPAWN_SETSIGDEF |
                                            POSIX_SPAWN_SETSIGMASK);

  // A file larger than the folder's bound kills the program at the write
  // that passes it (SIGXFSZ); the limit is inherited, so it is set here for
  // the start alone.
  rlimit fileSize{};
  getrlimit(RLIMIT_FSIZE, &fileSize);
  rlimit bounded = fileSize;
  const rlim_t most = static_cast<rlim_t>(limits.folderBytes) + 1;
  if (bounded.rlim_cur == RLIM_INFINITY || bounded.rlim_cur > most) {
    bounded.rlim_cur = most;
  }
  setrlimit(RLIMIT_FSIZE, &bounded);
  pid_t child = 0;
  const int started = posix_spawn(&child, program.c_str(), &actions,
                                  &attributes, argv.data(), environment);
  setrlimit(RLIMIT_FSIZE, &fileSize);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(output[1]);
  close(errors[1]);
  if (started != 0) {
    close(output[0]);
    close(errors[0]);
    return run;
  }

  const int64_t deadline = nowMs() + limits.milliseconds;
  int64_t nextCheck = nowMs() + kFolderCheckMs;
  bool outputOpen = true;
  bool errorsOpen = true;
  bool outputOver = false;
  bool exited = false;
  int waitStatus = 0;
  HostProgramEnd stopped = HostProgramEnd::exited;
  while (outputOpen || errorsOpen || !exited) {
    const int64_t now = nowMs();
    if (now >= deadline) {
      stopped = HostProgramEnd::timedOut;
      break;
    }
    pollfd watched[2];
    nfds_t count = 0;
    if (outputOpen) {
      watched[count++] = {output[0], POLLIN, 0};
    }
    if (errorsOpen) {
      watched[count++] = {errors[0], POLLIN, 0};
    }
    int64_t wait = deadline - now;
    if (wait > kFolderCheckMs) {
      wait = kFolderCheckMs;
    }
    if (count > 0) {
      poll(watched, count, static_cast<int>(wait));
    } else {
      // Both pipes are closed: the program is ending, or has handed them
      // to nothing; it is looked at again soon.
      const timespec pause{0, 1000000};
      nanosleep(&pause, nullptr);
    }
    for (nfds_t i = 0; i < count; ++i) {
      if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        continue;
      }
      if (watched[i].fd == output[0]) {
        readInto(output[0], &run.output, limits.outputBytes, &outputOpen,
                 &outputOver);
      } else {
        readInto(errors[0], &run.errorOutput, limits.errorBytes, &errorsOpen,
                 nullptr);
      }
    }
    if (outputOver) {
      stopped = HostProgramEnd::outputFull;
      break;
    }
    siginfo_t ended{};
    if (!exited &&
        waitid(P_PID, static_cast<id_t>(child), &ended,
               WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid == child) {
      // Whatever it left running would hold the pipes open; the group is
      // killed while its number is still the program's own.
      kill(-child, SIGKILL);
      while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
      }
      exited = true;
    }
    if (nowMs() >= nextCheck || exited) {
      nextCheck = nowMs() + kFolderCheckMs;
      if (!folderWithin(folder, limits.folderBytes)) {
        stopped = HostProgramEnd::folderFull;
        break;
      }
    }
  }
  if (!exited) {
    kill(-child, SIGKILL);
    while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
    }
  }
  close(output[0]);
  close(errors[0]);
  if (stopped != HostProgramEnd::exited) {
    run.end = stopped;
  } else if (WIFEXITED(waitStatus)) {
    run.end = HostProgramEnd::exited;
    run.status = WEXITSTATUS(waitStatus);
  } else if (WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == SIGXFSZ) {
    run.end = HostProgramEnd::folderFull;
  } else {
    run.end = HostProgramEnd::signalled;
    run.status = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
  }
  return run;
}

bool hostMayExecute(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

bool hostStartsPrograms() {
  return true;
}
