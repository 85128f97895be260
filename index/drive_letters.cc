#include "index/drive_letters.h"

#include <cstdint>

#include "index/index_file.h"
#include "platform/console.h"
#include "platform/file_system.h"

bool rewriteDriveLetters(char letter) {
  const int64_t base =
      kIndexHeaderSize + int64_t{kNameRecordSize} * indexHeader.nameCount;
  const int64_t size = fileSystem().seek(indexHandle, 0, SeekFrom::end);
  if (size < 0) {
    return false;
  }
  // A file shorter than its name records gives a count of zero or below;
  // trailing bytes short of a whole record are left alone.
  const int64_t count = (size - base) / int64_t{kPathRecordSize};
  bool rewritten = true;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t offset = base + int64_t{kPathRecordSize} * i;
    if (fileSystem().readAt(indexHandle, offset, &pathBuffer,
                            sizeof pathBuffer) !=
        static_cast<long>(sizeof pathBuffer)) {
      rewritten = false;
      break;
    }
    pathBuffer.pathText[0] = letter;
    consolePrint("Processing Path %3ld\r", static_cast<long>(i + 1));
    if (fileSystem().writeAt(indexHandle, offset, &pathBuffer,
                             sizeof pathBuffer) !=
        static_cast<long>(sizeof pathBuffer)) {
      rewritten = false;
      break;
    }
  }
  consolePrint("\n");
  return rewritten;
}
