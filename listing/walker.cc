#include "listing/walker.h"

#include <cstring>

#include "lists/conference_files.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/printable_text.h"

LineKind lineKind;
uint8_t listingVerbose;
uint16_t lastWalkRecord;
int16_t lastWalkResult;

namespace {

constexpr int16_t kWalkRecordUnreadable = 1;
constexpr int16_t kWalkListingUnopenable = 2;
constexpr int16_t kWalkAborted = -2;
constexpr int16_t kListUnopenable = 2;

constexpr uint16_t kEmptyListingUnopenable = 1;
constexpr uint16_t kEmptyRecordUnreadable = 2;
constexpr uint16_t kEmptyListUnopenable = 3;

// A field copied out with a terminator behind it, so that one without a
// space keeps its full width.
void copyField(char* destination, const char* field, size_t width) {
  std::memcpy(destination, field, width);
  destination[width] = '\0';
}

bool writesOrAppends(const char* mode) {
  return mode[0] == 'w' || mode[0] == 'a';
}

// The operator may stop a long walk from the keyboard. The key that
// interrupted is swallowed unseen; only the answer is echoed, so the second
// half of an extended key becomes the answer.
bool operatorAborts() {
  if (!console().keyWaiting()) {
    return false;
  }
  consoleWrite("\nAbort Processing (Y or N) ? ");
  console().readKey(false);
  if (readYesNo(true) != Answer::yes) {
    return false;
  }
  consoleWrite("\nUser Aborted!\n");
  return true;
}

int16_t endWalk(ListingHandler handler, int16_t result) {
  if (listingVerbose) {
    consolePrint("\n  Size of files listed = %lu\n",
                 static_cast<unsigned long>(listingTotal));
  }
  closeListing();
  lineKind = LineKind::ListingEnd;
  handler();
  return result;
}

void reportTotalAndClose() {
  if (listingVerbose) {
    consolePrint("Total size of files listed = %lu\n",
                 static_cast<unsigned long>(listedBytesTotal));
  }
  closeList();
}

// The walker always works on the list of the current directory.
bool openTheList() {
  if (openList(kListName, "rb")) {
    return true;
  }
  if (listingVerbose) {
    consoleWrite("ERROR - Opening DIR.LST\n");
  }
  return false;
}

int16_t reportResult(int16_t result) {
  if (result != 0 && listingVerbose) {
    consolePrint("Returning ERROR Code %d\n", result);
  }
  return result;
}

}  // namespace

uint16_t openListing(const char* mode) {
  listingTotal = 0;
  listingLineNumber = 0;
  listingEndReached = 0;
  copyField(listingFilePath, currentRecord.listingPath,
            sizeof currentRecord.listingPath);
  cutAtFirstSpace(listingFilePath);
  copyField(downloadDir, currentRecord.downloadPath,
            sizeof currentRecord.downloadPath);
  cutAtFirstSpace(downloadDir);
  copyField(descriptionText, currentRecord.description,
            sizeof currentRecord.description);
  trimTrailingSpaces(descriptionText);

  if (fileSystem().isReadable(listingFilePath)) {
    listingStream = openStream(listingFilePath, mode);
    return listingStream ? 0 : 2;
  }
  if (writesOrAppends(mode)) {
    listingStream = openStream(listingFilePath, mode);
    return listingStream ? 0 : 3;
  }
  return 1;
}

int closeListing() {
  if (!listingStream) {
    return 0;
  }
  const int error = listingStream->close();
  listingStream.reset();
  return error;
}

namespace {

int16_t walkOneListing(ListingHandler handler, const char* mode, uint16_t n) {
  // Records count from 1; there is no record 0 to read, however long the
  // list.
  if (n == 0 || !readRecord(n)) {
    return kWalkRecordUnreadable;
  }
  if (openListing(mode) != 0) {
    return kWalkListingUnopenable;
  }
  if (listingVerbose) {
    consolePrint("Processing Dir Text File > %-30s\n",
                 printableText(listingFilePath).c_str());
  }
  lineKind = LineKind::ListingStart;
  const int16_t startCode = handler();
  if (startCode != 0) {
    return endWalk(handler, startCode);
  }
  while (readListingLine(*listingStream)) {
    if (listingVerbose) {
      consolePrint("  Parsing Line #%05u\r", listingLineNumber);
    }
    lineKind = classifyListingLine();
    const int16_t code = handler();
    if (code != 0) {
      if (listingVerbose) {
        consolePrint("\nERROR - %d  Program Terminating\n", code);
      }
      return endWalk(handler, code);
    }
    if (operatorAborts()) {
      return endWalk(handler, kWalkAborted);
    }
  }
  return endWalk(handler, 0);
}

}  // namespace

int16_t walkListing(ListingHandler handler, const char* mode, uint16_t n) {
  lastWalkRecord = n;
  lastWalkResult = walkOneListing(handler, mode, n);
  return lastWalkResult;
}

int16_t walkRecordListing(ListingHandler handler, uint16_t n) {
  if (!openTheList()) {
    return reportResult(kListUnopenable);
  }
  const int16_t result = walkListing(handler, "rt", n);
  reportTotalAndClose();
  return reportResult(result);
}

int16_t walkListingsFrom(ListingHandler handler, const char* mode, uint16_t n) {
  if (!openTheList()) {
    return reportResult(kListUnopenable);
  }
  // Counted wider than a record number, so that a list of 65,535 records
  // ends instead of wrapping round to record 0.
  for (uint32_t number = n; number <= recordCount; ++number) {
    if (walkListing(handler, mode, static_cast<uint16_t>(number)) != 0) {
      break;
    }
  }
  reportTotalAndClose();
  return 0;
}

uint16_t createEmptyListings() {
  if (!openTheList()) {
    return kEmptyListUnopenable;
  }
  uint16_t result = 0;
  for (uint32_t number = 1; number <= recordCount; ++number) {
    if (!readRecord(static_cast<uint16_t>(number))) {
      result = kEmptyRecordUnreadable;
      break;
    }
    if (openListing("wt") != 0) {
      result = kEmptyListingUnopenable;
      break;
    }
    closeListing();
  }
  closeList();
  return result;
}
