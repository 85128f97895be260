#include "installer/steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lists/list_fixture.h"
#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"

namespace {

const char kTarget[] = "C:\\PCB\\CONF0010\\";
const char kHostList[] = "PCB/CONF0010/DIR.LST";
const char kHostDownloadPaths[] = "PCB/CONF0010/DLPATH.LST";
const char kHostGuide[] = "PCB/CONF0010/DIR";

/// The progress lines of the list rewrite for records 1 to count, and their
/// line feed.
std::string listingLines(unsigned count) {
  std::string text;
  for (unsigned n = 1; n <= count; ++n) {
    char line[48];
    std::snprintf(line, sizeof line, "%sDIR%03u\r", kTarget, n);
    text += line;
  }
  return text + "\n";
}

std::string pageLines(unsigned pages) {
  std::string text;
  for (unsigned page = 1; page <= pages; ++page) {
    char line[64];
    std::snprintf(line, sizeof line,
                  "Building Quick Reference Guide Page %3u\r", page);
    text += line;
  }
  return text + "\n";
}

// One run of a step: the list it finds (none when null), a fault planted in
// one file operation (none when `call` is 0), what it shows and its code.
struct StepCase {
  const char* what;
  const std::string* list;
  FileOp op;
  int call;
  int error;
  std::string output;
  uint16_t exitCode;
};

class StepTest : public ListTest {
 protected:
  template <typename Step>
  void runCases(std::initializer_list<StepCase> cases, Step step) {
    for (const StepCase& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(writeHostFile(host("PCB/CONF0010/KEEP"), ""));
      if (c.list != nullptr) {
        writeFile(kHostList, *c.list);
      } else {
        std::remove(host(kHostList).c_str());
      }
      screen.output.clear();
      FaultyFileSystem faulty(fileSystem());
      if (c.call != 0) {
        faulty.failCall(c.op, c.call, c.error);
      }
      {
        ScopedFileSystem use(faulty);
        EXPECT_EQ(c.exitCode, step());
      }
      EXPECT_EQ(c.output, screen.output);
      EXPECT_EQ(nullptr, listStream);
    }
  }
};

TEST_F(StepTest, RewriteListPathsShowsEachPathAndReportsFailures) {
  const std::string empty;
  const std::string three = templateList(3);
  const std::string thousand = templateList(1000);
  const std::string heading = "Correcting Dir Text File Paths...\n";
  runCases(
      {
          {"done", &three, FileOp::read, 0, 0, heading + listingLines(3),
           kInstalled},
          {"empty", &empty, FileOp::read, 0, 0, heading + "\n", kInstalled},
          {"no list", nullptr, FileOp::read, 0, 0, heading, kListNotOpened},
          {"1000 records", &thousand, FileOp::read, 0, 0,
           heading +
               "ERROR - DIR.LST holds 1000 records; no more than 999 can be "
               "installed\n",
           kTooManyListRecords},
          {"read", &three, FileOp::read, 1, kReadFault, heading + "\n",
           kListRecordNotRead},
          {"second write", &three, FileOp::write, 2, kWriteFault,
           heading + listingLines(2) +
               "ERROR - Unable to write DIR.LST record 2\n",
           kListRecordNotWritten},
          {"close", &three, FileOp::close, 1, kWriteFault,
           heading + listingLines(3) +
               "ERROR - Unable to write DIR.LST record 3\n",
           kListRecordNotWritten},
      },
      [] { return rewriteListPaths(kTarget, 'K', false); });
}

TEST_F(StepTest, WriteDownloadPathListShowsEachPathAndReportsFailures) {
  const std::string empty;
  const std::string two = templateList(2);
  const std::string heading = "Building DLPATH.LST file...\n";
  const std::string shown = "K:\\AREA001\\\rK:\\AREA002\\\r\n";
  const std::string unwritten = "ERROR - Unable to write DLPATH.LST\n";
  for (bool directAccess : {false, true}) {
    SCOPED_TRACE(directAccess);
    const std::string progress = directAccess ? shown : "";
    runCases(
        {
            {"done", &two, FileOp::read, 0, 0, heading + progress, kInstalled},
            // Buffered lines reach the disk at the close.
            {"write", &two, FileOp::write, 1, kDiskFull,
             heading + progress + unwritten, kDownloadPathsNotWritten},
            {"close", &two, FileOp::close, directAccess ? 2 : 1, kDiskFull,
             heading + progress + unwritten, kDownloadPathsNotWritten},
        },
        [directAccess] {
          return writeDownloadPathList(kTarget, directAccess);
        });
  }
  runCases(
      {
          {"empty list", &empty, FileOp::read, 0, 0, heading + "\n",
           kInstalled},
          {"no list", nullptr, FileOp::read, 0, 0, heading,
           kDownloadListNotOpened},
          // The unopened list stands over a failed close of DLPATH.LST.
          {"no list, close", nullptr, FileOp::close, 1, kDiskFull, heading,
           kDownloadListNotOpened},
          {"read", &two, FileOp::read, 1, kReadFault, heading + "\n",
           kDownloadListNotRead},
      },
      [] { return writeDownloadPathList(kTarget, true); });
  // What was written before the failure stays: here nothing at all.
  EXPECT_TRUE(hostExists(host(kHostDownloadPaths)));
  EXPECT_EQ("", readFile(kHostDownloadPaths));

  // A directory in the way of the file.
  ASSERT_EQ(0, std::remove(host(kHostDownloadPaths).c_str()));
  ASSERT_TRUE(writeHostFile(host("PCB/CONF0010/DLPATH.LST/X"), ""));
  screen.output.clear();
  EXPECT_EQ(kDownloadPathsNotCreated, writeDownloadPathList(kTarget, true));
  EXPECT_EQ(heading, screen.output);
}

TEST_F(StepTest, WriteGuideShowsEachPageAndReportsFailures) {
  const std::string pages2 = templateList(29);
  const std::string three = templateList(3);
  runCases(
      {
          {"done", &pages2, FileOp::read, 0, 0, pageLines(2), kInstalled},
          {"no list", nullptr, FileOp::read, 0, 0,
           "\nERROR - Unable to open DIR.LST for the Quick Reference Guide\n",
           kGuideListNotOpened},
          {"read", &three, FileOp::read, 1, kReadFault,
           pageLines(1) + "ERROR - Unable to read DIR.LST record 1\n",
           kGuideNotWritten},
          {"write", &three, FileOp::write, 1, kDiskFull,
           pageLines(1) + "ERROR - Unable to write the DIR File\n",
           kGuideNotWritten},
          // The list is closed first, so the guide's close is the second.
          {"close", &three, FileOp::close, 2, kDiskFull,
           pageLines(1) + "ERROR - Unable to write the DIR File\n",
           kGuideNotWritten},
      },
      [] { return writeGuide(kTarget); });

  // An empty list empties an old guide.
  writeFile(kHostList, "");
  writeFile(kHostGuide, "old guide");
  screen.output.clear();
  EXPECT_EQ(kInstalled, writeGuide(kTarget));
  EXPECT_EQ("", readFile(kHostGuide));
  EXPECT_EQ("\n", screen.output);

  ASSERT_EQ(0, std::remove(host(kHostGuide).c_str()));
  ASSERT_TRUE(writeHostFile(host("PCB/CONF0010/DIR/X"), ""));
  screen.output.clear();
  EXPECT_EQ(kGuideNotCreated, writeGuide(kTarget));
  EXPECT_EQ("ERROR - Unable to open the DIR File\n", screen.output);
}

}  // namespace
