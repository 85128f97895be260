#include "archive/zip_archive.h"

#ifdef TARVELO_HAVE_ZLIB
#include <zlib.h>
#endif

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "archive/description_names.h"
#include "archive/legacy_zip_methods.h"

namespace {

// A description is a few KiB; what passes this is cut off here.
constexpr size_t kLargestDescription = 64 * 1024;
// The compressed bytes of the description read at most: enough for 64 KiB
// of text in any of the methods read here, at their worst.
constexpr size_t kMostCompressed = 256 * 1024;
// A central directory larger than this (the toolkit's bound on any text it
// reads) is not read: 65,535 members of the era's names take 4 MiB.
constexpr uint64_t kLargestDirectory = 8 * 1024 * 1024;
// The end record lies in the last 22 bytes plus a comment of up to 64 KiB.
constexpr size_t kEndSearch = 22 + 65535;
// Local headers walked at most where there is no central directory.
constexpr int kMostLocalHeaders = 65536;

uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t le64(const uint8_t* p) {
  return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32;
}

bool isSignature(const uint8_t* p, uint8_t third, uint8_t fourth) {
  return p[0] == 'P' && p[1] == 'K' && p[2] == third && p[3] == fourth;
}

// Reads count bytes at offset, whole or not at all.
bool readExactly(HostFileReader& file, uint64_t offset, void* buffer,
                 size_t count) {
  auto* into = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const long got = file.readAt(static_cast<int64_t>(offset), into, count);
    if (got <= 0) {
      return false;
    }
    into += got;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<size_t>(got);
  }
  return true;
}

struct Member {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t size = 0;
  uint64_t localOffset = 0;
};

const char* methodName(uint16_t method) {
  switch (method) {
    case 0:
      return "stored";
    case 1:
      return "shrunk";
    case 2:
    case 3:
    case 4:
    case 5:
      return "reduced";
    case 6:
      return "imploded";
    case 8:
      return "deflated";
    case 9:
      return "deflate64";
    case 12:
      return "bzip2";
    case 14:
      return "LZMA";
    case 93:
      return "zstd";
    case 95:
      return "xz";
    case 98:
      return "PPMd";
    default:
      return nullptr;
  }
}

// Sizes and offset of 0xFFFFFFFF are in the ZIP64 extra field, in this order,
// those alone that are so marked.
void applyZip64Extra(const uint8_t* extra, size_t length, Member& member) {
  size_t at = 0;
  while (at + 4 <= length) {
    const uint16_t tag = le16(extra + at);
    const size_t size = le16(extra + at + 2);
    at += 4;
    if (size > length - at) {
      return;
    }
    if (tag == 0x0001) {
      const uint8_t* value = extra + at;
      size_t left = size;
      for (uint64_t* field :
           {&member.size, &member.compressedSize, &member.localOffset}) {
        if (*field == 0xFFFFFFFFu && left >= 8) {
          *field = le64(value);
          value += 8;
          left -= 8;
        }
      }
      return;
    }
    at += size;
  }
}

enum class Decoded { done, cut, damaged, notRead };

#ifdef TARVELO_HAVE_ZLIB

// Inflates `size` bytes; where they are the whole member (`whole`), the
// stream must end with them.
Decoded inflateMember(const uint8_t* in, size_t inSize, size_t size, bool whole,
                      std::string& out) {
  z_stream stream;
  std::memset(&stream, 0, sizeof stream);
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    return Decoded::damaged;
  }
  // One byte of room more than wanted, so that the stream's end is read.
  const size_t room = whole ? size + 1 : size;
  out.resize(room);
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = static_cast<uInt>(inSize);
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(room);
  int status = Z_OK;
  while (stream.avail_out > 0 && status == Z_OK) {
    status = inflate(&stream, Z_NO_FLUSH);
  }
  const size_t made = room - stream.avail_out;
  inflateEnd(&stream);
  out.resize(made);
  if (made == size && (!whole || status == Z_STREAM_END)) {
    return Decoded::done;
  }
  if (status == Z_BUF_ERROR && stream.avail_in == 0) {
    return Decoded::cut;
  }
  return Decoded::damaged;
}

#else

// A build without zlib leaves deflated members to libarchive.
Decoded inflateMember(const uint8_t*, size_t, size_t, bool, std::string&) {
  return Decoded::notRead;
}

#endif

// The check value of a ZIP member: CRC-32, the reflected polynomial
// 0xEDB88320, as PKZIP computes it.
uint32_t memberCheckValue(const std::string& bytes) {
  static const auto table = [] {
    std::array<uint32_t, 256> made{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      }
      made[n] = c;
    }
    return made;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc = table[(crc ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

Decoded decodeMember(const Member& member, const uint8_t* in, size_t inSize,
                     size_t size, std::string& out) {
  auto legacy = [](LegacyDecoding decoding) {
    switch (decoding) {
      case LegacyDecoding::done:
        return Decoded::done;
      case LegacyDecoding::cut:
        return Decoded::cut;
      case LegacyDecoding::damaged:
        break;
    }
    return Decoded::damaged;
  };
  switch (member.method) {
    case 0:
      if (inSize < size) {
        out.assign(reinterpret_cast<const char*>(in), inSize);
        return Decoded::cut;
      }
      out.assign(reinterpret_cast<const char*>(in), size);
      return Decoded::done;
    case 1:
      return legacy(unshrink(in, inSize, size, out));
    case 2:
    case 3:
    case 4:
    case 5:
      return legacy(unreduce(in, inSize, member.method - 1, size, out));
    case 6:
      return legacy(explode(in, inSize, (member.flags & 2) != 0,
                            (member.flags & 4) != 0, size, out));
    case 8:
      return inflateMember(in, inSize, size, size == member.size, out);
    default:
      return Decoded::notRead;
  }
}

// The description member's bytes, decoded and checked, into the reading.
ZipOutcome readMember(HostFileReader& file, uint64_t base, const Member& member,
                      ArchiveReading& reading) {
  const char* name = methodName(member.method);
  reading.method =
      name != nullptr ? name : "method " + std::to_string(member.method);
  if ((member.flags & 1) != 0) {
    reading.problem = "encrypted";
    return ZipOutcome::read;
  }
  if (member.method > 8 || member.method == 7) {
    reading.problem = "compressed by a method this build cannot read (" +
                      reading.method + ")";
    return ZipOutcome::methodNotRead;
  }
  uint8_t local[30];
  const uint64_t at = base + member.localOffset;
  if (at < base || !readExactly(file, at, local, sizeof local)) {
    reading.problem = "cut short";
    return ZipOutcome::read;
  }
  if (!isSignature(local, 3, 4)) {
    reading.problem = "damaged";
    return ZipOutcome::read;
  }
  const uint64_t dataStart = at + 30 + le16(local + 26) + le16(local + 28);
  const uint64_t fileSize = static_cast<uint64_t>(file.size());
  const size_t wanted = static_cast<size_t>(
      member.size < kLargestDescription ? member.size : kLargestDescription);
  size_t span = static_cast<size_t>(member.compressedSize < kMostCompressed
                                        ? member.compressedSize
                                        : kMostCompressed);
  const bool fileEnds = dataStart + span > fileSize;
  if (fileEnds) {
    span = dataStart < fileSize ? static_cast<size_t>(fileSize - dataStart) : 0;
  }
  std::vector<uint8_t> in(span);
  if (span > 0 && !readExactly(file, dataStart, in.data(), span)) {
    reading.problem = "cut short";
    return ZipOutcome::read;
  }
  std::string out;
  out.reserve(wanted);
  switch (decodeMember(member, in.data(), span, wanted, out)) {
    case Decoded::done:
      break;
    case Decoded::cut:
      reading.problem = fileEnds ? "cut short" : "damaged";
      return ZipOutcome::read;
    case Decoded::damaged:
      reading.problem = "damaged";
      return ZipOutcome::read;
    case Decoded::notRead:
      reading.problem = "compressed by a method this build cannot read (" +
                        reading.method + ")";
      return ZipOutcome::methodNotRead;
  }
  // Only a member read whole can be checked, and only one read whole may
  // disagree with its check value by damage alone.
  if (wanted == member.size && memberCheckValue(out) != member.crc) {
    reading.problem = "damaged";
    return ZipOutcome::read;
  }
  reading.description = std::move(out);
  reading.found = true;
  return ZipOutcome::read;
}

// Where the central directory is, as the end record (or its ZIP64 form)
// gives it; false when there is none.
struct Directory {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t entries = 0;
  uint64_t endAt = 0;  // where the end record (or the ZIP64 one) begins
};

bool findDirectory(HostFileReader& file, Directory& directory) {
  const uint64_t fileSize = static_cast<uint64_t>(file.size());
  if (fileSize < 22) {
    return false;
  }
  const size_t tailSize =
      static_cast<size_t>(fileSize < kEndSearch ? fileSize : kEndSearch);
  const uint64_t tailAt = fileSize - tailSize;
  std::vector<uint8_t> tail(tailSize);
  if (!readExactly(file, tailAt, tail.data(), tailSize)) {
    return false;
  }
  for (size_t at = tailSize - 22 + 1; at-- > 0;) {
    const uint8_t* end = tail.data() + at;
    if (!isSignature(end, 5, 6) || at + 22 + le16(end + 20) > tailSize) {
      continue;
    }
    directory.entries = le16(end + 10);
    directory.size = le32(end + 12);
    directory.offset = le32(end + 16);
    directory.endAt = tailAt + at;
    if (directory.entries != 0xFFFF && directory.size != 0xFFFFFFFFu &&
        directory.offset != 0xFFFFFFFFu) {
      return true;
    }
    // The ZIP64 locator stands just before the end record.
    uint8_t locator[20];
    uint8_t record[56];
    if (directory.endAt < 20 ||
        !readExactly(file, directory.endAt - 20, locator, sizeof locator) ||
        !isSignature(locator, 6, 7) ||
        !readExactly(file, le64(locator + 8), record, sizeof record) ||
        !isSignature(record, 6, 6)) {
      return true;  // the values as they are
    }
    directory.entries = le64(record + 32);
    directory.size = le64(record + 40);
    directory.offset = le64(record + 48);
    directory.endAt = le64(locator + 8);
    return true;
  }
  return false;
}

// Without a central directory (an archive cut short), the members one after
// the other from the start, none of them read but the description.
ZipOutcome walkLocalHeaders(HostFileReader& file, ArchiveReading& reading) {
  const uint64_t fileSize = static_cast<uint64_t>(file.size());
  uint64_t at = 0;
  Member best;
  int bestRank = 0;
  for (int k = 0; k < kMostLocalHeaders && bestRank < 4; ++k) {
    uint8_t local[30];
    if (at + 30 > fileSize || !readExactly(file, at, local, sizeof local) ||
        !isSignature(local, 3, 4)) {
      break;
    }
    const size_t nameLength = le16(local + 26);
    const size_t extraLength = le16(local + 28);
    std::vector<uint8_t> nameAndExtra(nameLength + extraLength);
    if (!readExactly(file, at + 30, nameAndExtra.data(), nameAndExtra.size())) {
      break;
    }
    Member member;
    member.flags = le16(local + 6);
    member.method = le16(local + 8);
    member.crc = le32(local + 14);
    member.compressedSize = le32(local + 18);
    member.size = le32(local + 22);
    member.localOffset = at;
    applyZip64Extra(nameAndExtra.data() + nameLength, extraLength, member);
    const int rank = descriptionRank(
        reinterpret_cast<const char*>(nameAndExtra.data()), nameLength);
    // Sizes given after the data alone cannot be walked past.
    const bool sizesAfter =
        (member.flags & 8) != 0 && member.compressedSize == 0;
    if (rank > bestRank && !sizesAfter) {
      best = member;
      bestRank = rank;
    }
    if (sizesAfter) {
      break;
    }
    at += 30 + nameAndExtra.size() + member.compressedSize;
  }
  if (bestRank == 0) {
    // Where a description might have been, past the end.
    reading.problem = "cut short";
    return ZipOutcome::read;
  }
  reading.source = bestRank > 2 ? "FILE_ID.DIZ" : "DESC.SDI";
  return readMember(file, 0, best, reading);
}

}  // namespace

ZipOutcome readZipDescription(HostFileReader& file, ArchiveReading& reading) {
  Directory directory;
  uint8_t head[4] = {};
  const bool startsAsZip =
      readExactly(file, 0, head, sizeof head) && isSignature(head, 3, 4);
  if (!findDirectory(file, directory)) {
    if (!startsAsZip) {
      return ZipOutcome::notZip;
    }
    reading.format = ArchiveFormat::zip;
    return walkLocalHeaders(file, reading);
  }
  // A file that does not begin as a ZIP (a program) holds one only where
  // its central directory is found whole.
  auto damaged = [&](const char* problem) {
    if (!startsAsZip) {
      return ZipOutcome::notZip;
    }
    reading.problem = problem;
    return ZipOutcome::read;
  };
  reading.format = ArchiveFormat::zip;
  if (directory.size > kLargestDirectory) {
    return damaged("a central directory too large to read");
  }
  if (directory.size > directory.endAt) {
    return damaged("damaged");
  }
  std::vector<uint8_t> entries(static_cast<size_t>(directory.size));
  // A program in front of the archive (a self-extracting one) moves every
  // offset the archive gives by its own length.
  uint64_t base = 0;
  const uint64_t stated = directory.offset;
  const uint64_t found = directory.endAt - directory.size;
  uint8_t signature[4] = {};
  if (directory.size > 0 && !(stated + directory.size <= directory.endAt &&
                              readExactly(file, stated, signature, 4) &&
                              isSignature(signature, 1, 2))) {
    if (found < stated) {
      return damaged("damaged");
    }
    base = found - stated;
  }
  if (!readExactly(file, base + stated, entries.data(), entries.size()) ||
      (entries.size() >= 4 && !isSignature(entries.data(), 1, 2))) {
    return damaged("damaged");
  }
  if (!startsAsZip && entries.empty()) {
    return ZipOutcome::notZip;
  }
  Member best;
  int bestRank = 0;
  size_t at = 0;
  while (at + 46 <= entries.size() && bestRank < 4) {
    const uint8_t* entry = entries.data() + at;
    if (!isSignature(entry, 1, 2)) {
      reading.problem = "damaged";
      return ZipOutcome::read;
    }
    const size_t nameLength = le16(entry + 28);
    const size_t extraLength = le16(entry + 30);
    const size_t commentLength = le16(entry + 32);
    const size_t length = 46 + nameLength + extraLength + commentLength;
    if (length > entries.size() - at) {
      reading.problem = "damaged";
      return ZipOutcome::read;
    }
    const int rank =
        descriptionRank(reinterpret_cast<const char*>(entry + 46), nameLength);
    if (rank > bestRank) {
      best = Member();
      best.flags = le16(entry + 8);
      best.method = le16(entry + 10);
      best.crc = le32(entry + 16);
      best.compressedSize = le32(entry + 20);
      best.size = le32(entry + 24);
      best.localOffset = le32(entry + 42);
      applyZip64Extra(entry + 46 + nameLength, extraLength, best);
      bestRank = rank;
    }
    at += length;
  }
  if (bestRank == 0) {
    return ZipOutcome::read;
  }
  reading.source = bestRank > 2 ? "FILE_ID.DIZ" : "DESC.SDI";
  return readMember(file, base, best, reading);
}
