#include "listing/listing_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_fixture.h"

namespace {

// A listing's entries with their descriptions: continuation lines join the
// entry above them, any other line ends it, blank lines at the end of a
// description go, and a date without a month is none.
TEST_F(ListingTest, ReadsEntriesWithTheirWholeDescriptions) {
  const std::string continued(31, ' ');
  writeFile("DIR001",
            "Utilities for the sysop\r\n" + continued + "| stray\r\n" +
                entryLine("ARC.ZIP", "1234", "01-02-93", "Archiver   ") +
                "\r\n" + continued + "| second line  \r\n" + continued +
                "|third\r\n" + continued + "|\r\n" + continued + "|  \r\n" +
                entryLine("NODATE.ZIP", "7", "13-02-93", "Bad month") + "\r\n" +
                "A text line ends it\r\n" + continued + "| not continued\r\n" +
                entryLine("BARE.ZIP", "9", "12-31-79", " ") + "\r\n");
  std::vector<ListingEntry> entries;
  ASSERT_TRUE(readListingEntries("C:\\DIR001", entries));
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ("ARC.ZIP", entries[0].name);
  EXPECT_EQ(1234, entries[0].size);
  EXPECT_EQ((std::vector<std::string>{"Archiver", "second line", "third"}),
            entries[0].description);
  EXPECT_EQ(std::vector<std::string>{"Bad month"}, entries[1].description);
  EXPECT_EQ(0u, entries[1].date);
  EXPECT_EQ(std::vector<std::string>{""}, entries[2].description);
  int year = 0;
  int month = 0;
  int day = 0;
  ASSERT_TRUE(unpackListingDate(entries[2].date, year, month, day));
  EXPECT_EQ(2079, year);
  EXPECT_EQ(12, month);
  EXPECT_EQ(31, day);
  EXPECT_FALSE(unpackListingDate(entries[1].date, year, month, day));

  entries.clear();
  EXPECT_FALSE(readListingEntries("C:\\MISSING", entries));
}

}  // namespace
