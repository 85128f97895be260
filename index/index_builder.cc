#include "index/index_builder.h"

#include <cstring>
#include <string>

#include "index/index_file.h"
#include "platform/file_system.h"

const char* const kPathTempName = "IDXPATHS.$$$";
uint16_t pathCount = 0;
int pathTempHandle = -1;
int pathTempRemoveError = 0;

namespace {

// Both counts are 16-bit in the file: one more would wrap them.
constexpr uint16_t kMostRecords = 65535;

int64_t pathTempWriteOffset = 0;
// The file of path records of the build under way.
std::string pathTempPath;

bool openBuild(const char* pathTemp, int flags) {
  if (!indexStream) {
    return false;
  }
  std::memset(&indexHeader, 0, sizeof indexHeader);
  pathCount = 0;
  unsigned char bytes[kIndexHeaderSize];
  encodeIndexHeader(indexHeader, bytes);
  if (fileSystem().writeAt(indexHandle, 0, bytes, sizeof bytes) !=
      static_cast<long>(sizeof bytes)) {
    return false;
  }
  indexWriteOffset = kIndexHeaderSize;
  if (pathTempHandle >= 0) {
    fileSystem().close(pathTempHandle);
  }
  pathTempHandle = fileSystem().open(pathTemp, flags);
  if (pathTempHandle < 0) {
    pathTempHandle = -1;
    return false;
  }
  pathTempWriteOffset = 0;
  pathTempPath = pathTemp;
  return true;
}

bool addPath(const char* text) {
  if (pathTempHandle < 0) {
    return false;
  }
  const size_t length = std::strlen(text);
  if (length >= kPathRecordSize || pathCount == kMostRecords) {
    return false;
  }
  // Only the bytes up to the zero count; the rest is cleared so that no
  // earlier path lingers in the file and equal builds give equal files.
  std::memset(pathBuffer.pathText, 0, sizeof pathBuffer.pathText);
  std::memcpy(pathBuffer.pathText, text, length);
  if (fileSystem().writeAt(pathTempHandle, pathTempWriteOffset, &pathBuffer,
                           sizeof pathBuffer) !=
      static_cast<long>(sizeof pathBuffer)) {
    return false;
  }
  pathTempWriteOffset += kPathRecordSize;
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

bool copyPathsAndHeader() {
  for (uint16_t i = 0; i < pathCount; ++i) {
    // A record that cannot be read whole is passed over, as it always was.
    if (fileSystem().readAt(pathTempHandle, int64_t{kPathRecordSize} * i,
                            &pathBuffer, sizeof pathBuffer) !=
        static_cast<long>(sizeof pathBuffer)) {
      continue;
    }
    if (fileSystem().writeAt(indexHandle, indexWriteOffset, &pathBuffer,
                             sizeof pathBuffer) !=
        static_cast<long>(sizeof pathBuffer)) {
      return false;
    }
    indexWriteOffset += kPathRecordSize;
  }
  finishLetterTable();
  unsigned char bytes[kIndexHeaderSize];
  encodeIndexHeader(indexHeader, bytes);
  return fileSystem().writeAt(indexHandle, 0, bytes, sizeof bytes) ==
         static_cast<long>(sizeof bytes);
}

bool closeBuild() {
  if (pathTempHandle < 0) {
    return false;
  }
  const bool finished = copyPathsAndHeader();
  // The records have been read back by now, so a failed close loses nothing.
  fileSystem().close(pathTempHandle);
  pathTempHandle = -1;
  pathTempRemoveError = fileSystem().removeFile(pathTempPath.c_str());
  return finished && pathTempRemoveError == 0;
}

}  // namespace

bool indexBuildCommand(const char* text) {
  if (std::strcmp(text, "OPEN") == 0) {
    return openBuild(kPathTempName, kOpenRead | kOpenWrite | kOpenCreate);
  }
  if (std::strcmp(text, "CLOSE") == 0) {
    return closeBuild();
  }
  return addPath(text);
}

bool openIndexBuild(const char* pathTemp) {
  return openBuild(pathTemp,
                   kOpenRead | kOpenWrite | kOpenCreate | kOpenExclusive);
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
  if (fileSystem().writeAt(indexHandle, indexWriteOffset, &nameRecordBuffer,
                           sizeof nameRecordBuffer) !=
      static_cast<long>(sizeof nameRecordBuffer)) {
    return false;
  }
  indexWriteOffset += kNameRecordSize;
  return true;
}
