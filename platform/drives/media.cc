#include "platform/drives/media.h"

#include <cstdlib>
#include <memory>

#include "platform/dos_error.h"
#include "platform/drives/dosbox_config.h"
#include "platform/drives/drive_warning.h"
#include "platform/drives/iso_image.h"
#include "platform/drives/real_media.h"
#include "platform/names/printable_text.h"

namespace {

// Handles of files inside images lie far above any the hosts give out.
constexpr int kImageHandleBase = 1 << 30;
// COPY from an image reads it in blocks this large.
constexpr size_t kImageCopyBlock = 1 << 20;
// A drive's own setting is this and its letter.
constexpr char kDriveVariable[] = "TARVELO_DRIVE_";

struct MountedImage {
  std::string path;       // as the setting spells it
  std::string canonical;  // the image file's canonical host path
  int handle = -1;
  HostStatus file;
  IsoImage iso;
  int error = 0;
  bool reported = false;
};

std::vector<std::unique_ptr<MountedImage>> images;
// Settings found to be host directories, so that they are not looked at
// again for every path.
std::vector<std::string> directorySettings;

struct ImageFile {
  MountedImage* image = nullptr;
  IsoEntry entry;
  int64_t position = 0;
};
std::vector<ImageFile> imageFiles;

// One line per image: the sysop learns which image is damaged, and the
// read faults that follow say what it cost.
int reportFault(MountedImage& image) {
  if (!image.reported) {
    image.reported = true;
    warnOfDrives("%s: %s; the image cannot be read",
                 printableText(image.path).c_str(),
                 image.iso.problem().empty() ? "a read fault"
                                             : image.iso.problem().c_str());
  }
  return kReadFault;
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

// The image a host path lies in, with the part of the path inside it.
MountedImage* imageOf(const std::string& path, std::string* rest) {
  for (const auto& image : images) {
    if (under(path, image->path, rest) || under(path, image->canonical, rest)) {
      return image.get();
    }
  }
  return nullptr;
}

// The entry a path inside an image names. 0, kFileNotFound for a missing
// last component, kPathNotFound for a missing directory on the way, or 30.
int entryOf(MountedImage& image, const std::string& rest, IsoEntry* entry) {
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

HostStatus statusOf(const MountedImage& image, const IsoEntry& entry) {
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

ImageFile* imageFileOf(int handle) {
  if (handle < kImageHandleBase) {
    return nullptr;
  }
  const size_t slot = static_cast<size_t>(handle - kImageHandleBase);
  if (slot >= imageFiles.size() || imageFiles[slot].image == nullptr) {
    return nullptr;
  }
  return &imageFiles[slot];
}

bool isImageHandle(int handle) {
  return handle >= kImageHandleBase;
}

// ---- The DOSBox configuration

struct ConfigInForce {
  bool loaded = false;
  std::string setting;  // TARVELO_DOSBOX_CONF as it was read
  std::string path;     // the file read, or empty
  DosboxConfig config;
};
ConfigInForce configInForce;

// A DOSBox configuration is some kilobytes; one past this is no
// configuration.
constexpr int64_t kMaxConfigBytes = 1 << 20;
// A path is echoed cut to this many characters (the parser cuts the
// lines it names), and no more warnings than this are given for one file.
constexpr size_t kMaxEchoedChars = 120;
constexpr size_t kMaxConfigWarnings = 20;

// Reads a regular file of at most kMaxConfigBytes. 0, a DOS error, or -1
// with `why` set when the file is of another kind or too big.
int readConfigFile(const std::string& path, std::string* text,
                   const char** why) {
  HostStatus status;
  // The kind is looked at before the open, which would wait on a FIFO.
  if (const int error = hostStatus(path, true, &status); error != 0) {
    return error;
  }
  if (status.kind != HostKind::regular) {
    *why = "is not a regular file";
    return -1;
  }
  const int handle = hostOpen(path, kOpenRead, true);
  if (handle < 0) {
    return -handle;
  }
  int result = 0;
  if (hostHandleStatus(handle, &status) != 0 ||
      status.kind != HostKind::regular) {
    *why = "is not a regular file";
    result = -1;
  }
  char block[16384];
  while (result == 0) {
    const long got = hostRead(handle, block, sizeof block);
    if (got < 0) {
      result = static_cast<int>(-got);
    } else if (got == 0) {
      break;
    } else if (static_cast<int64_t>(text->size()) + got > kMaxConfigBytes) {
      *why = "is over 1 MiB, too big for a DOSBox configuration";
      result = -1;
    } else {
      text->append(block, static_cast<size_t>(got));
    }
  }
  hostClose(handle);
  return result;
}

std::string cutForEcho(const std::string& text) {
  const std::string shown = printableText(text);
  return shown.size() <= kMaxEchoedChars
             ? shown
             : shown.substr(0, kMaxEchoedChars) + "...";
}

DosboxTarget probedTarget(const std::string& hostPath) {
  HostStatus status;
  if (hostStatus(hostPath, true, &status) != 0) {
    return DosboxTarget::missing;
  }
  switch (status.kind) {
    case HostKind::directory:
      return DosboxTarget::directory;
    case HostKind::regular:
      return DosboxTarget::file;
    default:
      return DosboxTarget::missing;
  }
}

const DosboxConfig& dosboxConfig() {
  const char* value = std::getenv("TARVELO_DOSBOX_CONF");
  const std::string setting = value != nullptr ? value : "";
  ConfigInForce& in = configInForce;
  if (in.loaded && in.setting == setting) {
    return in.config;
  }
  in = ConfigInForce();
  in.loaded = true;
  in.setting = setting;
  if (setting.empty()) {
    return in.config;
  }
  const bool automatic = setting == "auto";
  std::vector<DosboxConfigPlace> candidates;
  if (automatic) {
    candidates = defaultDosboxConfigs();
  } else {
    candidates.push_back({setting, dosboxFlavourOf(setting), "", ""});
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    home = std::getenv("USERPROFILE");
  }
  for (const DosboxConfigPlace& place : candidates) {
    const std::string& candidate = place.path;
    std::string text;
    const char* why = nullptr;
    const int error = readConfigFile(candidate, &text, &why);
    if (error != 0) {
      if (!automatic || why != nullptr) {
        if (why != nullptr) {
          warnOfDrives("TARVELO_DOSBOX_CONF: %s %s; not read",
                       cutForEcho(candidate).c_str(), why);
        } else {
          warnOfDrives("TARVELO_DOSBOX_CONF: %s cannot be read (DOS error %d)",
                       cutForEcho(candidate).c_str(), error);
        }
      }
      continue;
    }
    // The [autoexec] lines of a configuration read after this one run after
    // its own, as one section.
    std::string after;
    const char* afterWhy = nullptr;
    if (!place.after.empty() &&
        readConfigFile(place.after, &after, &afterWhy) == 0) {
      text += "\n[autoexec]\n" + after;
    }
    if (automatic && candidates.size() > 1) {
      std::string others;
      for (const DosboxConfigPlace& other : candidates) {
        if (&other != &place) {
          others += (others.empty() ? "" : ", ") + cutForEcho(other.path);
        }
      }
      warnOfDrives(
          "TARVELO_DOSBOX_CONF=auto: %s read: %s, the first found in the "
          "order looked for (DOSBox Staging's, DOSBox 0.74's, DOSBox-X's); "
          "also found %s",
          cutForEcho(candidate).c_str(), place.why.c_str(), others.c_str());
    }
    in.path = candidate;
    in.config = parseDosboxConfig(text, home != nullptr ? home : "",
                                  place.flavour, probedTarget);
    const std::vector<std::string>& warnings = in.config.warnings;
    for (size_t i = 0; i < warnings.size() && i < kMaxConfigWarnings; ++i) {
      warnOfDrives("warning: %s: %s", cutForEcho(candidate).c_str(),
                   printableText(warnings[i]).c_str());
    }
    if (warnings.size() > kMaxConfigWarnings) {
      warnOfDrives(
          "warning: %s: %lu more warnings not shown",
          cutForEcho(candidate).c_str(),
          static_cast<unsigned long>(warnings.size() - kMaxConfigWarnings));
    }
    break;
  }
  if (automatic && in.path.empty()) {
    warnOfDrives(
        "TARVELO_DOSBOX_CONF=auto: no DOSBox configuration found (looked for "
        "%s); the drives are those TARVELO_DRIVE_X names",
        printableText(dosboxConfigPlaces()).c_str());
  }
  return in.config;
}

// Takes a setting that names an image file as that image's drive.
void noteSetting(const std::string& setting) {
  if (setting.empty()) {
    return;
  }
  for (const auto& image : images) {
    if (image->path == setting) {
      return;
    }
  }
  for (const std::string& dir : directorySettings) {
    if (dir == setting) {
      return;
    }
  }
  HostStatus status;
  if (hostStatus(setting, true, &status) != 0) {
    return;
  }
  if (status.kind == HostKind::regular) {
    mediaTakeImage(setting);
  } else if (status.kind == HostKind::directory) {
    directorySettings.push_back(setting);
  }
}

// The drive's own setting wins, then the DOSBox configuration's mount, then
// the host's own drive of that letter.
std::string settingOf(char letter, const DosboxConfig& config) {
  std::string own = hostPathVariable(std::string(kDriveVariable) + letter);
  if (!own.empty()) {
    return own;
  }
  for (const DosboxDrive& drive : config.drives) {
    if (drive.letter == letter) {
      return drive.hostPath;
    }
  }
  return hostOwnDrive(letter);
}

}  // namespace

int mediaTakeImage(const std::string& hostPath) {
  for (const auto& image : images) {
    if (image->path == hostPath) {
      return image->error;
    }
  }
  auto image = std::make_unique<MountedImage>();
  MountedImage& taken = *image;
  taken.path = hostPath;
  if (hostCanonicalPath(hostPath, &taken.canonical) != 0) {
    taken.canonical = hostPath;
  }
  images.push_back(std::move(image));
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

int realMediaStatus(const std::string& path, bool followLinks,
                    HostStatus* status) {
  std::string rest;
  MountedImage* image = imageOf(path, &rest);
  if (image == nullptr) {
    return hostStatus(path, followLinks, status);
  }
  IsoEntry entry;
  *status = HostStatus();
  if (const int error = entryOf(*image, rest, &entry); error != 0) {
    return error;
  }
  *status = statusOf(*image, entry);
  return 0;
}

int realMediaListEntries(const std::string& path,
                         std::vector<std::string>* names,
                         std::vector<HostKind>* kinds) {
  std::string rest;
  MountedImage* image = imageOf(path, &rest);
  if (image == nullptr) {
    return hostListEntries(path, names, kinds);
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

int realMediaCanonicalPath(const std::string& path, std::string* canonical) {
  std::string rest;
  MountedImage* image = imageOf(path, &rest);
  if (image == nullptr) {
    return hostCanonicalPath(path, canonical);
  }
  IsoEntry entry;
  if (const int error = entryOf(*image, rest, &entry); error != 0) {
    return error;
  }
  *canonical = rest.empty() ? image->canonical : image->canonical + "/" + rest;
  return 0;
}

int realMediaReadLink(const std::string& path, std::string* target) {
  std::string rest;
  if (imageOf(path, &rest) != nullptr) {
    return kAccessDenied;  // a CD holds no links
  }
  return hostReadLink(path, target);
}

bool realMediaMayRead(const std::string& path) {
  std::string rest;
  MountedImage* image = imageOf(path, &rest);
  if (image == nullptr) {
    return hostMayRead(path);
  }
  IsoEntry entry;
  return entryOf(*image, rest, &entry) == 0;
}

bool mediaMayWrite(const std::string& path) {
  std::string rest;
  return imageOf(path, &rest) == nullptr && hostMayWrite(path);
}

int realMediaMakeDirectory(const std::string& path) {
  std::string rest;
  return imageOf(path, &rest) != nullptr ? kAccessDenied
                                         : hostMakeDirectory(path);
}

int realMediaRemoveFile(const std::string& path) {
  std::string rest;
  return imageOf(path, &rest) != nullptr ? kAccessDenied : hostRemoveFile(path);
}

int realMediaRename(const std::string& from, const std::string& to) {
  std::string rest;
  if (imageOf(from, &rest) != nullptr || imageOf(to, &rest) != nullptr) {
    return kAccessDenied;
  }
  return hostRename(from, to);
}

int realMediaOpen(const std::string& path, int flags, bool followLink,
                  HostStatus* status) {
  std::string rest;
  MountedImage* image = imageOf(path, &rest);
  if (image == nullptr) {
    return hostOpen(path, flags, followLink, status);
  }
  if ((flags & (kOpenWrite | kOpenCreate | kOpenTruncate | kOpenAppend)) != 0) {
    return -kAccessDenied;
  }
  IsoEntry entry;
  if (const int error = entryOf(*image, rest, &entry); error != 0) {
    return -error;
  }
  size_t slot = 0;
  while (slot < imageFiles.size() && imageFiles[slot].image != nullptr) {
    ++slot;
  }
  if (slot == imageFiles.size()) {
    imageFiles.emplace_back();
  }
  imageFiles[slot] = {image, entry, 0};
  if (status != nullptr) {
    *status = statusOf(*image, entry);
  }
  return kImageHandleBase + static_cast<int>(slot);
}

int realMediaHandleStatus(int handle, HostStatus* status) {
  if (!isImageHandle(handle)) {
    return hostHandleStatus(handle, status);
  }
  ImageFile* file = imageFileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  *status = statusOf(*file->image, file->entry);
  return 0;
}

long realMediaRead(int handle, void* buffer, size_t count) {
  if (!isImageHandle(handle)) {
    return hostRead(handle, buffer, count);
  }
  ImageFile* file = imageFileOf(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  if (file->entry.isDirectory) {
    return -kAccessDenied;
  }
  const long got =
      file->image->iso.read(file->entry, file->position, buffer, count);
  if (got < 0) {
    return -reportFault(*file->image);
  }
  file->position += got;
  return got;
}

long realMediaWrite(int handle, const void* buffer, size_t count) {
  if (!isImageHandle(handle)) {
    return hostWrite(handle, buffer, count);
  }
  return imageFileOf(handle) != nullptr ? -kAccessDenied : -kInvalidHandle;
}

long realMediaReadAt(int handle, int64_t offset, void* buffer, size_t count) {
  if (!isImageHandle(handle)) {
    return hostReadAt(handle, offset, buffer, count);
  }
  ImageFile* file = imageFileOf(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
  }
  const long got = file->image->iso.read(file->entry, offset, buffer, count);
  return got < 0 ? -reportFault(*file->image) : got;
}

long realMediaWriteAt(int handle, int64_t offset, const void* buffer,
                      size_t count) {
  if (!isImageHandle(handle)) {
    return hostWriteAt(handle, offset, buffer, count);
  }
  return imageFileOf(handle) != nullptr ? -kAccessDenied : -kInvalidHandle;
}

int64_t realMediaSeek(int handle, int64_t offset, SeekFrom from) {
  if (!isImageHandle(handle)) {
    return hostSeek(handle, offset, from);
  }
  ImageFile* file = imageFileOf(handle);
  if (file == nullptr) {
    return -kInvalidHandle;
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

int realMediaClose(int handle) {
  if (!isImageHandle(handle)) {
    return hostClose(handle);
  }
  ImageFile* file = imageFileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  *file = ImageFile();
  return 0;
}

int realMediaCopyContents(int in, int out) {
  if (!isImageHandle(in)) {
    return hostCopyContents(in, out);
  }
  // One block for every copy of the run, left as it is: clearing a fresh
  // megabyte for each file cost more than reading the file.
  static const std::unique_ptr<char[]> block(new char[kImageCopyBlock]);
  for (;;) {
    const long got = realMediaRead(in, block.get(), kImageCopyBlock);
    if (got < 0) {
      return static_cast<int>(-got);
    }
    if (got == 0) {
      return 0;
    }
    long done = 0;
    while (done < got) {
      const long put =
          hostWrite(out, block.get() + done, static_cast<size_t>(got - done));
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

int realMediaCopyDates(int in, int out, const HostStatus* source) {
  if (!isImageHandle(in)) {
    return hostCopyDates(in, out, source);
  }
  ImageFile* file = imageFileOf(in);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  return hostSetModified(out, file->entry.recorded);
}

void mediaDriveDirectories(std::string (&dirs)[26]) {
  // As settingOf, for every drive with one pass over the environment.
  std::string own[26];
  hostPathVariables(kDriveVariable, own);
  hostOwnDrives(dirs);
  for (const DosboxDrive& drive : dosboxConfig().drives) {
    dirs[drive.letter - 'A'] = drive.hostPath;
  }
  for (size_t i = 0; i < 26; ++i) {
    if (!own[i].empty()) {
      dirs[i] = std::move(own[i]);
    }
  }
  for (const std::string& dir : dirs) {
    noteSetting(dir);
  }
}

std::string mediaDriveDirectory(char letter) {
  const std::string setting = settingOf(letter, dosboxConfig());
  noteSetting(setting);
  return setting;
}

std::string dosboxConfigInForce() {
  dosboxConfig();
  return configInForce.path;
}

std::string dosboxCdLetters() {
  std::string letters;
  for (const DosboxDrive& drive : dosboxConfig().drives) {
    if (drive.isCd) {
      letters += drive.letter;
    }
  }
  return letters;
}

void forgetMedia() {
  for (ImageFile& file : imageFiles) {
    file = ImageFile();
  }
  for (const auto& image : images) {
    if (image->handle >= 0) {
      hostClose(image->handle);
    }
  }
  images.clear();
  directorySettings.clear();
  configInForce = ConfigInForce();
}
