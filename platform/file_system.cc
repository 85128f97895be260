#include "platform/file_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_error.h"
#include "platform/drives/directory_cache.h"
#include "platform/drives/dos_path.h"
#include "platform/drives/drive_settings.h"
#include "platform/drives/media.h"
#include "platform/host/host.h"
#include "platform/names/case_blind_names.h"
#include "platform/names/dos_names.h"

namespace {

// A directory's names asked of the file system one whole path at a time.
class PathFiles : public DirectoryFiles {
 public:
  PathFiles(FileSystem& files, const char* directory)
      : files_(files), directory_(directory) {}

  bool isReadable(const char* name) override {
    return files_.isReadable((directory_ + name).c_str());
  }

 private:
  FileSystem& files_;
  std::string directory_;
};

bool isDosSeparator(char c) {
  return c == '\\' || c == '/';
}

// A DOS directory resolved once, its entries taken from the platform's
// cache of the host directory: a name is then found with no call to the
// host but the one that asks whether it may be read. An entry whose kind
// the directory read did not tell, and a symbolic link (which must be
// followed to learn whether it stays inside the drives), is asked about
// along its whole path, as before.
class CachedDirectoryFiles : public DirectoryFiles {
 public:
  CachedDirectoryFiles(FileSystem& files, const char* directory)
      : whole_(files, directory) {
    const HostPath resolved = resolveDosPath(directory);
    if (resolved.error != 0 || !resolved.isDirectory) {
      return;
    }
    reached_ = true;
    const std::vector<std::string>* names;
    const std::vector<HostKind>* kinds;
    // A directory that may be searched but not read still gives its files
    // by their names: those are asked about one path at a time.
    listed_ = directoryEntries(resolved.host, &names, &kinds) == 0;
    if (!listed_) {
      return;
    }
    hostDir_ = resolved.host;
    names_ = *names;
    kinds_ = *kinds;
    // The first match that ignores case is the one a path would find.
    byUpperName_.assign(names_);
  }

  bool isReadable(const char* name) override {
    if (name[0] == '\0' || std::strpbrk(name, "\\/") != nullptr ||
        std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
      return whole_.isReadable(name);
    }
    if (!reached_) {
      return false;
    }
    if (!listed_) {
      return whole_.isReadable(name);
    }
    std::string dosName;
    if (!dosNameOf(name, &dosName)) {
      return false;
    }
    size_t index;
    if (!find(dosName, &index)) {
      return false;
    }
    if (kinds_[index] == HostKind::link || kinds_[index] == HostKind::missing) {
      return whole_.isReadable(name);
    }
    const std::string& hostName = names_[index];
    return media().mayRead(hostDir_.back() == '/' ? hostDir_ + hostName
                                                  : hostDir_ + "/" + hostName);
  }

 private:
  // The entry that stands for a DOS name: the exact name, else the first in
  // byte order that equals it but for ASCII case.
  bool find(const std::string& dosName, size_t* index) const {
    const auto exact = std::lower_bound(names_.begin(), names_.end(), dosName);
    if (exact != names_.end() && *exact == dosName) {
      *index = static_cast<size_t>(exact - names_.begin());
      return true;
    }
    const std::string* name = byUpperName_.find(dosName);
    if (name == nullptr) {
      return false;
    }
    *index = static_cast<size_t>(
        std::lower_bound(names_.begin(), names_.end(), *name) - names_.begin());
    return true;
  }

  PathFiles whole_;
  bool reached_ = false;
  bool listed_ = false;
  std::string hostDir_;
  std::vector<std::string> names_;  // in byte order
  std::vector<HostKind> kinds_;
  CaseBlindNames byUpperName_;
};

// The disk as DOS offers it, over the host's files: every path is resolved
// as DOS would take it, and DOS's rules (read-only files, directories that
// are no files, names taken) are kept before the host is asked.
class DosFileSystem : public FileSystem {
 public:
  bool exists(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    return resolved.error == 0 && resolved.exists;
  }

  bool isReadable(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    return resolved.error == 0 && resolved.exists &&
           media().mayRead(resolved.host);
  }

  std::unique_ptr<DirectoryFiles> filesIn(const char* directory) override {
    const size_t size = std::strlen(directory);
    if (size == 0 || !isDosSeparator(directory[size - 1])) {
      return FileSystem::filesIn(directory);
    }
    return std::make_unique<CachedDirectoryFiles>(*this, directory);
  }

  bool isReadWrite(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    HostStatus info;
    return resolved.error == 0 && resolved.exists &&
           media().mayRead(resolved.host) &&
           media().status(resolved.host, true, &info) == 0 && !info.readOnly;
  }

  bool isDirectory(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    return resolved.error == 0 && resolved.isDirectory;
  }

  bool isRegularFile(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    return resolved.error == 0 && resolved.isRegular;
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
    const int result = media().makeDirectory(resolved.host);
    afterDirectoryChange(change, hostNameOf(resolved.host));
    return result;
  }

  int removeFile(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    if (resolved.error != 0) {
      return resolved.error;
    }
    HostStatus info;
    if (!resolved.exists || media().status(resolved.host, false, &info) != 0) {
      return kFileNotFound;
    }
    if (info.kind == HostKind::directory ||
        (info.kind == HostKind::regular && info.readOnly)) {
      return kAccessDenied;
    }
    const DirectoryChange change = beforeDirectoryChange(resolved.parent);
    const int result = media().removeFile(resolved.host);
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
    HostStatus info;
    if (target.exists && media().status(target.host, true, &info) == 0 &&
        (info.kind == HostKind::directory || info.readOnly)) {
      return kAccessDenied;
    }
    const DirectoryChange sourceChange = beforeDirectoryChange(source.parent);
    const DirectoryChange targetChange = beforeDirectoryChange(target.parent);
    const int result = media().rename(source.host, target.host);
    afterDirectoryChange(sourceChange, hostNameOf(source.host));
    afterDirectoryChange(targetChange, hostNameOf(target.host));
    return result;
  }

  int open(const char* path, int flags) override {
    HostPath resolved = resolveDosPath(path);
    if (resolved.error != 0) {
      return -resolved.error;
    }
    const bool writing = (flags & kOpenWrite) != 0;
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
      HostStatus info;
      if (const int error = media().status(resolved.host, true, &info);
          error != 0) {
        return -error;
      }
      // Only a file is written: a FIFO, a device or a socket in a file's
      // place would take the bytes somewhere else, or wait for a reader.
      if (info.kind != HostKind::regular || info.readOnly) {
        return -kAccessDenied;
      }
    }
    DirectoryChange change;
    if (!resolved.exists) {
      change = beforeDirectoryChange(resolved.parent);
    }
    // A link that was checked is followed; one put in the entry's place
    // since is not.
    const int handle = media().open(resolved.host, flags, resolved.isLink);
    if (!resolved.exists) {
      afterDirectoryChange(change, hostNameOf(resolved.host));
    }
    if (handle < 0 || writing) {
      return handle;
    }
    HostStatus info;
    if (const int error = media().handleStatus(handle, &info); error != 0) {
      media().close(handle);
      return -error;
    }
    // The host opened it without waiting; what is no file (a FIFO whose
    // writer may never come, a device without end) is refused here.
    if (info.kind != HostKind::regular) {
      media().close(handle);
      return -kAccessDenied;
    }
    return handle;
  }

  long read(int handle, void* buffer, size_t count) override {
    return media().read(handle, buffer, count);
  }

  long write(int handle, const void* buffer, size_t count) override {
    return media().write(handle, buffer, count);
  }

  long readAt(int handle, int64_t offset, void* buffer, size_t count) override {
    return media().readAt(handle, offset, buffer, count);
  }

  long writeAt(int handle, int64_t offset, const void* buffer,
               size_t count) override {
    return media().writeAt(handle, offset, buffer, count);
  }

  int64_t seek(int handle, int64_t offset, SeekFrom from) override {
    return media().seek(handle, offset, from);
  }

  int close(int handle) override { return media().close(handle); }
};

DosFileSystem dosFileSystem;
FileSystem* fileSystemInForce = &dosFileSystem;
// A plain buffer, so that messages written while the process ends still
// find the name.
char currentProgramName[64] = "tarvelo";

}  // namespace

std::unique_ptr<DirectoryFiles> FileSystem::filesIn(const char* directory) {
  return std::make_unique<PathFiles>(*this, directory);
}

bool FileSystem::isRegularFile(const char* path) {
  return exists(path) && !isDirectory(path);
}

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

std::string dosboxConfigurationInForce() {
  return dosboxConfigInForce();
}
