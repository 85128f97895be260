#include "lists/list_paths.h"

#include <cstdio>
#include <cstring>

#include "lists/record_store.h"

namespace {

// Listing files are named DIR001 to DIR999 on the CD; a longer number would
// not be among the files copied and could not fit the listing path.
constexpr uint32_t kMaxRecords = 999;

// Room for the longest text built here: the drive letter, a colon and a whole
// download path, or targetPath and a file name.
constexpr size_t kWorkPathSize = 64;

}  // namespace

ListRewriteResult rewriteListRecords(const char* targetPath, char cdDriveLetter,
                                     bool directAccess, Progress& progress) {
  char workPath[kWorkPathSize];
  std::snprintf(workPath, sizeof workPath, "%sDIR.LST", targetPath);
  if (!openList(workPath, "r+b")) {
    return {ListRewriteEnd::listNotOpened, 0};
  }
  // Taken from the full count, so that a list of 65,536 records or more
  // cannot wrap below the limit.
  if (wholeRecordCount > kMaxRecords) {
    const uint32_t count = wholeRecordCount;
    closeList();
    return {ListRewriteEnd::tooManyRecords, count};
  }
  bool read = true;
  uint16_t unwritten = 0;
  uint16_t lastWritten = 0;
  for (uint16_t n = 1; n <= recordCount; ++n) {
    if (!readRecord(n)) {
      read = false;
      break;
    }
    std::snprintf(workPath, sizeof workPath, "%sDIR%03u", targetPath,
                  static_cast<unsigned>(n));
    progress.reached(n, workPath);
    padWithSpaces(workPath, sizeof currentRecord.listingPath);
    std::memcpy(currentRecord.listingPath, workPath,
                sizeof currentRecord.listingPath);
    if (directAccess) {
      // The drive letter and colon push the last two bytes of the old
      // download path out of the field.
      workPath[0] = cdDriveLetter;
      workPath[1] = ':';
      std::memcpy(workPath + 2, currentRecord.downloadPath,
                  sizeof currentRecord.downloadPath);
      std::memcpy(currentRecord.downloadPath, workPath,
                  sizeof currentRecord.downloadPath);
    } else {
      std::memset(currentRecord.downloadPath, ' ',
                  sizeof currentRecord.downloadPath);
    }
    if (!writeRecord(n)) {
      unwritten = n;
      break;
    }
    lastWritten = n;
  }
  progress.ended();
  const bool closed = closeList();
  if (!read) {
    return {ListRewriteEnd::recordNotRead, 0};
  }
  // Records are flushed as they are written, so a failed close can only have
  // lost the last one.
  if (unwritten == 0 && !closed && lastWritten > 0) {
    unwritten = lastWritten;
  }
  if (unwritten != 0) {
    return {ListRewriteEnd::recordNotWritten, unwritten};
  }
  return {ListRewriteEnd::done, 0};
}

DownloadPathsEnd writeDownloadPaths(Stream& downloadPaths,
                                    const char* targetPath, bool directAccess,
                                    Progress& progress) {
  if (!directAccess) {
    return downloadPaths.print("%%%sQUORIN02.IDX\n", targetPath) >= 0
               ? DownloadPathsEnd::done
               : DownloadPathsEnd::lineNotWritten;
  }
  char workPath[kWorkPathSize];
  std::snprintf(workPath, sizeof workPath, "%sDIR.LST", targetPath);
  if (!openList(workPath, "rb")) {
    return DownloadPathsEnd::listNotOpened;
  }
  DownloadPathsEnd end = DownloadPathsEnd::done;
  // Counted in full width, so that a list of 65535 records ends.
  for (unsigned n = 1; n <= recordCount; ++n) {
    if (!readRecord(static_cast<uint16_t>(n))) {
      end = DownloadPathsEnd::recordNotRead;
      break;
    }
    std::memcpy(workPath, currentRecord.downloadPath,
                sizeof currentRecord.downloadPath);
    workPath[sizeof currentRecord.downloadPath] = '\0';
    cutAtFirstSpace(workPath);
    progress.reached(n, workPath);
    if (downloadPaths.print("%s\n", workPath) < 0) {
      end = DownloadPathsEnd::lineNotWritten;
      break;
    }
  }
  progress.ended();
  closeList();
  return end;
}
