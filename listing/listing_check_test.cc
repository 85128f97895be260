#include "listing/listing_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_fixture.h"
#include "lists/list_fixture.h"

namespace {

struct KeptReport : ListingCheckReport {
  void line(const std::string& text) override { lines.push_back(text); }
  void problem(const std::string& text) override { problems.push_back(text); }
  std::vector<std::string> lines;
  std::vector<std::string> problems;
};

using ListingCheck = ListingTest;

// The check prints nothing itself: a missing file is a line of its report,
// a download drive that is not mapped a problem, and that drive's files are
// unchecked, not missing.
TEST_F(ListingCheck, TellsItsReportAndNotTheConsole) {
  writeFile("DIR.LST", record("C:\\DIR001", "C:\\FILES\\", "Utilities") +
                           record("C:\\DIR002", "Q:\\GONE\\", "Games"));
  writeFile("DIR001", entryLine("GAME.ZIP", "100", "01-02-93", "A") + "\r\n" +
                          entryLine("LOST.ZIP", "3", "12-31-05", "B") + "\r\n");
  writeFile("DIR002", entryLine("FAR.ZIP", "20", "01-02-93", "C") + "\r\n");
  writeFile("FILES/GAME.ZIP", "z");
  ListingCheckRequest request;
  request.listPath = "DIR.LST";
  request.listShown = "DIR.LST";
  KeptReport report;
  ASSERT_TRUE(beginListingCheck(request, report));
  ASSERT_TRUE(openList("DIR.LST", "r+b"));
  WalkWatcher watcher;
  ListingCheckCounts counts;
  EXPECT_EQ(ListingCheckEnd::failed, walkListingCheck(watcher, counts));
  EXPECT_EQ(std::vector<std::string>{"C:\\DIR001:2: LOST.ZIP missing from "
                                     "C:\\FILES\\"},
            report.lines);
  EXPECT_EQ(std::vector<std::string>{"download drive Q: cannot be reached "
                                     "(not mapped, or its directory is "
                                     "missing); its files are not checked"},
            report.problems);
  EXPECT_EQ(2u, counts.listings);
  EXPECT_EQ(3u, counts.entries);
  EXPECT_EQ(1u, counts.present);
  EXPECT_EQ(1u, counts.missing);
  EXPECT_EQ(1u, counts.unchecked);
  EXPECT_EQ("", screen.output);
}

}  // namespace
