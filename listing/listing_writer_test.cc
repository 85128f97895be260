#include "listing/listing_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "listing/listing_line.h"
#include "lists/record_store.h"

namespace {

using Lines = std::vector<std::string>;

TEST(CleanDescription, MakesADescriptionFitAListing) {
  const std::string wide(60, 'W');
  const struct {
    const char* label;
    std::string text;
    size_t most;
    Lines expected;
  } cases[] = {
      {"line ends of every kind",
       "one\r\ntwo\nthree\rfour",
       10,
       {"one", "two", "three", "four"}},
      {"control bytes and ANSI sequences dropped, tabs blanks, CP437 kept",
       "a\x01\x1b[1;33mb\tc\x7f \xb0\xdb\x1b",
       10,
       {"ab c \xb0\xdb"}},
      {"blank lines at the ends dropped, within taken as one",
       "\r\n  \r\nfirst  \r\n\r\n\r\nsecond\r\n\r\n",
       10,
       {"first", "", "second"}},
      {"a word longer than the width behind column 33 broken within it",
       wide,
       10,
       {std::string(kListingWidth - kDescriptionColumn, 'W'),
        std::string(60 - (kListingWidth - kDescriptionColumn), 'W')}},
      {"a long line broken at its last blank within the width",
       "A shareware manager of the files a BBS offers, with its own viewer",
       10,
       {"A shareware manager of the files a BBS offers,",
        "with its own viewer"}},
      {"wrapped lines count towards N",
       "one two three four five six seven eight nine ten eleven twelve "
       "thirteen",
       1,
       {"one two three four five six seven eight nine"}},
      {"at most N lines", "1\n2\n3\n4", 2, {"1", "2"}},
      {"a Ctrl-Z ends the text", "kept\x1aleft out", 10, {"kept"}},
      {"nothing", "", 10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.expected, cleanDescription(c.text, c.most));
  }
  // Only text left out past N lines counts as shortened.
  bool shortened = true;
  cleanDescription("1\n2", 2, &shortened);
  EXPECT_FALSE(shortened);
  cleanDescription("1\n2\n3", 2, &shortened);
  EXPECT_TRUE(shortened);
  cleanDescription(wide, 1, &shortened);
  EXPECT_TRUE(shortened);
}

// What the listing reader makes of the lines written: each is the kind
// meant, and the entry reads back with its name, size and date.
TEST(FormatFileEntry, WritesLinesTheListingReaderRecognises) {
  const struct {
    const char* name;
    int64_t size;
    Lines description;
    const char* date;
  } cases[] = {
      {"ABCDEFGH.ZIP", 12345678, {"Utilities", "more", "and more"}, "03-12-93"},
      {"A.B", 0, {}, "03-12-93"},  // no description: still a file entry
      {"DOOM.EXE", 7, {"x"}, "03-12-93"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lines;
    ASSERT_TRUE(
        formatFileEntry(c.name, c.size, 1993, 3, 12, c.description, lines));
    size_t from = 0;
    for (size_t n = 0; n < std::max<size_t>(1, c.description.size()); ++n) {
      const size_t end = lines.find('\n', from);
      ASSERT_NE(std::string::npos, end);
      std::memset(lineBuffer, 0, sizeof lineBuffer);
      std::memcpy(lineBuffer, lines.data() + from, end - from);
      from = end + 1;
      if (n == 0) {
        ASSERT_EQ(LineKind::FileEntryLine, classifyListingLine());
        EXPECT_STREQ(c.name, entryName);
        EXPECT_EQ(c.size, entrySize);
        char date[9];
        formatListingDate(date, entryDate);
        EXPECT_STREQ(c.date, date);
      } else {
        EXPECT_EQ(LineKind::ContinuationLine, classifyListingLine());
        EXPECT_EQ("| " + c.description[n],
                  std::string(lineBuffer + kContinuationColumn));
      }
    }
    EXPECT_EQ(lines.size(), from);
  }
  std::string lines;
  // A 12-character name leaves room for 8 digits; a year DOS cannot show
  // is refused.
  EXPECT_TRUE(formatFileEntry("ABCDEFGH.ZIP", 99999999, 2000, 1, 1, {}, lines));
  EXPECT_FALSE(
      formatFileEntry("ABCDEFGH.ZIP", 999999999, 2000, 1, 1, {}, lines));
  EXPECT_FALSE(formatFileEntry("A.ZIP", 1, 1979, 12, 31, {}, lines));
}

TEST(DescriptionLists, ReadFilesBbsAndDescriptIon) {
  const auto filesBbs = readFilesBbs(
      "Files of the area\r\n"
      "-------\r\n"
      "arcmgr13.zip  Archive manager\r\n"
      "              | with a viewer\r\n"
      "    + and an extractor\r\n"
      "\r\n"
      "DOOM.ZIP Doom\r\n"
      "; a remark\r\n"
      "   not continued after a remark\r\n");
  EXPECT_EQ("Archive manager\nwith a viewer\nand an extractor",
            filesBbs.at("ARCMGR13.ZIP"));
  EXPECT_EQ("Doom", filesBbs.at("DOOM.ZIP"));
  const auto descriptIon = readDescriptIon(
      "TOOLS.ZIP Disk tools\r\n\"Long Name.zip\" A long name\r\n");
  EXPECT_EQ("Disk tools", descriptIon.at("TOOLS.ZIP"));
  EXPECT_EQ("A long name", descriptIon.at("LONG NAME.ZIP"));
}

}  // namespace
