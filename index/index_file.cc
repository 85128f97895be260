#include "index/index_file.h"

#include <cstring>

#include "lists/record_store.h"
#include "platform/file_system.h"

std::unique_ptr<Stream> indexStream;
int indexHandle = -1;
IndexHeader indexHeader = {};
NameRecord nameRecordBuffer = {};
PathRecord pathBuffer = {};
char searchKey[kNameKeySize] = {};
uint8_t indexError = 0;
char driveFilter[27] = {};
int64_t indexWriteOffset = kIndexHeaderSize;

void encodeIndexHeader(const IndexHeader& header, unsigned char* bytes) {
  bytes[0] = static_cast<unsigned char>(header.nameCount & 0xFF);
  bytes[1] = static_cast<unsigned char>(header.nameCount >> 8);
  for (int k = 0; k < 26; ++k) {
    bytes[2 + 2 * k] = static_cast<unsigned char>(header.letterStart[k] & 0xFF);
    bytes[3 + 2 * k] = static_cast<unsigned char>(header.letterStart[k] >> 8);
  }
  std::memcpy(bytes + 54, header.reserved, sizeof header.reserved);
}

void decodeIndexHeader(const unsigned char* bytes, IndexHeader& header) {
  header.nameCount = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  for (int k = 0; k < 26; ++k) {
    header.letterStart[k] =
        static_cast<uint16_t>(bytes[2 + 2 * k] | bytes[3 + 2 * k] << 8);
  }
  std::memcpy(header.reserved, bytes + 54, sizeof header.reserved);
}

void makeNameKey(const char* name) {
  std::memset(searchKey, ' ', sizeof searchKey);
  size_t from = 0;
  while (from < 8 && name[from] != '\0' && name[from] != '.') {
    searchKey[from] = name[from];
    ++from;
  }
  // LONGFILENAME.TXT stops on the N, not on the dot, so it keeps no extension.
  if (name[from] == '.') {
    const char* extension = name + from + 1;
    for (size_t i = 0; i < 3 && extension[i] != '\0'; ++i) {
      searchKey[8 + i] = extension[i];
    }
  }
}

bool openIndex(const char* path, const char* mode) {
  // A reading mode opens only a file that is there, so its header is read
  // whatever a test of the name said: a test that failed on a flaky disk
  // must not have a fresh header written over an existing index.
  const bool existed = mode[0] == 'r' || fileSystem().exists(path);
  indexStream.reset();
  indexStream = openStream(path, mode);
  if (!indexStream) {
    return false;
  }
  indexHandle = indexStream->handle();
  indexWriteOffset = kIndexHeaderSize;
  unsigned char bytes[kIndexHeaderSize];
  if (!existed) {
    std::memset(&indexHeader, 0, sizeof indexHeader);
    encodeIndexHeader(indexHeader, bytes);
    return fileSystem().writeAt(indexHandle, 0, bytes, sizeof bytes) ==
           static_cast<long>(sizeof bytes);
  }
  // A short read keeps the part that arrived and the old rest, as the record
  // reads do.
  encodeIndexHeader(indexHeader, bytes);
  const long got = fileSystem().readAt(indexHandle, 0, bytes, sizeof bytes);
  decodeIndexHeader(bytes, indexHeader);
  return got == static_cast<long>(sizeof bytes);
}

bool closeIndex() {
  if (!indexStream) {
    return true;
  }
  const int result = indexStream->close();
  indexStream.reset();
  indexHandle = -1;
  return result == 0;
}

bool readNameRecord(uint16_t n) {
  const int64_t offset = kIndexHeaderSize + int64_t{kNameRecordSize} * n;
  const long got = fileSystem().readAt(indexHandle, offset, &nameRecordBuffer,
                                       sizeof nameRecordBuffer);
  if (got < 0) {
    indexError = kNameRecordReadFailed;
    return false;
  }
  if (got < static_cast<long>(sizeof nameRecordBuffer)) {
    indexError = kNameRecordShort;
    return false;
  }
  return true;
}

bool readPathRecord(char* text) {
  text[0] = '\0';
  const int64_t offset =
      kIndexHeaderSize + int64_t{kNameRecordSize} * indexHeader.nameCount +
      int64_t{kPathRecordSize} * nameRecordBuffer.pathNumber();
  const long got =
      fileSystem().readAt(indexHandle, offset, &pathBuffer, sizeof pathBuffer);
  if (got < 0) {
    indexError = kPathRecordReadFailed;
    return false;
  }
  if (got < static_cast<long>(sizeof pathBuffer)) {
    indexError = kPathRecordShort;
    return false;
  }
  std::memcpy(text, pathBuffer.pathText, kPathRecordSize);
  text[kPathRecordSize] = '\0';
  cutAtFirstSpace(text);
  const size_t filterLength = std::strlen(driveFilter);
  if (filterLength == 0) {
    return true;
  }
  // memchr, not strchr: an empty record's zero byte is no drive letter.
  return std::memchr(driveFilter, pathBuffer.pathText[0], filterLength) !=
         nullptr;
}

int64_t indexFileSize() {
  const int64_t size = fileSystem().seek(indexHandle, 0, SeekFrom::end);
  return size < 0 ? -1 : size;
}

int32_t pathRecordCount() {
  const int64_t size = indexFileSize();
  if (size < 0) {
    return -1;
  }
  const int64_t base =
      kIndexHeaderSize + int64_t{kNameRecordSize} * indexHeader.nameCount;
  const int64_t count = (size - base) / int64_t{kPathRecordSize};
  if (count <= 0) {
    return 0;
  }
  return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}
