/*
 * Checks the record store on small list files: opening and counting, reading and writing by
 * number, failures, and the helpers for text fields. The store keeps its state in globals, so a
 * test often sets one to a marker value first and then sees whether the call changed or kept it.
 * Record tests open a list with openList, move records through currentRecord and compare the bytes
 * with the list they were made from. The helper tests at the end need no list and work on local
 * buffers.
 */
#include "lists/record_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lists/list_fixture.h"
#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"

namespace {

using OpenList = ListTest;

TEST_F(OpenList, CountsWholeRecordsOnly) {
  const struct {
    size_t size;
    uint16_t count;
    uint32_t whole;
  } cases[] = {{0, 0, 0},
               {95, 0, 0},
               {96, 1, 1},
               {200, 2, 2},
               {960, 10, 10},
               // Past 65,535 the 16-bit count wraps; the full one does not.
               {65537 * 96 + 5, 1, 65537}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    writeFile("DIR.LST", std::string(c.size, 'x'));
    // A marker no case expects, so that a count of 0 must really have been stored by openList.
    recordCount = 77;
    ASSERT_TRUE(openList("C:\\DIR.LST", "rb"));
    EXPECT_EQ(c.count, recordCount);
    EXPECT_EQ(c.whole, wholeRecordCount);
    EXPECT_TRUE(closeList());
    EXPECT_EQ(nullptr, listStream);
  }
}

TEST_F(OpenList, RefusesReadOnlyAndMissingListsInEveryReadingMode) {
  writeFile("RO.LST", templateList(2));
  setHostReadOnly(host("RO.LST"), true);
  for (const char* mode : {"rb", "r+b"}) {
    for (const char* name : {"RO.LST", "MISSING.LST"}) {
      SCOPED_TRACE(std::string(mode) + " " + name);
      // The two globals behave differently on a refusal: the count stays at 5, while the total is
      // set to 0 before the list is even looked at.
      recordCount = 5;
      listedBytesTotal = 1234;
      EXPECT_FALSE(openList((std::string("C:\\") + name).c_str(), mode));
      EXPECT_EQ(nullptr, listStream);
      EXPECT_EQ(5, recordCount);
      EXPECT_EQ(0u, listedBytesTotal);
    }
  }
  // A refused "r+b" must not leave a new, empty list behind.
  EXPECT_FALSE(hostExists(host("MISSING.LST")));
  EXPECT_EQ(templateList(2), readFile("RO.LST"));
}

TEST_F(OpenList, FailsWhenTheSizeCannotBeHad) {
  writeFile("DIR.LST", templateList(2));
  // Both counts must outlive the failure, so they are stored only once the size is known.
  recordCount = 7;
  wholeRecordCount = 7;
  FaultyFileSystem faulty(fileSystem());
  // The size is found by seeking; every seek fails.
  faulty.failCall(FileOp::seek, 1, kReadFault, true);
  ScopedFileSystem use(faulty);
  EXPECT_FALSE(openList("C:\\DIR.LST", "r+b"));
  EXPECT_EQ(nullptr, listStream);
  EXPECT_EQ(7, recordCount);
  EXPECT_EQ(7u, wholeRecordCount);
  // The file had been opened before its size was asked for and has to be closed again. Comparing
  // the two counts finds a file left open, however many opens the call takes.
  EXPECT_EQ(faulty.calls(FileOp::open), faulty.calls(FileOp::close));
}

TEST_F(OpenList, ResetsTheListedTotalAndKeepsTheCurrentRecord) {
  writeFile("DIR.LST", templateList(3));
  ASSERT_TRUE(openList("C:\\DIR.LST", "rb"));
  ASSERT_TRUE(readRecord(3));
  ASSERT_TRUE(closeList());
  listedBytesTotal = 99;
  ASSERT_TRUE(openList("C:\\DIR.LST", "rb"));
  EXPECT_EQ(0u, listedBytesTotal);
  // Since the number survives closing and opening, readNextRecord would go on with record 4 here.
  // A new run from record 1 needs the number set back to 0 first.
  EXPECT_EQ(3, currentRecordNumber);
  EXPECT_EQ(templateList(3).substr(192, 96),
            std::string(reinterpret_cast<const char*>(&currentRecord), 96));
}

// A mode that begins with 'w' skips the test for an existing, writable list, which a new name
// could not pass.
TEST_F(OpenList, CreatingModeMakesANewList) {
  ASSERT_TRUE(openList("C:\\NEW.LST", "wb"));
  // Copied by size, since a record is 96 bytes without a terminator.
  std::memcpy(&currentRecord, record("A", "B", "C").data(), kRecordSize);
  ASSERT_TRUE(writeRecord(1));
  EXPECT_TRUE(closeList());
  EXPECT_EQ(record("A", "B", "C"), readFile("NEW.LST"));
}

using RecordAccess = ListTest;

TEST_F(RecordAccess, ReadsRecordsByNumberAndFailsPastTheEnd) {
  writeFile("DIR.LST", templateList(3));
  ASSERT_TRUE(openList("C:\\DIR.LST", "rb"));
  // Out of order on purpose: the offsets are 96, 0 and 192, so the store has to seek backwards as
  // well as forwards.
  for (uint16_t n : {2, 1, 3}) {
    ASSERT_TRUE(readRecord(n));
    EXPECT_EQ(n, currentRecordNumber);
    EXPECT_EQ(templateList(3).substr((n - 1) * 96, 96),
              std::string(reinterpret_cast<const char*>(&currentRecord), 96));
  }
  // Sets the number to 2, so that the two failures below can be seen to leave it alone.
  ASSERT_TRUE(readRecord(2));
  EXPECT_FALSE(readRecord(4));
  // For record 0 the 16-bit n - 1 wraps to 65535, an offset of 6,291,360 bytes. That is far behind
  // the 288 bytes of this list, so the read comes back short.
  EXPECT_FALSE(readRecord(0));
  EXPECT_EQ(2, currentRecordNumber);
}

TEST_F(RecordAccess, LastPartialRecordIsNeverRead) {
  writeFile("DIR.LST", templateList(2) + "TAILTAIL");
  ASSERT_TRUE(openList("C:\\DIR.LST", "rb"));
  EXPECT_TRUE(readRecord(2));
  // Record 3 would start at byte 192, where only 8 of its 96 bytes exist; a short read counts as a
  // failure.
  EXPECT_FALSE(readRecord(3));
  EXPECT_EQ(2, currentRecordNumber);
}

TEST_F(RecordAccess, ReadNextStartsAtRecordOneAndStaysAdvancedAfterTheEnd) {
  writeFile("DIR.LST", templateList(2));
  ASSERT_TRUE(openList("C:\\DIR.LST", "rb"));
  // Relies on currentRecordNumber being 0 when the test begins, because the number is raised
  // before the read.
  ASSERT_TRUE(readNextRecord());
  EXPECT_EQ(1, currentRecordNumber);
  EXPECT_EQ('\x01', currentRecord.reserved);
  ASSERT_TRUE(readNextRecord());
  EXPECT_EQ('\x02', currentRecord.reserved);
  EXPECT_FALSE(readNextRecord());
  // The number was raised to 3 before the read failed and is not taken back, so the next call
  // would try record 4.
  EXPECT_EQ(3, currentRecordNumber);
}

TEST_F(RecordAccess, WritesAndReadsAlternateAndLeaveTheTailAlone) {
  writeFile("DIR.LST", templateList(2) + "TAILTAIL");
  ASSERT_TRUE(openList("C:\\DIR.LST", "r+b"));
  ASSERT_TRUE(readRecord(1));
  std::memcpy(&currentRecord, record("NEW1", "", "One").data(), kRecordSize);
  // Record 1 is the current one, but the argument alone decides where the bytes go.
  ASSERT_TRUE(writeRecord(2));
  EXPECT_EQ(2, currentRecordNumber);
  // Brings back the old record 1, which shows that the write went to bytes 96 to 191 only and that
  // currentRecord is filled anew by a read.
  ASSERT_TRUE(readRecord(1));
  EXPECT_EQ('\x01', currentRecord.reserved);
  ASSERT_TRUE(readRecord(2));
  EXPECT_EQ(0, std::memcmp(currentRecord.listingPath, "NEW1  ", 6));
  // The record is on the disk before the list is closed.
  EXPECT_EQ(templateList(1) + record("NEW1", "", "One") + "TAILTAIL",
            readFile("DIR.LST"));
  EXPECT_TRUE(closeList());
}

TEST_F(RecordAccess, ReadsTheListOnceNotOncePerRecord) {
  writeFile("DIR.LST", templateList(50));
  // No failure is set; the wrapper serves only to count calls.
  FaultyFileSystem counting(fileSystem());
  ScopedFileSystem use(counting);
  ASSERT_TRUE(openList("C:\\DIR.LST", "rb"));
  for (uint16_t n = 1; n <= 50; ++n) {
    ASSERT_TRUE(readRecord(n));
  }
  // All 4800 bytes arrive with one read of the file. If the seek before each record threw the
  // stream's buffer away, the count would rise with the records.
  EXPECT_EQ(1, counting.calls(FileOp::read));
}

TEST_F(RecordAccess, FailedWriteIsSeenAtOnceAndKeepsTheNumber) {
  writeFile("DIR.LST", templateList(3));
  FaultyFileSystem faulty(fileSystem());
  faulty.failCall(FileOp::write, 1, kDiskFull);
  ScopedFileSystem use(faulty);
  ASSERT_TRUE(openList("C:\\DIR.LST", "r+b") && readRecord(1));
  // The flush in writeRecord brings the full disk to light here; without it the failure could stay
  // hidden until the close.
  EXPECT_FALSE(writeRecord(2));
  EXPECT_EQ(1, currentRecordNumber);
  EXPECT_TRUE(closeList());
  // currentRecord still holds record 1, so had the failed bytes been written later, at the close,
  // record 2 would now be a copy of it.
  EXPECT_EQ(templateList(3), readFile("DIR.LST"));
}

TEST_F(RecordAccess, FailedCloseIsReported) {
  writeFile("DIR.LST", templateList(1));
  FaultyFileSystem faulty(fileSystem());
  faulty.failCall(FileOp::close, 1, kWriteFault);
  ScopedFileSystem use(faulty);
  ASSERT_TRUE(openList("C:\\DIR.LST", "r+b"));
  EXPECT_FALSE(closeList());
  // The stream is given up even when its close fails, so another closeList would find nothing open
  // and return true.
  EXPECT_EQ(nullptr, listStream);
}

TEST(PadWithSpaces, FillsUpToTheWidthWithoutTerminator) {
  const struct {
    const char* text;
    uint16_t width;
    std::string expected;  // the first `width` bytes of the buffer, or more
  } cases[] = {
      {"AB", 30, "AB" + std::string(28, ' ')},
      {"", 5, "     "},
      {"EXACT", 5, std::string("EXACT\0", 6)},  // nothing changes
      {"1234567890123456789012345678901", 30,
       std::string("1234567890123456789012345678901\0", 32)},  // not cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char text[40];
    // Filled with '#' so that a byte written behind the field can be told from one left alone.
    std::memset(text, '#', sizeof text);
    std::strcpy(text, c.text);
    padWithSpaces(text, c.width);
    // Compares by count, not as a terminated text, because the padded field has no terminator and
    // two expected values contain a zero byte.
    EXPECT_EQ(c.expected, std::string(text, c.expected.size()));
    // No new terminator: the byte behind the field is as it was.
    if (std::strlen(c.text) < c.width) {
      // Only for texts that were padded: in the longer ones the byte at `width` belongs to the
      // text or is its terminator.
      EXPECT_EQ('#', text[c.width]);
    }
  }
}

TEST(CutAtFirstSpace, EndsTextAtFirstSpace) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"K:\\AREA1\\ X Y", "K:\\AREA1\\"},
      {" LEADING", ""},
      {"NOSPACE", "NOSPACE"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char text[32];
    // The function ends the text in place, so it needs a writable copy rather than the literal.
    std::strcpy(text, c.text);
    cutAtFirstSpace(text);
    EXPECT_STREQ(c.expected, text);
  }
}

TEST(TrimTrailingSpaces, DropsOnlyTrailingSpaces) {
  // As long as a description field. It is a named variable because the table keeps a pointer into
  // it, which must stay valid through the loop.
  const std::string spaces35(35, ' ');
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {spaces35.c_str(), ""},
      {"", ""},
      {"Utilities   ", "Utilities"},
      {" Inner  space x", " Inner  space x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char text[40];
    std::strcpy(text, c.text);
    trimTrailingSpaces(text);
    EXPECT_STREQ(c.expected, text);
  }
}

// A field is read in all of its width, terminator or not.
TEST(FieldText, PathsEndAtASpaceDescriptionsLoseTrailingSpaces) {
  const struct {
    const char* field;  // 8 bytes
    const char* upToSpace;
    const char* withoutTrailing;
  } cases[] = {
      {"C:\\DIR01", "C:\\DIR01", "C:\\DIR01"},  // no space: the whole width
      {"DIR001  ", "DIR001", "DIR001"},
      {"Two word", "Two", "Two word"},
      {" LEADING", "", " LEADING"},
      {"        ", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // The width is passed along because a field has no terminator to stop at. "Two word" shows the
    // difference between the two: a path ends at the inner space, a description keeps it.
    EXPECT_EQ(c.upToSpace, fieldUpToSpace(c.field, 8));
    EXPECT_EQ(c.withoutTrailing, fieldWithoutTrailingSpaces(c.field, 8));
  }
}

}  // namespace
