#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/index_builder.h"
#include "index/index_file.h"
#include "kit/kit_commands.h"
#include "listing/listing_fixture.h"
#include "lists/list_fixture.h"

namespace {

// A conference in C:\: record 1 names its files' directory C:\FILES\,
// record 2 has no download path and is found through C:\QUORIN02.IDX.
class ListingCommands : public ListingTest {
 protected:
  ListingCommands() {
    writeFile("DIR.LST", record("C:\\DIR001", "C:\\FILES\\", "Utilities") +
                             record("C:\\DIR002", "", "Games   "));
    writeFile("DIR001",
              "Utilities\r\n" + entryLine("GAME.ZIP", "100", "01-02-93", "A") +
                  "\r\n" + entryLine("TOOL.ARC", "20", "03-04-95", "B") +
                  "\r\n" + std::string(31, ' ') + "| more\r\n" +
                  entryLine("LOST.ZIP", "3", "12-31-05", "C") + "\r\n");
    writeFile("DIR002",
              entryLine("cd.zip", "1000", "01-02-93", "D") + "\r\n" +
                  entryLine("GONE.ZIP", "2000", "01-02-93", "E") + "\r\n" +
                  entryLine("NOIDX.ZIP", "4000", "01-02-93", "F") + "\r\n");
    writeFile("FILES/GAME.ZIP", "z");
    writeFile("FILES/TOOL.ZIP", "z");
    writeFile("CD/CD.ZIP", "z");
    writeFile("DLPATH.LST", "%C:\\QUORIN02.IDX\r\n");
    const bool built =
        openIndex("C:\\QUORIN02.IDX", "w+b") && indexBuildCommand("OPEN") &&
        indexBuildCommand("C:\\CD\\") && addIndexName("CD.ZIP") &&
        addIndexName("GONE.ZIP") && indexBuildCommand("CLOSE");
    closeIndex();
    EXPECT_TRUE(built);
  }

  int run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    const bool list = arguments[0] == "list";
    return list ? runListCommand(static_cast<int>(argv.size()), argv.data())
                : runListingCommand(static_cast<int>(argv.size()), argv.data());
  }
};

TEST_F(ListingCommands, DumpShowsEveryRecordAsTheToolkitReadsIt) {
  EXPECT_EQ(0, run({"list", "dump"}));
  EXPECT_EQ(
      "1\tC:\\DIR001\tC:\\FILES\\\tUtilities\n"
      "2\tC:\\DIR002\t\tGames\n",
      screen.output);
}

TEST_F(ListingCommands, LinesGivesKindAndEntryOfEachLine) {
  writeFile("LONG", std::string(300, 'x') + "\r\n" +
                        entryLine("A.ZIP", "-5", "13-01-93", "bad month") +
                        "\r\n%ABC\r\n");
  EXPECT_EQ(0, run({"listing", "lines", "DIR001"}));
  EXPECT_EQ(
      "1\tTextLine\n"
      "2\tFileEntryLine\tGAME.ZIP\t100\t01-02-93\n"
      "3\tFileEntryLine\tTOOL.ARC\t20\t03-04-95\n"
      "4\tContinuationLine\n"
      "5\tFileEntryLine\tLOST.ZIP\t3\t12-31-05\n"
      "total\t123\n",
      screen.output);
  screen.output.clear();
  EXPECT_EQ(0, run({"listing", "lines", "LONG"}));
  // The bad month leaves the date of the entry before.
  EXPECT_EQ(
      "1\tTextLine\n"
      "2\tFileEntryLine\tA.ZIP\t-5\t12-31-05\n"
      "3\tShortLine\n"
      "total\t4294967291\n",
      screen.output);
  EXPECT_EQ(2, run({"listing", "lines", "NONE"}));
  EXPECT_EQ(2, run({"listing", "lines"}));
}

TEST_F(ListingCommands, LineNumbersGoOnPastSixtyFiveThousand) {
  std::string many;
  for (int i = 0; i < 70000; ++i) {
    many += "x\r\n";
  }
  writeFile("MANY", many);
  EXPECT_EQ(0, run({"listing", "lines", "MANY"}));
  EXPECT_NE(std::string::npos, screen.output.find("\n65536\tShortLine\n"));
  EXPECT_NE(std::string::npos,
            screen.output.find("\n70000\tShortLine\ntotal\t0\n"));
}

TEST_F(ListingCommands, CheckReportsFilesMissingFromDirectoryOrIndex) {
  EXPECT_EQ(1, run({"listing", "check"}));
  EXPECT_EQ(
      "C:\\DIR001:5: LOST.ZIP missing from C:\\FILES\\\n"
      "C:\\DIR002:2: GONE.ZIP missing from C:\\CD\\\n"
      "C:\\DIR002:3: NOIDX.ZIP not in the index C:\\QUORIN02.IDX\n"
      "2 listings walked, 6 file entries, 3 missing, 7123 bytes listed\n",
      screen.output);

  screen.output.clear();
  EXPECT_EQ(1, run({"listing", "check", "--record", "1"}));
  EXPECT_EQ(
      "C:\\DIR001:5: LOST.ZIP missing from C:\\FILES\\\n"
      "1 listings walked, 3 file entries, 1 missing, 123 bytes listed\n",
      screen.output);

  writeFile("FILES/LOST.ZIP", "z");
  screen.output.clear();
  EXPECT_EQ(0, run({"listing", "check", "--record", "1"}));
}

TEST_F(ListingCommands, CheckWithoutAnIndexSaysSo) {
  ASSERT_EQ(0, fileSystem().removeFile("DLPATH.LST"));
  EXPECT_EQ(1, run({"listing", "check"}));
  EXPECT_NE(std::string::npos,
            screen.output.find(
                "C:\\DIR002: no download path and no index; not checked\n"
                "2 listings walked, 6 file entries, 1 missing, 7123 bytes "
                "listed\n"));
  // Named on the command line, the index is used.
  screen.output.clear();
  EXPECT_EQ(
      1, run({"listing", "check", "--from", "2", "--index", "QUORIN02.IDX"}));
  EXPECT_EQ(
      "C:\\DIR002:2: GONE.ZIP missing from C:\\CD\\\n"
      "C:\\DIR002:3: NOIDX.ZIP not in the index QUORIN02.IDX\n"
      "1 listings walked, 3 file entries, 2 missing, 7000 bytes listed\n",
      screen.output);
}

TEST_F(ListingCommands, CheckFailuresAndAbort) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {"record 0", {"listing", "check", "--record", "0"}, 2},
      {"from 0", {"listing", "check", "--from", "0"}, 2},
      {"not a number", {"listing", "check", "--from", "1x"}, 2},
      {"no such record", {"listing", "check", "--record", "3"}, 2},
      {"past the last record", {"listing", "check", "--from", "3"}, 0},
      {"index that cannot be read",
       {"listing", "check", "--index", "NO.IDX"},
       2},
      {"unknown option", {"listing", "check", "--fast"}, 2},
      {"from and record",
       {"listing", "check", "--from", "1", "--record", "1"},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.exitCode, run(c.arguments));
  }

  writeFile("DIR.LST", record("C:\\DIR001", "C:\\FILES\\", "") +
                           record("C:\\DIR009", "C:\\FILES\\", ""));
  screen.errorOutput.clear();
  EXPECT_EQ(2, run({"listing", "check"}));
  EXPECT_NE(std::string::npos, screen.errorOutput.find("C:\\DIR009"));

  screen.addKeys("xy");
  EXPECT_EQ(3, run({"listing", "check"}));
  EXPECT_NE(std::string::npos, screen.output.find("\nUser Aborted!\n"));

  setHostReadOnly(host("DIR.LST"), true);
  screen.errorOutput.clear();
  EXPECT_EQ(2, run({"listing", "check"}));
  EXPECT_NE(std::string::npos, screen.errorOutput.find("read-only"));
}

TEST_F(ListingCommands, EmptyOnlyNamesTheListingsUnlessTold) {
  ASSERT_EQ(0, fileSystem().removeFile("DIR002"));
  EXPECT_EQ(0, run({"listing", "empty"}));
  EXPECT_EQ("C:\\DIR001\nC:\\DIR002\n", screen.output);
  EXPECT_NE("", readFile("DIR001"));
  EXPECT_FALSE(hostExists(host("DIR002")));

  EXPECT_EQ(0, run({"listing", "empty", "--yes"}));
  EXPECT_EQ("", readFile("DIR001"));
  EXPECT_TRUE(hostExists(host("DIR002")));

  writeFile("DIR.LST", record("C:\\NOWHERE\\DIR001", "", ""));
  EXPECT_EQ(2, run({"listing", "empty", "--yes"}));
}

}  // namespace
