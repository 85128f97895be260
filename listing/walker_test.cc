#include "listing/walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_fixture.h"
#include "lists/list_fixture.h"
#include "platform/file_system.h"

namespace {

// What the handler saw, one text per call, and when it is to stop the walk.
std::vector<std::string> events;
size_t stopAtCall = 0;  // 1 for the first call; 0 never stops
int16_t stopCode = 0;

int16_t recordingHandler() {
  std::string event = std::to_string(currentRecordNumber) + " " +
                      lineKindName(lineKind) + " " +
                      std::to_string(listingLineNumber);
  if (lineKind == LineKind::FileEntryLine) {
    event += std::string(" ") + entryName;
  }
  if (lineKind == LineKind::ListingStart) {
    event += std::string(" ") + downloadDir + " [" + descriptionText + "]";
  }
  if (lineKind == LineKind::ListingEnd) {
    event += listingStream ? " open" : " closed";
    event += " end=" + std::to_string(listingEndReached) +
             " total=" + std::to_string(listingTotal);
  }
  events.push_back(event);
  return events.size() == stopAtCall ? stopCode : 0;
}

class Walker : public ListingTest {
 protected:
  Walker() {
    events.clear();
    stopAtCall = 0;
    stopCode = 0;
  }

  /// DIR.LST with records naming C:\DIR001 ... and the download path
  /// C:\FILES\, and a listing of the given lines for each.
  void writeListings(const std::vector<std::string>& listings) {
    std::string list;
    for (size_t n = 1; n <= listings.size(); ++n) {
      const std::string name = "DIR00" + std::to_string(n);
      list += record("C:\\" + name, "C:\\FILES\\", "Area " + std::to_string(n));
      writeFile(name, listings[n - 1]);
    }
    writeFile("DIR.LST", list);
  }
};

const std::string kThreeLines =
    "Heading of the area\r\n" +
    entryLine("GAME.ZIP", "1200", "01-02-93", "A game") + "\r\n" +
    std::string(31, ' ') + "| with sound\r\n";

TEST_F(Walker, HandsEveryLineBetweenTheStartAndEndCalls) {
  writeListings({kThreeLines + "\r\n"});
  EXPECT_EQ(0, walkRecordListing(recordingHandler, 1));
  const std::vector<std::string> expected = {
      "1 ListingStart 0 C:\\FILES\\ [Area 1]",
      "1 TextLine 1",
      "1 FileEntryLine 2 GAME.ZIP",
      "1 ContinuationLine 3",
      "1 ShortLine 4",
      "1 ListingEnd 4 closed end=1 total=1200",
  };
  EXPECT_EQ(expected, events);
  EXPECT_EQ(1200u, listedBytesTotal);
  EXPECT_EQ(nullptr, listStream);
  EXPECT_EQ("", screen.output);  // quiet unless verbose
}

TEST_F(Walker, EmptyListingGivesStartAndEndOnly) {
  writeListings({""});
  EXPECT_EQ(0, walkRecordListing(recordingHandler, 1));
  const std::vector<std::string> expected = {
      "1 ListingStart 0 C:\\FILES\\ [Area 1]",
      "1 ListingEnd 0 closed end=1 total=0",
  };
  EXPECT_EQ(expected, events);
}

TEST_F(Walker, VerboseWalkReportsProgressAndTotals) {
  writeListings({kThreeLines});
  listingVerbose = 1;
  EXPECT_EQ(0, walkRecordListing(recordingHandler, 1));
  EXPECT_EQ(
      "Processing Dir Text File > C:\\DIR001                     \n"
      "  Parsing Line #00001\r"
      "  Parsing Line #00002\r"
      "  Parsing Line #00003\r"
      "\n  Size of files listed = 1200\n"
      "Total size of files listed = 1200\n",
      screen.output);
}

TEST_F(Walker, HandlerCodeStopsTheWalkAndTheListingIsStillClosed) {
  writeListings({kThreeLines});
  listingVerbose = 1;
  // Stopped at the start call: no line is read and no ERROR line printed.
  stopAtCall = 1;
  stopCode = 7;
  EXPECT_EQ(7, walkRecordListing(recordingHandler, 1));
  std::vector<std::string> expected = {
      "1 ListingStart 0 C:\\FILES\\ [Area 1]",
      "1 ListingEnd 0 closed end=0 total=0",
  };
  EXPECT_EQ(expected, events);
  EXPECT_EQ(std::string::npos, screen.output.find("Terminating"));
  EXPECT_NE(std::string::npos, screen.output.find("Returning ERROR Code 7\n"));

  // Stopped at the second line.
  events.clear();
  screen.output.clear();
  stopAtCall = 3;
  stopCode = -9;
  EXPECT_EQ(-9, walkRecordListing(recordingHandler, 1));
  expected = {
      "1 ListingStart 0 C:\\FILES\\ [Area 1]",
      "1 TextLine 1",
      "1 FileEntryLine 2 GAME.ZIP",
      "1 ListingEnd 2 closed end=0 total=1200",
  };
  EXPECT_EQ(expected, events);
  EXPECT_NE(std::string::npos,
            screen.output.find("  Parsing Line #00002\r"
                               "\nERROR - -9  Program Terminating\n"
                               "\n  Size of files listed = 1200\n"));
}

TEST_F(Walker, KeyPressBringsUpTheAbortPrompt) {
  const std::string prompt = "\nAbort Processing (Y or N) ? ";
  const struct {
    const char* what;
    std::string keys;
    int16_t result;
    size_t linesHandled;
    std::string output;
  } cases[] = {
      {"N goes on", "xN", 0, 3, prompt + "N"},
      {"y aborts", "xy", -2, 1, prompt + "y\nUser Aborted!\n"},
      {"a second prompt", "xNxY", -2, 2,
       prompt + "N" + prompt + "Y\nUser Aborted!\n"},
      {"an extended key's second half answers", std::string("\0Y", 2), -2, 1,
       prompt + "Y\nUser Aborted!\n"},
      {"an extended key goes on", std::string("\0H", 2), 0, 3, prompt + "H"},
      {"no answer left goes on", "x", 0, 3, prompt},
  };
  writeListings({kThreeLines});
  ASSERT_TRUE(openList("DIR.LST", "rb"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    screen.output.clear();
    screen.addKeys(c.keys);
    EXPECT_EQ(c.result, walkListing(recordingHandler, "rt", 1));
    EXPECT_EQ(c.linesHandled + 2, events.size());
    EXPECT_EQ("1 ListingEnd", events.back().substr(0, 12));
    EXPECT_EQ(nullptr, listingStream);
    EXPECT_EQ(c.output, screen.output);
    EXPECT_EQ("", screen.remainingKeys());
  }
}

TEST_F(Walker, NoKeyCheckAfterTheStartCall) {
  writeListings({""});
  screen.addKeys("xY");
  EXPECT_EQ(0, walkRecordListing(recordingHandler, 1));
  EXPECT_EQ(2u, events.size());
  EXPECT_EQ("xY", screen.remainingKeys());
}

TEST_F(Walker, WalksFromARecordToTheLast) {
  const struct {
    uint16_t first;
    std::vector<std::string> records;  // the records walked, in order
  } cases[] = {
      {1, {"1", "2", "3"}},
      {2, {"2", "3"}},
      {0, {}},  // there is no record 0: the walking stops at once
      {4, {}},
  };
  writeListings({kThreeLines, "", kThreeLines});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    events.clear();
    EXPECT_EQ(0, walkListingsFrom(recordingHandler, "rt", c.first));
    std::vector<std::string> starts;
    for (const std::string& event : events) {
      if (event.find("ListingStart") != std::string::npos) {
        starts.push_back(event.substr(0, event.find(' ')));
      }
    }
    EXPECT_EQ(c.records, starts);
    EXPECT_EQ(nullptr, listStream);
  }
  // The total runs on over every listing walked.
  walkListingsFrom(recordingHandler, "rt", 1);
  EXPECT_EQ(2400u, listedBytesTotal);
}

TEST_F(Walker, WalkingStopsAtAListingThatCannotBeOpened) {
  writeListings({"", "", ""});
  ASSERT_EQ(0, fileSystem().removeFile("DIR002"));
  EXPECT_EQ(0, walkListingsFrom(recordingHandler, "rt", 1));
  const std::vector<std::string> expected = {
      "1 ListingStart 0 C:\\FILES\\ [Area 1]",
      "1 ListingEnd 0 closed end=1 total=0",
  };
  EXPECT_EQ(expected, events);
}

TEST_F(Walker, ListOrListingThatCannotBeHadEndsWithoutAHandlerCall) {
  writeListings({""});
  ASSERT_EQ(0, fileSystem().removeFile("DIR001"));
  listingVerbose = 1;
  EXPECT_EQ(2, walkRecordListing(recordingHandler, 1));  // listing missing
  EXPECT_EQ(1, walkRecordListing(recordingHandler, 2));  // no record 2
  EXPECT_EQ(
      "Total size of files listed = 0\nReturning ERROR Code 2\n"
      "Total size of files listed = 0\nReturning ERROR Code 1\n",
      screen.output);
  setHostReadOnly(host("DIR.LST"), true);  // the list must be writable
  screen.output.clear();
  EXPECT_EQ(2, walkRecordListing(recordingHandler, 1));
  EXPECT_EQ(2, walkListingsFrom(recordingHandler, "rt", 1));
  EXPECT_EQ(3, createEmptyListings());
  EXPECT_EQ(
      "ERROR - Opening DIR.LST\nReturning ERROR Code 2\n"
      "ERROR - Opening DIR.LST\nReturning ERROR Code 2\n"
      "ERROR - Opening DIR.LST\n",
      screen.output);
  EXPECT_TRUE(events.empty());
}

TEST_F(Walker, OpenListingCodes) {
  writeFile("DIR001", "x\r\n");
  writeFile("AREA/README", "x");
  const struct {
    const char* path;
    const char* mode;
    uint16_t code;
  } cases[] = {
      {"C:\\DIR001", "rt", 0},          {"C:\\DIR002", "rt", 1},
      {"C:\\DIR002", "at", 0},          {"C:\\AREA", "rt", 2},
      {"C:\\NOWHERE\\DIR001", "wt", 3}, {"C:\\NOWHERE\\DIR001", "Wt", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.mode);
    std::memcpy(&currentRecord, record(c.path, "", "").data(), 96);
    listingTotal = 5;
    listingLineNumber = 5;
    listingEndReached = 1;
    EXPECT_EQ(c.code, openListing(c.mode));
    EXPECT_EQ(c.code == 0, listingStream != nullptr);
    EXPECT_STREQ(c.path, listingFilePath);
    EXPECT_EQ(0u, listingTotal + listingLineNumber + listingEndReached);
    closeListing();
  }
}

TEST_F(Walker, CreateEmptyListingsEmptiesOrCreatesEachInTurn) {
  writeFile("DIR001", "old lines\r\n");
  writeFile("DIR.LST", record("C:\\DIR001", "", "") +
                           record("C:\\DIR002", "", "") +
                           record("C:\\NOWHERE\\DIR003", "", "") +
                           record("C:\\DIR004", "", ""));
  EXPECT_EQ(1, createEmptyListings());
  EXPECT_EQ("", readFile("DIR001"));
  EXPECT_TRUE(hostExists(host("DIR002")));
  EXPECT_FALSE(hostExists(host("DIR004")));
  EXPECT_EQ(nullptr, listStream);

  // Bytes behind the last whole record belong to no record.
  writeFile("DIR.LST", record("C:\\DIR004", "", "") + std::string(50, ' '));
  EXPECT_EQ(0, createEmptyListings());
  EXPECT_TRUE(hostExists(host("DIR004")));
}

TEST_F(Walker, WalkToTheLastOfAFullRecordCountEnds) {
  // 131,071 records count as 65,535: a 16-bit record number that wrapped
  // past the last would go on at record 0, which reads as record 65,536.
  writeFile("DIR001", "");
  const std::string one = record("C:\\DIR001", "", "");
  std::string list;
  list.reserve(131071 * one.size());
  for (int n = 0; n < 131071; ++n) {
    list += one;
  }
  writeFile("DIR.LST", list);
  ASSERT_TRUE(openList("DIR.LST", "rb"));
  ASSERT_EQ(65535, recordCount);
  closeList();
  stopAtCall = 21;  // ends a wrapped walk instead of letting it run on
  stopCode = 1;
  EXPECT_EQ(0, walkListingsFrom(recordingHandler, "rt", 65534));
  EXPECT_EQ(4u, events.size());
}

}  // namespace
