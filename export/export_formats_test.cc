#include "export/export_formats.h"

#include <gtest/gtest.h>

#include <string>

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
       "             \x82t\xE9\n"
       "LONGNAME.TEXT\n"},
      {ExportFormat::csv,
       "2,\"Tools, \"\"best\"\"\",K:\\TOOLS\\,ARC.ZIP,1234,1993-01-02,"
       "\"Archiver\n\n\x82t\xE9\"\r\n"
       "2,\"Tools, \"\"best\"\"\",K:\\TOOLS\\,LONGNAME.TEXT,7,,\r\n"},
      {ExportFormat::json,
       "{\"record\":2,\"area\":\"Tools, \\\"best\\\"\",\"downloadPath\":"
       "\"K:\\\\TOOLS\\\\\",\"name\":\"ARC.ZIP\",\"size\":1234,\"date\":"
       "\"1993-01-02\",\"description\":\"Archiver\\n\\n\\u00e9t\\u0398\"}\n"
       "{\"record\":2,\"area\":\"Tools, \\\"best\\\"\",\"downloadPath\":"
       "\"K:\\\\TOOLS\\\\\",\"name\":\"LONGNAME.TEXT\",\"size\":7,\"date\":"
       "null,\"description\":\"\"}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    EXPECT_EQ(c.expected, exportArea(c.format, area()));
  }
  // An area without entries is not named in a FILES.BBS.
  ExportArea empty = area();
  empty.entries.clear();
  EXPECT_EQ("", exportArea(ExportFormat::filesBbs, empty));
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
