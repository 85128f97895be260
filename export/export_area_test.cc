#include "export/export_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

ListRecord record(const char* listing, const char* download,
                  const char* description, char pad) {
  ListRecord made;
  std::memset(&made, pad, sizeof made);
  std::memcpy(made.listingPath, listing, std::strlen(listing));
  std::memcpy(made.downloadPath, download, std::strlen(download));
  std::memcpy(made.description, description, std::strlen(description));
  return made;
}

// Records padded with blanks, as the installer writes them, or with zero
// bytes, as other tools do, give the same areas.
TEST(ExportAreas, TakeEachRecordsFieldsAsTheWalkerDoes) {
  for (const char pad : {' ', '\0'}) {
    SCOPED_TRACE(static_cast<int>(pad));
    const std::vector<ExportArea> areas = exportAreasOf(
        {record("K:\\CD\\DIR001 old", "K:\\GAMES\\", "Games  for DOS", pad),
         record("DIR002", "", "", pad)});
    ASSERT_EQ(2u, areas.size());
    EXPECT_EQ(1u, areas[0].record);
    EXPECT_EQ("K:\\CD\\DIR001", areas[0].listingPath);
    EXPECT_EQ("K:\\GAMES\\", areas[0].downloadPath);
    EXPECT_EQ("Games  for DOS", areas[0].area);
    EXPECT_EQ(2u, areas[1].record);
    EXPECT_EQ("", areas[1].downloadPath);
    EXPECT_EQ("", areas[1].area);
  }
  EXPECT_EQ("DIR001", listingNameOf("K:\\CD\\DIR001"));
  EXPECT_EQ("DIR001", listingNameOf("K:DIR001"));
  EXPECT_EQ("", listingNameOf("K:\\CD\\"));
}

}  // namespace
