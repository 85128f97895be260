#include "archive/archive_descriptions.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/description_names.h"
#include "archive/extractors.h"
#include "archive/zip_archive.h"
#include "platform/host_paths.h"

#ifdef TARVELO_HAVE_LIBARCHIVE
#include <archive.h>
#include <archive_entry.h>
#endif

namespace {

// A description file larger than this is no description: a listing takes
// ten lines of it at most.
constexpr size_t kLargestDescription = 64 * 1024;
// The first bytes of a file, where every format of the era shows itself
// (a tar's mark stands at 257).
constexpr size_t kHeadSize = 512;

bool startsWith(const uint8_t* head, size_t size, size_t at, const char* bytes,
                size_t length) {
  return at + length <= size && std::memcmp(head + at, bytes, length) == 0;
}

// The format a file's first bytes show; none for anything else.
ArchiveFormat formatByMagic(const uint8_t* head, size_t size) {
  if (startsWith(head, size, 0, "PK\3\4", 4) ||
      startsWith(head, size, 0, "PK\5\6", 4) ||
      startsWith(head, size, 0, "PK\7\10PK\3\4", 8) ||
      startsWith(head, size, 0, "PK00PK\3\4", 8)) {
    return ArchiveFormat::zip;
  }
  if (size >= 7 && head[2] == '-' && head[3] == 'l' &&
      (head[4] == 'h' || head[4] == 'z') && head[6] == '-') {
    return ArchiveFormat::lzh;
  }
  if (size >= 2 && head[0] == 0x60 && head[1] == 0xEA) {
    return ArchiveFormat::arj;
  }
  if (startsWith(head, size, 0, "ZOO ", 4) &&
      startsWith(head, size, 20, "\xDC\xA7\xC4\xFD", 4)) {
    return ArchiveFormat::zoo;
  }
  if (startsWith(head, size, 0, "Rar!\x1A\x07", 6)) {
    return ArchiveFormat::rar;
  }
  if (startsWith(head, size, 0, "7z\xBC\xAF\x27\x1C", 6)) {
    return ArchiveFormat::sevenZip;
  }
  if (startsWith(head, size, 0, "MSCF\0\0\0\0", 8)) {
    return ArchiveFormat::cab;
  }
  if (startsWith(head, size, 257, "ustar", 5)) {
    return ArchiveFormat::tar;
  }
  // ARC and PAK: the mark 26, a method of 1 to 20, a name of up to 12
  // bytes ended by a NUL.
  if (size >= 15 && head[0] == 0x1A && head[1] >= 1 && head[1] <= 20 &&
      std::memchr(head + 2, 0, 13) != nullptr && head[2] > ' ') {
    return ArchiveFormat::arc;
  }
  return ArchiveFormat::none;
}

// The compressions that may wrap an archive (a tar, mostly) for libarchive
// to take off.
[[maybe_unused]] bool isCompressed(const uint8_t* head, size_t size) {
  return startsWith(head, size, 0, "\x1F\x8B", 2) ||  // gzip
         startsWith(head, size, 0, "\x1F\x9D", 2) ||  // compress
         startsWith(head, size, 0, "BZh", 3) ||       // bzip2
         startsWith(head, size, 0,
                    "\xFD"
                    "7zXZ",
                    5) ||                             // xz
         startsWith(head, size, 0, "\x5D\0\0", 3) ||  // lzma
         startsWith(head, size, 0, "LZIP", 4) ||
         startsWith(head, size, 0, "\x04\x22\x4D\x18", 4) ||  // lz4
         startsWith(head, size, 0, "\x28\xB5\x2F\xFD", 4) ||  // zstd
         startsWith(head, size, 0, "begin ", 6) ||            // uuencoded
         startsWith(head, size, 0, "\xED\xAB\xEE\xDB", 4);    // rpm
}

}  // namespace

const char* archiveFormatName(ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::none:
      return "none";
    case ArchiveFormat::zip:
      return "ZIP";
    case ArchiveFormat::lzh:
      return "LZH";
    case ArchiveFormat::arj:
      return "ARJ";
    case ArchiveFormat::arc:
      return "ARC";
    case ArchiveFormat::zoo:
      return "ZOO";
    case ArchiveFormat::rar:
      return "RAR";
    case ArchiveFormat::sevenZip:
      return "7Z";
    case ArchiveFormat::cab:
      return "CAB";
    case ArchiveFormat::tar:
      return "TAR";
  }
  return "none";
}

bool readsArchives() {
  return true;
}

#ifdef TARVELO_HAVE_LIBARCHIVE

namespace {

// The compressions libarchive decodes itself. Where it lacks the library of
// one, its filter would hand the stream to a program found on PATH (gzip,
// xz, lz4, zstd ...), and lrzip, grzip and lzop are always such programs: a
// file of the collection must never start one, so those filters are left
// out.
void supportInProcessFilters(archive* reader) {
  archive_read_support_filter_compress(reader);
  archive_read_support_filter_uu(reader);
  archive_read_support_filter_rpm(reader);
  if (archive_zlib_version() != nullptr) {
    archive_read_support_filter_gzip(reader);
  }
  if (archive_bzlib_version() != nullptr) {
    archive_read_support_filter_bzip2(reader);
  }
  if (archive_liblzma_version() != nullptr) {
    archive_read_support_filter_xz(reader);
    archive_read_support_filter_lzma(reader);
    archive_read_support_filter_lzip(reader);
  }
  if (archive_liblz4_version() != nullptr) {
    archive_read_support_filter_lz4(reader);
  }
  if (archive_libzstd_version() != nullptr) {
    archive_read_support_filter_zstd(reader);
  }
}

ArchiveFormat formatOf(int code) {
  switch (code & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_ZIP:
      return ArchiveFormat::zip;
    case ARCHIVE_FORMAT_LHA:
      return ArchiveFormat::lzh;
    case ARCHIVE_FORMAT_RAR:
    case ARCHIVE_FORMAT_RAR_V5:
      return ArchiveFormat::rar;
    case ARCHIVE_FORMAT_7ZIP:
      return ArchiveFormat::sevenZip;
    case ARCHIVE_FORMAT_CAB:
      return ArchiveFormat::cab;
    case ARCHIVE_FORMAT_TAR:
      return ArchiveFormat::tar;
    default:
      return ArchiveFormat::none;
  }
}

// The archive file as libarchive reads it, each block read first asking
// whether the search has passed its bounds of bytes and time. A compressed
// archive unpacks many bytes from one block (a tar compressed twice, a
// million from one), so its members are passed through here too, a part
// at a time, never skipped inside libarchive.
struct BoundedSource {
  HostFileReader* file = nullptr;
  archive* reader = nullptr;
  int64_t at = 0;
  uint64_t mostBytes = 0;
  std::chrono::steady_clock::time_point deadline;
  const char* stop = nullptr;
  char block[4096];

  uint64_t passed = 0;  // the bytes of members passed through here

  bool pastBounds() {
    const uint64_t unpacked =
        static_cast<uint64_t>(archive_filter_bytes(reader, 0));
    if (stop == nullptr && (unpacked > mostBytes || passed > mostBytes)) {
      stop = "too large to search for a description";
    }
    if (stop == nullptr && std::chrono::steady_clock::now() > deadline) {
      stop = "too slow to search for a description";
    }
    return stop != nullptr;
  }
};

la_ssize_t readBlock(archive* reader, void* data, const void** buffer) {
  auto& source = *static_cast<BoundedSource*>(data);
  if (source.pastBounds()) {
    archive_set_error(reader, -1, "%s", source.stop);
    return -1;
  }
  const long got =
      source.file->readAt(source.at, source.block, sizeof source.block);
  if (got < 0) {
    archive_set_error(reader, -1, "unreadable");
    return -1;
  }
  source.at += got;
  *buffer = source.block;
  return got;
}

la_int64_t skipBytes(archive*, void* data, la_int64_t request) {
  auto& source = *static_cast<BoundedSource*>(data);
  const int64_t left = source.file->size() - source.at;
  const int64_t skipped = request < left ? request : left;
  source.at += skipped > 0 ? skipped : 0;
  return skipped > 0 ? skipped : 0;
}

// Seeking lets libarchive read a ZIP by its central directory, as the
// fallback for a method of libarchive's alone needs.
la_int64_t seekTo(archive*, void* data, la_int64_t offset, int whence) {
  auto& source = *static_cast<BoundedSource*>(data);
  const int64_t from = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? source.at
                                            : source.file->size();
  const int64_t to = from + offset;
  if (to < 0) {
    return ARCHIVE_FATAL;
  }
  source.at = to;
  return to;
}

void readThroughLibarchive(HostFileReader& file,
                           const ArchiveReadingOptions& options,
                           ArchiveReading& reading) {
  BoundedSource source;
  source.file = &file;
  archive* reader = archive_read_new();
  if (reader == nullptr) {
    return;
  }
  source.reader = reader;
  source.mostBytes = options.mostBytesSearched;
  source.deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(options.mostMilliseconds);
  supportInProcessFilters(reader);
  archive_read_support_format_zip(reader);
  archive_read_support_format_lha(reader);
  archive_read_support_format_rar(reader);
  archive_read_support_format_rar5(reader);
  archive_read_support_format_7zip(reader);
  archive_read_support_format_cab(reader);
  archive_read_support_format_tar(reader);
  archive_read_set_callback_data(reader, &source);
  archive_read_set_read_callback(reader, readBlock);
  archive_read_set_skip_callback(reader, skipBytes);
  archive_read_set_seek_callback(reader, seekTo);
  int best = 0;
  std::string description;
  // Passes over the rest of the member at hand; false when the search has
  // passed its bounds, where the next header would skip the rest unbounded.
  // Only an uncompressed tar, an LZH archive or a ZIP (read by its central
  // directory) skips a member by seeking past it; every other skip unpacks
  // it.
  auto passOver = [&] {
    const bool seeks = archive_filter_count(reader) <= 1 &&
                       (reading.format == ArchiveFormat::tar ||
                        reading.format == ArchiveFormat::lzh ||
                        reading.format == ArchiveFormat::zip);
    const void* block;
    size_t size;
    la_int64_t offset;
    while (!seeks && !source.pastBounds() &&
           archive_read_data_block(reader, &block, &size, &offset) ==
               ARCHIVE_OK) {
      source.passed += size;
    }
    return !source.pastBounds();
  };
  if (archive_read_open1(reader) == ARCHIVE_OK) {
    archive_entry* entry = nullptr;
    int status;
    while (best < 4 &&
           (status = archive_read_next_header(reader, &entry)) == ARCHIVE_OK) {
      if (reading.format == ArchiveFormat::none) {
        reading.format = formatOf(archive_format(reader));
      }
      const char* path = archive_entry_pathname(entry);
      const int rank =
          path != nullptr ? descriptionRank(path, std::strlen(path)) : 0;
      if (source.pastBounds()) {
        break;
      }
      if (rank <= best) {
        if (!passOver()) {
          break;
        }
        continue;
      }
      std::string bytes;
      char buffer[16384];
      la_ssize_t got = 0;
      while (bytes.size() < kLargestDescription &&
             (got = archive_read_data(reader, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<size_t>(got));
      }
      if (bytes.size() < kLargestDescription && got < 0) {
        const char* why = archive_error_string(reader);
        reading.problem = source.stop != nullptr ? source.stop
                          : why != nullptr       ? why
                                                 : "damaged";
        break;
      }
      if (bytes.size() > kLargestDescription) {
        bytes.resize(kLargestDescription);
      }
      best = rank;
      description = std::move(bytes);
      reading.source = rank > 2 ? "FILE_ID.DIZ" : "DESC.SDI";
      if (best < 4 && !passOver()) {
        break;
      }
    }
    if (reading.problem.empty() && source.stop != nullptr) {
      reading.problem = source.stop;
    } else if (reading.problem.empty() && best == 0 &&
               status == ARCHIVE_FATAL) {
      reading.problem = "damaged";
    }
  }
  if (reading.problem.empty() && source.stop != nullptr) {
    reading.problem = source.stop;  // before the format was known
  }
  archive_read_free(reader);
  if (best != 0 && source.stop != nullptr && reading.problem == source.stop) {
    // A DESC.SDI read whole before the search for a FILE_ID.DIZ stopped.
    reading.problem.clear();
  }
  reading.found = best != 0 && reading.problem.empty();
  if (reading.found) {
    reading.description = std::move(description);
  }
}

}  // namespace

const char* archiveFormatsNotRead() {
  return "";
}

#else

const char* archiveFormatsNotRead() {
  return "LZH, RAR, 7Z, CAB and TAR";
}

#endif

namespace {

// What this program reads itself: a ZIP by its own structure, the other
// formats libarchive knows through it.
ArchiveReading readInProcessFrom(HostFileReader& file,
                                 const ArchiveReadingOptions& options);

// A file the host fails to read is told apart from a damaged archive: what
// it holds is not known.
ArchiveReading readInProcess(const std::string& hostPath,
                             const ArchiveReadingOptions& options) {
  HostFileReader file;
  ArchiveReading reading;
  if (const int error = file.open(hostPath.c_str()); error != 0) {
    reading.isUnreadable = true;
    reading.problem =
        "cannot be read (DOS error " + std::to_string(error) + ")";
    return reading;
  }
  reading = readInProcessFrom(file, options);
  if (file.readError() != 0) {
    reading = ArchiveReading();
    reading.isUnreadable = true;
    reading.problem =
        "cannot be read (DOS error " + std::to_string(file.readError()) + ")";
  }
  return reading;
}

ArchiveReading readInProcessFrom(HostFileReader& file,
                                 const ArchiveReadingOptions& options) {
  ArchiveReading reading;
  uint8_t head[kHeadSize];
  const long got = file.readAt(0, head, sizeof head);
  const size_t size = got > 0 ? static_cast<size_t>(got) : 0;
  const ArchiveFormat format = formatByMagic(head, size);
  const bool program = size >= 2 && head[0] == 'M' && head[1] == 'Z';
  if (format == ArchiveFormat::zip || program) {
    const ZipOutcome outcome = readZipDescription(file, reading);
    if (outcome == ZipOutcome::notZip) {
      return ArchiveReading();
    }
    if (outcome == ZipOutcome::read) {
      if (!reading.found) {
        reading.description.clear();
        reading.source.clear();
      }
      return reading;
    }
  }
  // ARJ, ARC and ZOO archives are no format of libarchive's: their
  // descriptions are the extractors' to read.
  if (format == ArchiveFormat::arj || format == ArchiveFormat::arc ||
      format == ArchiveFormat::zoo) {
    reading.format = format;
    reading.problem = std::string("this build reads no ") +
                      archiveFormatName(format) + " archives";
    return reading;
  }
#ifdef TARVELO_HAVE_LIBARCHIVE
  if (format != ArchiveFormat::none || isCompressed(head, size)) {
    const std::string method = reading.method;
    reading.problem.clear();
    readThroughLibarchive(file, options, reading);
    if (!method.empty()) {
      // A ZIP whose description's method libarchive read, or did not.
      reading.method = method;
      if (!reading.found && reading.problem.empty()) {
        reading.problem =
            "compressed by a method this build cannot read (" + method + ")";
      }
    }
    if (reading.format == ArchiveFormat::none) {
      reading.format = format;
    }
  }
#else
  (void)options;
  if (format != ArchiveFormat::zip && format != ArchiveFormat::none) {
    reading.format = format;
    reading.problem = std::string("this build reads no ") +
                      archiveFormatName(format) + " archives";
  }
#endif
  if (!reading.found) {
    reading.description.clear();
    reading.source.clear();
  }
  return reading;
}

}  // namespace

ArchiveReading readArchiveDescription(const std::string& hostPath,
                                      const ArchiveReadingOptions& options) {
  ArchiveReading inProcess = readInProcess(hostPath, options);
  if (inProcess.isUnreadable) {
    return inProcess;
  }
  return readWithExtractors(hostPath, options, std::move(inProcess));
}
