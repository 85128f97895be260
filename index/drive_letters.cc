#include "index/drive_letters.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "index/index_file.h"
#include "platform/file_system.h"

bool rewriteDriveLetters(char letter, Progress& progress) {
  const int64_t base = pathRecordOffset(indexHeader.nameCount);
  const int64_t size = fileSystem().seek(indexHandle, 0, SeekFrom::end);
  if (size < 0) {
    return false;
  }
  // A file shorter than its name records gives a count of zero or below;
  // trailing bytes short of a whole record are left alone.
  const int64_t count = (size - base) / int64_t{kPathRecordSize};
  std::vector<PathRecord> block;
  bool rewritten = true;
  for (int64_t first = 0; first < count && rewritten;
       first += kRewriteBlockRecords) {
    const int64_t wanted =
        std::min<int64_t>(kRewriteBlockRecords, count - first);
    block.resize(static_cast<size_t>(wanted));
    const int64_t offset = base + int64_t{kPathRecordSize} * first;
    const long got = fileSystem().readAt(indexHandle, offset, block.data(),
                                         block.size() * sizeof(PathRecord));
    // A read that brings fewer records rewrites those it brought and ends
    // the rewrite there.
    const int64_t brought =
        got < 0 ? 0 : static_cast<int64_t>(got) / int64_t{kPathRecordSize};
    rewritten = brought == wanted;
    if (brought == 0) {
      break;
    }
    for (int64_t i = 0; i < brought; ++i) {
      block[static_cast<size_t>(i)].pathText[0] = letter;
      progress.reached(static_cast<long>(first + i + 1), "");
    }
    const long bytes = static_cast<long>(brought * int64_t{kPathRecordSize});
    if (fileSystem().writeAt(indexHandle, offset, block.data(),
                             static_cast<size_t>(bytes)) != bytes) {
      rewritten = false;
    }
  }
  progress.ended();
  return rewritten;
}
