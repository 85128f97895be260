#include "archive/archive_descriptions.h"

#include <cstddef>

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
  const char* name = path;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '/' || *at == '\\') {
      name = at + 1;
    }
  }
  auto sameName = [](const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
      const char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
      if (x != *b) {
        return false;
      }
    }
    return *a == '\0' && *b == '\0';
  };
  if (sameName(name, "FILE_ID.DIZ")) {
    return 2;
  }
  return sameName(name, "DESC.SDI") ? 1 : 0;
}

}  // namespace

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

}  // namespace

bool readsArchives() {
  return true;
}

bool archiveDescription(const std::string& hostPath, std::string& description,
                        std::string& source) {
  archive* reader = archive_read_new();
  if (reader == nullptr) {
    return false;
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
        break;
      }
      if (bytes.size() > kLargestDescription) {
        bytes.resize(kLargestDescription);
      }
      best = rank;
      description = bytes;
      source = rank == 2 ? "FILE_ID.DIZ" : "DESC.SDI";
    }
  }
  archive_read_free(reader);
  return best != 0;
}

#else

bool readsArchives() {
  return false;
}

bool archiveDescription(const std::string&, std::string&, std::string&) {
  return false;
}

#endif
