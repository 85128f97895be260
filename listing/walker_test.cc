/*
 * Walks listings on a scratch drive and compares the full sequence of calls with expected texts. A
 * test writes DIR.LST and its listing files, the walk runs, and two recorders keep what happened:
 * the handler in `events`, the watcher in its own `seen`. A ListingHandler is a plain function
 * pointer and carries no state, so its recorder and its stop settings are globals. The fixture
 * resets those before a test begins; a test that walks more than once has to clear them between
 * walks if it compares them afresh.
 */
#include "listing/walker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "listing/listing_fixture.h"
#include "lists/list_fixture.h"
#include "platform/file_system.h"

namespace {

// What the handler saw, one text per call, and when it is to stop the walk.
std::vector<std::string> events;
// Compared with the size of `events` after the call has added its own text, so clearing `events`
// restarts the count as well.
size_t stopAtCall = 0;  // 1 for the first call; 0 never stops
int16_t stopCode = 0;

// Turns the listing globals into one text at the moment of the call, so a wrong order of updates
// in the walk shows up as a wrong text.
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
    // The end call comes after the close, so the stream pointer is expected to be null here; the
    // text would say "open" if the order changed.
    event += listingStream ? " open" : " closed";
    event += " end=" + std::to_string(listingEndReached) +
             " total=" + std::to_string(listingTotal);
  }
  events.push_back(event);
  return events.size() == stopAtCall ? stopCode : 0;
}

// What the watcher was told, one text each, and after which line it asks to
// stop (0 never).
struct RecordingWatcher : WalkWatcher {
  std::vector<std::string> seen;
  uint16_t stopAfterLine = 0;
  // Counts the questions even when the answer is no, which shows how often the walk asked.
  int asked = 0;

  void listingOpened(const char* path) override {
    seen.push_back(std::string("opened ") + path);
  }
  void lineRead(uint16_t number) override {
    seen.push_back("line " + std::to_string(number));
  }
  void handlerStopped(int16_t code) override {
    seen.push_back("stopped " + std::to_string(code));
  }
  void listingDone(uint32_t total) override {
    seen.push_back("done " + std::to_string(total));
  }
  bool stopWanted() override {
    ++asked;
    return stopAfterLine != 0 && listingLineNumber == stopAfterLine;
  }
};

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
    // The name holds three digits for up to nine listings; a tenth would become DIR0010.
    for (size_t n = 1; n <= listings.size(); ++n) {
      const std::string name = "DIR00" + std::to_string(n);
      // The record carries the full DOS path, while writeFile takes the same name relative to C:.
      list += record("C:\\" + name, "C:\\FILES\\", "Area " + std::to_string(n));
      writeFile(name, listings[n - 1]);
    }
    writeFile("DIR.LST", list);
  }

  /// Walks the listing of record n of DIR.LST, opened for the walk.
  int16_t walkOne(uint16_t n) {
    // walkListing reads its record from the list that is open, so the list must be opened first.
    // EXPECT is used because gtest's ASSERT macros cannot return from a function with a result.
    EXPECT_TRUE(openList("DIR.LST", "rb"));
    const int16_t result = walkListing(recordingHandler, "rt", n, watcher);
    closeList();
    return result;
  }

  // Lives as long as the test, so a second walk appends to `seen` and goes on counting `asked`.
  RecordingWatcher watcher;
};

// One line of each main kind: a heading, an entry of 1200 bytes, and a continuation whose bar
// stands in column 32, after 31 spaces.
const std::string kThreeLines =
    "Heading of the area\r\n" +
    entryLine("GAME.ZIP", "1200", "01-02-93", "A game") + "\r\n" +
    std::string(31, ' ') + "| with sound\r\n";

TEST_F(Walker, HandsEveryLineBetweenTheStartAndEndCalls) {
  // The extra line end makes an empty fourth line, which is expected to be classified as ShortLine
  // and still reach the handler.
  writeListings({kThreeLines + "\r\n"});
  EXPECT_EQ(0, walkOne(1));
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
  EXPECT_EQ("", screen.output);  // the walker shows nothing
}

TEST_F(Walker, EmptyListingGivesStartAndEndOnly) {
  writeListings({""});
  EXPECT_EQ(0, walkOne(1));
  const std::vector<std::string> expected = {
      "1 ListingStart 0 C:\\FILES\\ [Area 1]",
      "1 ListingEnd 0 closed end=1 total=0",
  };
  EXPECT_EQ(expected, events);
  // Nothing is asked after the start call: no line was handled.
  EXPECT_EQ(0, watcher.asked);
}

TEST_F(Walker, TheWatcherIsToldOfTheListingItsLinesAndItsTotal) {
  writeListings({kThreeLines});
  EXPECT_EQ(0, walkOne(1));
  const std::vector<std::string> expected = {
      "opened C:\\DIR001", "line 1", "line 2", "line 3", "done 1200",
  };
  EXPECT_EQ(expected, watcher.seen);
  // One question per line: the start and end calls add none.
  EXPECT_EQ(3, watcher.asked);
}

TEST_F(Walker, HandlerCodeStopsTheWalkAndTheListingIsStillClosed) {
  writeListings({kThreeLines});
  // Stopped at the start call: no line is read and no stop told.
  stopAtCall = 1;
  // The end call returns 0 here, and that must not replace the 7 as the walk's result.
  stopCode = 7;
  EXPECT_EQ(7, walkOne(1));
  std::vector<std::string> expected = {
      "1 ListingStart 0 C:\\FILES\\ [Area 1]",
      "1 ListingEnd 0 closed end=0 total=0",
  };
  EXPECT_EQ(expected, events);
  EXPECT_EQ((std::vector<std::string>{"opened C:\\DIR001", "done 0"}),
            watcher.seen);

  // Stopped at the second line.
  events.clear();
  // The watcher still holds the texts of the first walk, which would otherwise precede those of
  // the second.
  watcher.seen.clear();
  stopAtCall = 3;
  stopCode = -9;
  EXPECT_EQ(-9, walkOne(1));
  // The total already has the 1200 bytes of the entry at which the handler stopped, so an entry is
  // added before its line is handed on. end=0 tells that the listing was left early.
  expected = {
      "1 ListingStart 0 C:\\FILES\\ [Area 1]",
      "1 TextLine 1",
      "1 FileEntryLine 2 GAME.ZIP",
      "1 ListingEnd 2 closed end=0 total=1200",
  };
  EXPECT_EQ(expected, events);
  expected = {"opened C:\\DIR001", "line 1", "line 2", "stopped -9",
              "done 1200"};
  EXPECT_EQ(expected, watcher.seen);
}

TEST_F(Walker, TheWatcherStopsTheWalkAfterALine) {
  writeListings({kThreeLines});
  // The first and the last line. A stop after the last line must still give kWalkStopped, not the
  // 0 of a listing read to its end.
  for (const uint16_t line : {1, 3}) {
    SCOPED_TRACE(line);
    events.clear();
    watcher.stopAfterLine = line;
    EXPECT_EQ(kWalkStopped, walkOne(1));
    EXPECT_EQ(line + 2u, events.size());
    EXPECT_EQ("1 ListingEnd", events.back().substr(0, 12));
    EXPECT_EQ(nullptr, listingStream);
  }
}

TEST_F(Walker, WalksFromARecordToTheLast) {
  const struct {
    uint32_t first;
    std::vector<std::string> records;  // the records walked, in order
  } cases[] = {
      {1, {"1", "2", "3"}},
      {2, {"2", "3"}},
      {0, {}},  // there is no record 0: the walking stops at once
      {4, {}},
  };
  // The empty second listing has to be walked too and must not end the series.
  writeListings({kThreeLines, "", kThreeLines});
  ASSERT_TRUE(openList("DIR.LST", "rb"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    events.clear();
    const WalksEnd end =
        walkListings(recordingHandler, "rt", c.first, recordCount, watcher);
    // Record 0 cannot be read, which is result 1. Starting at 4, past the last record, makes no
    // walk at all and leaves the result 0.
    EXPECT_EQ(c.first == 0 ? 1 : 0, end.result);
    std::vector<std::string> starts;
    for (const std::string& event : events) {
      if (event.find("ListingStart") != std::string::npos) {
        // The text before the first space is the record number.
        starts.push_back(event.substr(0, event.find(' ')));
      }
    }
    EXPECT_EQ(c.records, starts);
  }
  // The total runs on over every listing walked.
  listedBytesTotal = 0;
  // 1200 + 0 + 1200 bytes. The cases above have added to the total already, hence the reset before
  // this walk.
  walkListings(recordingHandler, "rt", 1, recordCount, watcher);
  EXPECT_EQ(2400u, listedBytesTotal);
}

TEST_F(Walker, WalkingStopsAtAListingThatCannotBeOpened) {
  writeListings({"", "", ""});
  // The record stays in DIR.LST; its listing file alone is gone.
  ASSERT_EQ(0, fileSystem().removeFile("DIR002"));
  ASSERT_TRUE(openList("DIR.LST", "rb"));
  const WalksEnd end =
      walkListings(recordingHandler, "rt", 1, recordCount, watcher);
  // Two separate meanings of 2: the code for a listing that cannot be opened, and the number of
  // the record it belongs to. Record 3 is not tried.
  EXPECT_EQ(2, end.result);
  EXPECT_EQ(2, end.record);
  const std::vector<std::string> expected = {
      "1 ListingStart 0 C:\\FILES\\ [Area 1]",
      "1 ListingEnd 0 closed end=1 total=0",
  };
  EXPECT_EQ(expected, events);
}

TEST_F(Walker, RecordOrListingThatCannotBeHadEndsWithoutAHandlerCall) {
  writeListings({""});
  ASSERT_EQ(0, fileSystem().removeFile("DIR001"));
  EXPECT_EQ(2, walkOne(1));  // listing missing
  EXPECT_EQ(1, walkOne(2));  // no record 2
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(watcher.seen.empty());
}

TEST_F(Walker, OpenListingCodes) {
  writeFile("DIR001", "x\r\n");
  // Creates the directory AREA, a path that can be read but not opened as a file, for the case
  // with code 2.
  writeFile("AREA/README", "x");
  // The order matters: opening C:\DIR002 with "at" creates it, so the "rt" case that needs it
  // missing comes first. The last case shows that a capital W does not count as a writing mode,
  // which gives 1 instead of 3.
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
    // Non-zero values, so that the reset is visible even where the open fails.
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

TEST_F(Walker, EmptyListingsEmptiesOrCreatesEachInTurn) {
  writeFile("DIR001", "old lines\r\n");
  std::vector<ListRecord> records;
  for (const char* path :
       {"C:\\DIR001", "C:\\DIR002", "C:\\NOWHERE\\DIR003", "C:\\DIR004"}) {
    records.emplace_back();
    std::memcpy(&records.back(), record(path, "", "").data(), kRecordSize);
  }
  EmptyListingsEnd end = emptyListings(records);
  EXPECT_EQ(3u, end.record);
  EXPECT_EQ(0, end.closeError);
  EXPECT_STREQ("C:\\NOWHERE\\DIR003", listingFilePath);
  EXPECT_EQ("", readFile("DIR001"));
  EXPECT_TRUE(hostExists(host("DIR002")));
  // The failure at the third record keeps the fourth from being tried.
  EXPECT_FALSE(hostExists(host("DIR004")));
  EXPECT_EQ(nullptr, listingStream);

  // Without the record that failed, the remaining three succeed and the result is record 0.
  records.erase(records.begin() + 2);
  end = emptyListings(records);
  EXPECT_EQ(0u, end.record);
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
  // A proper walk makes 4 calls; the limit falls on the start call of an eleventh listing.
  stopAtCall = 21;  // ends a wrapped walk instead of letting it run on
  stopCode = 1;
  const WalksEnd end =
      walkListings(recordingHandler, "rt", 65534, recordCount, watcher);
  EXPECT_EQ(0, end.result);
  EXPECT_EQ(65535, end.record);
  // Records 65534 and 65535, each an empty listing with a start and an end call.
  EXPECT_EQ(4u, events.size());
}

}  // namespace
