#include "lists/list_paths.h"

#include <cstdio>
#include <cstring>

#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/stream.h"

namespace {

// Listing files are named DIR001 to DIR999 on the CD; a longer number would
// not be among the files copied and could not fit the listing path.
constexpr uint16_t kMaxRecords = 999;

// Room for the longest text built here: the drive letter, a colon and a whole
// download path, or targetPath and a file name.
constexpr size_t kWorkPathSize = 64;

}  // namespace

uint16_t rewriteListPaths(const char* targetPath, char cdDriveLetter,
                          bool directAccess) {
  char workPath[kWorkPathSize];
  consoleWrite("Correcting Dir Text File Paths...\n");
  std::snprintf(workPath, sizeof workPath, "%sDIR.LST", targetPath);
  if (!openList(workPath, "r+b")) {
    return 13;
  }
  // Taken from the full count, so that a list of 65,536 records or more
  // cannot wrap below the limit.
  if (wholeRecordCount > kMaxRecords) {
    closeList();
    consolePrint(
        "ERROR - DIR.LST holds %lu records; no more than 999 can be "
        "installed\n",
        static_cast<unsigned long>(wholeRecordCount));
    return 15;
  }
  uint16_t result = 0;
  uint16_t unwritten = 0;
  uint16_t lastWritten = 0;
  for (uint16_t n = 1; n <= recordCount; ++n) {
    if (!readRecord(n)) {
      result = 12;
      break;
    }
    std::snprintf(workPath, sizeof workPath, "%sDIR%03u", targetPath,
                  static_cast<unsigned>(n));
    consolePrint("%s\r", workPath);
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
  consoleWrite("\n");
  const bool closed = closeList();
  if (result == 0 && unwritten == 0 && !closed && lastWritten > 0) {
    unwritten = lastWritten;
  }
  if (result == 0 && unwritten != 0) {
    consolePrint("ERROR - Unable to write DIR.LST record %u\n",
                 static_cast<unsigned>(unwritten));
    result = 14;
  }
  return result;
}

uint16_t writeDownloadPathList(const char* targetPath, bool directAccess) {
  char workPath[kWorkPathSize];
  consoleWrite("Building DLPATH.LST file...\n");
  std::snprintf(workPath, sizeof workPath, "%sDLPATH.LST", targetPath);
  std::unique_ptr<Stream> downloadPaths = openStream(workPath, "wt");
  if (!downloadPaths) {
    return 41;
  }
  uint16_t result = 0;
  bool written = true;
  if (directAccess) {
    std::snprintf(workPath, sizeof workPath, "%sDIR.LST", targetPath);
    if (!openList(workPath, "rb")) {
      result = 43;
    } else {
      // Counted in full width, so that a list of 65535 records ends.
      for (unsigned n = 1; n <= recordCount; ++n) {
        if (!readRecord(static_cast<uint16_t>(n))) {
          result = 42;
          break;
        }
        std::memcpy(workPath, currentRecord.downloadPath,
                    sizeof currentRecord.downloadPath);
        workPath[sizeof currentRecord.downloadPath] = '\0';
        cutAtFirstSpace(workPath);
        consolePrint("%s\r", workPath);
        if (downloadPaths->print("%s\n", workPath) < 0) {
          written = false;
          break;
        }
      }
      consoleWrite("\n");
      closeList();
    }
  } else {
    written = downloadPaths->print("%%%sQUORIN02.IDX\n", targetPath) >= 0;
  }
  // The buffered lines reach the disk at the close, so a full disk shows
  // there.
  const bool closed = downloadPaths->close() == 0;
  if (result == 0 && (!written || !closed)) {
    consoleWrite("ERROR - Unable to write DLPATH.LST\n");
    result = 44;
  }
  return result;
}
