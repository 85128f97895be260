#include "installer/steps.h"

#include <cstdio>
#include <memory>

#include "installer/refusals.h"
#include "lists/guide.h"
#include "lists/list_paths.h"
#include "platform/console.h"
#include "platform/printable_text.h"
#include "platform/stream.h"

namespace {

// Each path shown overwrites the one before on the same console line; the
// line is ended once the pass is over. A download path comes from the CD's
// DIR.LST, so its control bytes are shown escaped rather than sent to the
// operator's terminal.
struct PathLines : Progress {
  void reached(long, const char* text) override {
    consolePrint("%s\r", printableText(text).c_str());
  }
  void ended() override { consoleWrite("\n"); }
};

struct GuidePages : Progress {
  void reached(long page, const char*) override {
    consolePrint("Building Quick Reference Guide Page %3u\r",
                 static_cast<unsigned>(page));
  }
  // The guide's line is ended by the step, after the file is closed.
  void ended() override {}
};

}  // namespace

ExitCode rewriteListPaths(const char* targetPath, char cdDriveLetter,
                          bool directAccess) {
  consoleWrite("Correcting Dir Text File Paths...\n");
  PathLines shown;
  const ListRewriteResult result =
      rewriteListRecords(targetPath, cdDriveLetter, directAccess, shown);
  switch (result.end) {
    case ListRewriteEnd::done:
      return kInstalled;
    case ListRewriteEnd::listNotOpened:
      return kListNotOpened;
    case ListRewriteEnd::tooManyRecords:
      consoleWrite(tooManyRecordsMessage(result.record).c_str());
      return kTooManyListRecords;
    case ListRewriteEnd::recordNotRead:
      return kListRecordNotRead;
    case ListRewriteEnd::recordNotWritten:
      consolePrint("ERROR - Unable to write DIR.LST record %u\n",
                   static_cast<unsigned>(result.record));
      return kListRecordNotWritten;
  }
  return kListRecordNotWritten;
}

ExitCode writeDownloadPathList(const char* targetPath, bool directAccess) {
  consoleWrite("Building DLPATH.LST file...\n");
  char workPath[64];
  std::snprintf(workPath, sizeof workPath, "%sDLPATH.LST", targetPath);
  std::unique_ptr<Stream> downloadPaths = openStream(workPath, "wt");
  if (!downloadPaths) {
    return kDownloadPathsNotCreated;
  }
  PathLines shown;
  const DownloadPathsEnd end =
      writeDownloadPaths(*downloadPaths, targetPath, directAccess, shown);
  // The buffered lines reach the disk at the close, so a full disk shows
  // there.
  const bool closed = downloadPaths->close() == 0;
  switch (end) {
    case DownloadPathsEnd::listNotOpened:
      return kDownloadListNotOpened;
    case DownloadPathsEnd::recordNotRead:
      return kDownloadListNotRead;
    case DownloadPathsEnd::done:
      if (closed) {
        return kInstalled;
      }
      break;
    case DownloadPathsEnd::lineNotWritten:
      break;
  }
  consoleWrite("ERROR - Unable to write DLPATH.LST\n");
  return kDownloadPathsNotWritten;
}

ExitCode writeGuide(const char* targetPath) {
  char workPath[64];
  std::snprintf(workPath, sizeof workPath, "%sDIR.", targetPath);
  std::unique_ptr<Stream> guide = openStream(workPath, "wt");
  if (!guide) {
    consoleWrite(kGuideNotCreatedMessage);
    return kGuideNotCreated;
  }
  GuidePages shown;
  const GuideResult result = buildGuide(*guide, targetPath, shown);
  // The pages are buffered and reach the disk at the close, so a full disk
  // shows there.
  const bool closed = guide->close() == 0;
  consoleWrite("\n");
  switch (result.end) {
    case GuideEnd::listNotOpened:
      consoleWrite(
          "ERROR - Unable to open DIR.LST for the Quick Reference Guide\n");
      return kGuideListNotOpened;
    case GuideEnd::recordNotRead:
      consolePrint("ERROR - Unable to read DIR.LST record %u\n",
                   static_cast<unsigned>(result.record));
      return kGuideNotWritten;
    case GuideEnd::lineNotWritten:
      break;
    case GuideEnd::done:
      if (closed) {
        return kInstalled;
      }
      break;
  }
  consoleWrite("ERROR - Unable to write the DIR File\n");
  return kGuideNotWritten;
}
