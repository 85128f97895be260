#include "index/index_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "index/index_fixture.h"
#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"

namespace {

TEST(MakeNameKey, FollowsTheEightThreeRule) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"README.TXT", "README  TXT"},
      {"AB", "AB         "},
      {"A.B.C", "A       B.C"},  // later dots are copied as they come
      {"LONGFILENAME.TXT", "LONGFILE   "},  // stops on the N: no extension
      {"ABCDEFGH.TXT", "ABCDEFGHTXT"},      // stops on the dot after eight
      {"readme.txt", "readme  txt"},        // case kept
      {"X.LONGER", "X       LON"},
      {"", "           "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeNameKey(c.name);
    EXPECT_EQ(std::string(c.key), std::string(searchKey, 11));
  }
}

using OpenIndex = IndexTest;

TEST_F(OpenIndex, MissingFileWithReadingModesFailsAndCreatesNothing) {
  for (const char* mode : {"rb", "r+b"}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(openIndex("C:\\NEW.IDX", mode));
    EXPECT_EQ(nullptr, indexStream);
    EXPECT_FALSE(hostExists(host("NEW.IDX")));
  }
}

TEST_F(OpenIndex, CreatingModeWritesAnEmptyHeader) {
  indexHeader.nameCount = 7;
  ASSERT_TRUE(openIndex("C:\\NEW.IDX", "w+b"));
  EXPECT_EQ(0, indexHeader.nameCount);
  EXPECT_TRUE(closeIndex());
  EXPECT_EQ(std::string(128, '\0'), readFile("NEW.IDX"));
}

TEST_F(OpenIndex, ReadsTheHeaderLittleEndian) {
  std::string header = headerBytes(0x0102, {1, 2});
  header[2 + 2 * 25] = 0x04;  // letterStart for Z: 0x0304
  header[3 + 2 * 25] = 0x03;
  header[kLayoutIdOffset] = 1;
  writeFile("OLD.IDX", header);
  ASSERT_TRUE(openIndex("C:\\OLD.IDX", "rb"));
  EXPECT_EQ(0x0102, indexHeader.nameCount);
  EXPECT_EQ(1, indexHeader.letterStart[0]);
  EXPECT_EQ(2, indexHeader.letterStart[1]);
  EXPECT_EQ(0x0304, indexHeader.letterStart[25]);
  EXPECT_EQ(1, indexHeader.reserved[kLayoutIdOffset - 54]);
}

TEST_F(OpenIndex, ShortOrEmptiedHeaderFailsWithTheStreamOpen) {
  const std::string header = headerBytes(3, {});
  for (size_t length = 0; length < kIndexHeaderSize; ++length) {
    SCOPED_TRACE(length);
    writeFile("CUT.IDX", header.substr(0, length));
    EXPECT_FALSE(openIndex("C:\\CUT.IDX", "rb"));
    EXPECT_NE(nullptr, indexStream);
    EXPECT_TRUE(closeIndex());
  }
  // A mode that empties an existing file leaves no header to read.
  writeFile("OLD.IDX", header);
  EXPECT_FALSE(openIndex("C:\\OLD.IDX", "w+b"));
  EXPECT_NE(nullptr, indexStream);
}

using ReadNameRecord = IndexTest;

TEST_F(ReadNameRecord, ReadsByNumberAndFailsPastTheEnd) {
  writeFile("T.IDX", headerBytes(2, {}) + nameRecordBytes("FIRST", 0) +
                         nameRecordBytes("SECOND", 0x1234) + "PARTIAL");
  ASSERT_TRUE(openIndex("C:\\T.IDX", "rb"));
  ASSERT_TRUE(readNameRecord(1));
  EXPECT_EQ("SECOND     ", std::string(nameRecordBuffer.nameKey, 11));
  EXPECT_EQ(0x1234, nameRecordBuffer.pathNumber());

  // The tail of 7 bytes arrives but is no whole record; what came stays.
  EXPECT_FALSE(readNameRecord(2));
  EXPECT_EQ(kNameRecordShort, indexError);
  EXPECT_EQ("PARTIAL    ", std::string(nameRecordBuffer.nameKey, 11));

  indexError = 0;
  EXPECT_FALSE(readNameRecord(65535));
  EXPECT_EQ(kNameRecordShort, indexError);
}

TEST_F(ReadNameRecord, FailedReadGivesItsOwnCode) {
  writeFile("T.IDX", headerBytes(1, {}) + nameRecordBytes("FIRST", 0));
  ASSERT_TRUE(openIndex("C:\\T.IDX", "rb"));
  FaultyFileSystem faulty(fileSystem());
  faulty.failCall(FileOp::read, 1, kReadFault);
  ScopedFileSystem use(faulty);
  EXPECT_FALSE(readNameRecord(0));
  EXPECT_EQ(kNameRecordReadFailed, indexError);
  EXPECT_TRUE(readNameRecord(0));
  EXPECT_EQ(2, faulty.calls(FileOp::read));  // one read per access
}

using ReadPathRecord = IndexTest;

TEST_F(ReadPathRecord, GivesThePathUpToSpaceOrZero) {
  const std::string full64(64, 'K');
  const struct {
    std::string record;
    const char* filter;
    bool result;
    std::string text;
  } cases[] = {
      {pathRecordBytes("K:\\GAMES\\"), "", true, "K:\\GAMES\\"},
      {"K:\\DOS\\" + std::string(57, ' '), "", true, "K:\\DOS\\"},
      {"K:\\A B" + std::string(58, 'x'), "", true, "K:\\A"},
      {full64, "", true, full64},  // no end mark: all 64 characters
      {" K:\\LEAD" + std::string(56, ' '), "", true, ""},
      // The filter judges the record's first byte; the path is given anyway.
      {pathRecordBytes("C:\\GAMES"), "DE", false, "C:\\GAMES"},
      {pathRecordBytes("E:\\GAMES"), "DE", true, "E:\\GAMES"},
      {" K:\\LEAD" + std::string(56, ' '), "D ", true, ""},
      {pathRecordBytes(""), "DE", false, ""},  // a zero byte is no letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    writeFile("T.IDX",
              headerBytes(1, {}) + nameRecordBytes("NAME", 0) + c.record);
    ASSERT_TRUE(openIndex("C:\\T.IDX", "rb"));
    ASSERT_TRUE(readNameRecord(0));
    std::strcpy(driveFilter, c.filter);
    indexError = 0;
    char text[65];
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(c.result, readPathRecord(text));
    EXPECT_EQ(c.text, text);
    EXPECT_EQ(0, indexError);
    closeIndex();
  }
}

TEST_F(ReadPathRecord, PathNumberPastTheEndFails) {
  writeFile("T.IDX", headerBytes(1, {}) + nameRecordBytes("NAME", 65535) +
                         pathRecordBytes("K:\\"));
  ASSERT_TRUE(openIndex("C:\\T.IDX", "rb"));
  ASSERT_TRUE(readNameRecord(0));
  char text[65] = "junk";
  EXPECT_FALSE(readPathRecord(text));
  EXPECT_EQ(kPathRecordShort, indexError);
  EXPECT_STREQ("", text);

  FaultyFileSystem faulty(fileSystem());
  faulty.failCall(FileOp::read, 1, kReadFault);
  ScopedFileSystem use(faulty);
  nameRecordBuffer.setPathNumber(0);
  EXPECT_FALSE(readPathRecord(text));
  EXPECT_EQ(kPathRecordReadFailed, indexError);
}

TEST_F(ReadPathRecord, CountsRecordsFromTheFileSize) {
  const struct {
    size_t tail;
    int32_t count;
  } cases[] = {{0, 0}, {63, 0}, {64, 1}, {64 * 3 + 10, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    writeFile("T.IDX", headerBytes(2, {}) + std::string(26 + c.tail, 'x'));
    ASSERT_TRUE(openIndex("C:\\T.IDX", "rb"));
    EXPECT_EQ(c.count, pathRecordCount());
    closeIndex();
  }
  // Shorter than its name records: none.
  writeFile("T.IDX", headerBytes(9, {}));
  ASSERT_TRUE(openIndex("C:\\T.IDX", "rb"));
  EXPECT_EQ(0, pathRecordCount());
}

}  // namespace
