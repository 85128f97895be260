// Reads an ISO 9660 image made of arbitrary bytes: its whole tree, every
// file to its end and at a position. The reader must never read outside the
// image, loop without end or crash, whatever the records claim.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/dos_error.h"
#include "platform/drives/iso_image.h"

namespace {

const uint8_t* image;
size_t imageSize;

long readImage(int64_t offset, void* buffer, size_t count) {
  if (offset < 0 || static_cast<uint64_t>(offset) > imageSize ||
      count > imageSize - static_cast<size_t>(offset)) {
    std::abort();  // the reader bounds every read by the size it was given
  }
  std::memcpy(buffer, image + offset, count);
  return static_cast<long>(count);
}

void walk(IsoImage& iso, const IsoEntry& directory, std::set<int64_t>& seen,
          int depth) {
  // A directory that holds itself or an ancestor must not be walked again.
  if (depth > 16 || !seen.insert(directory.offset).second) {
    return;
  }
  const std::vector<IsoEntry>* entries;
  if (iso.list(directory, &entries) != 0) {
    return;
  }
  const std::vector<IsoEntry> copy = *entries;
  for (const IsoEntry& entry : copy) {
    IsoEntry found;
    bool isThere;
    if (iso.find(directory, entry.name, &found, &isThere) != 0 || !isThere) {
      std::abort();  // a listed name is found
    }
    if (entry.isDirectory) {
      walk(iso, entry, seen, depth + 1);
      continue;
    }
    char block[4096];
    int64_t at = 0;
    for (int i = 0; i < 64; ++i) {
      const long got = iso.read(entry, at, block, sizeof block);
      if (got <= 0) {
        break;
      }
      at += got;
    }
    iso.read(entry, entry.size / 2, block, 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  image = data;
  imageSize = size;
  IsoImage iso;
  if (iso.open(readImage, static_cast<int64_t>(size)) != 0) {
    return 0;
  }
  std::set<int64_t> seen;
  walk(iso, iso.root(), seen, 0);
  return 0;
}
