/*
 * Runs rewriteListRecords and writeDownloadPaths on list files laid out beforehand and compares
 * the resulting bytes, the end code and the progress told. The usual path is writeFile for
 * DIR.LST, the call with a ProgressLog, then readFile for what the call left behind. Both
 * functions work through the global listStream of the record store, so the tests also look for it
 * to be null afterwards. For failures a FaultyFileSystem is put in place of the normal one for a
 * limited scope, and a chosen read, write or close call is made to fail.
 */
#include "lists/list_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "lists/list_fixture.h"
#include "lists/progress_log.h"
#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"

namespace {

// Sixteen characters, so "DIR" and three digits end at 22 of the 30 bytes of a listing path. The
// two host names below must name files in this same directory, or the tests would look at files
// the calls never touch.
const char kTarget[] = "C:\\PCB\\CONF0010\\";
const char kHostList[] = "PCB/CONF0010/DIR.LST";
const char kHostDownloadPaths[] = "PCB/CONF0010/DLPATH.LST";

/// What the rewrite tells of records 1 to count, and the end of its pass.
std::string listingProgress(const std::string& target, unsigned count) {
  // Must agree with the ProgressLog format: record 7 gives "7 C:\PCB\CONF0010\DIR007". The longest
  // line, with a 24-character target and record 999, needs 35 characters and fits the buffer.
  std::string log;
  for (unsigned n = 1; n <= count; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, "%u %sDIR%03u\n", n, target.c_str(), n);
    log += line;
  }
  return log + "end\n";
}

using RewriteListRecords = ListTest;

TEST_F(RewriteListRecords,
       IndirectAccessNamesInstalledListingsAndBlanksDownloads) {
  std::string list = templateList(6);
  // A seventh record with a path below the root and a reserved byte above 127, which has to come
  // back unchanged.
  list += record("K:\\DIR007", "K:\\QUORIN\\ROMS\\ARE", "Seventh", '\xE9');
  writeFile(kHostList, list);
  ProgressLog progress;
  const ListRewriteResult result =
      rewriteListRecords(kTarget, 'K', false, progress);
  EXPECT_EQ(ListRewriteEnd::done, result.end);
  const std::string rewritten = readFile(kHostList);
  ASSERT_EQ(7u * 96, rewritten.size());
  // The expected record is put together field by field: 16 + 6 characters and 8 spaces fill the
  // listing path, 30 spaces the download path. Then come the 35 description bytes from offset 60
  // and the reserved byte at offset 95.
  EXPECT_EQ("C:\\PCB\\CONF0010\\DIR007" + std::string(8, ' ') +
                std::string(30, ' ') +
                record("", "", "Seventh").substr(60, 35) + '\xE9',
            rewritten.substr(6 * 96));
  EXPECT_EQ(record("C:\\PCB\\CONF0010\\DIR001", "", "Area 001", '\x01'),
            rewritten.substr(0, 96));
  EXPECT_EQ(listingProgress(kTarget, 7), progress.log);
  // The pass reports through `progress` alone; anything on the screen would have been put there by
  // the pass itself.
  EXPECT_EQ("", screen.output);
  EXPECT_EQ(nullptr, listStream);
}

TEST_F(RewriteListRecords,
       DirectAccessPutsTheDriveLetterAsTypedBeforeTheOldPath) {
  // Both cases are tried because the letter goes into the path as given: 'k' must give "k:", not
  // "K:".
  for (char letter : {'K', 'k'}) {
    SCOPED_TRACE(letter);
    // 17 characters and 13 spaces; a full 30-byte path loses its last two.
    writeFile(kHostList,
              record("K:\\DIR001", "\\QUORIN\\ROMS\\AREA", "First", '\x00') +
                  record("K:\\DIR002", std::string(26, 'P') + "1234", "Full"));
    ProgressLog progress;
    EXPECT_EQ(ListRewriteEnd::done,
              rewriteListRecords(kTarget, letter, true, progress).end);
    const std::string drive = std::string(1, letter) + ":";
    // The drive and colon take two bytes of the 30, so 28 of the old path remain: 26 times 'P' and
    // "12", while "34" drops out. The description behind it must not shift.
    EXPECT_EQ(record("C:\\PCB\\CONF0010\\DIR001",
                     drive + "\\QUORIN\\ROMS\\AREA", "First", '\x00') +
                  record("C:\\PCB\\CONF0010\\DIR002",
                         drive + std::string(26, 'P') + "12", "Full"),
              readFile(kHostList));
  }
}

TEST_F(RewriteListRecords, LongestTargetFillsTheListingPathOfRecord999) {
  // 24 + 6 characters fill the 30 bytes exactly, which is why targetPath may not be longer. No
  // room is left for padding or a terminator.
  const char target[] = "C:\\ABCDEFGH\\ABCDEFGH\\AB\\";  // 24 characters
  const std::string hostList = "ABCDEFGH/ABCDEFGH/AB/DIR.LST";
  writeFile(hostList, templateList(999));
  ProgressLog progress;
  EXPECT_EQ(ListRewriteEnd::done,
            rewriteListRecords(target, 'K', false, progress).end);
  const std::string rewritten = readFile(hostList);
  // Record 999 begins at 998 * 96 = 95808. A terminator written behind its path would show up in
  // the next check, as the first byte of the download path.
  EXPECT_EQ("C:\\ABCDEFGH\\ABCDEFGH\\AB\\DIR999",
            rewritten.substr(998 * 96, 30));
  EXPECT_EQ(std::string(30, ' '), rewritten.substr(998 * 96 + 30, 30));
  EXPECT_EQ(listingProgress(target, 999), progress.log);
}

TEST_F(RewriteListRecords, EmptyListAndPartialTailAreLeftAsTheyAre) {
  const struct {
    std::string list;
    std::string progress;
  } cases[] = {
      {"", "end\n"},
      {templateList(2) + "TAILTAIL", listingProgress(kTarget, 2)},
  };
  // An empty list still counts as opened, so the end of the pass is told even though no record
  // was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.size());
    writeFile(kHostList, c.list);
    ProgressLog progress;
    EXPECT_EQ(ListRewriteEnd::done,
              rewriteListRecords(kTarget, 'K', false, progress).end);
    EXPECT_EQ(c.progress, progress.log);
    const std::string rewritten = readFile(kHostList);
    EXPECT_EQ(c.list.size(), rewritten.size());
    // Rounds down to whole records: 200 bytes give 2 * 96 = 192, and the 8 bytes from there on
    // must be as they were. For the empty list it is 0.
    const size_t records = c.list.size() / 96 * 96;
    EXPECT_EQ(c.list.substr(records), rewritten.substr(records));
  }
}

// One record above the limit. The count has to be checked before the loop, since a refusal halfway
// would leave 999 records already changed.
TEST_F(RewriteListRecords, MoreThan999RecordsAreRefusedBeforeAnyIsRewritten) {
  writeFile(kHostList, templateList(1000));
  ProgressLog progress;
  const ListRewriteResult result =
      rewriteListRecords(kTarget, 'K', false, progress);
  EXPECT_EQ(ListRewriteEnd::tooManyRecords, result.end);
  EXPECT_EQ(1000u, result.record);
  // A refused list gets no end either: a caller may not wait for ended() unless the rewrite got
  // under way.
  EXPECT_EQ("", progress.log);
  EXPECT_EQ(templateList(1000), readFile(kHostList));
  EXPECT_EQ(nullptr, listStream);
}

TEST_F(RewriteListRecords, MissingOrReadOnlyListIsNotOpened) {
  ProgressLog progress;
  EXPECT_EQ(ListRewriteEnd::listNotOpened,
            rewriteListRecords(kTarget, 'K', false, progress).end);
  writeFile(kHostList, templateList(1));
  // The list now exists, so only the read-only mark can make the opening fail.
  setHostReadOnly(host(kHostList), true);
  EXPECT_EQ(ListRewriteEnd::listNotOpened,
            rewriteListRecords(kTarget, 'K', false, progress).end);
  EXPECT_EQ("", progress.log);
  EXPECT_EQ(templateList(1), readFile(kHostList));
}

TEST_F(RewriteListRecords, FailuresStopTheLoopAndCloseTheList) {
  const std::string list = templateList(3);
  const std::string first =
      record("C:\\PCB\\CONF0010\\DIR001", "", "Area 001", '\x01');
  // `call` counts calls of that operation from 1. Each record is flushed when written, so the
  // second write belongs to record 2. Its progress line is there although the write failed: a
  // record is told before it is written.
  const struct {
    const char* what;
    FileOp op;
    int call;
    ListRewriteEnd end;
    uint32_t record;
    std::string progress;
    std::string left;
  } cases[] = {
      {"read", FileOp::read, 1, ListRewriteEnd::recordNotRead, 0, "end\n",
       list},
      {"second write", FileOp::write, 2, ListRewriteEnd::recordNotWritten, 2,
       listingProgress(kTarget, 2), first + list.substr(96)},
      // The close loses what was written last: the last record is named.
      {"close", FileOp::close, 1, ListRewriteEnd::recordNotWritten, 3,
       listingProgress(kTarget, 3), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(kHostList, list);
    ProgressLog progress;
    FaultyFileSystem faulty(fileSystem());
    faulty.failCall(c.op, c.call, kWriteFault);
    ListRewriteResult result{};
    {
      // The faulty file system is in place for the rewrite alone; the file is read back below
      // through the normal one.
      ScopedFileSystem use(faulty);
      result = rewriteListRecords(kTarget, 'K', false, progress);
    }
    EXPECT_EQ(c.end, result.end);
    EXPECT_EQ(c.record, result.record);
    EXPECT_EQ(c.progress, progress.log);
    EXPECT_EQ(nullptr, listStream);
    // One close in each case, also when the close itself is what fails: it is not tried again.
    EXPECT_EQ(1, faulty.calls(FileOp::close));
    // An empty `left` means the contents are not compared, as after the failed close.
    if (!c.left.empty()) {
      EXPECT_EQ(c.left, readFile(kHostList));
    }
  }
}

class WriteDownloadPaths : public ListTest {
 protected:
  // Writes the lines into DLPATH.LST through a stream of `mode`; the file's
  // bytes are in `written` after the call.
  DownloadPathsEnd write(bool directAccess, const char* mode = "wt") {
    // Creates the file, which "rt" needs to open it, and drops the lines of an earlier call in the
    // same test.
    writeFile(kHostDownloadPaths, "");
    std::unique_ptr<Stream> stream =
        openStream("C:\\PCB\\CONF0010\\DLPATH.LST", mode);
    // ASSERT_NE cannot be used in a function that returns a value. The result returned below is
    // arbitrary, as the test has failed by then.
    EXPECT_NE(nullptr, stream);
    if (!stream) {
      return DownloadPathsEnd::done;
    }
    const DownloadPathsEnd end =
        writeDownloadPaths(*stream, kTarget, directAccess, progress);
    // The stream is left open by the call under test, so it is closed here, before reading, to
    // bring buffered lines into the file.
    EXPECT_EQ(0, stream->close());
    written = readFile(kHostDownloadPaths);
    return end;
  }

  // Gathers over all calls of one test; a test that calls write() again must clear the log first
  // if it was filled.
  ProgressLog progress;
  std::string written;
};

TEST_F(WriteDownloadPaths, IndirectAccessNamesTheInstalledIndexOnly) {
  writeFile(kHostList, templateList(2));  // not read
  EXPECT_EQ(DownloadPathsEnd::done, write(false));
  // The "\r\n" comes from the text mode of the stream; indexPathLine itself gives no line end.
  EXPECT_EQ("%C:\\PCB\\CONF0010\\QUORIN02.IDX\r\n", written);
  // Without direct access there is no pass over records, so not even its end is told.
  EXPECT_EQ("", progress.log);
}

TEST_F(WriteDownloadPaths, DirectAccessListsEveryDownloadPath) {
  writeFile(kHostList,
            record("C:\\DIR001", "k:\\AREA1\\ NOT THIS", "One") +
                record("C:\\DIR002", std::string(28, 'Q') + "29", "Full") +
                record("C:\\DIR003", "", "Blank"));
  EXPECT_EQ(DownloadPathsEnd::done, write(true));
  const std::string full = std::string(28, 'Q') + "29";
  // The first path stops at its space. The second fills all 30 bytes without one and must end at
  // the field's width, not run on into "Full". The blank third gives an empty line, so line n
  // still belongs to record n.
  EXPECT_EQ("k:\\AREA1\\\r\n" + full + "\r\n\r\n", written);
  EXPECT_EQ("1 k:\\AREA1\\\n2 " + full + "\n3\nend\n", progress.log);
  EXPECT_EQ(nullptr, listStream);
}

TEST_F(WriteDownloadPaths, DirectAccessWithAnEmptyListWritesNothing) {
  writeFile(kHostList, "");
  EXPECT_EQ(DownloadPathsEnd::done, write(true));
  EXPECT_EQ("", written);
  EXPECT_EQ("end\n", progress.log);
}

TEST_F(WriteDownloadPaths, FailuresStopTheLinesAndCloseTheList) {
  // No list at all: nothing written, the pass never begins.
  EXPECT_EQ(DownloadPathsEnd::listNotOpened, write(true));
  EXPECT_EQ("", written);
  EXPECT_EQ("", progress.log);

  // The list opens but its records cannot be read.
  writeFile(kHostList, templateList(2));
  {
    FaultyFileSystem faulty(fileSystem());
    faulty.failCall(FileOp::read, 1, kReadFault);
    ScopedFileSystem use(faulty);
    // The output stream is opened under the faulty file system too, but only written to, so the
    // failing read is the one on DIR.LST.
    EXPECT_EQ(DownloadPathsEnd::recordNotRead, write(true));
  }
  EXPECT_EQ("", written);
  EXPECT_EQ("end\n", progress.log);
  EXPECT_EQ(nullptr, listStream);

  // A stream that takes no lines: the first line stops the pass.
  const struct {
    // Without direct access the one line fails and no progress is told. With it, record 1 is told
    // before its line is tried, and the end still follows.
    bool directAccess;
    const char* progress;
  } cases[] = {
      {false, ""},
      {true, "1 K:\\AREA001\\\nend\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directAccess);
    progress.log.clear();
    // A stream opened for reading refuses the line, so no fault has to be injected here.
    EXPECT_EQ(DownloadPathsEnd::lineNotWritten, write(c.directAccess, "rt"));
    EXPECT_EQ(c.progress, progress.log);
    EXPECT_EQ(nullptr, listStream);
  }
}

}  // namespace
