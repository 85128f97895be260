#include "installer/steps.h"

#include <cstdio>
#include <memory>

#include "index/drive_letters.h"
#include "index/index_file.h"
#include "installer/failures.h"
#include "installer/refusals.h"
#include "lists/conference_files.h"
#include "lists/guide.h"
#include "lists/list_paths.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/names/printable_text.h"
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
    ++begun;
  }
  // The guide's line is ended by the step, after the file is closed.
  void ended() override {}
  unsigned begun = 0;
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
      showFailure(tooManyRecordsMessage(result.record));
      return kTooManyListRecords;
    case ListRewriteEnd::recordNotRead:
      return kListRecordNotRead;
    case ListRewriteEnd::recordNotWritten:
      showFailure("ERROR - Unable to write DIR.LST record " +
                  std::to_string(result.record) + "\n");
      return kListRecordNotWritten;
  }
  return kListRecordNotWritten;
}

ExitCode writeDownloadPathList(const char* targetPath, bool directAccess) {
  consoleWrite("Building DLPATH.LST file...\n");
  char workPath[64];
  std::snprintf(workPath, sizeof workPath, "%s%s", targetPath,
                kDownloadPathList);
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
  showFailure("ERROR - Unable to write DLPATH.LST\n");
  return kDownloadPathsNotWritten;
}

ExitCode writeGuide(const char* targetPath, unsigned* pages) {
  char workPath[64];
  std::snprintf(workPath, sizeof workPath, "%s%s", targetPath, kGuideName);
  std::unique_ptr<Stream> guide = openStream(workPath, "wt");
  if (!guide) {
    showFailure(kGuideNotCreatedMessage);
    return kGuideNotCreated;
  }
  GuidePages shown;
  const GuideResult result = buildGuide(*guide, targetPath, shown);
  if (pages != nullptr) {
    *pages = shown.begun;
  }
  // The pages are buffered and reach the disk at the close, so a full disk
  // shows there.
  const bool closed = guide->close() == 0;
  consoleWrite("\n");
  switch (result.end) {
    case GuideEnd::listNotOpened:
      showFailure(
          "ERROR - Unable to open DIR.LST for the Quick Reference Guide\n");
      return kGuideListNotOpened;
    case GuideEnd::recordNotRead:
      showFailure("ERROR - Unable to read DIR.LST record " +
                  std::to_string(result.record) + "\n");
      return kGuideNotWritten;
    case GuideEnd::lineNotWritten:
      break;
    case GuideEnd::done:
      if (closed) {
        return kInstalled;
      }
      break;
  }
  showFailure("ERROR - Unable to write the DIR File\n");
  return kGuideNotWritten;
}

namespace {

// Hands one COPY line to the command interpreter; false (with the error
// shown) when it reports a failure.
bool copyToTarget(const Installation& installation, const char* source) {
  const std::string commandLine =
      std::string("COPY ") + source + " " + installation.targetDir + " >NUL";
  const int status = commandInterpreter().run(commandLine.c_str());
  if (status != 0) {
    showFailure(copyFailedMessage(status));
    // DOS says only "access denied"; the host file or folder behind it is
    // where the operator can put it right.
    if (status == kAccessDenied) {
      const std::string reason =
          copyDeniedReason(source, installation.targetPath);
      if (!reason.empty()) {
        noteReason(reason);
      }
    }
    return false;
  }
  return true;
}

ExitCode checkTemplates(Installation&, const Step&) {
  const InstallRefusal refusal = refuseTemplates();
  showFailure(refusal.message);
  if (!refusal.reason.empty()) {
    noteReason(refusal.reason);
  }
  return static_cast<ExitCode>(refusal.code);
}

ExitCode installList(Installation& installation, const Step& step) {
  consolePrint("Copy %s Template file to BBS SubDirectory...\n", kListName);
  if (!copyToTarget(installation, kListName)) {
    return step.exitCode;
  }
  return rewriteListPaths(installation.targetPath.c_str(),
                          installation.cdDriveLetter,
                          installation.directAccess);
}

// Each record number overwrites the one before on the same console line.
struct PathNumbers : Progress {
  void reached(long number, const char*) override {
    consolePrint("Processing Path %3ld\r", number);
  }
  void ended() override { consoleWrite("\n"); }
};

ExitCode installIndex(Installation& installation, const Step& step) {
  consolePrint("Copy %s Template file to BBS SubDirectory...\n", kIndexName);
  if (!copyToTarget(installation, kIndexName)) {
    return step.exitCode;
  }
  const std::string workPath = installation.targetPath + kIndexName;
  if (!openIndex(workPath.c_str(), "r+b")) {
    showFailure(kIndexNotOpenedMessage);
    // An open that failed at the header read leaves its stream behind.
    closeIndex();
    return kInstalledIndexNotOpened;
  }
  PathNumbers shown;
  const bool rewritten = rewriteDriveLetters(installation.cdDriveLetter, shown);
  // A close that fails may have lost what was written; it is reported as the
  // rewrite's failure rather than as an adjusted index.
  if (closeIndex() && rewritten) {
    consoleWrite("CD-ROM Drive Letter adjusted in .IDX file\n");
    return kInstalled;
  }
  showFailure(kDriveLettersNotAdjustedMessage);
  return kDriveLetterNotWritten;
}

ExitCode installListings(Installation& installation, const Step& step) {
  consoleWrite("Copy DIR???. Text Files to BBS SubDirectory...\n");
  if (!copyToTarget(installation, kListingSources)) {
    return step.exitCode;
  }
  consolePrint("Text Files have been Copied to %s\n",
               installation.targetDir.c_str());
  return kInstalled;
}

ExitCode installDownloadPaths(Installation& installation, const Step&) {
  return writeDownloadPathList(installation.targetPath.c_str(),
                               installation.directAccess);
}

ExitCode installGuide(Installation& installation, const Step&) {
  return writeGuide(installation.targetPath.c_str(), &installation.guidePages);
}

}  // namespace

const Step kInstallationSteps[] = {
    {"templates", kListTemplateMissing, nullptr, nullptr, checkTemplates},
    {"list", kListNotCopied, kListName, nullptr, installList},
    {"index", kIndexNotCopied, kIndexName, nullptr, installIndex},
    {"listings", kListingsNotCopied, kListingSources, nullptr, installListings},
    {"download paths", kDownloadPathsNotCreated, nullptr, kDownloadPathList,
     installDownloadPaths},
    {"guide", kGuideNotCreated, nullptr, kGuideName, installGuide},
};
const size_t kInstallationStepCount =
    sizeof kInstallationSteps / sizeof kInstallationSteps[0];
