#include "index/index_check.h"

#include <cstdio>
#include <cstring>

#include "index/index_file.h"
#include "platform/file_system.h"

const char* indexErrorMeaning(uint8_t code) {
  switch (code) {
    case kIndexNameNotAscii:
      return "the name begins with a byte of 0x80 or above";
    case kIndexNotOpened:
      return "the index cannot be opened";
    case kNameRecordShort:
      return "a name record cannot be read whole";
    case kNameRecordReadFailed:
      return "a name record cannot be read";
    case kPathRecordShort:
      return "a path record cannot be read whole";
    case kPathRecordReadFailed:
      return "a path record cannot be read";
  }
  return "unknown failure";
}

bool openCheckedIndex(const char* path, const char* mode,
                      std::string& problem) {
  if (!fileSystem().exists(path)) {
    problem = "no such index";
    return false;
  }
  if (!openIndex(path, mode)) {
    problem = indexStream ? "not an index: shorter than its 128-byte header"
                          : (std::strchr(mode, '+') != nullptr
                                 ? "cannot be opened for writing"
                                 : "cannot be opened");
    closeIndex();
    return false;
  }
  char text[160];
  const uint8_t layout = indexHeader.reserved[kLayoutIdOffset - 54];
  if (layout == 1) {
    problem =
        "index in the extended layout (header byte 127 is 1); only the "
        "original layout is read";
  } else if (layout != 0) {
    std::snprintf(text, sizeof text,
                  "unknown index layout %u in header byte 127", layout);
    problem = text;
  }
  const int64_t size = indexFileSize();
  const int64_t namesEnd = pathRecordOffset(indexHeader.nameCount);
  if (problem.empty() && size < 0) {
    problem = "the size of the index cannot be taken";
  } else if (problem.empty() && size < namesEnd) {
    std::snprintf(text, sizeof text,
                  "corrupt index: the header counts %u names, the file holds "
                  "only %lld",
                  indexHeader.nameCount,
                  static_cast<long long>((size - kIndexHeaderSize) /
                                         int64_t{kNameRecordSize}));
    problem = text;
  }
  // A finished letter table never falls and never passes the name count.
  uint16_t previous = 0;
  for (int k = 0; k < 26 && problem.empty(); ++k) {
    const uint16_t start = indexHeader.letterStart[k];
    if (start < previous || start > indexHeader.nameCount) {
      std::snprintf(text, sizeof text,
                    "corrupt index: letter table entry %c is %u (after %u, "
                    "with %u names)",
                    'A' + k, start, previous, indexHeader.nameCount);
      problem = text;
    }
    previous = start;
  }
  if (!problem.empty()) {
    closeIndex();
    return false;
  }
  return true;
}

std::string keyAsFileName(const char* key) {
  size_t name = 8;
  while (name > 0 && key[name - 1] == ' ') {
    --name;
  }
  size_t extension = 3;
  while (extension > 0 && key[8 + extension - 1] == ' ') {
    --extension;
  }
  std::string text(key, name);
  if (extension > 0) {
    text += '.';
    text.append(key + 8, extension);
  }
  return text;
}
