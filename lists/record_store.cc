#include "lists/record_store.h"

#include <cassert>
#include <cstring>

#include "platform/file_system.h"

std::unique_ptr<Stream> listStream;
uint16_t recordCount = 0;
uint32_t wholeRecordCount = 0;
uint16_t currentRecordNumber = 0;
ListRecord currentRecord = {};
char lineBuffer[256] = {};
uint32_t listedBytesTotal = 0;

namespace {

// Record n lies at (n - 1) * 96. The number is taken as 16-bit unsigned, so
// record 0 names an offset far behind any list and simply fails to read.
int64_t recordOffset(uint16_t n) {
  return static_cast<int64_t>(static_cast<uint16_t>(n - 1)) *
         static_cast<int64_t>(kRecordSize);
}

}  // namespace

bool openList(const char* path, const char* mode) {
  listedBytesTotal = 0;
  // The test asks for write access whatever the mode: a list the operator
  // marked read-only is left alone, even by readers.
  const bool creates = mode[0] == 'w' || mode[0] == 'a';
  if (!creates && !fileSystem().isReadWrite(path)) {
    return false;
  }
  closeList();
  listStream = openStream(path, mode);
  if (!listStream) {
    return false;
  }
  // A list whose size cannot be had is not opened: taking the count of the
  // list before would rewrite, show or check the wrong records.
  const int64_t size = listStream->size();
  if (size < 0) {
    closeList();
    return false;
  }
  const int64_t records = size / static_cast<int64_t>(kRecordSize);
  wholeRecordCount =
      records > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(records);
  recordCount = static_cast<uint16_t>(records);
  return true;
}

bool closeList() {
  if (!listStream) {
    return true;
  }
  const int error = listStream->close();
  listStream.reset();
  return error == 0;
}

bool readRecord(uint16_t n) {
  assert(listStream != nullptr);
  if (!listStream || !listStream->seek(recordOffset(n), SeekFrom::start)) {
    return false;
  }
  if (listStream->read(&currentRecord, kRecordSize) != kRecordSize) {
    return false;
  }
  currentRecordNumber = n;
  return true;
}

bool writeRecord(uint16_t n) {
  assert(listStream != nullptr);
  if (!listStream || !listStream->seek(recordOffset(n), SeekFrom::start)) {
    return false;
  }
  if (listStream->write(&currentRecord, kRecordSize) != kRecordSize ||
      !listStream->flush()) {
    return false;
  }
  currentRecordNumber = n;
  return true;
}

bool readNextRecord() {
  ++currentRecordNumber;
  return readRecord(currentRecordNumber);
}

void padWithSpaces(char* text, uint16_t width) {
  const size_t length = std::strlen(text);
  if (length < width) {
    std::memset(text + length, ' ', width - length);
  }
}

void cutAtFirstSpace(char* text) {
  char* space = std::strchr(text, ' ');
  if (space != nullptr) {
    *space = '\0';
  }
}

void trimTrailingSpaces(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') {
    --length;
  }
  text[length] = '\0';
}

std::string fieldUpToSpace(const char* field, size_t width) {
  const std::string text(field, width);
  return text.substr(0, text.find(' '));
}

std::string fieldWithoutTrailingSpaces(const char* field, size_t width) {
  const std::string text(field, width);
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}
