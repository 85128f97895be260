#include "listing/listing_line.h"

#include <cstdio>
#include <cstring>

#include "lists/record_store.h"
#include "platform/file_system.h"

std::unique_ptr<Stream> listingStream;
char listingFilePath[kListingPathSize];
char downloadDir[kListingPathSize];
char descriptionText[kDescriptionSize];
uint16_t listingLineNumber;
uint8_t listingEndReached;
uint32_t listingTotal;
char entryName[kEntryNameSize];
int32_t entrySize;
PackedDate entryDate;

namespace {

constexpr size_t kLineBufferSize = 256;
constexpr size_t kLongestLine = kLineBufferSize - 1;
constexpr size_t kClearPiece = 32;

// Columns of a file entry line.
constexpr size_t kDateColumn = 23;
constexpr size_t kShortestEntry = 34;
constexpr size_t kNameSearchEnd = 9;  // the '.' lies in columns 1 to 8
constexpr size_t kLongestExtension = 3;
// A continuation line: columns 0 to 30 spaces, column 31 the bar.
constexpr size_t kContinuationBar = 31;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The C library's decimal conversion as the listing files were read with:
// spaces and tabs skipped, an optional sign, then digits; the value wraps in
// 32 bits instead of overflowing.
int32_t decimalValue(const char* text) {
  while (*text == ' ' || *text == '\t') {
    ++text;
  }
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  uint32_t value = 0;
  while (isDigit(*text)) {
    value = value * 10 + static_cast<uint32_t>(*text - '0');
    ++text;
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// A two-character field of a date converted on its own, as if it had been
// copied out with a terminator behind it.
int dateField(const char* text, size_t length, size_t at) {
  if (at + 1 < length && isDigit(text[at]) && isDigit(text[at + 1])) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
  }
  char field[3] = {};
  for (size_t i = 0; i < 2 && at + i < length; ++i) {
    field[i] = text[at + i];
  }
  return decimalValue(field);
}

// "%02u" by hand: listings run to a million dates and more. Returns the
// number of digits written, 2 to 5.
size_t printTwoDigitsAtLeast(char* text, unsigned value) {
  char digits[8];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (count == 1) {
    digits[count++] = '0';
  }
  for (size_t i = 0; i < count; ++i) {
    text[i] = digits[count - 1 - i];
  }
  return count;
}

// The length of a text up to its terminator, looked at no further than
// `limit`.
size_t lengthWithin(const char* text, size_t limit) {
  size_t length = 0;
  while (length < limit && text[length] != '\0') {
    ++length;
  }
  return length;
}

// True when a terminator lies among the first `count` bytes of a buffer
// that holds at least that many. Eight bytes at a time: this is asked of every
// line.
bool terminatorWithin(const char* text, size_t count) {
  constexpr uint64_t kLows = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  size_t at = 0;
  for (; at + 8 <= count; at += 8) {
    uint64_t word;
    std::memcpy(&word, text + at, 8);
    if (((word - kLows) & ~word & kHighs) != 0) {
      return true;
    }
  }
  return lengthWithin(text + at, count - at) < count - at;
}

bool isDateSeparator(const char* text, size_t length, size_t at) {
  return at < length && (text[at] == '-' || text[at] == '/');
}

// Clears lineBuffer a piece at a time: as one clear of 256 bytes it becomes
// a string instruction that costs more than reading the line.
void clearLineBuffer() {
  for (size_t piece = 0; piece < kLineBufferSize; piece += kClearPiece) {
    std::memset(lineBuffer + piece, 0, kClearPiece);
  }
}

}  // namespace

const char* lineKindName(LineKind kind) {
  switch (kind) {
    case LineKind::ShortLine:
      return "ShortLine";
    case LineKind::TextLine:
      return "TextLine";
    case LineKind::FileEntryLine:
      return "FileEntryLine";
    case LineKind::ContinuationLine:
      return "ContinuationLine";
    case LineKind::PercentLine:
      return "PercentLine";
    case LineKind::ListingStart:
      return "ListingStart";
    case LineKind::ListingEnd:
      return "ListingEnd";
  }
  return "?";
}

uint8_t readListingLine(Stream& stream) {
  const bool endSeenBefore = stream.eof();
  clearLineBuffer();
  if (endSeenBefore) {
    return 0;
  }
  // Everything up to the line feed is the line, zero bytes included, as a
  // "%[^\n]" scan takes it; what passes 255 characters is dropped so that
  // the buffer keeps its terminator, and the line still counts once.
  bool lineFeed = false;
  const size_t length = stream.readLine(lineBuffer, kLongestLine, &lineFeed);
  if (length == 0 && !lineFeed) {
    listingEndReached = 1;
    return 0;
  }
  ++listingLineNumber;
  return 1;
}

uint8_t writeListingLine(Stream& stream) {
  const int written = stream.print("%s\n", lineBuffer);
  lineBuffer[0] = '\0';
  return written >= 0 && !stream.error() ? 1 : 0;
}

uint16_t parseListingDate(PackedDate* date, const char* text) {
  const size_t length = lengthWithin(text, 8);
  const int month = dateField(text, length, 0);
  if (month < 1 || month > 12) {
    return 3;
  }
  if (!isDateSeparator(text, length, 2)) {
    return 1;
  }
  const int day = dateField(text, length, 3);
  if (!isDateSeparator(text, length, 5)) {
    return 2;
  }
  // The year is a 16-bit unsigned number: a negative one is far above 80.
  uint16_t year = static_cast<uint16_t>(dateField(text, length, 6));
  if (year < 80) {
    year += 100;
  }
  // Joined by OR, as the stored dates always were: a day past 31 spills
  // into the month.
  *date = static_cast<uint32_t>(static_cast<uint16_t>(year)) << 9 |
          static_cast<uint32_t>(static_cast<uint16_t>(month)) << 5 |
          static_cast<uint32_t>(static_cast<uint16_t>(day));
  return 0;
}

uint16_t formatListingDate(char* destination, PackedDate date) {
  const unsigned month = (date >> 5) & 0x0F;
  const unsigned day = date & 0x1F;
  unsigned year = static_cast<uint16_t>(date >> 9);
  if (year >= 100) {
    year -= 100;
  }
  // Month and day fit their two digits; the year nearly always does.
  if (year < 100) {
    const char text[8] = {
        static_cast<char>('0' + month / 10),
        static_cast<char>('0' + month % 10),
        '-',
        static_cast<char>('0' + day / 10),
        static_cast<char>('0' + day % 10),
        '-',
        static_cast<char>('0' + year / 10),
        static_cast<char>('0' + year % 10),
    };
    std::memcpy(destination, text, 8);
    destination[8] = '\0';
    return 0;
  }
  // A year of three digits or more (only a hand-made date has one) is cut
  // rather than run past the nine bytes the caller gave.
  char text[16];
  size_t length = 0;
  for (unsigned value : {month, day, year}) {
    if (length != 0) {
      text[length++] = '-';
    }
    length += printTwoDigitsAtLeast(text + length, value);
  }
  std::memcpy(destination, text, 8);
  destination[8] = '\0';
  return 0;
}

uint8_t parseFileEntry() {
  const char* line = lineBuffer;
  if (terminatorWithin(line, kShortestEntry)) {
    return 0;
  }
  if (line[21] != ' ' || line[22] != ' ' || line[31] != ' ' ||
      line[32] != ' ') {
    return 0;
  }
  for (size_t column : {23, 24, 26, 27, 29, 30}) {
    if (!isDigit(line[column])) {
      return 0;
    }
  }
  if (line[25] != '-' || line[28] != '-') {
    return 0;
  }

  size_t dot = 0;
  while (dot < kNameSearchEnd && line[dot] != '.') {
    if (static_cast<unsigned char>(line[dot]) >= 0x80) {
      return 0;
    }
    ++dot;
  }
  if (dot == 0 || dot == kNameSearchEnd) {
    return 0;
  }

  size_t extension = 0;
  size_t sizeText = dot + 1 + kLongestExtension;
  while (extension < kLongestExtension) {
    const char c = line[dot + 1 + extension];
    if (c == ' ') {
      sizeText = dot + 1 + extension + 1;
      break;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      return 0;
    }
    ++extension;
  }
  if (extension == 0) {
    return 0;
  }

  std::memset(entryName, 0, sizeof entryName);
  std::memcpy(entryName, line, dot + 1 + extension);
  entrySize = decimalValue(line + sizeText);
  parseListingDate(&entryDate, line + kDateColumn);
  listingTotal += static_cast<uint32_t>(entrySize);
  listedBytesTotal += static_cast<uint32_t>(entrySize);
  return 1;
}

uint8_t isContinuationLine() {
  size_t spaces = 0;
  while (spaces < kContinuationBar && lineBuffer[spaces] == ' ') {
    ++spaces;
  }
  return spaces == kContinuationBar && lineBuffer[kContinuationBar] == '|';
}

LineKind classifyListingLine() {
  if (parseFileEntry()) {
    return LineKind::FileEntryLine;
  }
  if (isContinuationLine()) {
    return LineKind::ContinuationLine;
  }
  if (terminatorWithin(lineBuffer, 5)) {
    return LineKind::ShortLine;
  }
  if (lineBuffer[0] == '%') {
    return LineKind::PercentLine;
  }
  return LineKind::TextLine;
}

uint8_t isListedFilePresent() {
  if (downloadDir[0] == '\0' || entryName[0] == '\0') {
    return 0;
  }
  // The download path ends in its own backslash; the name goes right
  // behind it.
  char path[kListingPathSize + kEntryNameSize];
  std::snprintf(path, sizeof path, "%s%s", downloadDir, entryName);
  if (fileSystem().isReadable(path)) {
    return 1;
  }
  // Archives are often kept as .ZIP whatever extension the listing shows.
  // The name ends at its first '.'; the extension may hold another.
  char* dot = std::strchr(path + std::strlen(downloadDir), '.');
  if (dot == nullptr || std::strcmp(dot, ".ZIP") == 0) {
    return 0;
  }
  std::strcpy(dot, ".ZIP");
  return fileSystem().isReadable(path);
}
