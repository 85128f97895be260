#include "platform/drives/media.h"

#include "platform/drives/images.h"

namespace {

Media* mediaNow = nullptr;

}  // namespace

Media& media() {
  return mediaNow != nullptr ? *mediaNow : driveImages();
}

ScopedMedia::ScopedMedia(Media& replacement) : previous_(mediaNow) {
  mediaNow = &replacement;
}

ScopedMedia::~ScopedMedia() {
  mediaNow = previous_;
}

int Media::listDirectory(const std::string& path,
                         std::vector<std::string>* names) {
  std::vector<HostKind> kinds;
  return listEntries(path, names, &kinds);
}
