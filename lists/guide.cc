#include "lists/guide.h"

#include <cstdio>
#include <cstring>

#include "lists/conference_files.h"
#include "lists/record_store.h"

namespace {

// The line templates, in code page 437. Each shows 78 columns once its
// colour codes are taken out. The placeholders never reach the file: every
// variable field is filled before a line is written.
constexpr char kHeaderTemplate[] =
    "@X16\xC9\xCD\xB5"
    "@X6B 1st in the Brisantel Series from Quorin Roms "
    "@X16\xC6\xCD\xCD\xCD\xCD\xCD\xCD"
    "<DIR>"
    "\xCD\xCD\xCD\xCD\xCD\xB5"
    "Page ##"
    "\xC6\xCD\xCD\xBB"
    "@X07";
constexpr char kTwoDigitRowTemplate[] =
    "@X16\xBA"
    "@X1Fxx@X1F-@X1E1...5....1....5....2....5....3....5"
    "@X1Fxx@X1F-@X1E1...5....1....5....2....5....3....5"
    "@X10\xBA"
    "@X07";
// With three-digit numbers the side borders are left out to keep 78 columns.
constexpr char kThreeDigitRowTemplate[] =
    "@X1Fxxx@X1F-@X1E1...5....1....5....2....5....3....5"
    "@X1Fxxx@X1F-@X1E1...5....1....5....2....5....3....5"
    "@X07";
constexpr char kFooterTemplate[] =
    "@X16\xC8@X10"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xBC"
    "@X07";
static_assert(sizeof kHeaderTemplate - 1 == 94);
static_assert(sizeof kTwoDigitRowTemplate - 1 == 114);
static_assert(sizeof kThreeDigitRowTemplate - 1 == 106);
static_assert(sizeof kFooterTemplate - 1 == 90);

constexpr size_t kPageNumberOffset = 84;
constexpr unsigned kRecordsPerPage = 28;
constexpr size_t kDescriptionWidth = sizeof(ListRecord::description);

// Where the variable fields of a row template lie.
struct RowLayout {
  const char* rowTemplate;
  size_t length;
  const char* numberFormat;
  size_t numberWidth;
  size_t leftNumber;
  size_t leftDescription;
  size_t rightNumber;
  size_t rightDescription;
};

constexpr RowLayout kTwoDigitLayout = {kTwoDigitRowTemplate,
                                       sizeof kTwoDigitRowTemplate - 1,
                                       "%2u",
                                       2,
                                       9,
                                       20,
                                       59,
                                       70};
constexpr RowLayout kThreeDigitLayout = {kThreeDigitRowTemplate,
                                         sizeof kThreeDigitRowTemplate - 1,
                                         "%3u",
                                         3,
                                         4,
                                         16,
                                         55,
                                         67};

// Puts a number into a field of `width` bytes. A number too wide for the
// field (only a list the installer refuses has one) is cut, never spilled
// over the bytes behind the field.
void putNumber(char* field, size_t width, const char* format, unsigned value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, format, value);
  std::memcpy(field, digits, width);
}

// Fills one side of a row from the record just read.
void putRecord(char* row, const RowLayout& layout, size_t numberAt,
               size_t descriptionAt, unsigned number) {
  putNumber(row + numberAt, layout.numberWidth, layout.numberFormat, number);
  std::memcpy(row + descriptionAt, currentRecord.description,
              kDescriptionWidth);
}

bool writeLine(Stream& guide, const char* line, size_t length) {
  // The row is written by its length, so a byte 0 in a description cannot cut
  // the line short.
  return guide.write(line, length) == length && guide.puts("\n");
}

GuideResult writePages(Stream& guide, Progress& progress) {
  const RowLayout& layout =
      recordCount < 100 ? kTwoDigitLayout : kThreeDigitLayout;
  char header[sizeof kHeaderTemplate];
  std::memcpy(header, kHeaderTemplate, sizeof header);
  char row[sizeof kTwoDigitRowTemplate];
  std::memcpy(row, layout.rowTemplate, layout.length + 1);
  // Counted in full width, so that a list of 65535 records ends.
  unsigned first = 1;
  unsigned page = 1;
  while (first <= recordCount) {
    progress.reached(page, "");
    unsigned rows = 0;
    unsigned last = 0;
    if (recordCount - first + 1 > kRecordsPerPage) {
      rows = kRecordsPerPage / 2;
      last = first + kRecordsPerPage - 1;
    } else {
      rows = ((recordCount - first) >> 1) + 1;
      last = recordCount;
    }
    putNumber(header + kPageNumberOffset, 2, "%2u", page);
    if (!guide.puts(page == 1 ? "@CLS@@POFF@" : "@MORE@@CLS@") ||
        !writeLine(guide, header, sizeof header - 1)) {
      return {GuideEnd::lineNotWritten, 0};
    }
    for (unsigned k = 0; k < rows; ++k) {
      const unsigned left = first + k;
      const unsigned right = left + rows;
      if (!readRecord(static_cast<uint16_t>(left))) {
        return {GuideEnd::recordNotRead, static_cast<uint16_t>(left)};
      }
      putRecord(row, layout, layout.leftNumber, layout.leftDescription, left);
      if (right > last) {
        std::memset(row + layout.rightNumber, ' ', layout.numberWidth);
        std::memset(row + layout.rightDescription, ' ', kDescriptionWidth);
      } else {
        if (!readRecord(static_cast<uint16_t>(right))) {
          return {GuideEnd::recordNotRead, static_cast<uint16_t>(right)};
        }
        putRecord(row, layout, layout.rightNumber, layout.rightDescription,
                  right);
      }
      if (!writeLine(guide, row, layout.length)) {
        return {GuideEnd::lineNotWritten, 0};
      }
    }
    first = last + 1;
    ++page;
    // Only the last footer turns PCBoard's page pausing back on.
    if (!guide.puts(kFooterTemplate) ||
        !guide.puts(first > recordCount ? "@PON@\n" : "\n")) {
      return {GuideEnd::lineNotWritten, 0};
    }
  }
  return {GuideEnd::done, 0};
}

}  // namespace

GuideResult buildGuide(Stream& guide, const char* targetPath,
                       Progress& progress) {
  char workPath[64];
  std::snprintf(workPath, sizeof workPath, "%s%s", targetPath, kListName);
  if (!openList(workPath, "rb")) {
    return {GuideEnd::listNotOpened, 0};
  }
  const GuideResult result = writePages(guide, progress);
  closeList();
  return result;
}
