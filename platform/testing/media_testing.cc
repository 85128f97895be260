#include "platform/testing/media_testing.h"

#include <vector>

#include "platform/drives/media.h"
#include "platform/host_files.h"

void readImageTree(const std::string& imagePath) {
  std::vector<HostEntry> entries;
  if (listHostTree(imagePath.c_str(), entries) != 0) {
    return;
  }
  for (const HostEntry& entry : entries) {
    if (entry.isDirectory) {
      continue;
    }
    const int handle =
        media().open(imagePath + "/" + entry.path, kOpenRead, true);
    if (handle < 0) {
      continue;
    }
    char block[4096];
    for (int i = 0; i < 64 && media().read(handle, block, sizeof block) > 0;
         ++i) {
    }
    HostStatus status;
    if (media().handleStatus(handle, &status) == 0) {
      media().readAt(handle, 1, block, sizeof block);
    }
    media().close(handle);
  }
}
