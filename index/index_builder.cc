#include "index/index_builder.h"

#include <cstring>
#include <vector>

#include "index/index_file.h"
#include "platform/file_system.h"

uint16_t pathCount = 0;

namespace {

// Both counts are 16-bit in the file: one more would wrap them.
constexpr uint16_t kMostRecords = 65535;

// Records go to the file in blocks of about this size, not one write each.
constexpr size_t kBlockSize = 64 * 1024;

bool buildOpen = false;
// The path records of the build, which follow the names in the file; at most
// 65,535 of 64 bytes.
std::vector<PathRecord> heldPaths;
// Name records not yet written, and whether an earlier block failed.
std::vector<NameRecord> pendingNames;
bool namesWritten = true;

bool writeBlock(const void* bytes, size_t size) {
  if (size == 0) {
    return true;
  }
  if (fileSystem().writeAt(indexHandle, indexWriteOffset, bytes, size) !=
      static_cast<long>(size)) {
    return false;
  }
  indexWriteOffset += static_cast<int64_t>(size);
  return true;
}

bool writePendingNames() {
  const bool written =
      writeBlock(pendingNames.data(), pendingNames.size() * kNameRecordSize);
  pendingNames.clear();
  return written;
}

bool openBuild() {
  buildOpen = false;
  if (!indexStream) {
    return false;
  }
  std::memset(&indexHeader, 0, sizeof indexHeader);
  pathCount = 0;
  heldPaths.clear();
  pendingNames.clear();
  pendingNames.reserve(kBlockSize / kNameRecordSize);
  namesWritten = true;
  unsigned char bytes[kIndexHeaderSize];
  encodeIndexHeader(indexHeader, bytes);
  if (fileSystem().writeAt(indexHandle, 0, bytes, sizeof bytes) !=
      static_cast<long>(sizeof bytes)) {
    return false;
  }
  indexWriteOffset = kIndexHeaderSize;
  buildOpen = true;
  return true;
}

bool addPath(const char* text) {
  if (!buildOpen) {
    return false;
  }
  const size_t length = std::strlen(text);
  if (length >= kPathRecordSize || pathCount == kMostRecords) {
    return false;
  }
  // Only the bytes up to the zero count; the rest is cleared so that equal
  // builds give equal files.
  PathRecord record;
  std::memset(record.pathText, 0, sizeof record.pathText);
  std::memcpy(record.pathText, text, length);
  heldPaths.push_back(record);
  ++pathCount;
  return true;
}

// During a build letterStart[0] counts names below 'A' and letterStart[k]
// those of the letter 'A' + k - 1; this turns the counts into the first
// record number of each letter.
void finishLetterTable() {
  uint16_t* start = indexHeader.letterStart;
  uint16_t sum = start[0];
  bool letterMet = false;
  for (int j = 1; j < 26; ++j) {
    const uint16_t count = start[j];
    if (count != 0) {
      letterMet = true;
    }
    start[j - 1] = letterMet ? sum : 0;
    sum = static_cast<uint16_t>(sum + count);
  }
  start[25] = sum;
}

bool closeBuild() {
  if (!buildOpen) {
    return false;
  }
  buildOpen = false;
  bool finished = writePendingNames() && namesWritten;
  const size_t perBlock = kBlockSize / kPathRecordSize;
  for (size_t first = 0; finished && first < heldPaths.size();
       first += perBlock) {
    const size_t count = heldPaths.size() - first < perBlock
                             ? heldPaths.size() - first
                             : perBlock;
    finished = writeBlock(&heldPaths[first], count * kPathRecordSize);
  }
  std::vector<PathRecord>().swap(heldPaths);
  std::vector<NameRecord>().swap(pendingNames);
  if (!finished) {
    return false;
  }
  finishLetterTable();
  unsigned char bytes[kIndexHeaderSize];
  encodeIndexHeader(indexHeader, bytes);
  return fileSystem().writeAt(indexHandle, 0, bytes, sizeof bytes) ==
         static_cast<long>(sizeof bytes);
}

}  // namespace

bool indexBuildCommand(const char* text) {
  if (std::strcmp(text, "OPEN") == 0) {
    return openBuild();
  }
  if (std::strcmp(text, "CLOSE") == 0) {
    return closeBuild();
  }
  return addPath(text);
}

bool addIndexName(const char* name) {
  if (!indexStream || indexHeader.nameCount == kMostRecords) {
    return false;
  }
  const signed char initial = static_cast<signed char>(name[0]);
  if (initial < 'A') {
    ++indexHeader.letterStart[0];
  } else if (initial <= 'Y') {
    ++indexHeader.letterStart[initial - 'A' + 1];
  }
  ++indexHeader.nameCount;
  makeNameKey(name);
  std::memcpy(nameRecordBuffer.nameKey, searchKey, kNameKeySize);
  nameRecordBuffer.setPathNumber(static_cast<uint16_t>(pathCount - 1));
  if (!buildOpen) {
    // Outside a build a name goes to the file at once, as it always did.
    if (fileSystem().writeAt(indexHandle, indexWriteOffset, &nameRecordBuffer,
                             sizeof nameRecordBuffer) !=
        static_cast<long>(sizeof nameRecordBuffer)) {
      return false;
    }
    indexWriteOffset += kNameRecordSize;
    return true;
  }
  pendingNames.push_back(nameRecordBuffer);
  if (pendingNames.size() * kNameRecordSize >= kBlockSize &&
      !writePendingNames()) {
    namesWritten = false;
    return false;
  }
  return true;
}
