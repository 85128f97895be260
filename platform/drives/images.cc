#include "platform/drives/images.h"

#include "platform/codes/dos_codes.h"
#include "platform/drives/drive_warning.h"
#include "platform/names/printable_text.h"

namespace {

// COPY from an image reads it in blocks this large.
constexpr size_t kImageCopyBlock = 1 << 20;

bool isWriting(int flags) {
  return (flags & (kOpenWrite | kOpenCreate | kOpenTruncate | kOpenAppend)) !=
         0;
}

bool under(const std::string& path, const std::string& base,
           std::string* rest) {
  if (base.empty() || path.compare(0, base.size(), base) != 0) {
    return false;
  }
  if (path.size() == base.size()) {
    rest->clear();
    return true;
  }
  if (path[base.size()] != '/') {
    return false;
  }
  *rest = path.substr(base.size() + 1);
  return true;
}

}  // namespace

struct DriveImages::Image {
  std::string path;       // as the setting spells it
  std::string canonical;  // the image file's canonical host path
  int handle = -1;
  HostStatus file;
  IsoImage iso;
  int error = 0;
  bool reported = false;
};

DriveImages::DriveImages() = default;

DriveImages::~DriveImages() {
  forget();
}

DriveImages& driveImages() {
  // Never destroyed: a stream still open as the program ends closes its
  // file through these media.
  static DriveImages* const images = new DriveImages;
  return *images;
}

// One line per image: the sysop learns which image is damaged, and the
// read faults that follow say what it cost.
int DriveImages::reportFault(Image& image) {
  if (!image.reported) {
    image.reported = true;
    warnOfDrives("%s: %s; the image cannot be read",
                 printableText(image.path).c_str(),
                 image.iso.problem().empty() ? "a read fault"
                                             : image.iso.problem().c_str());
  }
  return kReadFault;
}

// The image a host path lies in, with the part of the path inside it.
DriveImages::Image* DriveImages::imageOf(const std::string& path,
                                         std::string* rest) {
  for (const auto& image : images_) {
    if (under(path, image->path, rest) || under(path, image->canonical, rest)) {
      return image.get();
    }
  }
  return nullptr;
}

// The entry a path inside an image names. 0, kFileNotFound for a missing
// last component, kPathNotFound for a missing directory on the way, or 30.
int DriveImages::entryOf(Image& image, const std::string& rest,
                         IsoEntry* entry) {
  if (image.error != 0) {
    return reportFault(image);
  }
  *entry = image.iso.root();
  size_t at = 0;
  while (at < rest.size()) {
    size_t end = rest.find('/', at);
    if (end == std::string::npos) {
      end = rest.size();
    }
    const std::string name = rest.substr(at, end - at);
    at = end + 1;
    if (name.empty()) {
      continue;
    }
    if (!entry->isDirectory) {
      return kPathNotFound;
    }
    bool found;
    IsoEntry next;
    if (image.iso.find(*entry, name, &next, &found) != 0) {
      return reportFault(image);
    }
    if (!found) {
      return at >= rest.size() ? kFileNotFound : kPathNotFound;
    }
    *entry = next;
  }
  return 0;
}

HostStatus DriveImages::statusOf(const Image& image,
                                 const IsoEntry& entry) const {
  HostStatus status;
  status.kind = entry.isDirectory ? HostKind::directory : HostKind::regular;
  status.device = image.file.device;
  // The image file's own number is its device's; its entries are told apart
  // by where their bytes lie.
  status.fileNumber = (uint64_t{1} << 62) ^ image.file.fileNumber ^
                      (static_cast<uint64_t>(entry.offset) << 20) ^
                      static_cast<uint64_t>(entry.size);
  status.modified = image.file.modified;
  status.readOnly = true;
  return status;
}

DriveImages::OpenFile* DriveImages::openFile(int handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= open_.size() ||
      !open_[static_cast<size_t>(handle)].used) {
    return nullptr;
  }
  return &open_[static_cast<size_t>(handle)];
}

// The first free place in the table of open files.
int DriveImages::handleFor(const OpenFile& file) {
  size_t slot = 0;
  while (slot < open_.size() && open_[slot].used) {
    ++slot;
  }
  if (slot == open_.size()) {
    open_.emplace_back();
  }
  open_[slot] = file;
  open_[slot].used = true;
  return static_cast<int>(slot);
}

int DriveImages::take(const std::string& hostPath) {
  for (const auto& image : images_) {
    if (image->path == hostPath) {
      return image->error;
    }
  }
  auto image = std::make_unique<Image>();
  Image& taken = *image;
  taken.path = hostPath;
  if (hostCanonicalPath(hostPath, &taken.canonical) != 0) {
    taken.canonical = hostPath;
  }
  images_.push_back(std::move(image));
  taken.handle = hostOpen(hostPath, kOpenRead, true);
  int64_t size = -1;
  if (taken.handle >= 0 && hostHandleStatus(taken.handle, &taken.file) == 0) {
    size = hostSeek(taken.handle, 0, SeekFrom::end);
  }
  if (size < 0) {
    taken.error = kReadFault;
    reportFault(taken);
    return taken.error;
  }
  const int handle = taken.handle;
  taken.error = taken.iso.open(
      [handle](int64_t offset, void* buffer, size_t count) {
        return hostReadAt(handle, offset, buffer, count);
      },
      size);
  if (taken.error != 0) {
    reportFault(taken);
  }
  return taken.error;
}

bool DriveImages::isTaken(const std::string& hostPath) const {
  for (const auto& image : images_) {
    if (image->path == hostPath) {
      return true;
    }
  }
  return false;
}

void DriveImages::forget() {
  for (const OpenFile& file : open_) {
    if (file.used && file.image == nullptr) {
      hostClose(file.host);
    }
  }
  open_.clear();
  for (const auto& image : images_) {
    if (image->handle >= 0) {
      hostClose(image->handle);
    }
  }
  images_.clear();
}

int DriveImages::status(const std::string& path, bool followLinks,
                        HostStatus* status) {
  std::string rest;
  Image* image = imageOf(path, &rest);
  if (image == nullptr) {
    return host_.status(path, followLinks, status);
  }
  IsoEntry entry;
  *status = HostStatus();
  if (const int error = entryOf(*image, rest, &entry); error != 0) {
    return error;
  }
  *status = statusOf(*image, entry);
  return 0;
}

int DriveImages::listEntries(const std::string& path,
                             std::vector<std::string>* names,
                             std::vector<HostKind>* kinds) {
  std::string rest;
  Image* image = imageOf(path, &rest);
  if (image == nullptr) {
    return host_.listEntries(path, names, kinds);
  }
  names->clear();
  kinds->clear();
  IsoEntry entry;
  if (const int error = entryOf(*image, rest, &entry); error != 0) {
    return error == kFileNotFound ? kPathNotFound : error;
  }
  if (!entry.isDirectory) {
    return kPathNotFound;
  }
  const std::vector<IsoEntry>* entries;
  if (image->iso.list(entry, &entries) != 0) {
    return reportFault(*image);
  }
  for (const IsoEntry& each : *entries) {
    names->push_back(each.name);
    kinds->push_back(each.isDirectory ? HostKind::directory
                                      : HostKind::regular);
  }
  return 0;
}

int DriveImages::canonicalPath(const std::string& path,
                               std::string* canonical) {
  std::string rest;
  Image* image = imageOf(path, &rest);
  if (image == nullptr) {
    return host_.canonicalPath(path, canonical);
  }
  IsoEntry entry;
  if (const int error = entryOf(*image, rest, &entry); error != 0) {
    return error;
  }
  *canonical = rest.empty() ? image->canonical : image->canonical + "/" + rest;
  return 0;
}

int DriveImages::readLink(const std::string& path, std::string* target) {
  std::string rest;
  if (imageOf(path, &rest) != nullptr) {
    return kAccessDenied;  // a CD holds no links
  }
  return host_.readLink(path, target);
}

bool DriveImages::mayRead(const std::string& path) {
  std::string rest;
  Image* image = imageOf(path, &rest);
  if (image == nullptr) {
    return host_.mayRead(path);
  }
  IsoEntry entry;
  return entryOf(*image, rest, &entry) == 0;
}

bool DriveImages::mayWrite(const std::string& path) {
  std::string rest;
  return imageOf(path, &rest) == nullptr && host_.mayWrite(path);
}

int DriveImages::makeDirectory(const std::string& path) {
  std::string rest;
  return imageOf(path, &rest) != nullptr ? kAccessDenied
                                         : host_.makeDirectory(path);
}

int DriveImages::removeFile(const std::string& path) {
  std::string rest;
  return imageOf(path, &rest) != nullptr ? kAccessDenied
                                         : host_.removeFile(path);
}

int DriveImages::rename(const std::string& from, const std::string& to) {
  std::string rest;
  if (imageOf(from, &rest) != nullptr || imageOf(to, &rest) != nullptr) {
    return kAccessDenied;
  }
  return host_.rename(from, to);
}

int DriveImages::open(const std::string& path, int flags, bool followLink,
                      HostStatus* status) {
  std::string rest;
  Image* image = imageOf(path, &rest);
  OpenFile file;
  if (image == nullptr) {
    file.host = host_.open(path, flags, followLink, status);
    if (file.host < 0) {
      return file.host;
    }
    return handleFor(file);
  }
  if (isWriting(flags)) {
    return -kAccessDenied;
  }
  if (const int error = entryOf(*image, rest, &file.entry); error != 0) {
    return -error;
  }
  file.image = image;
  if (status != nullptr) {
    *status = statusOf(*image, file.entry);
  }
  return handleFor(file);
}

int DriveImages::handleStatus(int handle, HostStatus* status) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  if (file->image == nullptr) {
    return host_.handleStatus(file->host, status);
  }
  *status = statusOf(*file->image, file->entry);
  return 0;
}

long DriveImages::readImage(OpenFile& file, void* buffer, size_t count) {
  if (file.entry.isDirectory) {
    return -kAccessDenied;
  }
  const long got =
      file.image->iso.read(file.entry, file.position, buffer, count);
  if (got < 0) {
    return -reportFault(*file.image);
  }
  file.position += got;
  return got;
}

long DriveImages::read(int handle, void* buffer, size_t count) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->image == nullptr) {
    return host_.read(file->host, buffer, count);
  }
  return readImage(*file, buffer, count);
}

long DriveImages::write(int handle, const void* buffer, size_t count) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->image != nullptr) {
    return -kAccessDenied;
  }
  return host_.write(file->host, buffer, count);
}

long DriveImages::readAt(int handle, int64_t offset, void* buffer,
                         size_t count) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->image == nullptr) {
    return host_.readAt(file->host, offset, buffer, count);
  }
  const long got = file->image->iso.read(file->entry, offset, buffer, count);
  return got < 0 ? -reportFault(*file->image) : got;
}

long DriveImages::writeAt(int handle, int64_t offset, const void* buffer,
                          size_t count) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->image != nullptr) {
    return -kAccessDenied;
  }
  return host_.writeAt(file->host, offset, buffer, count);
}

int64_t DriveImages::seek(int handle, int64_t offset, SeekFrom from) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->image == nullptr) {
    return host_.seek(file->host, offset, from);
  }
  const int64_t base = from == SeekFrom::start     ? 0
                       : from == SeekFrom::current ? file->position
                                                   : file->entry.size;
  if (offset < -base) {
    return -kInvalidFunction;
  }
  file->position = base + offset;
  return file->position;
}

int DriveImages::close(int handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  const int host = file->image == nullptr ? file->host : -1;
  *file = OpenFile();
  return host >= 0 ? host_.close(host) : 0;
}

int DriveImages::copyContents(int in, int out) {
  OpenFile* source = openFile(in);
  OpenFile* target = openFile(out);
  if (source == nullptr || target == nullptr) {
    return kInvalidHandle;
  }
  if (target->image != nullptr) {
    return kAccessDenied;
  }
  if (source->image == nullptr) {
    return host_.copyContents(source->host, target->host);
  }
  // One block for every copy of the run, left as it is: clearing a fresh
  // megabyte for each file cost more than reading the file.
  static const std::unique_ptr<char[]> block(new char[kImageCopyBlock]);
  for (;;) {
    const long got = readImage(*source, block.get(), kImageCopyBlock);
    if (got < 0) {
      return static_cast<int>(-got);
    }
    if (got == 0) {
      return 0;
    }
    long done = 0;
    while (done < got) {
      const long put = host_.write(target->host, block.get() + done,
                                   static_cast<size_t>(got - done));
      if (put < 0) {
        return static_cast<int>(-put);
      }
      if (put == 0) {
        return kDiskFull;
      }
      done += put;
    }
  }
}

int DriveImages::copyDates(int in, int out, const HostStatus* source) {
  OpenFile* from = openFile(in);
  OpenFile* to = openFile(out);
  if (from == nullptr || to == nullptr || to->image != nullptr) {
    return kInvalidHandle;
  }
  if (from->image == nullptr) {
    return host_.copyDates(from->host, to->host, source);
  }
  return hostSetModified(to->host, from->entry.recorded);
}
