#include "lists/guide.h"

#include <cstdio>
#include <cstring>

#include "lists/record_store.h"
#include "platform/console.h"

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

// The record whose read stopped the last buildGuide, for the step's message.
uint16_t unreadRecord = 0;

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

GuideResult writePages(Stream& guide) {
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
    consolePrint("Building Quick Reference Guide Page %3u\r", page);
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
      return GuideResult::lineNotWritten;
    }
    for (unsigned k = 0; k < rows; ++k) {
      const unsigned left = first + k;
      const unsigned right = left + rows;
      if (!readRecord(static_cast<uint16_t>(left))) {
        unreadRecord = static_cast<uint16_t>(left);
        return GuideResult::recordNotRead;
      }
      putRecord(row, layout, layout.leftNumber, layout.leftDescription, left);
      if (right > last) {
        std::memset(row + layout.rightNumber, ' ', layout.numberWidth);
        std::memset(row + layout.rightDescription, ' ', kDescriptionWidth);
      } else {
        if (!readRecord(static_cast<uint16_t>(right))) {
          unreadRecord = static_cast<uint16_t>(right);
          return GuideResult::recordNotRead;
        }
        putRecord(row, layout, layout.rightNumber, layout.rightDescription,
                  right);
      }
      if (!writeLine(guide, row, layout.length)) {
        return GuideResult::lineNotWritten;
      }
    }
    first = last + 1;
    ++page;
    // Only the last footer turns PCBoard's page pausing back on.
    if (!guide.puts(kFooterTemplate) ||
        !guide.puts(first > recordCount ? "@PON@\n" : "\n")) {
      return GuideResult::lineNotWritten;
    }
  }
  return GuideResult::done;
}

}  // namespace

GuideResult buildGuide(Stream& guide, const char* targetPath) {
  char workPath[64];
  std::snprintf(workPath, sizeof workPath, "%sDIR.LST", targetPath);
  unreadRecord = 0;
  if (!openList(workPath, "rb")) {
    return GuideResult::listNotOpened;
  }
  const GuideResult result = writePages(guide);
  closeList();
  return result;
}

uint16_t writeGuide(const char* targetPath) {
  char workPath[64];
  std::snprintf(workPath, sizeof workPath, "%sDIR.", targetPath);
  std::unique_ptr<Stream> guide = openStream(workPath, "wt");
  if (!guide) {
    consoleWrite("ERROR - Unable to open the DIR File\n");
    return 51;
  }
  const GuideResult result = buildGuide(*guide, targetPath);
  // The pages are buffered and reach the disk at the close, so a full disk
  // shows there.
  const bool closed = guide->close() == 0;
  consoleWrite("\n");
  switch (result) {
    case GuideResult::listNotOpened:
      consoleWrite(
          "ERROR - Unable to open DIR.LST for the Quick Reference Guide\n");
      return 52;
    case GuideResult::recordNotRead:
      consolePrint("ERROR - Unable to read DIR.LST record %u\n",
                   static_cast<unsigned>(unreadRecord));
      return 53;
    case GuideResult::lineNotWritten:
      break;
    case GuideResult::done:
      if (closed) {
        return 0;
      }
      break;
  }
  consoleWrite("ERROR - Unable to write the DIR File\n");
  return 53;
}
