#include "lists/list_paths.h"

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

/// The progress lines of step 1 for records 1 to count, and their line feed.
std::string listingProgress(const std::string& target, unsigned count) {
  std::string text;
  for (unsigned n = 1; n <= count; ++n) {
    char line[48];
    std::snprintf(line, sizeof line, "%sDIR%03u\r", target.c_str(), n);
    text += line;
  }
  return text + "\n";
}

using RewriteListPaths = ListTest;

TEST_F(RewriteListPaths,
       IndirectAccessNamesInstalledListingsAndBlanksDownloads) {
  std::string list = templateList(6);
  list += record("K:\\DIR007", "K:\\QUORIN\\ROMS\\ARE", "Seventh", '\xE9');
  writeFile(kHostList, list);
  EXPECT_EQ(0, rewriteListPaths(kTarget, 'K', false));
  const std::string rewritten = readFile(kHostList);
  ASSERT_EQ(7u * 96, rewritten.size());
  EXPECT_EQ("C:\\PCB\\CONF0010\\DIR007" + std::string(8, ' ') +
                std::string(30, ' ') +
                record("", "", "Seventh").substr(60, 35) + '\xE9',
            rewritten.substr(6 * 96));
  EXPECT_EQ(record("C:\\PCB\\CONF0010\\DIR001", "", "Area 001", '\x01'),
            rewritten.substr(0, 96));
  EXPECT_EQ("Correcting Dir Text File Paths...\n" + listingProgress(kTarget, 7),
            screen.output);
}

TEST_F(RewriteListPaths,
       DirectAccessPutsTheDriveLetterAsTypedBeforeTheOldPath) {
  for (char letter : {'K', 'k'}) {
    SCOPED_TRACE(letter);
    // 17 characters and 13 spaces; a full 30-byte path loses its last two.
    writeFile(kHostList,
              record("K:\\DIR001", "\\QUORIN\\ROMS\\AREA", "First", '\x00') +
                  record("K:\\DIR002", std::string(26, 'P') + "1234", "Full"));
    EXPECT_EQ(0, rewriteListPaths(kTarget, letter, true));
    const std::string drive = std::string(1, letter) + ":";
    EXPECT_EQ(record("C:\\PCB\\CONF0010\\DIR001",
                     drive + "\\QUORIN\\ROMS\\AREA", "First", '\x00') +
                  record("C:\\PCB\\CONF0010\\DIR002",
                         drive + std::string(26, 'P') + "12", "Full"),
              readFile(kHostList));
  }
}

TEST_F(RewriteListPaths, LongestTargetFillsTheListingPathOfRecord999) {
  const char target[] = "C:\\ABCDEFGH\\ABCDEFGH\\AB\\";  // 24 characters
  const std::string hostList = "ABCDEFGH/ABCDEFGH/AB/DIR.LST";
  writeFile(hostList, templateList(999));
  EXPECT_EQ(0, rewriteListPaths(target, 'K', false));
  const std::string rewritten = readFile(hostList);
  EXPECT_EQ("C:\\ABCDEFGH\\ABCDEFGH\\AB\\DIR999",
            rewritten.substr(998 * 96, 30));
  EXPECT_EQ(std::string(30, ' '), rewritten.substr(998 * 96 + 30, 30));
  EXPECT_EQ(
      "Correcting Dir Text File Paths...\n" + listingProgress(target, 999),
      screen.output);
}

TEST_F(RewriteListPaths, EmptyListAndPartialTailAreLeftAsTheyAre) {
  const struct {
    std::string list;
    std::string progress;
  } cases[] = {
      {"", "\n"},
      {templateList(2) + "TAILTAIL", listingProgress(kTarget, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.size());
    screen.output.clear();
    writeFile(kHostList, c.list);
    EXPECT_EQ(0, rewriteListPaths(kTarget, 'K', false));
    EXPECT_EQ("Correcting Dir Text File Paths...\n" + c.progress,
              screen.output);
    const std::string rewritten = readFile(kHostList);
    EXPECT_EQ(c.list.size(), rewritten.size());
    const size_t records = c.list.size() / 96 * 96;
    EXPECT_EQ(c.list.substr(records), rewritten.substr(records));
  }
}

TEST_F(RewriteListPaths, MoreThan999RecordsAreRefusedBeforeAnyIsRewritten) {
  writeFile(kHostList, templateList(1000));
  EXPECT_EQ(15, rewriteListPaths(kTarget, 'K', false));
  EXPECT_EQ(
      "Correcting Dir Text File Paths...\n"
      "ERROR - DIR.LST holds 1000 records; no more than 999 can be installed\n",
      screen.output);
  EXPECT_EQ(templateList(1000), readFile(kHostList));
  EXPECT_EQ(nullptr, listStream);
}

TEST_F(RewriteListPaths, MissingOrReadOnlyListIsNotOpened) {
  EXPECT_EQ(13, rewriteListPaths(kTarget, 'K', false));
  writeFile(kHostList, templateList(1));
  setHostReadOnly(host(kHostList), true);
  EXPECT_EQ(13, rewriteListPaths(kTarget, 'K', false));
  EXPECT_EQ(
      "Correcting Dir Text File Paths...\n"
      "Correcting Dir Text File Paths...\n",
      screen.output);
  EXPECT_EQ(templateList(1), readFile(kHostList));
}

TEST_F(RewriteListPaths, FailuresStopTheLoopAndCloseTheList) {
  const std::string list = templateList(3);
  const std::string first =
      record("C:\\PCB\\CONF0010\\DIR001", "", "Area 001", '\x01');
  const struct {
    const char* what;
    FileOp op;
    int call;
    uint16_t result;
    std::string output;
    std::string left;
  } cases[] = {
      {"read", FileOp::read, 1, 12, "\n", list},
      {"second write", FileOp::write, 2, 14,
       listingProgress(kTarget, 2) +
           "ERROR - Unable to write DIR.LST record 2\n",
       first + list.substr(96)},
      {"close", FileOp::close, 1, 14,
       listingProgress(kTarget, 3) +
           "ERROR - Unable to write DIR.LST record 3\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(kHostList, list);
    screen.output.clear();
    FaultyFileSystem faulty(fileSystem());
    faulty.failCall(c.op, c.call, kWriteFault);
    {
      ScopedFileSystem use(faulty);
      EXPECT_EQ(c.result, rewriteListPaths(kTarget, 'K', false));
    }
    EXPECT_EQ("Correcting Dir Text File Paths...\n" + c.output, screen.output);
    EXPECT_EQ(nullptr, listStream);
    EXPECT_EQ(1, faulty.calls(FileOp::close));
    if (!c.left.empty()) {
      EXPECT_EQ(c.left, readFile(kHostList));
    }
  }
}

using WriteDownloadPathList = ListTest;

TEST_F(WriteDownloadPathList, IndirectAccessNamesTheInstalledIndexOnly) {
  ASSERT_TRUE(writeHostFile(host("PCB/CONF0010/KEEP"), ""));
  EXPECT_EQ(0, writeDownloadPathList(kTarget, false));
  EXPECT_EQ("%C:\\PCB\\CONF0010\\QUORIN02.IDX\r\n",
            readFile(kHostDownloadPaths));
  EXPECT_EQ("Building DLPATH.LST file...\n", screen.output);
}

TEST_F(WriteDownloadPathList, DirectAccessListsEveryDownloadPath) {
  writeFile(kHostList,
            record("C:\\DIR001", "k:\\AREA1\\ NOT THIS", "One") +
                record("C:\\DIR002", std::string(28, 'Q') + "29", "Full") +
                record("C:\\DIR003", "", "Blank"));
  EXPECT_EQ(0, writeDownloadPathList(kTarget, true));
  const std::string full = std::string(28, 'Q') + "29";
  EXPECT_EQ("k:\\AREA1\\\r\n" + full + "\r\n\r\n",
            readFile(kHostDownloadPaths));
  EXPECT_EQ("Building DLPATH.LST file...\nk:\\AREA1\\\r" + full + "\r\r\n",
            screen.output);
}

TEST_F(WriteDownloadPathList, DirectAccessWithAnEmptyListWritesAnEmptyFile) {
  writeFile(kHostList, "");
  EXPECT_EQ(0, writeDownloadPathList(kTarget, true));
  EXPECT_TRUE(hostExists(host(kHostDownloadPaths)));
  EXPECT_EQ("", readFile(kHostDownloadPaths));
  EXPECT_EQ("Building DLPATH.LST file...\n\n", screen.output);
}

TEST_F(WriteDownloadPathList, FileInTheWayIsNotCreated) {
  ASSERT_TRUE(writeHostFile(host("PCB/CONF0010/DLPATH.LST/X"), ""));
  EXPECT_EQ(41, writeDownloadPathList(kTarget, false));
  EXPECT_EQ("Building DLPATH.LST file...\n", screen.output);
}

TEST_F(WriteDownloadPathList, UnreadableListLeavesAnEmptyFileBehind) {
  // 43: no list at all.
  ASSERT_TRUE(writeHostFile(host("PCB/CONF0010/KEEP"), ""));
  EXPECT_EQ(43, writeDownloadPathList(kTarget, true));
  EXPECT_EQ("Building DLPATH.LST file...\n", screen.output);
  EXPECT_EQ("", readFile(kHostDownloadPaths));
  EXPECT_TRUE(hostExists(host(kHostDownloadPaths)));

  // 42: the list opens but its records cannot be read.
  writeFile(kHostList, templateList(2));
  screen.output.clear();
  FaultyFileSystem faulty(fileSystem());
  faulty.failCall(FileOp::read, 1, kReadFault);
  {
    ScopedFileSystem use(faulty);
    EXPECT_EQ(42, writeDownloadPathList(kTarget, true));
  }
  EXPECT_EQ("Building DLPATH.LST file...\n\n", screen.output);
  EXPECT_EQ("", readFile(kHostDownloadPaths));
  EXPECT_EQ(2, faulty.calls(FileOp::close));
  EXPECT_EQ(nullptr, listStream);
}

TEST_F(WriteDownloadPathList, UnwrittenLinesAreReportedAfterTheProgress) {
  writeFile(kHostList, templateList(2));
  const struct {
    bool directAccess;
    FileOp op;
    std::string output;
  } cases[] = {
      {false, FileOp::write, ""},
      {false, FileOp::close, ""},
      {true, FileOp::write, "K:\\AREA001\\\rK:\\AREA002\\\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directAccess);
    screen.output.clear();
    FaultyFileSystem faulty(fileSystem());
    faulty.failCall(c.op, 1, kDiskFull);
    {
      ScopedFileSystem use(faulty);
      EXPECT_EQ(44, writeDownloadPathList(kTarget, c.directAccess));
    }
    EXPECT_EQ("Building DLPATH.LST file...\n" + c.output +
                  "ERROR - Unable to write DLPATH.LST\n",
              screen.output);
    EXPECT_EQ(nullptr, listStream);
  }
}

TEST_F(WriteDownloadPathList, ReadFailureKeepsPrecedenceOverAFailedClose) {
  ASSERT_TRUE(writeHostFile(host("PCB/CONF0010/KEEP"), ""));
  FaultyFileSystem faulty(fileSystem());
  faulty.failCall(FileOp::close, 1, kDiskFull);
  {
    ScopedFileSystem use(faulty);
    EXPECT_EQ(43, writeDownloadPathList(kTarget, true));
  }
  EXPECT_EQ("Building DLPATH.LST file...\n", screen.output);
}

}  // namespace
