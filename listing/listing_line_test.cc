#include "listing/listing_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "listing/listing_fixture.h"
#include "lists/record_store.h"
#include "platform/stream.h"

namespace {

constexpr PackedDate kUntouched = 0xDEADBEEF;

std::string formatted(PackedDate date) {
  char text[9];
  formatListingDate(text, date);
  return text;
}

TEST_F(ListingTest, RecognisesLinesByTheirColumns) {
  const std::string spaces31(31, ' ');
  auto withColumn = [](size_t column, char c) {
    std::string line = entryLine("COLUMN.ZIP", "1", "01-02-93", "Column");
    line[column] = c;
    return line;
  };
  const struct {
    std::string line;
    LineKind kind;
    const char* name = "";  // for a file entry: NAME.EXT, size, printed date
    int32_t size = 0;
    const char* date = nullptr;
  } cases[] = {
      {entryLine("ABCDEFGH.ZIP", "123456", "01-02-93", "Utilities"),
       LineKind::FileEntryLine, "ABCDEFGH.ZIP", 123456, "01-02-93"},
      {entryLine("DOOM.EX", "7", "12-31-05", "Short extension"),
       LineKind::FileEntryLine, "DOOM.EX", 7, "12-31-05"},
      {entryLine("MY FILE.A.B", "42", "06-15-99", "Space, dot"),
       LineKind::FileEntryLine, "MY FILE.A.B", 42, "06-15-99"},
      // Four-character extension: three kept, the size read from the
      // fourth, which is no digit.
      {entryLine("READ.TEXT", "900", "03-04-95", "Long extension"),
       LineKind::FileEntryLine, "READ.TEX", 0, "03-04-95"},
      // Blank size columns: the conversion runs on into the month.
      {entryLine("BLANK.ZIP", "", "11-04-95", "No size"),
       LineKind::FileEntryLine, "BLANK.ZIP", 11, "11-04-95"},
      // Sizes as the size columns hold them: every digit of a right-aligned
      // size up to nine, a sign, a tab, a size written from the left, and
      // one that runs on from the extension.
      {entryLine("EIGHT.ZIP", "12345678", "01-02-93", "x"),
       LineKind::FileEntryLine, "EIGHT.ZIP", 12345678, "01-02-93"},
      {entryLine("NINE.ZIP", "987654321", "01-02-93", "x"),
       LineKind::FileEntryLine, "NINE.ZIP", 987654321, "01-02-93"},
      {entryLine("ZERO.ZIP", "000000007", "01-02-93", "x"),
       LineKind::FileEntryLine, "ZERO.ZIP", 7, "01-02-93"},
      {entryLine("NEG.ZIP", "-42", "01-02-93", "x"), LineKind::FileEntryLine,
       "NEG.ZIP", -42, "01-02-93"},
      {entryLine("TAB.ZIP", "\t42", "01-02-93", "x"), LineKind::FileEntryLine,
       "TAB.ZIP", 42, "01-02-93"},
      {"LEFT.ZIP    42         01-02-93  x", LineKind::FileEntryLine,
       "LEFT.ZIP", 42, "01-02-93"},
      {"ABCDEFGH.ZIP123456789  01-02-93  x", LineKind::FileEntryLine,
       "ABCDEFGH.ZIP", 123456789, "01-02-93"},
      {entryLine("GAP.ZIP", "12 34", "01-02-93", "x"), LineKind::FileEntryLine,
       "GAP.ZIP", 12, "01-02-93"},
      // A month of 13 still makes an entry; its date is not stored.
      {entryLine("BADDATE.ZIP", "5", "13-04-95", "Bad month"),
       LineKind::FileEntryLine, "BADDATE.ZIP", 5, nullptr},
      {entryLine("HIGH.ZIP", "5", "01-02-93", "Caf\x82 au lait"),
       LineKind::FileEntryLine, "HIGH.ZIP", 5, "01-02-93"},
      // Exactly 34 characters: one of description is enough.
      {entryLine("MIN.ZIP", "1", "01-02-93", "x"), LineKind::FileEntryLine,
       "MIN.ZIP", 1, "01-02-93"},
      {entryLine("MIN.ZIP", "1", "01-02-93", ""), LineKind::TextLine},
      {entryLine("SLASH.ZIP", "1", "01/02/93", "Slashes"), LineKind::TextLine},
      {entryLine("ABCDEFGHI.ZIP", "1", "01-02-93", "Nine"), LineKind::TextLine},
      {entryLine("NODOT", "1", "01-02-93", "No dot"), LineKind::TextLine},
      {entryLine(".ZIP", "1", "01-02-93", "Empty name"), LineKind::TextLine},
      {entryLine("NOEXT.", "1", "01-02-93", "Empty ext"), LineKind::TextLine},
      {entryLine("\x80\x81.ZIP", "1", "01-02-93", "High name"),
       LineKind::TextLine},
      {entryLine("HIGH.Z\x80P", "1", "01-02-93", "High ext"),
       LineKind::TextLine},
      {entryLine("DATE.ZIP", "1", "01-0x-93", "Letter"), LineKind::TextLine},
      {withColumn(22, 'X'), LineKind::TextLine},
      {withColumn(32, 'X'), LineKind::TextLine},
      {spaces31 + "| more of the description", LineKind::ContinuationLine},
      {spaces31 + "|", LineKind::ContinuationLine},
      {std::string(30, ' ') + "| bar in column 30", LineKind::TextLine},
      {std::string(32, ' ') + "| bar in column 32", LineKind::TextLine},
      {"", LineKind::ShortLine},
      {"ABCD", LineKind::ShortLine},
      {"%ABC", LineKind::ShortLine},
      {"%ABCD", LineKind::PercentLine},
      {"ABCDE", LineKind::TextLine},
      {"-----------------------------------------", LineKind::TextLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    setLine(c.line);
    std::memset(entryName, 0, sizeof entryName);
    entrySize = -1;
    entryDate = kUntouched;
    EXPECT_EQ(c.kind, classifyListingLine());
    if (c.kind == LineKind::FileEntryLine) {
      EXPECT_STREQ(c.name, entryName);
      EXPECT_EQ(c.size, entrySize);
      if (c.date != nullptr) {
        EXPECT_EQ(c.date, formatted(entryDate));
      } else {
        EXPECT_EQ(kUntouched, entryDate);
      }
    } else {
      EXPECT_STREQ("", entryName);
      EXPECT_EQ(-1, entrySize);
      EXPECT_EQ(kUntouched, entryDate);
    }
  }
}

TEST_F(ListingTest, FileEntriesAddToBothTotalsWrappingAt32Bits) {
  listedBytesTotal = 1000;
  // Ten digits reach back into the name columns.
  std::string wide = "BIG.ZIP 4000000000";
  wide.resize(21, ' ');
  setLine(wide + "  01-02-93  Wide");
  ASSERT_TRUE(parseFileEntry());
  EXPECT_EQ(static_cast<int32_t>(4000000000u), entrySize);
  setLine(entryLine("MORE.ZIP", "500000000", "01-02-93", "More"));
  ASSERT_TRUE(parseFileEntry());
  EXPECT_EQ(static_cast<uint32_t>(4500000000u), listingTotal);
  EXPECT_EQ(static_cast<uint32_t>(4500001000u), listedBytesTotal);
  // No entry, no change.
  setLine("Just a heading line, no entry");
  EXPECT_FALSE(parseFileEntry());
  EXPECT_EQ(static_cast<uint32_t>(4500000000u), listingTotal);
  EXPECT_STREQ("MORE.ZIP", entryName);
}

TEST(ListingDate, ReturnsItsCodeAndStoresOnlyOnSuccess) {
  const struct {
    const char* text;
    uint16_t code;
  } cases[] = {
      {"01-02-93", 0}, {"01/02/93", 0}, {"1-02-93", 1},  {"01x02-93", 1},
      {"01-02x93", 2}, {"01-02", 2},    {"00-02-93", 3}, {"13-02-93", 3},
      {"AB-02-93", 3}, {"13x02x93", 3}, {"", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PackedDate date = kUntouched;
    EXPECT_EQ(c.code, parseListingDate(&date, c.text));
    if (c.code != 0) {
      EXPECT_EQ(kUntouched, date);
    }
  }
}

TEST(ListingDate, RoundTripsEveryTwoDigitYear) {
  for (unsigned year = 0; year < 100; ++year) {
    char text[16];
    std::snprintf(text, sizeof text, "07-%02u-%02u", year % 32, year);
    SCOPED_TRACE(text);
    PackedDate date = 0;
    ASSERT_EQ(0, parseListingDate(&date, text));
    // 80 to 99 keep their value and 00 to 79 come after them.
    EXPECT_EQ(year < 80 ? year + 100 : year, date >> 9);
    EXPECT_EQ(text, formatted(date));
  }
}

TEST(ListingDate, DayIsNotCheckedAndSpillsIntoTheMonth) {
  PackedDate date = 0;
  ASSERT_EQ(0, parseListingDate(&date, "02-00-90"));
  EXPECT_EQ("02-00-90", formatted(date));
  ASSERT_EQ(0, parseListingDate(&date, "02-32-90"));
  EXPECT_EQ("03-00-90", formatted(date));
  // A negative year is a large 16-bit number, not one below 80.
  ASSERT_EQ(0, parseListingDate(&date, "01-01--5"));
  EXPECT_EQ(65531u, date >> 9);
}

TEST(ListingDate, FormattingNeverPassesNineBytes) {
  char text[16];
  std::memset(text, '#', sizeof text);
  // A negative day sets every bit up to the year's top.
  PackedDate date = 0;
  ASSERT_EQ(0, parseListingDate(&date, "01--1-79"));
  formatListingDate(text, date);
  EXPECT_EQ(8u, std::strlen(text));
  EXPECT_EQ('#', text[9]);
}

TEST_F(ListingTest, ReadsLinesAsDosTextModeDeliversThem) {
  const std::string line255(255, 'x');
  const std::string line300 = std::string(255, 'y') + std::string(45, 'z');
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    uint8_t endReached;
  } cases[] = {
      {"line feed at the end", "ONE\r\nTWO\r\n", {"ONE", "TWO"}, 1},
      {"no line feed at the end", "ONE\r\nTWO", {"ONE", "TWO"}, 0},
      {"empty file", "", {}, 1},
      {"empty lines", "\r\n\n\r\n", {"", "", ""}, 1},
      {"Ctrl-Z ends the text", "ONE\r\n\x1ATWO\r\n", {"ONE"}, 1},
      {"255 characters", line255 + "\r\nNEXT\r\n", {line255, "NEXT"}, 1},
      {"300 characters",
       line300 + "\r\nNEXT\r\n",
       {line300.substr(0, 255), "NEXT"},
       1},
      {"300 characters, no line feed", line300, {line300.substr(0, 255)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("DIR001", c.bytes);
    std::unique_ptr<Stream> stream = openStream("DIR001", "rt");
    ASSERT_NE(nullptr, stream);
    listingLineNumber = 0;
    listingEndReached = 0;
    for (const std::string& expected : c.lines) {
      ASSERT_EQ(1, readListingLine(*stream));
      EXPECT_EQ(expected, lineBuffer);
    }
    EXPECT_EQ(c.lines.size(), listingLineNumber);
    EXPECT_EQ(0, readListingLine(*stream));
    EXPECT_EQ(c.endReached, listingEndReached);
    EXPECT_EQ(std::string(256, '\0'), std::string(lineBuffer, 256));
    // Reading on past the end changes nothing.
    EXPECT_EQ(0, readListingLine(*stream));
    EXPECT_EQ(c.lines.size(), listingLineNumber);
  }
}

TEST_F(ListingTest, ReadClearsTheBufferBehindAShorterLine) {
  writeFile("DIR001", std::string(100, 'L') + "\nS\n");
  std::unique_ptr<Stream> stream = openStream("DIR001", "rt");
  ASSERT_TRUE(readListingLine(*stream) && readListingLine(*stream));
  EXPECT_EQ(std::string("S") + std::string(255, '\0'),
            std::string(lineBuffer, 256));
}

TEST_F(ListingTest, ListedFileIsFoundByNameOrAsZip) {
  writeFile("FILES/game.zip", "z");
  writeFile("FILES/ONLY.ZIP", "z");
  writeFile("FILES/READ.ME", "t");
  writeFile("GAME.ZIP", "z");  // in the working directory, not the area
  const struct {
    const char* dir;
    const char* name;
    bool present;
  } cases[] = {
      {"C:\\FILES\\", "GAME.ZIP", true},  // found without regard to case
      {"C:\\FILES\\", "READ.ME", true},
      {"C:\\FILES\\", "ONLY.ARC", true},  // only the .ZIP form is there
      {"C:\\FILES\\", "ONLY.A.B",
       true},                          // the extension starts at the first dot
      {"C:\\FILES\\", "READ", false},  // no extension: no .ZIP form
      {"C:\\FILES\\", "NONE.TXT", false},
      {"C:\\FILES\\", "", false},  // no entry parsed yet
      {"C:\\NOWHERE\\", "GAME.ZIP", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + c.name);
    EXPECT_EQ(c.present,
              isListedFilePresent(*fileSystem().filesIn(c.dir), c.name));
  }
}

}  // namespace
