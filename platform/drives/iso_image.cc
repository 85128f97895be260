#include "platform/drives/iso_image.h"

#include <algorithm>

#include "platform/codes/dos_codes.h"
#include "platform/names/dos_names.h"

namespace {

constexpr int64_t kFirstDescriptor = 16;
// A volume descriptor set ends with its terminator; images hold a handful
// (primary, Joliet, boot record), so one this long is no image.
constexpr int kMostDescriptors = 64;
constexpr size_t kRecordHead = 33;

uint32_t littleEndian32(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) |
         static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 |
         static_cast<uint32_t>(bytes[3]) << 24;
}

// Days since 1970-01-01 of a date of the Gregorian calendar.
int64_t daysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear =
      (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra =
      yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The seven bytes of a directory record's date: years since 1900, month,
// day, hour, minute, second, and the zone in quarter hours east of UTC. DOS
// knows no zones: a CD-ROM driver shows the date and time as recorded, and
// the zone is not applied.
int64_t recordedTime(const unsigned char* date) {
  const int64_t days =
      daysFromCivil(1900 + date[0], std::clamp<int>(date[1], 1, 12),
                    std::clamp<int>(date[2], 1, 31));
  return days * 86400 + date[3] * 3600 + date[4] * 60 + date[5];
}

}  // namespace

std::string isoDosName(const char* identifier, size_t length) {
  std::string name(identifier, length);
  const size_t version = name.find(';');
  if (version != std::string::npos) {
    name.resize(version);
  }
  if (!name.empty() && name.back() == '.') {
    name.pop_back();
  }
  // The driver cuts a longer name to 8.3 as DOS cuts a typed one.
  std::string dosName;
  if (!dosNameOf(name, &dosName)) {
    return std::string();
  }
  return dosName;
}

int IsoImage::fault(const char* why) {
  if (problem_.empty()) {
    problem_ = why;
  }
  return kReadFault;
}

int IsoImage::readFully(int64_t offset, void* buffer, size_t count) {
  if (offset < 0 || offset > size_ ||
      static_cast<int64_t>(count) > size_ - offset) {
    return fault("a record points past the end of the image");
  }
  size_t done = 0;
  while (done < count) {
    const long got = readAt_(offset + static_cast<int64_t>(done),
                             static_cast<char*>(buffer) + done, count - done);
    if (got < 0) {
      return fault("the image file cannot be read");
    }
    if (got == 0) {
      return fault("the image ends early");
    }
    done += static_cast<size_t>(got);
  }
  return 0;
}

int IsoImage::open(IsoReadAt readAt, int64_t size) {
  readAt_ = std::move(readAt);
  size_ = size;
  directories_.clear();
  problem_.clear();
  if (size_ < (kFirstDescriptor + 1) * kIsoSectorSize) {
    return fault("too short for an ISO 9660 image");
  }
  unsigned char sector[kIsoSectorSize];
  for (int i = 0; i < kMostDescriptors; ++i) {
    const int64_t at = (kFirstDescriptor + i) * kIsoSectorSize;
    if (at + kIsoSectorSize > size_) {
      return fault("no primary volume descriptor");
    }
    if (readFully(at, sector, sizeof sector) != 0) {
      return kReadFault;
    }
    if (std::string_view(reinterpret_cast<char*>(sector + 1), 5) != "CD001") {
      return fault("not an ISO 9660 image");
    }
    if (sector[0] == 255) {
      return fault("no primary volume descriptor");
    }
    if (sector[0] != 1) {
      continue;
    }
    if ((sector[128] | sector[129] << 8) != kIsoSectorSize) {
      return fault("a block size other than 2048 bytes");
    }
    const unsigned char* record = sector + 156;
    if (record[0] < kRecordHead || (record[25] & 2) == 0) {
      return fault("a damaged root directory record");
    }
    root_ = IsoEntry();
    root_.isDirectory = true;
    root_.offset =
        (static_cast<int64_t>(littleEndian32(record + 2)) + record[1]) *
        kIsoSectorSize;
    root_.size = littleEndian32(record + 10);
    root_.recorded = recordedTime(record + 18);
    if (root_.offset > size_ || root_.size > size_ - root_.offset) {
      return fault("a record points past the end of the image");
    }
    directories_[root_.offset];
    return 0;
  }
  return fault("no primary volume descriptor");
}

int IsoImage::list(const IsoEntry& directory,
                   const std::vector<IsoEntry>** entries) {
  *entries = nullptr;
  auto known = directories_.find(directory.offset);
  if (known == directories_.end()) {
    return fault("a directory not found in the tree");
  }
  Directory& held = known->second;
  if (held.error != 0) {
    return held.error;
  }
  if (!held.isRead) {
    std::vector<IsoEntry> found;
    if (directory.size > kLargestIsoDirectory) {
      held.error = fault("a directory too large to be read");
    } else {
      held.error = readEntries(directory, &found);
    }
    // The directories below take their places only once this one has been
    // read whole and each of them is new to the tree: a directory met twice,
    // in two directories or twice in one, is a loop or a knot.
    std::vector<int64_t> below;
    for (const IsoEntry& entry : found) {
      if (held.error == 0 && entry.isDirectory) {
        below.push_back(entry.offset);
      }
    }
    std::sort(below.begin(), below.end());
    if (held.error != 0) {
      // Said already.
    } else if (!below.empty() && held.level >= kDeepestIsoLevel) {
      held.error = fault("directories nested deeper than a DOS path reaches");
    } else if (std::adjacent_find(below.begin(), below.end()) != below.end() ||
               std::any_of(below.begin(), below.end(), [&](int64_t offset) {
                 return directories_.count(offset) != 0;
               })) {
      held.error = fault("a directory recorded twice in the tree (a loop)");
    }
    if (held.error != 0) {
      return held.error;
    }
    for (const int64_t offset : below) {
      directories_[offset].level = held.level + 1;
    }
    held.entries = std::move(found);
    held.isRead = true;
  }
  *entries = &held.entries;
  return 0;
}

int IsoImage::readEntries(const IsoEntry& directory,
                          std::vector<IsoEntry>* found) {
  const int64_t total = std::max<int64_t>(directory.size, 0);
  if (directory.offset < 0 || directory.offset > size_ ||
      total > size_ - directory.offset) {
    return fault("a record points past the end of the image");
  }
  // A run of sectors at a time: a directory of a thousand files is a few
  // dozen sectors, and a damaged size costs no more memory than a run.
  constexpr int64_t kRun = 32 * kIsoSectorSize;
  std::vector<unsigned char> bytes(
      static_cast<size_t>(std::min<int64_t>(total, kRun)));
  // A file in several extents: its entry so far, and its identifier, which
  // each following record of it repeats.
  bool extentsFollow = false;
  IsoEntry pending;
  std::string pendingIdentifier;
  for (int64_t done = 0; done < total;) {
    const size_t runLength =
        static_cast<size_t>(std::min<int64_t>(total - done, kRun));
    if (readFully(directory.offset + done, bytes.data(), runLength) != 0) {
      return kReadFault;
    }
    done += static_cast<int64_t>(runLength);
    size_t at = 0;
    while (at < runLength) {
      const size_t length = bytes[at];
      const size_t sectorLeft =
          kIsoSectorSize - at % static_cast<size_t>(kIsoSectorSize);
      if (length == 0) {
        // Records never cross a sector's end; the rest of this one is
        // padding.
        at += sectorLeft;
        continue;
      }
      if (length < kRecordHead || length > sectorLeft ||
          at + length > runLength) {
        return fault("a damaged directory record");
      }
      const unsigned char* record = bytes.data() + at;
      const size_t nameLength = record[32];
      if (kRecordHead + nameLength > length) {
        return fault("a damaged directory record");
      }
      at += length;
      const unsigned char flags = record[25];
      // `.` and `..` are the bytes 0 and 1; associated files are a Macintosh
      // matter that DOS never showed.
      if ((nameLength == 1 && record[33] <= 1) || (flags & 4) != 0) {
        continue;
      }
      const std::string identifier(reinterpret_cast<const char*>(record + 33),
                                   nameLength);
      IsoExtent extent;
      extent.offset =
          (static_cast<int64_t>(littleEndian32(record + 2)) + record[1]) *
          kIsoSectorSize;
      extent.size = littleEndian32(record + 10);
      const bool moreFollow = (flags & 0x80) != 0;
      if (extentsFollow) {
        if (identifier != pendingIdentifier || (flags & 2) != 0) {
          return fault("a file's extents recorded apart");
        }
        pending.extents.push_back(extent);
        pending.size += extent.size;
        extentsFollow = moreFollow;
        if (!extentsFollow) {
          found->push_back(std::move(pending));
        }
        continue;
      }
      IsoEntry entry;
      entry.name = isoDosName(identifier.data(), identifier.size());
      entry.isDirectory = (flags & 2) != 0;
      entry.offset = extent.offset;
      entry.size = extent.size;
      entry.recorded = recordedTime(record + 18);
      if (moreFollow) {
        if (entry.isDirectory) {
          return fault("a directory recorded in several extents");
        }
        entry.extents.push_back(extent);
        pending = std::move(entry);
        pendingIdentifier = identifier;
        extentsFollow = true;
        continue;
      }
      // An entry whose bytes lie past the end is listed all the same: it is
      // its read that fails, as a bad sector of a CD would.
      found->push_back(std::move(entry));
    }
  }
  if (extentsFollow) {
    return fault("a file's extents recorded apart");
  }
  // A name DOS cannot show is left out once its extents are joined.
  found->erase(std::remove_if(found->begin(), found->end(),
                              [](const IsoEntry& e) { return e.name.empty(); }),
               found->end());
  std::stable_sort(
      found->begin(), found->end(),
      [](const IsoEntry& a, const IsoEntry& b) { return a.name < b.name; });
  found->erase(std::unique(found->begin(), found->end(),
                           [](const IsoEntry& a, const IsoEntry& b) {
                             return a.name == b.name;
                           }),
               found->end());
  return 0;
}

int IsoImage::find(const IsoEntry& directory, const std::string& name,
                   IsoEntry* entry, bool* found) {
  *found = false;
  const std::vector<IsoEntry>* entries;
  if (const int error = list(directory, &entries); error != 0) {
    return error;
  }
  auto at = std::lower_bound(
      entries->begin(), entries->end(), name,
      [](const IsoEntry& e, const std::string& n) { return e.name < n; });
  if (at != entries->end() && at->name == name) {
    *entry = *at;
    *found = true;
  }
  return 0;
}

long IsoImage::read(const IsoEntry& file, int64_t position, void* buffer,
                    size_t count) {
  if (position < 0 || position >= file.size || count == 0) {
    return 0;
  }
  const size_t wanted = static_cast<size_t>(
      std::min<int64_t>(static_cast<int64_t>(count), file.size - position));
  if (file.extents.empty()) {
    if (readFully(file.offset + position, buffer, wanted) != 0) {
      return -kReadFault;
    }
    return static_cast<long>(wanted);
  }
  size_t done = 0;
  int64_t start = 0;  // where the extent begins in the file
  for (const IsoExtent& extent : file.extents) {
    if (done == wanted) {
      break;
    }
    const int64_t at = position + static_cast<int64_t>(done);
    if (at < start + extent.size) {
      const size_t part = static_cast<size_t>(std::min<int64_t>(
          static_cast<int64_t>(wanted - done), start + extent.size - at));
      if (readFully(extent.offset + (at - start),
                    static_cast<char*>(buffer) + done, part) != 0) {
        return -kReadFault;
      }
      done += part;
    }
    start += extent.size;
  }
  return static_cast<long>(done);
}
