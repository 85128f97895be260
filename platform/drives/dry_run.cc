#include "platform/drives/dry_run.h"

#include <algorithm>
#include <cstring>

#include "platform/codes/dos_codes.h"

namespace {

// The device of the entries held in memory: no host gives it out.
constexpr uint64_t kDryRunDevice = 0x4452592d52554eULL;
constexpr size_t kCopyBlock = 1 << 20;

std::string parentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  const size_t root = hostRootSize(path);
  return slash < root ? path.substr(0, root) : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One spelling per entry: a trailing slash, which only a directory takes,
// is dropped.
std::string keyOf(const std::string& path) {
  std::string key = path;
  while (key.size() > std::max<size_t>(1, hostRootSize(key)) &&
         key.back() == '/') {
    key.pop_back();
  }
  return key;
}

bool isWriting(int flags) {
  return (flags & (kOpenWrite | kOpenCreate | kOpenTruncate | kOpenAppend)) !=
         0;
}

}  // namespace

const std::string* DryRun::bytesOf(const std::string& hostPath) {
  Entry* entry = entryAt(hostPath);
  std::string* bytes;
  if (entry == nullptr || entry->isDirectory || bytesIn(*entry, &bytes) != 0) {
    return nullptr;
  }
  return bytes;
}

void DryRun::holdEmpty(const std::string& hostPath) {
  const std::string key = keyOf(hostPath);
  Entry& entry = entries_[key];
  entry = Entry();
  entry.number = nextNumber_++;
  entry.modified = static_cast<int64_t>(entry.number);
  removed_.erase(key);
  noteChangeIn(parentOf(key));
}

DryRun::Entry* DryRun::entryAt(const std::string& path) {
  const auto found = entries_.find(keyOf(path));
  return found == entries_.end() ? nullptr : &found->second;
}

bool DryRun::isRemoved(const std::string& path) const {
  return removed_.count(keyOf(path)) != 0;
}

// A path whose directory exists only in memory is not there, and the host,
// which has no such directory, is not asked: kFileNotFound, or
// kPathNotFound below a file. 0 for a path the host must answer for.
int DryRun::absentInMemory(const std::string& path) {
  const Entry* parent = entryAt(parentOf(keyOf(path)));
  if (parent == nullptr) {
    return 0;
  }
  return parent->isDirectory ? kFileNotFound : kPathNotFound;
}

// 0 when a new entry may be made in the path's parent; else the error the
// host would give: no directory there, or one that takes no new entries (an
// image's, or one the process may not write).
int DryRun::parentTakesEntries(const std::string& path) {
  const std::string parent = parentOf(keyOf(path));
  HostStatus info;
  if (status(parent, true, &info) != 0 || info.kind != HostKind::directory) {
    return kPathNotFound;
  }
  if (entryAt(parent) != nullptr) {
    return 0;
  }
  return lower_.mayWrite(parent) ? 0 : kAccessDenied;
}

DryRun::Entry& DryRun::put(const std::string& path, bool isDirectory,
                           DryRunChangeKind change) {
  const std::string key = keyOf(path);
  Entry& entry = entries_[key];
  entry = Entry();
  entry.isDirectory = isDirectory;
  entry.number = nextNumber_++;
  entry.modified = static_cast<int64_t>(entry.number);
  if (change != DryRunChangeKind::wroteFile) {
    removed_.erase(key);
    noteChangeIn(parentOf(key));
  }
  changes_.push_back({change, key, ""});
  return entry;
}

void DryRun::noteChangeIn(const std::string& directory) {
  ++changesIn_[keyOf(directory)];
}

void DryRun::namesIn(const std::string& directory,
                     std::vector<std::string>* names,
                     std::vector<HostKind>* kinds) const {
  const std::string prefix = directory == "/" ? "/" : keyOf(directory) + "/";
  for (auto at = entries_.lower_bound(prefix);
       at != entries_.end() && at->first.compare(0, prefix.size(), prefix) == 0;
       ++at) {
    const std::string name = at->first.substr(prefix.size());
    if (name.find('/') != std::string::npos) {
      continue;
    }
    const HostKind kind =
        at->second.isDirectory ? HostKind::directory : HostKind::regular;
    const auto known = std::find(names->begin(), names->end(), name);
    if (known == names->end()) {
      names->push_back(name);
      kinds->push_back(kind);
    } else {
      (*kinds)[static_cast<size_t>(known - names->begin())] = kind;
    }
  }
}

DryRun::OpenEntry* DryRun::openEntry(int handle) {
  const auto found = open_.find(handle);
  return found == open_.end() ? nullptr : &found->second;
}

// The bytes of a real file, read whole before the dry run writes into it.
int DryRun::loadReal(const std::string& path, std::string* bytes) {
  const int handle = lower_.open(path, kOpenRead, true);
  if (handle < 0) {
    return -handle;
  }
  char block[16384];
  for (;;) {
    const long got = lower_.read(handle, block, sizeof block);
    if (got < 0) {
      lower_.close(handle);
      return static_cast<int>(-got);
    }
    if (got == 0) {
      break;
    }
    bytes->append(block, static_cast<size_t>(got));
  }
  lower_.close(handle);
  return 0;
}

// The bytes an entry holds, those of the real file it copied read in at
// the first call. 0, or the error of that read.
int DryRun::bytesIn(Entry& entry, std::string** bytes) {
  if (!entry.copyOf.empty()) {
    std::string copied;
    if (const int error = loadReal(entry.copyOf, &copied); error != 0) {
      return error;
    }
    entry.bytes = std::move(copied);
    entry.copyOf.clear();
  }
  *bytes = &entry.bytes;
  return 0;
}

int DryRun::status(const std::string& path, bool followLinks,
                   HostStatus* status) {
  *status = HostStatus();
  if (const Entry* entry = entryAt(path)) {
    status->kind = entry->isDirectory ? HostKind::directory : HostKind::regular;
    status->device = kDryRunDevice;
    status->fileNumber = entry->number;
    status->modified = entry->modified;
    if (entry->isDirectory) {
      const auto changed = changesIn_.find(keyOf(path));
      if (changed != changesIn_.end()) {
        status->modified += changed->second;
      }
    }
    return 0;
  }
  if (isRemoved(path)) {
    return kFileNotFound;
  }
  if (const int absent = absentInMemory(path); absent != 0) {
    return absent;
  }
  const int error = lower_.status(path, followLinks, status);
  if (error == 0 && status->kind == HostKind::directory) {
    const auto changed = changesIn_.find(keyOf(path));
    if (changed != changesIn_.end()) {
      status->modified += changed->second;
    }
  }
  return error;
}

int DryRun::listEntries(const std::string& path,
                        std::vector<std::string>* names,
                        std::vector<HostKind>* kinds) {
  names->clear();
  kinds->clear();
  if (const Entry* entry = entryAt(path)) {
    if (!entry->isDirectory) {
      return kPathNotFound;
    }
  } else if (isRemoved(path) || absentInMemory(path) != 0) {
    return kPathNotFound;
  } else {
    if (const int error = lower_.listEntries(path, names, kinds); error != 0) {
      return error;
    }
  }
  const std::string prefix = keyOf(path) == "/" ? "/" : keyOf(path) + "/";
  for (size_t i = names->size(); i-- > 0;) {
    if (removed_.count(prefix + (*names)[i]) != 0) {
      names->erase(names->begin() + static_cast<long>(i));
      kinds->erase(kinds->begin() + static_cast<long>(i));
    }
  }
  namesIn(path, names, kinds);
  return 0;
}

int DryRun::canonicalPath(const std::string& path, std::string* canonical) {
  if (entryAt(path) != nullptr) {
    std::string parent;
    if (const int error = canonicalPath(parentOf(keyOf(path)), &parent);
        error != 0) {
      return error;
    }
    *canonical =
        (parent.back() == '/' ? parent : parent + "/") + nameOf(keyOf(path));
    return 0;
  }
  if (isRemoved(path)) {
    return kFileNotFound;
  }
  if (const int absent = absentInMemory(path); absent != 0) {
    return absent;
  }
  return lower_.canonicalPath(path, canonical);
}

int DryRun::readLink(const std::string& path, std::string* target) {
  if (entryAt(path) != nullptr) {
    return kAccessDenied;  // nothing made in memory is a link
  }
  if (isRemoved(path)) {
    return kFileNotFound;
  }
  if (const int absent = absentInMemory(path); absent != 0) {
    return absent;
  }
  return lower_.readLink(path, target);
}

// As the media beneath answer: the dry run writes nowhere.
bool DryRun::mayWrite(const std::string& path) {
  return lower_.mayWrite(path);
}

bool DryRun::mayRead(const std::string& path) {
  if (entryAt(path) != nullptr) {
    return true;
  }
  if (isRemoved(path) || absentInMemory(path) != 0) {
    return false;
  }
  return lower_.mayRead(path);
}

int DryRun::makeDirectory(const std::string& path) {
  HostStatus there;
  if (status(path, false, &there) == 0) {
    return kFileExists;
  }
  if (const int error = parentTakesEntries(path); error != 0) {
    return error;
  }
  put(path, true, DryRunChangeKind::madeDirectory);
  return 0;
}

int DryRun::removeFile(const std::string& path) {
  HostStatus there;
  if (const int error = status(path, false, &there); error != 0) {
    return error;
  }
  if (there.kind == HostKind::directory) {
    return kAccessDenied;
  }
  if (const int error = parentTakesEntries(path); error != 0) {
    return error;
  }
  const std::string key = keyOf(path);
  entries_.erase(key);
  removed_.insert(key);
  noteChangeIn(parentOf(key));
  changes_.push_back({DryRunChangeKind::removed, key, ""});
  return 0;
}

int DryRun::rename(const std::string& from, const std::string& to) {
  HostStatus source;
  if (const int error = status(from, false, &source); error != 0) {
    return error;
  }
  if (source.kind != HostKind::regular) {
    return kAccessDenied;  // only files are renamed
  }
  if (const int error = parentTakesEntries(to); error != 0) {
    return error;
  }
  if (const int error = parentTakesEntries(from); error != 0) {
    return error;
  }
  std::string bytes;
  std::string copyOf;
  if (const Entry* entry = entryAt(from)) {
    bytes = entry->bytes;
    copyOf = entry->copyOf;
  } else if (const int error = loadReal(from, &bytes); error != 0) {
    return error;
  }
  const int64_t modified = source.modified;
  Entry& moved = put(to, false, DryRunChangeKind::renamed);
  moved.bytes = std::move(bytes);
  moved.copyOf = std::move(copyOf);
  moved.modified = modified;
  changes_.back().hostPath = keyOf(from);
  changes_.back().to = keyOf(to);
  const std::string key = keyOf(from);
  entries_.erase(key);
  removed_.insert(key);
  noteChangeIn(parentOf(key));
  return 0;
}

int DryRun::open(const std::string& path, int flags, bool followLink,
                 HostStatus* status) {
  const int handle = openOnMemory(path, flags, followLink);
  if (status != nullptr && handle >= 0 && handleStatus(handle, status) != 0) {
    *status = HostStatus();
  }
  return handle;
}

int DryRun::openOnMemory(const std::string& path, int flags, bool followLink) {
  const bool writing = isWriting(flags);
  Entry* entry = entryAt(path);
  if (!writing && entry == nullptr) {
    if (isRemoved(path)) {
      return -kFileNotFound;
    }
    if (const int absent = absentInMemory(path); absent != 0) {
      return -absent;
    }
    const int lower = lower_.open(path, flags, followLink);
    if (lower < 0) {
      return lower;
    }
    const int handle = nextHandle_++;
    open_[handle] = {keyOf(path), lower, 0, false, false};
    return handle;
  }
  if (entry == nullptr) {
    HostStatus real;
    const int error = status(path, true, &real);
    const bool absent = error == kFileNotFound || error == kPathNotFound;
    if (error != 0 && !absent) {
      return -error;
    }
    if (error != 0) {
      if ((flags & kOpenCreate) == 0) {
        return -kFileNotFound;
      }
      if (const int refused = parentTakesEntries(path); refused != 0) {
        return -refused;
      }
      entry = &put(path, false, DryRunChangeKind::createdFile);
    } else {
      if (real.kind == HostKind::directory || real.readOnly ||
          !lower_.mayWrite(path)) {
        return -kAccessDenied;
      }
      if ((flags & kOpenCreate) != 0 && (flags & kOpenExclusive) != 0) {
        return -kFileExists;
      }
      // Written in memory from what the disk holds: copy on write.
      std::string bytes;
      if ((flags & kOpenTruncate) == 0) {
        if (const int failed = loadReal(path, &bytes); failed != 0) {
          return -failed;
        }
      }
      entry = &put(path, false, DryRunChangeKind::wroteFile);
      entry->bytes = std::move(bytes);
      entry->modified = real.modified;
    }
  } else if (entry->isDirectory) {
    return -kAccessDenied;
  } else if (writing) {
    if ((flags & kOpenCreate) != 0 && (flags & kOpenExclusive) != 0) {
      return -kFileExists;
    }
    if ((flags & kOpenTruncate) != 0) {
      entry->bytes.clear();
      entry->copyOf.clear();
    }
  }
  const int handle = nextHandle_++;
  open_[handle] = {keyOf(path), -1, 0, writing, (flags & kOpenAppend) != 0};
  return handle;
}

int DryRun::handleStatus(int handle, HostStatus* status) {
  const OpenEntry* file = openEntry(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  if (file->lower >= 0) {
    return lower_.handleStatus(file->lower, status);
  }
  return this->status(file->path, true, status);
}

long DryRun::read(int handle, void* buffer, size_t count) {
  OpenEntry* file = openEntry(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->lower >= 0) {
    return lower_.read(file->lower, buffer, count);
  }
  const long got = readAt(handle, file->position, buffer, count);
  if (got > 0) {
    file->position += got;
  }
  return got;
}

long DryRun::write(int handle, const void* buffer, size_t count) {
  OpenEntry* file = openEntry(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->lower >= 0) {
    return lower_.write(file->lower, buffer, count);
  }
  if (file->append) {
    Entry* entry = entryAt(file->path);
    std::string* bytes;
    if (entry == nullptr) {
      return -kInvalidHandle;
    }
    if (const int error = bytesIn(*entry, &bytes); error != 0) {
      return -error;
    }
    file->position = static_cast<int64_t>(bytes->size());
  }
  const long put = writeAt(handle, file->position, buffer, count);
  if (put > 0) {
    file->position += put;
  }
  return put;
}

long DryRun::readAt(int handle, int64_t offset, void* buffer, size_t count) {
  const OpenEntry* file = openEntry(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->lower >= 0) {
    return lower_.readAt(file->lower, offset, buffer, count);
  }
  Entry* entry = entryAt(file->path);
  if (entry == nullptr) {
    return -kInvalidHandle;  // removed while open
  }
  if (offset < 0) {
    return -kInvalidFunction;
  }
  std::string* held;
  if (const int error = bytesIn(*entry, &held); error != 0) {
    return -error;
  }
  const std::string& bytes = *held;
  if (static_cast<uint64_t>(offset) >= bytes.size()) {
    return 0;
  }
  const size_t left = bytes.size() - static_cast<size_t>(offset);
  const size_t got = std::min(count, left);
  std::memcpy(buffer, bytes.data() + offset, got);
  return static_cast<long>(got);
}

long DryRun::writeAt(int handle, int64_t offset, const void* buffer,
                     size_t count) {
  const OpenEntry* file = openEntry(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->lower >= 0) {
    return lower_.writeAt(file->lower, offset, buffer, count);
  }
  if (!file->writable) {
    return -kAccessDenied;
  }
  Entry* entry = entryAt(file->path);
  if (entry == nullptr) {
    return -kInvalidHandle;
  }
  if (offset < 0) {
    return -kInvalidFunction;
  }
  std::string* held;
  if (const int error = bytesIn(*entry, &held); error != 0) {
    return -error;
  }
  std::string& bytes = *held;
  const size_t end = static_cast<size_t>(offset) + count;
  if (bytes.size() < end) {
    bytes.resize(end, '\0');
  }
  std::memcpy(bytes.data() + offset, buffer, count);
  return static_cast<long>(count);
}

int64_t DryRun::seek(int handle, int64_t offset, SeekFrom from) {
  OpenEntry* file = openEntry(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->lower >= 0) {
    return lower_.seek(file->lower, offset, from);
  }
  Entry* entry = entryAt(file->path);
  std::string* bytes = nullptr;
  if (entry != nullptr && from == SeekFrom::end) {
    if (const int error = bytesIn(*entry, &bytes); error != 0) {
      return -error;
    }
  }
  const int64_t size =
      bytes != nullptr ? static_cast<int64_t>(bytes->size()) : 0;
  const int64_t base = from == SeekFrom::start     ? 0
                       : from == SeekFrom::current ? file->position
                                                   : size;
  if (offset < -base) {
    return -kInvalidFunction;
  }
  file->position = base + offset;
  return file->position;
}

int DryRun::close(int handle) {
  const OpenEntry* file = openEntry(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  const int lower = file->lower;
  open_.erase(handle);
  return lower >= 0 ? lower_.close(lower) : 0;
}

int DryRun::copyContents(int in, int out) {
  const OpenEntry* source = openEntry(in);
  const OpenEntry* target = openEntry(out);
  if (source == nullptr || target == nullptr) {
    return kInvalidHandle;
  }
  if (target->lower >= 0) {
    return source->lower >= 0
               ? lower_.copyContents(source->lower, target->lower)
               : kAccessDenied;
  }
  // A whole real file copied into a new one: its bytes are read, so that a
  // source that cannot be read fails the copy as it would on the disk, but
  // only where it lies is kept.
  const std::string sourcePath = source->path;
  Entry* copy = entryAt(target->path);
  const bool whole = source->lower >= 0 && copy != nullptr &&
                     copy->bytes.empty() && copy->copyOf.empty() &&
                     target->position == 0;
  std::vector<char> block(kCopyBlock);
  for (;;) {
    const long got = read(in, block.data(), block.size());
    if (got < 0) {
      return static_cast<int>(-got);
    }
    if (got == 0) {
      break;
    }
    if (!whole) {
      const long put = write(out, block.data(), static_cast<size_t>(got));
      if (put < 0) {
        return static_cast<int>(-put);
      }
    }
  }
  if (whole) {
    copy->copyOf = sourcePath;
  }
  return 0;
}

int DryRun::copyDates(int in, int out, const HostStatus* source) {
  const OpenEntry* from = openEntry(in);
  const OpenEntry* file = openEntry(out);
  if (from == nullptr || file == nullptr) {
    return kInvalidHandle;
  }
  if (file->lower >= 0) {
    return from->lower >= 0 ? lower_.copyDates(from->lower, file->lower, source)
                            : kAccessDenied;
  }
  HostStatus dates;
  if (const int error = handleStatus(in, &dates); error != 0) {
    return error;
  }
  if (Entry* entry = entryAt(file->path)) {
    entry->modified = dates.modified;
  }
  return 0;
}
