#include "kit/kit_files.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "kit/kit_warnings.h"
#include "lists/conference_files.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/host_paths.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

constexpr unsigned kTempNumbers = 10000;

}  // namespace

bool takeFileArgument(const char* argument, FileArgument& file, FileRole role) {
  file = FileArgument();
  file.shown = argument;
  file.path = argument;
  std::string hostPath = argument;
  if (!isSpelledAsHostPath(argument)) {
    // On the machine's own drive (Windows's C:), a file whose name DOS
    // would cut keeps the name typed, as the machine knows it.
    const DosPathParts typed = dosPathParts(argument);
    const bool ownLongName = typed.drive != 0 && typed.isRooted() &&
                             !typed.name.empty() && !isDosName(typed.name) &&
                             isHostOwnDrive(typed.drive);
    if (!ownLongName) {
      file.exists = fileSystem().exists(argument);
      file.isDirectory = file.exists && fileSystem().isDirectory(argument);
      return true;
    }
    for (char& c : hostPath) {
      if (c == '\\') {
        c = '/';
      }
    }
  }
  file.isHost = true;
  bool hostIsDirectory = false;
  file.exists = hostEntryExists(hostPath.c_str(), &hostIsDirectory);
  file.isDirectory = file.exists && hostIsDirectory;
  std::string directory = hostPath;
  std::string name;
  if (!file.isDirectory) {
    const size_t slash = directory.rfind('/');
    name = slash == std::string::npos ? directory : directory.substr(slash + 1);
    directory = slash == std::string::npos ? "." : directory.substr(0, slash);
    // A root (`/X`, or Windows's `C:/X`) keeps its separator.
    if (directory.empty() ||
        (directory.size() == 2 && dosPathParts(directory).drive != 0)) {
      directory += "/";
    }
  }
  if (name == "." || name == "..") {
    directory = hostPath;
    name.clear();
  }
  std::string root;
  const int error = driveForHostDirectory(directory.c_str(), root, name,
                                          role == FileRole::output);
  if (error == kPathNotFound) {
    consoleError("%s: no such directory %s (taken as a host path)",
                 printableText(argument).c_str(),
                 printableText(directory).c_str());
    return false;
  }
  if (error != 0) {
    consoleError("%s: no drive letter is left to reach it by (DOS error %d)",
                 printableText(argument).c_str(), error);
    return false;
  }
  // The drive keeps the name as typed: found as it stands, or (an input) by
  // a name that differs from it only in case, and created under it.
  file.path = root + name;
  file.exists = fileSystem().exists(file.path.c_str());
  file.isDirectory = file.exists && fileSystem().isDirectory(file.path.c_str());
  return true;
}

bool warnOfHostName(const FileArgument& file, const char* what) {
  if (!file.isHost || isDosName(dosPathParts(file.shown).name) ||
      quietWarnings()) {
    return false;
  }
  consoleError(
      "warning: %s: not a DOS 8.3 name, and the BBS opens %s by its DOS "
      "name; written as named, rename it before the BBS reads it",
      printableText(file.shown).c_str(), what);
  return true;
}

const char* takenAs(const FileArgument& file) {
  return file.isHost ? " (taken as a host path)"
                     : " (taken as a DOS path; a host path has no drive "
                       "letter and no backslash)";
}

bool isDosPrefix(const std::string& prefix) {
  return dosPathParts(prefix).drive != 0 && prefix.size() >= 3 &&
         prefix[2] == '\\';
}

std::string besidePath(const std::string& path, const char* name) {
  return std::string(dosPathParts(path).folder) + name;
}

int createTempBeside(const char* beside, const std::string& bytes,
                     std::string& temp) {
  for (unsigned number = 0; number < kTempNumbers; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "IDXB%04u.$$$", number);
    temp = besidePath(beside, name);
    const int handle = fileSystem().open(
        temp.c_str(), kOpenWrite | kOpenCreate | kOpenExclusive);
    if (handle == -kFileExists) {
      continue;
    }
    if (handle < 0) {
      return -handle;
    }
    const long written =
        bytes.empty()
            ? 0
            : fileSystem().writeAt(handle, 0, bytes.data(), bytes.size());
    const int closed = fileSystem().close(handle);
    const int error = written < 0 ? static_cast<int>(-written)
                      : written != static_cast<long>(bytes.size()) ? kDiskFull
                                                                   : closed;
    if (error != 0) {
      // Nothing of it is worth keeping; a delete that fails is said too.
      removeTemp(temp);
      return error;
    }
    return 0;
  }
  return kFileExists;
}

bool removeTemp(const std::string& temp) {
  const int error = fileSystem().removeFile(temp.c_str());
  if (error != 0) {
    consoleError(
        "%s: the temporary file cannot be deleted (DOS error %d); delete it "
        "by hand",
        printableText(temp).c_str(), error);
    return false;
  }
  return true;
}

int replaceWithTemp(const std::string& temp, const char* out, const char* what,
                    const char* shown) {
  const int error = fileSystem().renameFile(temp.c_str(), out);
  if (error != 0) {
    consoleError("%s: the new %s cannot take this name (DOS error %d)",
                 printableText(shown != nullptr ? shown : out).c_str(), what,
                 error);
    removeTemp(temp);
    return 2;
  }
  return 0;
}

bool isKitTempName(const std::string& dosName) {
  return dosName.size() == 12 && dosName.compare(0, 4, "IDXB") == 0 &&
         dosName.compare(8, 4, ".$$$") == 0;
}

bool openListForReading(const FileArgument& list) {
  closeList();
  const char* shown = list.shown.c_str();
  if (!fileSystem().exists(list.path.c_str())) {
    consoleError("%s: no such directory list%s", printableText(shown).c_str(),
                 takenAs(list));
    return false;
  }
  // The record store opens a list only with write access, which a CD never
  // gives; the toolkit's readers open it for reading and read its records
  // through the store as usual.
  listStream = openStream(list.path.c_str(), "rb");
  const int64_t size = listStream ? listStream->size() : -1;
  if (size < 0) {
    closeList();
    consoleError("%s: the directory list cannot be read",
                 printableText(shown).c_str());
    return false;
  }
  const int64_t records = size / static_cast<int64_t>(kRecordSize);
  // Records are numbered in 16 bits; a longer list would be walked only up
  // to where its count wraps.
  if (records > 65535) {
    consoleError("%s: holds %lld records; at most 65535 can be read",
                 printableText(shown).c_str(), static_cast<long long>(records));
    closeList();
    return false;
  }
  wholeRecordCount = static_cast<uint32_t>(records);
  recordCount = static_cast<uint16_t>(records);
  listedBytesTotal = 0;
  // No record is current yet: readNextRecord reads record 1 first.
  currentRecordNumber = 0;
  return true;
}

bool isSameFile(const FileArgument& output, const FileArgument& input) {
  FinalEntry written;
  FinalEntry read;
  return output.exists && input.exists && !output.isDirectory &&
         finalEntryOf(output.path.c_str(), written) &&
         finalEntryOf(input.path.c_str(), read) &&
         written.device == read.device && written.fileNumber == read.fileNumber;
}

bool takeListArgument(const char* argument, FileArgument& list) {
  if (argument == nullptr) {
    return takeFileArgument("DIR.LST", list);
  }
  if (!takeFileArgument(argument, list)) {
    return false;
  }
  if (list.isDirectory) {
    list.path += dosPathParts(list.path).name.empty() ? "DIR.LST" : "\\DIR.LST";
    list.shown += list.shown.back() == '/' || list.shown.back() == '\\'
                      ? "DIR.LST"
                      : (list.isHost ? "/DIR.LST" : "\\DIR.LST");
    list.exists = fileSystem().exists(list.path.c_str());
    list.isDirectory = false;
  }
  return true;
}

long long dosFileSize(const char* path) {
  std::unique_ptr<Stream> file = openStream(path, "rb");
  if (!file) {
    return -1;
  }
  const long long size = file->size();
  file->close();
  return size;
}
