#include "lists/guide.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lists/list_fixture.h"
#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"

namespace {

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
  const char* format = threeDigits ? "%3u" : "%2u";
  const std::string blankNumber(threeDigits ? 3 : 2, ' ');
  const std::string columns =
      "@X1F" + number(format, left) + "@X1F-@X1E" + description(left) + "@X1F" +
      (right != 0 ? number(format, right) : blankNumber) + "@X1F-@X1E" +
      (right != 0 ? description(right) : std::string(35, ' '));
  return threeDigits ? columns + "@X07\r\n"
                     : "@X16\xBA" + columns + "@X10\xBA@X07\r\n";
}

std::string footerLine(bool lastPage) {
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
      const unsigned right = left + page.rows;
      bytes += rowLine(count >= 100, left, right <= page.last ? right : 0);
    }
    bytes += footerLine(p + 1 == pages.size());
  }
  return bytes;
}

std::string progress(unsigned pages) {
  std::string text;
  for (unsigned page = 1; page <= pages; ++page) {
    text += number("Building Quick Reference Guide Page %3u\r", page);
  }
  return text + "\n";
}

using WriteGuide = ListTest;

TEST_F(WriteGuide, LaysRecordsOutInPagesOfTwoColumns) {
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
    screen.output.clear();
    EXPECT_EQ(0, writeGuide(kTarget));
    EXPECT_EQ(expectedGuide(c.count, c.pages), readFile(kHostGuide));
    EXPECT_EQ(progress(static_cast<unsigned>(c.pages.size())), screen.output);
    EXPECT_EQ(nullptr, listStream);
  }
}

TEST_F(WriteGuide, EmptyListGivesAnEmptyGuide) {
  writeFile(kHostList, "");
  writeFile(kHostGuide, "old guide");
  EXPECT_EQ(0, writeGuide(kTarget));
  EXPECT_TRUE(hostExists(host(kHostGuide)));
  EXPECT_EQ("", readFile(kHostGuide));
  EXPECT_EQ("\n", screen.output);
}

TEST_F(WriteGuide, GuideThatCannotBeCreated) {
  ASSERT_TRUE(writeHostFile(host("PCB/CONF0010/DIR/X"), ""));
  writeFile(kHostList, templateList(1));
  EXPECT_EQ(51, writeGuide(kTarget));
  EXPECT_EQ("ERROR - Unable to open the DIR File\n", screen.output);
}

TEST_F(WriteGuide, MissingListIsReported) {
  ASSERT_TRUE(writeHostFile(host("PCB/CONF0010/KEEP"), ""));
  EXPECT_EQ(52, writeGuide(kTarget));
  EXPECT_EQ("\nERROR - Unable to open DIR.LST for the Quick Reference Guide\n",
            screen.output);
  EXPECT_EQ("", readFile(kHostGuide));
}

TEST_F(WriteGuide, UnreadRecordAndUnwrittenGuideAreReported) {
  const struct {
    FileOp op;
    int error;
    const char* message;
  } cases[] = {
      {FileOp::read, kReadFault, "ERROR - Unable to read DIR.LST record 1\n"},
      {FileOp::write, kDiskFull, "ERROR - Unable to write the DIR File\n"},
      {FileOp::close, kDiskFull, "ERROR - Unable to write the DIR File\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    writeFile(kHostList, templateList(3));
    screen.output.clear();
    FaultyFileSystem faulty(fileSystem());
    // The list is closed first, so the guide's close is the second.
    faulty.failCall(c.op, c.op == FileOp::close ? 2 : 1, c.error);
    {
      ScopedFileSystem use(faulty);
      EXPECT_EQ(53, writeGuide(kTarget));
    }
    EXPECT_EQ(progress(1) + c.message, screen.output);
    EXPECT_EQ(nullptr, listStream);
    EXPECT_EQ(2, faulty.calls(FileOp::close));
  }
}

using BuildGuide = ListTest;

TEST_F(BuildGuide, StopsAtTheFirstLineNotWrittenAndClosesTheList) {
  writeFile(kHostList, templateList(40));
  writeFile("READONLY", "");
  std::unique_ptr<Stream> guide = openStream("C:\\READONLY", "rt");
  ASSERT_NE(nullptr, guide);
  EXPECT_EQ(GuideResult::lineNotWritten, buildGuide(*guide, kTarget));
  EXPECT_EQ(number("Building Quick Reference Guide Page %3u\r", 1),
            screen.output);
  EXPECT_EQ(nullptr, listStream);
}

TEST_F(BuildGuide, ThousandRecordsKeepTheLayout) {
  writeFile(kHostList, templateList(1000));
  writeFile("GUIDE", "");
  std::unique_ptr<Stream> guide = openStream("C:\\GUIDE", "wt");
  ASSERT_NE(nullptr, guide);
  EXPECT_EQ(GuideResult::done, buildGuide(*guide, kTarget));
  ASSERT_EQ(0, guide->close());
  const std::string bytes = readFile("GUIDE");
  size_t lines = 0;
  for (size_t at = 0; at < bytes.size(); ++lines) {
    const size_t end = bytes.find("\r\n", at);
    ASSERT_NE(std::string::npos, end);
    const size_t length = end - at;
    EXPECT_TRUE(length == 11 + 94 || length == 106 || length == 90 ||
                length == 95)
        << "line " << lines << " has " << length << " bytes";
    at = end + 2;
  }
  // 35 full pages of 16 lines, and a last one of 20 records in 10 rows.
  EXPECT_EQ(35u * 16 + 12, lines);
}

}  // namespace
