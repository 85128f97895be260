#include "listing/walker.h"

#include <cstring>

#include "lists/record_store.h"
#include "platform/file_system.h"

LineKind lineKind;

namespace {

constexpr int16_t kWalkRecordUnreadable = 1;
constexpr int16_t kWalkListingUnopenable = 2;

// A field copied out with a terminator behind it, so that one without a
// space keeps its full width.
void copyField(char* destination, const char* field, size_t width) {
  std::memcpy(destination, field, width);
  destination[width] = '\0';
}

bool writesOrAppends(const char* mode) {
  return mode[0] == 'w' || mode[0] == 'a';
}

int16_t endWalk(ListingHandler handler, WalkWatcher& watcher, int16_t result) {
  watcher.listingDone(listingTotal);
  closeListing();
  lineKind = LineKind::ListingEnd;
  handler();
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

int16_t walkListing(ListingHandler handler, const char* mode, uint16_t n,
                    WalkWatcher& watcher) {
  // Records count from 1; there is no record 0 to read, however long the
  // list.
  if (n == 0 || !readRecord(n)) {
    return kWalkRecordUnreadable;
  }
  if (openListing(mode) != 0) {
    return kWalkListingUnopenable;
  }
  watcher.listingOpened(listingFilePath);
  lineKind = LineKind::ListingStart;
  const int16_t startCode = handler();
  if (startCode != 0) {
    return endWalk(handler, watcher, startCode);
  }
  while (readListingLine(*listingStream)) {
    watcher.lineRead(listingLineNumber);
    lineKind = classifyListingLine();
    const int16_t code = handler();
    if (code != 0) {
      watcher.handlerStopped(code);
      return endWalk(handler, watcher, code);
    }
    if (watcher.stopWanted()) {
      return endWalk(handler, watcher, kWalkStopped);
    }
  }
  return endWalk(handler, watcher, 0);
}

WalksEnd walkListings(ListingHandler handler, const char* mode, uint32_t first,
                      uint32_t last, WalkWatcher& watcher) {
  WalksEnd end;
  // Counted wider than a record number, so that a list of 65,535 records
  // ends instead of wrapping round to record 0.
  for (uint32_t number = first; number <= last; ++number) {
    end.record = static_cast<uint16_t>(number);
    end.result = walkListing(handler, mode, end.record, watcher);
    if (end.result != 0) {
      break;
    }
  }
  return end;
}

EmptyListingsEnd emptyListings(const std::vector<ListRecord>& records) {
  EmptyListingsEnd end;
  for (size_t i = 0; i < records.size(); ++i) {
    currentRecord = records[i];
    if (openListing("wt") != 0) {
      end.record = i + 1;
      return end;
    }
    end.closeError = closeListing();
    if (end.closeError != 0) {
      end.record = i + 1;
      return end;
    }
  }
  return end;
}
