#include "platform/file_system.h"

#include <cstdio>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/host.h"
#include "platform/media.h"

namespace {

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
           mediaMayRead(resolved.host);
  }

  bool isReadWrite(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    HostStatus info;
    return resolved.error == 0 && resolved.exists &&
           mediaMayRead(resolved.host) &&
           mediaStatus(resolved.host, true, &info) == 0 && !info.readOnly;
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
    const int result = mediaMakeDirectory(resolved.host);
    afterDirectoryChange(change, hostNameOf(resolved.host));
    return result;
  }

  int removeFile(const char* path) override {
    HostPath resolved = resolveDosPath(path);
    if (resolved.error != 0) {
      return resolved.error;
    }
    HostStatus info;
    if (!resolved.exists || mediaStatus(resolved.host, false, &info) != 0) {
      return kFileNotFound;
    }
    if (info.kind == HostKind::directory ||
        (info.kind == HostKind::regular && info.readOnly)) {
      return kAccessDenied;
    }
    const DirectoryChange change = beforeDirectoryChange(resolved.parent);
    const int result = mediaRemoveFile(resolved.host);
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
    if (target.exists && mediaStatus(target.host, true, &info) == 0 &&
        (info.kind == HostKind::directory || info.readOnly)) {
      return kAccessDenied;
    }
    const DirectoryChange sourceChange = beforeDirectoryChange(source.parent);
    const DirectoryChange targetChange = beforeDirectoryChange(target.parent);
    const int result = mediaRename(source.host, target.host);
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
      if (const int error = mediaStatus(resolved.host, true, &info);
          error != 0) {
        return -error;
      }
      if (info.kind == HostKind::directory || info.readOnly) {
        return -kAccessDenied;
      }
    }
    DirectoryChange change;
    if (!resolved.exists) {
      change = beforeDirectoryChange(resolved.parent);
    }
    // A link that was checked is followed; one put in the entry's place
    // since is not.
    const int handle = mediaOpen(resolved.host, flags, resolved.isLink);
    if (!resolved.exists) {
      afterDirectoryChange(change, hostNameOf(resolved.host));
    }
    if (handle < 0 || writing) {
      return handle;
    }
    HostStatus info;
    if (const int error = mediaHandleStatus(handle, &info); error != 0) {
      mediaClose(handle);
      return -error;
    }
    if (info.kind == HostKind::directory) {
      mediaClose(handle);
      return -kAccessDenied;
    }
    return handle;
  }

  long read(int handle, void* buffer, size_t count) override {
    return mediaRead(handle, buffer, count);
  }

  long write(int handle, const void* buffer, size_t count) override {
    return mediaWrite(handle, buffer, count);
  }

  long readAt(int handle, int64_t offset, void* buffer, size_t count) override {
    return mediaReadAt(handle, offset, buffer, count);
  }

  long writeAt(int handle, int64_t offset, const void* buffer,
               size_t count) override {
    return mediaWriteAt(handle, offset, buffer, count);
  }

  int64_t seek(int handle, int64_t offset, SeekFrom from) override {
    return mediaSeek(handle, offset, from);
  }

  int close(int handle) override { return mediaClose(handle); }
};

DosFileSystem dosFileSystem;
FileSystem* fileSystemInForce = &dosFileSystem;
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
