#include "listing/listing_line.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "lists/record_store.h"
#include "platform/file_system.h"
#include "platform/scanner_choice.h"

#if TARVELO_SSE2_SCANNERS
#include <emmintrin.h>
#endif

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
constexpr unsigned kLongestExtension = 3;
constexpr unsigned kNameSearchEnd = 9;  // the '.' lies in columns 1 to 8
// A continuation line: columns 0 to 30 spaces, column 31 the bar.
constexpr size_t kContinuationBar = 31;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of a decimal digit; above 9 for any other byte.
unsigned digitValue(char c) {
  return static_cast<unsigned char>(c) - static_cast<unsigned>('0');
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

// "%02u": at least two digits. Returns the number written, 2 to 10.
size_t printTwoDigitsAtLeast(char* text, unsigned value) {
  char* at = text;
  if (value < 10) {
    *at++ = '0';
  }
  return static_cast<size_t>(std::to_chars(at, text + 10, value).ptr - text);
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

// What the first 32 columns of a line hold, a bit per column (bit 0 for
// column 0): a file entry is told by its fixed columns, and the masks let
// them all be looked at together.
struct ColumnMasks {
  uint32_t zeros;   // columns 0 to 31 that are the terminator
  uint32_t spaces;  // ' '
  uint32_t digits;  // '0' to '9'
  uint32_t dashes;  // '-'
  uint32_t dots;    // '.'
  uint32_t high;    // bytes of 0x80 and above
};

// Spaces in columns 21, 22 and 31 (32 is looked at on its own), dashes in
// 25 and 28, digits in 23, 24, 26, 27, 29 and 30.
constexpr uint32_t kEntrySpaces = 1u << 21 | 1u << 22 | 1u << 31;
constexpr uint32_t kEntryDashes = 1u << 25 | 1u << 28;
constexpr uint32_t kEntryDateDigits =
    1u << 23 | 1u << 24 | 1u << 26 | 1u << 27 | 1u << 29 | 1u << 30;

#if TARVELO_SSE2_SCANNERS
uint32_t maskOf(__m128i low, __m128i high) {
  return static_cast<uint32_t>(_mm_movemask_epi8(low)) |
         static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16;
}

ColumnMasks columnMasksOf(const char* line) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
  const __m128i high =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 16));
  auto equal = [&](char c) {
    const __m128i value = _mm_set1_epi8(c);
    return maskOf(_mm_cmpeq_epi8(low, value), _mm_cmpeq_epi8(high, value));
  };
  auto digitsIn = [](__m128i block) {
    const __m128i offset = _mm_sub_epi8(block, _mm_set1_epi8('0'));
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  };
  ColumnMasks masks;
  masks.zeros = equal('\0');
  masks.spaces = equal(' ');
  masks.digits = maskOf(digitsIn(low), digitsIn(high));
  masks.dashes = equal('-');
  masks.dots = equal('.');
  masks.high = maskOf(low, high);
  return masks;
}
#else
ColumnMasks columnMasksOf(const char* line) {
  ColumnMasks masks = {};
  for (unsigned column = 0; column < 32; ++column) {
    const unsigned char c = static_cast<unsigned char>(line[column]);
    const uint32_t bit = 1u << column;
    masks.zeros |= c == '\0' ? bit : 0;
    masks.spaces |= c == ' ' ? bit : 0;
    masks.digits |= c >= '0' && c <= '9' ? bit : 0;
    masks.dashes |= c == '-' ? bit : 0;
    masks.dots |= c == '.' ? bit : 0;
    masks.high |= c >= 0x80 ? bit : 0;
  }
  return masks;
}
#endif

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
  const ColumnMasks masks = columnMasksOf(line);
  // The fixed columns first, size and date, since they turn away nearly
  // every line that is no entry at the first look.
  if ((masks.spaces & kEntrySpaces) != kEntrySpaces ||
      (masks.dashes & kEntryDashes) != kEntryDashes ||
      (masks.digits & kEntryDateDigits) != kEntryDateDigits ||
      line[32] != ' ' || masks.zeros != 0 || line[33] == '\0') {
    return 0;
  }

  // The name: a '.' in columns 1 to 8 with plain ASCII before it, then an
  // extension of 1 to 3 plain characters up to a space.
  const uint32_t dots = masks.dots & ((1u << kNameSearchEnd) - 1);
  if (dots == 0) {
    return 0;
  }
  const unsigned dot = static_cast<unsigned>(std::countr_zero(dots));
  const uint32_t spacesBehind = (masks.spaces >> (dot + 1)) & 7u;
  const unsigned extension =
      spacesBehind != 0 ? static_cast<unsigned>(std::countr_zero(spacesBehind))
                        : kLongestExtension;
  const unsigned nameLength = dot + 1 + extension;
  if (dot == 0 || extension == 0 || (masks.high & ((1u << dot) - 1)) != 0 ||
      (masks.high & (((1u << extension) - 1) << (dot + 1))) != 0) {
    return 0;
  }
  const unsigned sizeText = nameLength + (spacesBehind != 0 ? 1 : 0);

  std::memcpy(entryName, line, nameLength);
  std::memset(entryName + nameLength, 0, kEntryNameSize - nameLength);
  entrySize = decimalValue(line + sizeText);
  // The date's columns are digits and dashes, so the date reads as
  // parseListingDate reads it, without its checks of the form; a bad month
  // keeps the date of the entry before.
  const unsigned month = digitValue(line[23]) * 10 + digitValue(line[24]);
  if (month >= 1 && month <= 12) {
    unsigned year = digitValue(line[29]) * 10 + digitValue(line[30]);
    if (year < 80) {
      year += 100;
    }
    entryDate = year << 9 | month << 5 |
                (digitValue(line[26]) * 10 + digitValue(line[27]));
  }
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
  if (lengthWithin(lineBuffer, 5) < 5) {
    return LineKind::ShortLine;
  }
  if (lineBuffer[0] == '%') {
    return LineKind::PercentLine;
  }
  return LineKind::TextLine;
}

std::string zipFormOf(const std::string& name) {
  const size_t dot = name.find('.');
  if (dot == std::string::npos ||
      name.compare(dot, std::string::npos, ".ZIP") == 0) {
    return "";
  }
  return name.substr(0, dot) + ".ZIP";
}

bool isListedFilePresent(DirectoryFiles& files, const char* name) {
  if (name[0] == '\0') {
    return false;
  }
  if (files.isReadable(name)) {
    return true;
  }
  const std::string zip = zipFormOf(name);
  return !zip.empty() && files.isReadable(zip.c_str());
}
