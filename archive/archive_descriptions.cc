#include "archive/archive_descriptions.h"

#include <cstddef>

#include "archive/extractors.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"

#ifdef TARVELO_HAVE_LIBARCHIVE
#include <archive.h>
#include <archive_entry.h>
#endif

namespace {

// A description file larger than this is no description: a listing takes
// ten lines of it at most.
constexpr size_t kLargestDescription = 64 * 1024;

[[maybe_unused]] int descriptionRank(const char* path) {
  if (path == nullptr) {
    return 0;
  }
  const std::string_view name = dosPathParts(path).name;
  if (equalsIgnoringCase(name, "FILE_ID.DIZ")) {
    return 2;
  }
  return equalsIgnoringCase(name, "DESC.SDI") ? 1 : 0;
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

#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"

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

}  // namespace

bool readsArchives() {
  return true;
}

ArchiveReading readArchiveDescription(const std::string& hostPath,
                                      const ArchiveReadingOptions& options) {
  ArchiveReading reading;
  archive* reader = archive_read_new();
  if (reader == nullptr) {
    return reading;
  }
  supportInProcessFilters(reader);
  archive_read_support_format_zip(reader);
  archive_read_support_format_lha(reader);
  archive_read_support_format_rar(reader);
  archive_read_support_format_rar5(reader);
  archive_read_support_format_7zip(reader);
  archive_read_support_format_cab(reader);
  archive_read_support_format_tar(reader);
  int best = 0;
  if (archive_read_open_filename(reader, hostPath.c_str(), 64 * 1024) ==
      ARCHIVE_OK) {
    archive_entry* entry = nullptr;
    while (best < 2 && archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
      if (reading.format == ArchiveFormat::none) {
        reading.format = formatOf(archive_format(reader));
      }
      const int rank = descriptionRank(archive_entry_pathname(entry));
      if (rank <= best) {
        continue;
      }
      std::string bytes;
      char buffer[16384];
      la_ssize_t got;
      while ((got = archive_read_data(reader, buffer, sizeof buffer)) > 0 &&
             bytes.size() < kLargestDescription) {
        bytes.append(buffer, static_cast<size_t>(got));
      }
      if (got < 0) {
        const char* why = archive_error_string(reader);
        reading.problem = why != nullptr ? why : "damaged";
        break;
      }
      if (bytes.size() > kLargestDescription) {
        bytes.resize(kLargestDescription);
      }
      best = rank;
      reading.description = bytes;
      reading.source = rank == 2 ? "FILE_ID.DIZ" : "DESC.SDI";
    }
  }
  archive_read_free(reader);
  reading.found = best != 0 && reading.problem.empty();
  if (!reading.found) {
    reading.description.clear();
    reading.source.clear();
  }
  return readWithExtractors(hostPath, options, reading);
}

#else

bool readsArchives() {
  return false;
}

ArchiveReading readArchiveDescription(const std::string& hostPath,
                                      const ArchiveReadingOptions& options) {
  return readWithExtractors(hostPath, options, ArchiveReading());
}

#endif
