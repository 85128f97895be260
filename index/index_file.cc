#include "index/index_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

namespace {

// The open index as holdIndexInMemory read it; empty when the records are
// read from the file.
std::vector<unsigned char> heldImage;
bool imageHeld = false;

// The furthest any record of an index can lie: 65,535 names, and path
// numbers up to 65,535.
constexpr int64_t kFurthestRecordEnd = pathRecordOffset(65535, 65536);

// A positioned read of the open index, from the held image when there is
// one: the bytes that lie there, fewer at the end, as the file gives them.
long readIndexAt(int64_t offset, void* buffer, size_t count) {
  if (!imageHeld) {
    return fileSystem().readAt(indexHandle, offset, buffer, count);
  }
  const int64_t size = static_cast<int64_t>(heldImage.size());
  if (offset >= size) {
    return 0;
  }
  const size_t got = static_cast<size_t>(
      std::min<int64_t>(static_cast<int64_t>(count), size - offset));
  std::memcpy(buffer, heldImage.data() + offset, got);
  return static_cast<long>(got);
}

}  // namespace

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
  heldImage = std::vector<unsigned char>();
  imageHeld = false;
  return result == 0;
}

bool readNameRecord(uint16_t n) {
  const int64_t offset = nameRecordOffset(n);
  const long got =
      readIndexAt(offset, &nameRecordBuffer, sizeof nameRecordBuffer);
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

bool readPathRecordNumber(uint32_t number) {
  const int64_t offset = pathRecordOffset(indexHeader.nameCount, number);
  const long got = readIndexAt(offset, &pathBuffer, sizeof pathBuffer);
  if (got < 0) {
    indexError = kPathRecordReadFailed;
    return false;
  }
  if (got < static_cast<long>(sizeof pathBuffer)) {
    indexError = kPathRecordShort;
    return false;
  }
  return true;
}

bool readPathRecord(char* text) {
  text[0] = '\0';
  if (!readPathRecordNumber(nameRecordBuffer.pathNumber())) {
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

bool holdIndexInMemory() {
  heldImage = std::vector<unsigned char>();
  imageHeld = false;
  const int64_t size = indexFileSize();
  if (!indexStream || size < 0) {
    return false;
  }
  // Beyond the furthest record nothing is ever read.
  std::vector<unsigned char> image(
      static_cast<size_t>(std::min(size, kFurthestRecordEnd)));
  size_t done = 0;
  while (done < image.size()) {
    const long got =
        fileSystem().readAt(indexHandle, static_cast<int64_t>(done),
                            image.data() + done, image.size() - done);
    if (got <= 0) {
      return false;
    }
    done += static_cast<size_t>(got);
  }
  heldImage = std::move(image);
  imageHeld = true;
  return true;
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
  const int64_t base = pathRecordOffset(indexHeader.nameCount);
  const int64_t count = (size - base) / int64_t{kPathRecordSize};
  if (count <= 0) {
    return 0;
  }
  return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}
