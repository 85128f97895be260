// Takes arbitrary bytes as an archive of the collection and looks for its
// description as cd make does: the format told by its first bytes, a ZIP's
// central directory or local headers, the description member decoded by
// whatever method it names (stored, shrunk, reduced, imploded, deflated),
// other formats through libarchive. Whatever the headers, tables and codes
// claim, the reader must never read outside the file or its buffers, loop
// without end, grow past its caps or crash, and a description it gives is
// at most 64 KiB.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/archive_descriptions.h"

namespace {

// The archive file, one for the whole run, removed when it ends.
struct ArchiveFile {
  std::string path;
  ArchiveFile() {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
           "/archive_description_fuzz." + std::to_string(std::rand()) + ".zip";
  }
  ~ArchiveFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ArchiveFile archive;
  std::FILE* file = std::fopen(archive.path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size ||
      std::fclose(file) != 0) {
    std::abort();
  }
  ArchiveReadingOptions options;
  options.useExtractors = false;
  options.mostMilliseconds = 2000;
  const ArchiveReading reading = readArchiveDescription(archive.path, options);
  if (reading.description.size() > 64 * 1024 ||
      (!reading.found && !reading.description.empty())) {
    std::abort();
  }
  return 0;
}
