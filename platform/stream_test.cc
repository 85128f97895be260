#include "platform/stream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"
#include "platform/testing/temp_drive.h"

namespace {

std::string readAllByGetc(Stream& stream) {
  std::string text;
  for (int c = stream.getc(); c >= 0; c = stream.getc()) {
    text += static_cast<char>(c);
  }
  return text;
}

TEST(Stream, TextModeStoresCrLfAndReadsUpToCtrlZ) {
  TempDrive drive('C');
  auto out = openStream("C:\\DIR.", "wt");
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->puts("one\ntwo\r three\n"));
  EXPECT_EQ(0, out->close());
  EXPECT_EQ("one\r\ntwo\r three\r\n", readHostFile(drive.hostPath("DIR")));

  const struct {
    const char* stored;
    const char* read;
  } cases[] = {
      {"one\r\ntwo\r three\r\n", "one\ntwo\r three\n"},
      {"a\r\nb\x1A"
       "after\r\n",
       "a\nb"},            // Ctrl-Z ends the input
      {"end\r", "end\r"},  // a lone CR at the very end stays
      {"\r\r\n", "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(writeHostFile(drive.hostPath("DIR001"), c.stored));
    auto in = openStream("C:\\DIR001", "r");
    ASSERT_TRUE(in);
    EXPECT_EQ(c.read, readAllByGetc(*in));
    EXPECT_TRUE(in->eof());
    EXPECT_FALSE(in->error());
  }
}

TEST(Stream, LineEndSplitAcrossReadAheadIsStillOneLineFeed) {
  TempDrive drive('C');
  const size_t kReadAhead = 64 * 1024;
  std::string stored(kReadAhead - 1, 'x');
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR001"), stored + "\r\nz"));
  auto in = openStream("C:\\DIR001", "rt");
  ASSERT_TRUE(in);
  EXPECT_EQ(stored + "\nz", readAllByGetc(*in));
  EXPECT_EQ(static_cast<int64_t>(kReadAhead + 2), in->tell());
}

TEST(Stream, SeekInsideTheBufferReadsNothingAgain) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("QUORIN02.IDX"), "0123456789"));
  FaultyFileSystem counting(fileSystem());
  ScopedFileSystem use(counting);
  auto in = openStream("C:\\QUORIN02.IDX", "rb");
  ASSERT_TRUE(in);
  char bytes[4] = {};
  EXPECT_EQ(4u, in->read(bytes, 4));
  EXPECT_TRUE(in->seek(-3, SeekFrom::end));
  EXPECT_EQ('7', in->getc());
  EXPECT_TRUE(in->seek(1, SeekFrom::start));
  EXPECT_EQ('1', in->getc());
  EXPECT_EQ(2, in->tell());
  EXPECT_EQ(1, counting.calls(FileOp::read));
}

TEST(Stream, ReadsAndWritesAlternateOnAnUpdateStream) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR.LST"), "0123456789"));
  auto file = openStream("C:\\DIR.LST", "rb+");
  ASSERT_TRUE(file);
  char bytes[3] = {};
  EXPECT_EQ(2u, file->read(bytes, 2));
  EXPECT_EQ(2u, file->write("AB", 2));
  EXPECT_EQ(2u, file->read(bytes, 2));
  EXPECT_EQ(std::string("45"), std::string(bytes, 2));
  EXPECT_TRUE(file->seek(0, SeekFrom::start));
  EXPECT_EQ("01AB456789", readAllByGetc(*file));
  EXPECT_EQ(3u, file->write("xyz", 3));
  EXPECT_EQ(13, file->size());
  EXPECT_EQ(0, file->close());
  EXPECT_EQ("01AB456789xyz", readHostFile(drive.hostPath("DIR.LST")));
}

TEST(Stream, ModesAndAppending) {
  TempDrive drive('C');
  int error = 0;
  EXPECT_FALSE(openStream("C:\\MISSING", "rb", &error));
  EXPECT_EQ(kFileNotFound, error);
  EXPECT_FALSE(openStream("C:\\X", "q", &error));
  EXPECT_EQ(kInvalidAccess, error);
  ASSERT_TRUE(writeHostFile(drive.hostPath("LOG"), "old"));
  auto append = openStream("C:\\LOG", "at");
  ASSERT_TRUE(append);
  EXPECT_EQ(4, append->print("%d\n", 123));
  EXPECT_EQ(0, append->close());
  EXPECT_EQ("old123\r\n", readHostFile(drive.hostPath("LOG")));
  setHostReadOnly(drive.hostPath("LOG"), true);
  EXPECT_FALSE(openStream("C:\\LOG", "r+b", &error));
  EXPECT_EQ(kAccessDenied, error);
  EXPECT_TRUE(openStream("C:\\LOG", "rb"));
}

TEST(Stream, AFailedFlushIsReportedByClose) {
  TempDrive drive('C');
  FaultyFileSystem faulty(fileSystem());
  faulty.failCall(FileOp::write, 1, kDiskFull);
  ScopedFileSystem use(faulty);
  auto out = openStream("C:\\DLPATH.LST", "wb");
  ASSERT_TRUE(out);
  EXPECT_EQ(4u, out->write("data", 4));
  EXPECT_EQ(kDiskFull, out->close());
  EXPECT_EQ(kDiskFull, out->lastError());
}

}  // namespace
