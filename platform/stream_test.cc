/*
 * Checks the stream layer against real host files on a temporary drive mapped as C:. The tests
 * store or read back raw bytes with the host file helpers, so what a stream delivers can be
 * compared with what lies on disk. Line reading is checked against a plain getc loop, which is the
 * reference for length, kept bytes, end state and position. Where the number or the failure of
 * host calls matters, a FaultyFileSystem is installed before the stream is opened.
 */
#include "platform/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"
#include "platform/testing/temp_drive.h"

namespace {

// Stops at the first negative result, so a read error ends the loop just as the end of input does;
// a caller tells them apart with eof() and error(). Zero bytes are kept.
std::string readAllByGetc(Stream& stream) {
  std::string text;
  for (int c = stream.getc(); c >= 0; c = stream.getc()) {
    text += static_cast<char>(c);
  }
  return text;
}

TEST(Stream, TextModeStoresCrLfAndReadsUpToCtrlZ) {
  TempDrive drive('C');
  // The dot with nothing after it is dropped: the host file read back below is plain DIR.
  auto out = openStream("C:\\DIR.", "wt");
  ASSERT_TRUE(out);
  // Only an LF gains a CR on the way out. The lone CR before the space is stored as it is, so
  // these 15 characters become 17 bytes.
  EXPECT_TRUE(out->puts("one\ntwo\r three\n"));
  EXPECT_EQ(0, out->close());
  EXPECT_EQ("one\r\ntwo\r three\r\n", readHostFile(drive.hostPath("DIR")));

  // In the last row only the CR right before the LF goes, so \r\r\n reads as \r\n. The Ctrl-Z
  // literal is split because a hex escape takes in every hex digit after it, and the a of "after"
  // is one.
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
    // A Ctrl-Z counts as the end of input, so eof() must hold even with bytes stored behind it.
    EXPECT_TRUE(in->eof());
    EXPECT_FALSE(in->error());
  }
}

TEST(Stream, LineEndSplitAcrossReadAheadIsStillOneLineFeed) {
  TempDrive drive('C');
  const size_t kReadAhead = 64 * 1024;
  // One byte short of the read-ahead: the CR falls on offset 65535, the last of the first 64 KiB,
  // and the LF on 65536, the first of the next.
  std::string stored(kReadAhead - 1, 'x');
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR001"), stored + "\r\nz"));
  auto in = openStream("C:\\DIR001", "rt");
  ASSERT_TRUE(in);
  EXPECT_EQ(stored + "\nz", readAllByGetc(*in));
  // The position counts stored bytes, not delivered ones: 65535 + CR + LF + z is 65538, though
  // getc returned only 65537 characters.
  EXPECT_EQ(static_cast<int64_t>(kReadAhead + 2), in->tell());
}

// What one line read leaves: the stored bytes, the whole length, whether a
// line feed ended it, and the stream's state after it.
struct LineSeen {
  std::string stored;
  size_t length;
  bool lineFeed;
  bool eof;
  bool error;
  int64_t tell;
  // Compares all fields, so a new field joins the comparison by itself; operator<< must be
  // extended by hand.
  bool operator==(const LineSeen&) const = default;
};

// Used by gtest to print a mismatch. It shows the size of the kept bytes, not the bytes, so two
// lines that differ in content alone print alike.
std::ostream& operator<<(std::ostream& out, const LineSeen& line) {
  return out << "{" << line.stored.size() << " stored, length " << line.length
             << (line.lineFeed ? ", LF" : "") << (line.eof ? ", eof" : "")
             << (line.error ? ", error" : "") << ", at " << line.tell << "}";
}

// Lines as a getc loop reads them, kept to `limit` bytes each.
std::vector<LineSeen> linesByGetc(Stream& stream, size_t limit) {
  std::vector<LineSeen> lines;
  for (;;) {
    LineSeen line{"", 0, false, false, false, 0};
    int c;
    while ((c = stream.getc()) >= 0 && c != '\n') {
      // Bytes past the limit are counted but not kept: with a limit of 255, a line of 300 keeps
      // 255 and has length 300.
      if (line.stored.size() < limit) {
        line.stored += static_cast<char>(c);
      }
      ++line.length;
    }
    line.lineFeed = c == '\n';
    line.eof = stream.eof();
    line.error = stream.error();
    line.tell = stream.tell();
    // Pushed before the end is tested, so an empty file, or input ending in a line feed, still
    // gives a last empty entry without a line feed. linesByReadLine keeps the same order, or the
    // vectors would differ in size.
    lines.push_back(line);
    if (c < 0) {
      return lines;
    }
  }
}

std::vector<LineSeen> linesByReadLine(Stream& stream, size_t limit) {
  std::vector<LineSeen> lines;
  // The spare byte after the limit is a guard: it must still be # after each read. It also keeps
  // the buffer from being empty when the limit is 0.
  std::vector<char> buffer(limit + 1, '#');
  for (;;) {
    LineSeen line{"", 0, false, false, false, 0};
    line.length = stream.readLine(buffer.data(), limit, &line.lineFeed);
    // The returned length is that of the whole line and may exceed the buffer, so it is cut to the
    // limit before it serves as a byte count.
    line.stored.assign(buffer.data(), std::min(line.length, limit));
    EXPECT_EQ('#', buffer[limit]) << "stored past the limit";
    line.eof = stream.eof();
    line.error = stream.error();
    line.tell = stream.tell();
    lines.push_back(line);
    if (!line.lineFeed) {
      return lines;
    }
  }
}

TEST(Stream, ReadLineReadsExactlyAsGetcDoes) {
  TempDrive drive('C');
  const size_t kReadAhead = 64 * 1024;
  const std::string fill(kReadAhead - 1, 'x');
  // The row with zero bytes passes its length of 6, because a string built from the bare literal
  // would end at the first zero. The rows with fill put the byte that follows it on the last place
  // of the read-ahead.
  const struct {
    const char* what;
    std::string stored;
  } cases[] = {
      {"plain lines", "one\r\ntwo\n\r\nlast"},
      {"lone CRs", "a\rb\r\r\n\rc\r"},
      {"Ctrl-Z mid-line",
       "abc\r\nde\x1A"
       "fg\r\nhi\r\n"},
      {"Ctrl-Z at a line start", "abc\n\x1A\r\n"},
      {"CR and Ctrl-Z deep in long lines",
       std::string(21, 'a') + "\rb" + std::string(40, 'c') + "\r\n" +
           std::string(33, 'd') + "\x1A" + std::string(20, 'e')},
      {"zero bytes", std::string("a\0b\r\n\0", 6)},
      {"long line", std::string(300, 'L') + "\r\nshort\r\n"},
      {"CR LF split by the read-ahead", fill + "\r\nz\r\n"},
      {"lone CR at the read-ahead end", fill + "\rz\r\n"},
      {"Ctrl-Z at the read-ahead end", fill + "\x1A"
                                              "z\r\n"},
      {"line across the read-ahead", "head\r\n" + fill + "yy\r\nend"},
      {"line longer than the read-ahead", fill + fill + "\r\n"},
      {"empty file", ""},
      {"lines of every length around 128",
       [] {
         // Moves the line ends and lone CRs across many offsets. Length 100, for example, gives
         // 100 a's with CR LF, then 2 b's, a CR and 10 c's with CR LF, then 100 d's, a CR and a d
         // with a bare LF.
         std::string text;
         for (size_t length = 100; length < 160; ++length) {
           text += std::string(length, 'a') + (length % 3 == 0 ? "\n" : "\r\n");
           text += std::string(length % 7, 'b') + "\r" +
                   std::string(length - 90, 'c') + "\r\n";
           text += std::string(length, 'd') + "\rd\n";
         }
         return text + "\x1A";
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(writeHostFile(drive.hostPath("DIR001"), c.stored));
    for (const char* mode : {"rt", "rb"}) {
      SCOPED_TRACE(mode);
      // A limit of 0 keeps nothing but must still report full lengths; 3 cuts ordinary lines, and
      // 255 cuts the line of 300.
      for (size_t limit : {size_t{0}, size_t{3}, size_t{255}}) {
        SCOPED_TRACE(limit);
        // Two streams on one file, so that each reader advances its own position and starts from a
        // fresh state.
        auto byGetc = openStream("C:\\DIR001", mode);
        auto byLine = openStream("C:\\DIR001", mode);
        ASSERT_TRUE(byGetc && byLine);
        EXPECT_EQ(linesByGetc(*byGetc, limit), linesByReadLine(*byLine, limit));
      }
    }
  }
}

TEST(Stream, ReadLineEdges) {
  TempDrive drive('C');
  const size_t kReadAhead = 64 * 1024;
  std::string fill(kReadAhead - 1, 'x');
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR001"),
                            fill + "\r\n" + std::string(300, 'L') +
                                "\nab\x1A"
                                "cd\r\n"));
  auto in = openStream("C:\\DIR001", "rt");
  ASSERT_TRUE(in);
  std::string buffer(kReadAhead, '\0');
  bool lineFeed = false;
  // A CR LF split by the read-ahead is one line feed.
  EXPECT_EQ(fill.size(), in->readLine(buffer.data(), buffer.size(), &lineFeed));
  EXPECT_TRUE(lineFeed);
  EXPECT_EQ(fill, buffer.substr(0, fill.size()));
  // 65535 x's and both bytes of the line end put the position at 65537.
  EXPECT_EQ(static_cast<int64_t>(kReadAhead + 1), in->tell());
  // Past the limit the line is read to its end and dropped.
  EXPECT_EQ(300u, in->readLine(buffer.data(), 255, &lineFeed));
  EXPECT_TRUE(lineFeed);
  // A Ctrl-Z ends the line and the input, and stays the end.
  EXPECT_EQ(2u, in->readLine(buffer.data(), 255, &lineFeed));
  EXPECT_FALSE(lineFeed);
  EXPECT_EQ("ab", buffer.substr(0, 2));
  EXPECT_TRUE(in->eof());
  EXPECT_EQ(0u, in->readLine(buffer.data(), 255, &lineFeed));
  EXPECT_FALSE(lineFeed);
  EXPECT_FALSE(in->error());
}

TEST(Stream, ReadLineStopsAtAReadError) {
  TempDrive drive('C');
  // Ten x's and the line end lie beyond the first 64 KiB, so a second host read is needed, and
  // that is the one set to fail.
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR001"),
                            std::string(64 * 1024 + 10, 'x') + "\r\n"));
  FaultyFileSystem faulty(fileSystem());
  faulty.failCall(FileOp::read, 2, kReadFault);
  ScopedFileSystem use(faulty);
  auto in = openStream("C:\\DIR001", "rt");
  ASSERT_TRUE(in);
  char buffer[8];
  // Starts as true, so the check below proves that readLine cleared it.
  bool lineFeed = true;
  // The bytes that came before the failure still count, all 65536 of them, although the buffer
  // takes only 8.
  EXPECT_EQ(64u * 1024, in->readLine(buffer, sizeof buffer, &lineFeed));
  EXPECT_FALSE(lineFeed);
  EXPECT_TRUE(in->error());
  EXPECT_EQ(kReadFault, in->lastError());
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
  // Each digit equals its own offset: three back from the end of ten bytes is offset 7, so getc
  // gives '7'.
  EXPECT_TRUE(in->seek(-3, SeekFrom::end));
  EXPECT_EQ('7', in->getc());
  EXPECT_TRUE(in->seek(1, SeekFrom::start));
  EXPECT_EQ('1', in->getc());
  EXPECT_EQ(2, in->tell());
  // One host read serves the read and both getc calls; a seek that dropped the buffer would raise
  // the count.
  EXPECT_EQ(1, counting.calls(FileOp::read));
}

TEST(Stream, ReadsAndWritesAlternateOnAnUpdateStream) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR.LST"), "0123456789"));
  auto file = openStream("C:\\DIR.LST", "rb+");
  ASSERT_TRUE(file);
  char bytes[3] = {};
  EXPECT_EQ(2u, file->read(bytes, 2));
  // The write must land where the caller stopped reading, at offset 2, however far the stream has
  // read ahead. It replaces 2 and 3, so the next read starts at 4.
  EXPECT_EQ(2u, file->write("AB", 2));
  EXPECT_EQ(2u, file->read(bytes, 2));
  EXPECT_EQ(std::string("45"), std::string(bytes, 2));
  EXPECT_TRUE(file->seek(0, SeekFrom::start));
  EXPECT_EQ("01AB456789", readAllByGetc(*file));
  // Reading to the end left the position at 10, so these bytes extend the file to 13, which size()
  // must report even before the close.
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
  // The result counts characters before translation: 123 and the LF make 4, though 5 bytes reach
  // the file.
  EXPECT_EQ(4, append->print("%d\n", 123));
  EXPECT_EQ(0, append->close());
  EXPECT_EQ("old123\r\n", readHostFile(drive.hostPath("LOG")));
  // From here on an update mode is refused, while plain reading still opens the file.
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
  // The stream accepts all 4 bytes because they are only buffered; the first host write, and with
  // it the error, comes at close().
  EXPECT_EQ(4u, out->write("data", 4));
  EXPECT_EQ(kDiskFull, out->close());
  EXPECT_EQ(kDiskFull, out->lastError());
}

}  // namespace

// A whole file arrives byte for byte, text-mode bytes and all; a failure
// leaves nothing behind but its DOS error.
TEST(Stream, AWholeFileIsReadOrNothingIs) {
  TempDrive drive('C');
  // Long enough to need a second host read, and ending in bytes that a text stream would change or
  // stop at.
  const std::string bytes = std::string(64 * 1024 + 10, 'x') + "\r\n\x1A!";
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR001"), bytes));
  std::string read = "left over";
  EXPECT_EQ(0, readWholeFile("C:\\DIR001", read));
  EXPECT_EQ(bytes, read);

  // Filled again, so that the empty result proves the string was cleared.
  read = "left over";
  EXPECT_EQ(kFileNotFound, readWholeFile("C:\\DIR002", read));
  EXPECT_EQ("", read);

  FaultyFileSystem faulty(fileSystem());
  // The first read goes through and the second fails, so bytes already fetched must be discarded
  // too.
  faulty.failCall(FileOp::read, 2, kReadFault);
  ScopedFileSystem use(faulty);
  EXPECT_EQ(kReadFault, readWholeFile("C:\\DIR001", read));
  EXPECT_EQ("", read);
}
