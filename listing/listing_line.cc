#include "listing/listing_line.h"

#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// The size field ends before the two spaces in front of the date.
constexpr unsigned kSizeEnd = 21;

#if defined(__SSE2__)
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

// The size of a file entry whose size text starts at column `from`, as
// decimalValue reads it. A size of up to eight digits that ends right in
// front of the date's spaces, with only spaces before it (how nearly every
// listing writes its sizes), is read eight columns at once.
int32_t entrySizeOf(const char* line, const ColumnMasks& masks, unsigned from) {
  const uint32_t field = ((1u << kSizeEnd) - 1) & ~((1u << from) - 1);
  const uint32_t digits = masks.digits & field;
  if ((digits >> (kSizeEnd - 1)) != 0) {
    const unsigned first = static_cast<unsigned>(__builtin_ctz(digits));
    const uint32_t number = field & ~((1u << first) - 1);
    const unsigned count = kSizeEnd - first;
    if (digits == number && (masks.spaces & field) == (field & ~number) &&
        count <= 8) {
      uint64_t word;
      std::memcpy(&word, line + kSizeEnd - 8, 8);
      // The digits are the highest `count` bytes; the rest count as 0.
      const uint64_t keep = ~uint64_t{0} << (8 * (8 - count));
      word = (word & keep) - (0x3030303030303030u & keep);
      word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFu;
      word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFu;
      word = (word * 10000 + (word >> 32)) & 0xFFFFFFFFu;
      return static_cast<int32_t>(word);
    }
  }
  return decimalValue(line + from);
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
    // Two digits at a time from a table: listings run to a million dates.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233"
        "34353637383940414243444546474849505152535455565758596061626364656667"
        "6869707172737475767778798081828384858687888990919293949596979899";
    std::memcpy(destination, kPairs + 2 * month, 2);
    destination[2] = '-';
    std::memcpy(destination + 3, kPairs + 2 * day, 2);
    destination[5] = '-';
    std::memcpy(destination + 6, kPairs + 2 * year, 2);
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
  const unsigned dot = static_cast<unsigned>(__builtin_ctz(dots));
  const uint32_t spacesBehind = (masks.spaces >> (dot + 1)) & 7u;
  const unsigned extension =
      spacesBehind != 0 ? static_cast<unsigned>(__builtin_ctz(spacesBehind))
                        : kLongestExtension;
  const unsigned nameLength = dot + 1 + extension;
  if (dot == 0 || extension == 0 || (masks.high & ((1u << dot) - 1)) != 0 ||
      (masks.high & (((1u << extension) - 1) << (dot + 1))) != 0) {
    return 0;
  }
  const unsigned sizeText = nameLength + (spacesBehind != 0 ? 1 : 0);

  // The name goes in as pieces of 8, 4 and 1 bytes, everything behind the
  // name cleared: the report reads it back in the same pieces, and a read
  // that spans several smaller writes waits for all of them.
  uint64_t low;
  uint32_t high;
  std::memcpy(&low, line, 8);
  std::memcpy(&high, line + 8, 4);
  low &= nameLength >= 8 ? ~uint64_t{0} : ~(~uint64_t{0} << (8 * nameLength));
  high &=
      nameLength <= 8
          ? 0
          : static_cast<uint32_t>(~(~uint64_t{0} << (8 * (nameLength - 8))));
  static_assert(kEntryNameSize == 13, "the pieces cover the name's room");
  std::memcpy(entryName, &low, 8);
  std::memcpy(entryName + 8, &high, 4);
  entryName[12] = '\0';
  entrySize = entrySizeOf(line, masks, sizeText);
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
