/*
 * Builds guides from generated lists and compares the file byte for byte with text put together
 * here. The line helpers compose header, rows and footer from their parts instead of using the
 * templates of the code under test, and expectedGuide joins them following a page table written by
 * hand. The fixture runs each build through a real text stream and reads the file back after the
 * close.
 */
#include "lists/guide.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lists/list_fixture.h"
#include "lists/progress_log.h"
#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"

namespace {

// Ends in a backslash because buildGuide appends the list's name directly.
const char kTarget[] = "C:\\PCB\\CONF0010\\";
const char kHostList[] = "PCB/CONF0010/DIR.LST";
const char kHostGuide[] = "PCB/CONF0010/DIR";

std::string repeated(const char* glyph, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += glyph;
  }
  return text;
}

std::string number(const char* format, unsigned value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The description field of record n of templateList.
std::string description(unsigned n) {
  // Two path fields of 30 bytes come before the description, so record 2 has it at byte 96 + 60 =
  // 156. The list is generated just long enough to contain record n.
  return templateList(n).substr((n - 1) * 96 + 60, 35);
}

std::string headerLine(unsigned page) {
  return std::string(page == 1 ? "@CLS@@POFF@" : "@MORE@@CLS@") +
         "@X16\xC9\xCD\xB5@X6B 1st in the Brisantel Series from Quorin Roms "
         "@X16\xC6" +
         repeated("\xCD", 6) + "<DIR>" + repeated("\xCD", 5) + "\xB5Page " +
         number("%2u", page) + "\xC6\xCD\xCD\xBB@X07\r\n";
}

// One row; a right number of 0 leaves the right column blank.
std::string rowLine(bool threeDigits, unsigned left, unsigned right) {
  // One width holds for the whole guide: with 100 records or more, record 1 is shown as two spaces
  // and a 1.
  const char* format = threeDigits ? "%3u" : "%2u";
  const std::string blankNumber(threeDigits ? 3 : 2, ' ');
  const std::string columns =
      "@X1F" + number(format, left) + "@X1F-@X1E" + description(left) + "@X1F" +
      (right != 0 ? number(format, right) : blankNumber) + "@X1F-@X1E" +
      (right != 0 ? description(right) : std::string(35, ' '));
  // Both forms show 78 columns: 2 × (3 + 1 + 35) without borders, or 2 × (2 + 1 + 35) plus two
  // borders.
  return threeDigits ? columns + "@X07\r\n"
                     : "@X16\xBA" + columns + "@X10\xBA@X07\r\n";
}

std::string footerLine(bool lastPage) {
  // 76 bars and two corners make the 78 columns of the rows.
  return "@X16\xC8@X10" + repeated("\xCD", 76) + "\xBC@X07" +
         (lastPage ? "@PON@" : "") + "\r\n";
}

struct Page {
  unsigned first;
  unsigned rows;
  unsigned last;
};

// The guide for `count` records laid out in the pages given.
std::string expectedGuide(unsigned count, const std::vector<Page>& pages) {
  std::string bytes;
  for (size_t p = 0; p < pages.size(); ++p) {
    const Page& page = pages[p];
    bytes += headerLine(static_cast<unsigned>(p + 1));
    for (unsigned k = 0; k < page.rows; ++k) {
      const unsigned left = page.first + k;
      // Numbers run down the left column and go on in the right one. On the page {85, 8, 99} the
      // last row has 92 on the left; its right number would be 100, past the last record, so that
      // side stays blank.
      const unsigned right = left + page.rows;
      bytes += rowLine(count >= 100, left, right <= page.last ? right : 0);
    }
    bytes += footerLine(p + 1 == pages.size());
  }
  return bytes;
}

// What the build tells of pages 1 to `pages`: their numbers, and no end.
std::string progress(unsigned pages) {
  std::string log;
  for (unsigned page = 1; page <= pages; ++page) {
    log += std::to_string(page) + "\n";
  }
  return log;
}

class BuildGuide : public ListTest {
 protected:
  // Builds the guide into DIR. through a stream of `mode`; the file's bytes
  // are in `written` after the call.
  GuideResult build(const char* mode = "wt") {
    // The file must exist before an "rt" stream can open it, and it must not hold the guide of an
    // earlier build.
    writeFile(kHostGuide, "");
    std::unique_ptr<Stream> guide = openStream("C:\\PCB\\CONF0010\\DIR.", mode);
    EXPECT_NE(nullptr, guide);
    if (!guide) {
      return {GuideEnd::done, 0};
    }
    const GuideResult result = buildGuide(*guide, kTarget, pages);
    // Closed before the file is read back, so that buffered lines are in it.
    EXPECT_EQ(0, guide->close());
    written = readFile(kHostGuide);
    return result;
  }

  ProgressLog pages;
  std::string written;
};

TEST_F(BuildGuide, LaysRecordsOutInPagesOfTwoColumns) {
  // The counts lie around the limits: 28 fills a page, 29 starts another with a single record, 100
  // changes to three-digit numbers. An odd rest rounds up: 99 leaves 15 records in 8 rows.
  const struct {
    unsigned count;
    std::vector<Page> pages;
  } cases[] = {
      {1, {{1, 1, 1}}},
      {28, {{1, 14, 28}}},
      {29, {{1, 14, 28}, {29, 1, 29}}},
      {30, {{1, 14, 28}, {29, 1, 30}}},
      {99, {{1, 14, 28}, {29, 14, 56}, {57, 14, 84}, {85, 8, 99}}},
      {100, {{1, 14, 28}, {29, 14, 56}, {57, 14, 84}, {85, 8, 100}}},
      {120,
       {{1, 14, 28}, {29, 14, 56}, {57, 14, 84}, {85, 14, 112}, {113, 4, 120}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    writeFile(kHostList, templateList(c.count));
    pages.log.clear();
    EXPECT_EQ(GuideEnd::done, build().end);
    EXPECT_EQ(expectedGuide(c.count, c.pages), written);
    EXPECT_EQ(progress(static_cast<unsigned>(c.pages.size())), pages.log);
    // A successful build must also leave the list closed.
    EXPECT_EQ(nullptr, listStream);
  }
  EXPECT_EQ("", screen.output);
}

TEST_F(BuildGuide, EmptyListGivesAnEmptyGuide) {
  writeFile(kHostList, "");
  EXPECT_EQ(GuideEnd::done, build().end);
  EXPECT_EQ("", written);
  EXPECT_EQ("", pages.log);
}

TEST_F(BuildGuide, FailuresStopThePagesAndCloseTheList) {
  // No list: nothing written.
  EXPECT_EQ(GuideEnd::listNotOpened, build().end);
  EXPECT_EQ("", written);
  EXPECT_EQ("", pages.log);

  // The first record cannot be read; the page's header is out already.
  writeFile(kHostList, templateList(40));
  {
    FaultyFileSystem faulty(fileSystem());
    // The first read made through this file system fails. The fixture's writeFile and readFile go
    // to the host files directly, so the fault does not touch them.
    faulty.failCall(FileOp::read, 1, kReadFault);
    ScopedFileSystem use(faulty);
    const GuideResult result = build();
    EXPECT_EQ(GuideEnd::recordNotRead, result.end);
    EXPECT_EQ(1u, result.record);
  }
  EXPECT_EQ(headerLine(1), written);
  EXPECT_EQ(nullptr, listStream);

  // A stream that takes no lines stops at the first page.
  pages.log.clear();
  // A stream opened for reading refuses the header. Page 1 is still in the log because progress is
  // told before the first write.
  EXPECT_EQ(GuideEnd::lineNotWritten, build("rt").end);
  EXPECT_EQ(progress(1), pages.log);
  EXPECT_EQ(nullptr, listStream);
}

// The number 1000 does not fit the three-digit field and is cut to 100, so the row keeps its
// length.
TEST_F(BuildGuide, ThousandRecordsKeepTheLayout) {
  writeFile(kHostList, templateList(1000));
  EXPECT_EQ(GuideEnd::done, build().end);
  size_t lines = 0;
  for (size_t at = 0; at < written.size(); ++lines) {
    const size_t end = written.find("\r\n", at);
    ASSERT_NE(std::string::npos, end);
    const size_t length = end - at;
    // In order: a header with its 11-byte prefix, a three-digit row, a footer, and the last footer
    // with the 5 bytes of @PON@.
    EXPECT_TRUE(length == 11 + 94 || length == 106 || length == 90 ||
                length == 95)
        << "line " << lines << " has " << length << " bytes";
    at = end + 2;
  }
  // 35 full pages of 16 lines, and a last one of 20 records in 10 rows.
  EXPECT_EQ(35u * 16 + 12, lines);
  EXPECT_EQ(progress(36), pages.log);
}

}  // namespace
