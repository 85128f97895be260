#include "export/export_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "listing/listing_writer.h"

namespace {

ListingEntry entry(const std::string& name, int32_t size, PackedDate date,
                   std::vector<std::string> description) {
  ListingEntry made;
  made.name = name;
  made.size = size;
  made.date = date;
  made.description = std::move(description);
  return made;
}

// 01-02-93 as a listing line packs it.
constexpr PackedDate kJanuarySecond93 = 93u << 9 | 1u << 5 | 2u;

ExportArea area() {
  ExportArea made;
  made.record = 2;
  made.area = "Tools, \"best\"";
  made.downloadPath = "K:\\TOOLS\\";
  made.entries = {
      entry("ARC.ZIP", 1234, kJanuarySecond93, {"Archiver", "", "\x82t\xE9"}),
      entry("LONGNAME.TEXT", 7, 0, {""}),
  };
  return made;
}

TEST(ExportFormats, WriteEachForm) {
  const struct {
    ExportFormat format;
    const char* expected;
  } cases[] = {
      {ExportFormat::filesBbs,
       "; 2 Tools, \"best\" (K:\\TOOLS\\)\n"
       "ARC.ZIP      Archiver\n"
       "             |\n"
       "             | \x82t\xE9\n"
       "LONGNAME.TEXT\n"},
      {ExportFormat::csv,
       "2,\"Tools, \"\"best\"\"\",K:\\TOOLS\\,ARC.ZIP,K:\\TOOLS\\,1234,"
       "1993-01-02,\"Archiver\n\n\x82t\xE9\"\r\n"
       "2,\"Tools, \"\"best\"\"\",K:\\TOOLS\\,LONGNAME.TEXT,K:\\TOOLS\\,7,,"
       "\r\n"},
      {ExportFormat::json,
       "{\"record\":2,\"area\":\"Tools, \\\"best\\\"\",\"downloadPath\":"
       "\"K:\\\\TOOLS\\\\\",\"name\":\"ARC.ZIP\",\"directory\":"
       "\"K:\\\\TOOLS\\\\\",\"size\":1234,\"date\":\"1993-01-02\","
       "\"description\":\"Archiver\\n\\n\\u00e9t\\u0398\"}\n"
       "{\"record\":2,\"area\":\"Tools, \\\"best\\\"\",\"downloadPath\":"
       "\"K:\\\\TOOLS\\\\\",\"name\":\"LONGNAME.TEXT\",\"directory\":"
       "\"K:\\\\TOOLS\\\\\",\"size\":7,\"date\":null,\"description\":\"\"}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    EXPECT_EQ(c.expected, exportArea(c.format, area()));
  }
  // An area without entries is not named in a FILES.BBS.
  ExportArea empty = area();
  empty.entries.clear();
  EXPECT_EQ("", exportArea(ExportFormat::filesBbs, empty));
  // CSV and JSON name their fields alike.
  EXPECT_EQ("record,area,downloadPath,name,directory,size,date,description\r\n",
            exportStart(ExportFormat::csv));
}

// What a FILES.BBS export says, the FILES.BBS reader reads back: marks and
// indentation behind the `|`, empty lines within, and no line that a
// control byte would break or colour.
TEST(ExportFormats, FilesBbsReadsBackAsExported) {
  const struct {
    std::vector<std::string> description;
    const char* readBack;
  } cases[] = {
      {{"First", "| a bar", "+ a plus", "   indented", "", "after a gap"},
       "First\n| a bar\n+ a plus\n   indented\n\nafter a gap"},
      {{"Has a | inside", "and | here"}, "Has a | inside\nand | here"},
      {{"", "second only"}, "\nsecond only"},
      // A CR or LF inside a line, ESC sequences and tabs as a listing would
      // hold them: dropped, the tab a blank.
      {{"one\rFAKE.ZIP fake", "\x1B[1;31mred\x1B[0m\ttab", "nl\nOTHER.ZIP"},
       "oneFAKE.ZIP fake\nred tab\nnlOTHER.ZIP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readBack);
    ExportArea one;
    one.record = 1;
    one.area = "Area";
    one.entries = {entry("THE.ZIP", 1, kJanuarySecond93, c.description)};
    const std::string text = filesBbsArea(one);
    for (const char byte : text) {
      EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20);
    }
    const auto read = readFilesBbs(text);
    ASSERT_EQ(1u, read.size()) << text;
    EXPECT_EQ(c.readBack, read.at("THE.ZIP"));
  }
}

// A name that a FILES.BBS line would split or take for a remark is left
// out of it, and named.
TEST(ExportFormats, FilesBbsLeavesOutNamesItCannotCarry) {
  ExportArea one;
  one.record = 1;
  one.area = "Area";
  one.entries = {entry("MY FILE.ZIP", 1, 0, {"split"}),
                 entry("-DASH.ZIP", 1, 0, {"a remark"}),
                 entry("GOOD.ZIP", 1, 0, {"kept"})};
  EXPECT_EQ("; 1 Area\nGOOD.ZIP     kept\n", filesBbsArea(one));
  EXPECT_EQ((std::vector<std::string>{"MY FILE.ZIP", "-DASH.ZIP"}),
            namesNoFilesBbsCarries(one));
}

// Cells a spreadsheet would take for formulas are marked as text; numbers
// stay numbers. On a terminal control bytes are shown, not obeyed.
TEST(ExportFormats, CsvCellsAreTextAndHarmless) {
  ExportArea one;
  one.record = 1;
  one.area = "=1+1";
  one.downloadPath = "@SUM(A1)";
  one.entries = {entry("-X.ZIP", 42, 0, {"+cmd|' /C calc'!A0", "\x1B[2Jok"})};
  EXPECT_EQ(
      "1,'=1+1,'@SUM(A1),'-X.ZIP,'@SUM(A1),42,,\"'+cmd|' /C calc'!A0\n"
      "\x1B[2Jok\"\r\n",
      csvArea(one, ExportTarget::file));
  EXPECT_EQ(
      "1,'=1+1,'@SUM(A1),'-X.ZIP,'@SUM(A1),42,,\"'+cmd|' /C calc'!A0\n"
      "\\x1B[2Jok\"\r\n",
      csvArea(one, ExportTarget::terminal));
}

TEST(ExportFormats, DatesHaveFourDigitYearsOrNone) {
  const struct {
    unsigned year, month, day;  // as packed: the year 80 to 179
    const char* expected;
  } cases[] = {
      {80, 1, 2, "1980-01-02"},
      {99, 12, 31, "1999-12-31"},
      {100, 6, 1, "2000-06-01"},
      {179, 1, 1, "2079-01-01"},
      {93, 0, 2, ""},
      {93, 1, 0, ""},
      {93, 13, 2, ""},
      {65531, 1, 2, ""},  // a sign in the year
      {79, 1, 2, ""},
      {95, 2, 30, ""},  // past the month's end
      {93, 4, 31, ""},
      {93, 2, 29, ""},
      {96, 2, 29, "1996-02-29"},
      {100, 2, 29, "2000-02-29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.expected, isoDateOf(c.year << 9 | c.month << 5 | c.day));
  }
}

TEST(ExportFormats, AreNamedAsTheOptionTakesThem) {
  ExportFormat format = ExportFormat::json;
  EXPECT_TRUE(exportFormatNamed("files.bbs", format));
  EXPECT_EQ(ExportFormat::filesBbs, format);
  EXPECT_TRUE(exportFormatNamed("csv", format));
  EXPECT_EQ(ExportFormat::csv, format);
  EXPECT_FALSE(exportFormatNamed("CSV", format));
  EXPECT_FALSE(exportFormatNamed("html", format));
}

}  // namespace
