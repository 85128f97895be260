// Takes arbitrary bytes as a CD image file, the way a drive setting names
// one, and walks it as `index scan` does: the whole tree, then every file
// read to its end and at a position. Whatever the records claim, the reader
// must never read outside the image, loop without end or crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/testing/media_testing.h"

namespace {

// The image file, one for the whole run, removed when it ends.
struct ImageFile {
  std::string path;
  ImageFile() {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
           "/iso_image_fuzz." + std::to_string(std::rand()) + ".iso";
  }
  ~ImageFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ImageFile image;
  const std::string& path = image.path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size ||
      std::fclose(file) != 0) {
    std::abort();
  }
  forgetMedia();
  readImageTree(path);
  forgetMedia();
  return 0;
}
