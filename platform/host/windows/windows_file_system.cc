// The Windows host half of the file system: calls to the host, nothing else.
// Paths go to the wide-character API, so that no code page alters a name.

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/codes/dos_codes.h"
#include "platform/host/host.h"
#include "platform/host/windows/windows_errors.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"

namespace {

constexpr size_t kCopyBlock = 1024 * 1024;
// How long a rename waits for others to let go of its target.
constexpr DWORD kRenameWaitMs = 2000;
constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring wideOf(const std::string& text) {
  if (text.empty()) {
    return std::wstring();
  }
  const int size =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                          static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) {
    return std::wstring();
  }
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                      static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string narrowOf(const wchar_t* text, size_t length) {
  if (length == 0) {
    return std::string();
  }
  const int size = WideCharToMultiByte(
      CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), narrow.data(),
                      size, nullptr, nullptr);
  return narrow;
}

// A host path with '/' between its components, as the DOS half keeps them.
std::string hostFormOf(std::string path) {
  for (char& c : path) {
    if (c == '\\') {
      c = '/';
    }
  }
  return path;
}

// The wide form of a host path for the API, in *wide. 0; kAccessDenied when
// a component is one of DOS's device names, which names nothing that can be
// opened or created; kFileNotFound when the path cannot be written in
// UTF-16.
int apiPathOf(const std::string& path, std::wstring* wide) {
  size_t at = hostRootSize(path);
  while (at < path.size()) {
    size_t end = path.find_first_of("/\\", at);
    if (end == std::string::npos) {
      end = path.size();
    }
    if (isDosDeviceName(std::string_view(path).substr(at, end - at))) {
      return kAccessDenied;
    }
    at = end + 1;
  }
  *wide = wideOf(path);
  if (wide->empty() && !path.empty()) {
    return kFileNotFound;
  }
  for (wchar_t& c : *wide) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  // A drive root alone must keep its backslash to name the root.
  return 0;
}

HANDLE openForStatus(const std::wstring& wide, bool followLinks,
                     DWORD access = FILE_READ_ATTRIBUTES) {
  return CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS |
                         (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                     nullptr);
}

int describeHandle(HANDLE handle, bool followLinks, HostStatus* status) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    return readErrorFromWindows(GetLastError());
  }
  status->device = info.dwVolumeSerialNumber;
  status->fileNumber =
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  status->modified = static_cast<int64_t>(
      (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  status->size = static_cast<int64_t>(
      (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  status->readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  status->kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                     ? HostKind::directory
                     : HostKind::regular;
  if (!followLinks &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // Links, junctions and mount points lead elsewhere; other reparse
    // points (files kept elsewhere by the host) are what they show.
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag,
                                     sizeof tag) &&
        (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
         tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
      status->kind = HostKind::link;
    }
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    status->kind = HostKind::other;
  }
  return 0;
}

// An open file: the host's handle and the position the DOS half sees. Every
// transfer names its offset, so that positioned reads and writes leave the
// position alone.
struct HostFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  int64_t position = 0;
  bool append = false;
};
std::vector<HostFile> openFiles;

HostFile* fileOf(int handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= openFiles.size() ||
      openFiles[static_cast<size_t>(handle)].handle == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  return &openFiles[static_cast<size_t>(handle)];
}

int handleNumberOf(HANDLE handle) {
  for (size_t i = 0; i < openFiles.size(); ++i) {
    if (openFiles[i].handle == INVALID_HANDLE_VALUE) {
      openFiles[i] = {handle, 0, false};
      return static_cast<int>(i);
    }
  }
  openFiles.push_back({handle, 0, false});
  return static_cast<int>(openFiles.size() - 1);
}

OVERLAPPED at(int64_t offset) {
  OVERLAPPED overlapped = {};
  overlapped.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
  overlapped.OffsetHigh =
      static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return overlapped;
}

// Reads at an offset until count bytes or the end; bytes, or -error.
long readAt(HANDLE handle, int64_t offset, void* buffer, size_t count,
            bool shortIsEnd) {
  size_t done = 0;
  while (done < count) {
    const DWORD asked = static_cast<DWORD>(
        std::min<size_t>(count - done, static_cast<size_t>(1) << 30));
    OVERLAPPED overlapped = at(offset + static_cast<int64_t>(done));
    DWORD got = 0;
    if (!ReadFile(handle, static_cast<char*>(buffer) + done, asked, &got,
                  &overlapped)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) {
        break;
      }
      return done > 0 ? static_cast<long>(done) : -readErrorFromWindows(error);
    }
    if (got == 0) {
      break;
    }
    done += got;
    if (shortIsEnd) {
      break;
    }
  }
  return static_cast<long>(done);
}

long writeAt(HANDLE handle, int64_t offset, const void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const DWORD asked = static_cast<DWORD>(
        std::min<size_t>(count - done, static_cast<size_t>(1) << 30));
    OVERLAPPED overlapped = at(offset + static_cast<int64_t>(done));
    DWORD put = 0;
    if (!WriteFile(handle, static_cast<const char*>(buffer) + done, asked, &put,
                   &overlapped)) {
      return done > 0 ? static_cast<long>(done)
                      : -dosErrorFromWindows(GetLastError());
    }
    if (put == 0) {
      break;
    }
    done += put;
  }
  return static_cast<long>(done);
}

int64_t sizeOf(HANDLE handle) {
  LARGE_INTEGER size;
  return GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
}

int writeError(int error) {
  return error == kGeneralFailure ? kWriteFault : error;
}

}  // namespace

bool hostLocalDate(int64_t modified, int* year, int* month, int* day) {
  FILETIME utc;
  utc.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(modified));
  utc.dwHighDateTime =
      static_cast<DWORD>(static_cast<uint64_t>(modified) >> 32);
  FILETIME local;
  SYSTEMTIME parts;
  if (!FileTimeToLocalFileTime(&utc, &local) ||
      !FileTimeToSystemTime(&local, &parts)) {
    return false;
  }
  *year = parts.wYear;
  *month = parts.wMonth;
  *day = parts.wDay;
  return true;
}

int hostStatus(const std::string& path, bool followLinks, HostStatus* status) {
  *status = HostStatus();
  std::wstring wide;
  if (const int error = apiPathOf(path, &wide); error != 0) {
    return error;
  }
  HANDLE handle = openForStatus(wide, followLinks);
  if (handle == INVALID_HANDLE_VALUE) {
    return readErrorFromWindows(GetLastError());
  }
  const int error = describeHandle(handle, followLinks, status);
  CloseHandle(handle);
  return error;
}

int hostListDirectory(const std::string& path,
                      std::vector<std::string>* names) {
  names->clear();
  std::wstring wide;
  if (const int error = apiPathOf(path, &wide); error != 0) {
    return error;
  }
  if (!wide.empty() && wide.back() != L'\\') {
    wide += L'\\';
  }
  wide += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : readErrorFromWindows(error);
  }
  DWORD error = 0;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") {
      names->push_back(narrowOf(name.data(), name.size()));
    }
  } while (FindNextFileW(search, &found));
  error = GetLastError();
  FindClose(search);
  // A search that stops half way is not the end of the directory.
  return error == ERROR_NO_MORE_FILES ? 0 : readErrorFromWindows(error);
}

int hostListEntries(const std::string& path, std::vector<std::string>* names,
                    std::vector<HostKind>* kinds) {
  // Kinds not told here are looked at entry by entry by the DOS half.
  const int error = hostListDirectory(path, names);
  kinds->assign(names->size(), HostKind::missing);
  return error;
}

int hostCanonicalPath(const std::string& path, std::string* canonical) {
  std::wstring wide;
  if (const int error = apiPathOf(path, &wide); error != 0) {
    return error;
  }
  HANDLE handle = openForStatus(wide, true, 0);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_CANT_RESOLVE_FILENAME ? kHostLinkLoop
                                                : readErrorFromWindows(error);
  }
  std::wstring final(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(handle, final.data(),
                                         static_cast<DWORD>(final.size()),
                                         FILE_NAME_NORMALIZED);
  if (size >= final.size()) {
    final.resize(size + 1);
    size = GetFinalPathNameByHandleW(handle, final.data(),
                                     static_cast<DWORD>(final.size()),
                                     FILE_NAME_NORMALIZED);
  }
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (size == 0 || size >= final.size()) {
    return readErrorFromWindows(error);
  }
  final.resize(size);
  // `\\?\C:\A` is C:/A; `\\?\UNC\server\share` is //server/share, which lies
  // on no drive.
  if (final.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    final = L"\\\\" + final.substr(8);
  } else if (final.compare(0, 4, L"\\\\?\\") == 0) {
    final = final.substr(4);
  }
  *canonical = hostFormOf(narrowOf(final.data(), final.size()));
  if (canonical->size() == 2 && dosPathParts(*canonical).drive != 0) {
    *canonical += '/';
  }
  return 0;
}

int hostReadLink(const std::string&, std::string*) {
  // A link whose target is missing cannot be told to stay inside.
  return kInvalidFunction;
}

bool hostIsAbsolute(const std::string& path) {
  return hostRootSize(path) > 0;
}

size_t hostRootSize(const std::string& path) {
  const DosPathParts parts = dosPathParts(path);
  if (parts.drive != 0 && parts.isRooted()) {
    return 3;
  }
  if (path.size() >= 2 && isDosSeparator(path[0]) && isDosSeparator(path[1])) {
    // //server/share/
    size_t at = 2;
    for (int part = 0; part < 2 && at <= path.size(); ++part) {
      while (at < path.size() && !isDosSeparator(path[at])) {
        ++at;
      }
      ++at;
    }
    return std::min(at, path.size());
  }
  return 0;
}

bool hostMayRead(const std::string& path) {
  std::wstring wide;
  if (apiPathOf(path, &wide) != 0) {
    return false;
  }
  HANDLE handle = openForStatus(wide, true, GENERIC_READ);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(handle);
  return true;
}

bool hostMayWrite(const std::string& path) {
  std::wstring wide;
  if (apiPathOf(path, &wide) != 0) {
    return false;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  // A directory's read-only attribute keeps no new entry out of it.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
         (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

bool hostWorkingDirectory(std::string* dir) {
  // The canonical form of each spelling met, found once.
  static std::map<std::wstring, std::string> canonicalOf;
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) {
    return false;
  }
  std::wstring wide(size, L'\0');
  const DWORD got = GetCurrentDirectoryW(size, wide.data());
  if (got == 0 || got >= size) {
    return false;
  }
  wide.resize(got);
  auto found = canonicalOf.find(wide);
  if (found != canonicalOf.end()) {
    *dir = found->second;
    return true;
  }
  const std::string plain = hostFormOf(narrowOf(wide.data(), wide.size()));
  if (hostCanonicalPath(plain, dir) != 0) {
    *dir = plain;
  }
  canonicalOf[wide] = *dir;
  return true;
}

std::string hostPathVariable(const std::string& name) {
  const std::wstring wideName = wideOf(name);
  wchar_t small[MAX_PATH];
  DWORD size = GetEnvironmentVariableW(wideName.c_str(), small, MAX_PATH);
  if (size > 0 && size < MAX_PATH) {
    return hostFormOf(narrowOf(small, size));
  }
  if (size >= MAX_PATH) {
    std::wstring large(size, L'\0');
    size = GetEnvironmentVariableW(wideName.c_str(), large.data(), size);
    if (size > 0 && size < large.size()) {
      return hostFormOf(narrowOf(large.data(), size));
    }
  }
  return std::string();
}

void hostPathVariables(const std::string& prefix, std::string (&values)[26]) {
  for (int i = 0; i < 26; ++i) {
    values[i] = hostPathVariable(prefix + static_cast<char>('A' + i));
  }
}

std::string hostOwnDrive(char letter) {
  if ((GetLogicalDrives() & (1u << (letter - 'A'))) != 0) {
    return std::string(1, letter) + ":/";
  }
  return std::string();
}

void hostOwnDrives(std::string (&roots)[26]) {
  // The host's drives are asked for once a pass: the answer costs a call to
  // the host's mount manager.
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    roots[i] = (drives & (1u << i)) != 0
                   ? std::string(1, static_cast<char>('A' + i)) + ":/"
                   : std::string();
  }
}

int hostMakeDirectory(const std::string& path) {
  std::wstring wide;
  if (const int error = apiPathOf(path, &wide); error != 0) {
    return error;
  }
  return CreateDirectoryW(wide.c_str(), nullptr)
             ? 0
             : dosErrorFromWindows(GetLastError());
}

int hostRemoveFile(const std::string& path) {
  std::wstring wide;
  if (const int error = apiPathOf(path, &wide); error != 0) {
    return error;
  }
  return DeleteFileW(wide.c_str()) ? 0 : dosErrorFromWindows(GetLastError());
}

int hostRename(const std::string& from, const std::string& to) {
  std::wstring wideFrom;
  std::wstring wideTo;
  if (const int error = apiPathOf(from, &wideFrom); error != 0) {
    return error;
  }
  if (const int error = apiPathOf(to, &wideTo); error != 0) {
    return error;
  }
  // Windows will not replace a file while any handle is open on it, however
  // short: another process that only looks at the target (its status, as
  // every path is looked at) makes the rename fail with a sharing or access
  // error. Such a look ends within moments, so the rename is tried again for
  // a while before the error stands.
  DWORD waited = 0;
  for (DWORD pause = 1;; pause = std::min<DWORD>(pause * 2, 50)) {
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                    MOVEFILE_REPLACE_EXISTING)) {
      return 0;
    }
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
        waited >= kRenameWaitMs) {
      return dosErrorFromWindows(error);
    }
    Sleep(pause);
    waited += pause;
  }
}

int hostOpen(const std::string& path, int flags, bool followLink,
             HostStatus* status) {
  const bool writing = (flags & kOpenWrite) != 0;
  std::wstring wide;
  if (const int error = apiPathOf(path, &wide); error != 0) {
    return -error;
  }
  DWORD access = 0;
  if ((flags & kOpenRead) != 0 || !writing) {
    access |= GENERIC_READ;
  }
  if (writing) {
    access |= GENERIC_WRITE;
  }
  const bool create = (flags & kOpenCreate) != 0;
  const bool truncate = (flags & kOpenTruncate) != 0;
  DWORD disposition = OPEN_EXISTING;
  if (create && (flags & kOpenExclusive) != 0) {
    // The host makes the test and the creation one step.
    disposition = CREATE_NEW;
  } else if (create && truncate) {
    disposition = CREATE_ALWAYS;
  } else if (create) {
    disposition = OPEN_ALWAYS;
  } else if (truncate) {
    disposition = TRUNCATE_EXISTING;
  }
  HANDLE handle = CreateFileW(
      wide.c_str(), access, kShareAll, nullptr, disposition,
      FILE_ATTRIBUTE_NORMAL | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
      nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return -(writing ? dosErrorFromWindows(error)
                     : readErrorFromWindows(error));
  }
  if (!followLink) {
    // A link put in the entry's place since it was looked at is not
    // followed.
    HostStatus status;
    if (describeHandle(handle, false, &status) == 0 &&
        status.kind == HostKind::link) {
      CloseHandle(handle);
      return -kPathNotFound;
    }
  }
  const int number = handleNumberOf(handle);
  openFiles[static_cast<size_t>(number)].append = (flags & kOpenAppend) != 0;
  if (status != nullptr && hostHandleStatus(number, status) != 0) {
    *status = HostStatus();
  }
  return number;
}

int hostHandleStatus(int handle, HostStatus* status) {
  HostFile* file = fileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  *status = HostStatus();
  return describeHandle(file->handle, true, status);
}

long hostRead(int handle, void* buffer, size_t count) {
  HostFile* file = fileOf(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  const long got = readAt(file->handle, file->position, buffer, count, false);
  if (got > 0) {
    file->position += got;
  }
  return got;
}

long hostWrite(int handle, const void* buffer, size_t count) {
  HostFile* file = fileOf(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->append) {
    const int64_t size = sizeOf(file->handle);
    if (size < 0) {
      return -dosErrorFromWindows(GetLastError());
    }
    file->position = size;
  }
  const long put = writeAt(file->handle, file->position, buffer, count);
  if (put > 0) {
    file->position += put;
  }
  return put;
}

long hostReadAt(int handle, int64_t offset, void* buffer, size_t count) {
  HostFile* file = fileOf(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  return readAt(file->handle, offset, buffer, count, true);
}

long hostWriteAt(int handle, int64_t offset, const void* buffer, size_t count) {
  HostFile* file = fileOf(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  return writeAt(file->handle, offset, buffer, count);
}

int64_t hostSeek(int handle, int64_t offset, SeekFrom from) {
  HostFile* file = fileOf(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  int64_t base = 0;
  if (from == SeekFrom::current) {
    base = file->position;
  } else if (from == SeekFrom::end) {
    base = sizeOf(file->handle);
    if (base < 0) {
      return -dosErrorFromWindows(GetLastError());
    }
  }
  if (base + offset < 0) {
    return -kInvalidFunction;
  }
  file->position = base + offset;
  return file->position;
}

int hostTryLock(int handle) {
  HostFile* file = fileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  OVERLAPPED at = {};
  if (!LockFileEx(file->handle,
                  LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                  &at)) {
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION ? kLockViolation
                                         : dosErrorFromWindows(error);
  }
  return 0;
}

int hostClose(int handle) {
  HostFile* file = fileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  const BOOL closed = CloseHandle(file->handle);
  const DWORD error = GetLastError();
  file->handle = INVALID_HANDLE_VALUE;
  return closed ? 0 : dosErrorFromWindows(error);
}

int hostCopyContents(int in, int out) {
  HostFile* source = fileOf(in);
  HostFile* target = fileOf(out);
  if (source == nullptr || target == nullptr) {
    return kInvalidHandle;
  }
  std::vector<char> block(kCopyBlock);
  for (;;) {
    const long got = readAt(source->handle, source->position, block.data(),
                            block.size(), false);
    if (got < 0) {
      return static_cast<int>(-got);
    }
    if (got == 0) {
      return 0;
    }
    source->position += got;
    const long put = writeAt(target->handle, target->position, block.data(),
                             static_cast<size_t>(got));
    if (put < 0) {
      return writeError(static_cast<int>(-put));
    }
    target->position += put;
    if (put < got) {
      return kDiskFull;
    }
  }
}

int hostCopyDates(int in, int out, const HostStatus*) {
  HostFile* source = fileOf(in);
  HostFile* target = fileOf(out);
  if (source == nullptr || target == nullptr) {
    return kInvalidHandle;
  }
  FILETIME created;
  FILETIME accessed;
  FILETIME written;
  if (!GetFileTime(source->handle, &created, &accessed, &written)) {
    return kReadFault;
  }
  return SetFileTime(target->handle, nullptr, &accessed, &written)
             ? 0
             : writeError(dosErrorFromWindows(GetLastError()));
}

int hostSetModified(int out, int64_t seconds) {
  HostFile* target = fileOf(out);
  if (target == nullptr) {
    return kInvalidHandle;
  }
  // FILETIME counts 100-nanosecond steps from 1601-01-01; the local clock's
  // fields become the system's time in the machine's zone.
  const uint64_t ticks =
      (static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull;
  FILETIME wall;
  wall.dwLowDateTime = static_cast<DWORD>(ticks);
  wall.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  SYSTEMTIME local;
  SYSTEMTIME system;
  FILETIME written;
  if (!FileTimeToSystemTime(&wall, &local) ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &local, &system) ||
      !SystemTimeToFileTime(&system, &written)) {
    return kGeneralFailure;
  }
  return SetFileTime(target->handle, nullptr, &written, &written)
             ? 0
             : writeError(dosErrorFromWindows(GetLastError()));
}

bool hostSetEnvironment(const std::string& name, const char* value) {
  // An empty value removes the variable.
  return _putenv_s(name.c_str(), value != nullptr ? value : "") == 0;
}

int hostReadStandardInput(std::string& bytes, size_t most) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) {
    return 0;
  }
  char buffer[65536];
  while (bytes.size() <= most) {
    DWORD got = 0;
    if (!ReadFile(input, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF
                 ? 0
                 : dosErrorFromWindows(error);
    }
    if (got == 0) {
      return 0;
    }
    bytes.append(buffer, got);
  }
  return 0;
}

void (*hostLibraryFunction(const char* library, const char* function))() {
  HMODULE loaded = LoadLibraryA(library);
  if (loaded == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<void (*)()>(GetProcAddress(loaded, function));
}
