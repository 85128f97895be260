#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/index_builder.h"
#include "index/index_file.h"
#include "kit/kit_commands.h"
#include "listing/listing_fixture.h"
#include "lists/list_fixture.h"
#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"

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

  // Runs `tarvelo-kit ARGUMENTS...`, which names the program.
  void TearDown() override { setProgramName("tarvelo"); }
  int run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tarvelo-kit");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    return runKit(static_cast<int>(argv.size()), argv.data());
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
  // The bad month leaves the date of the entry before; a size written with
  // a minus sign reads as DOS's unsigned 32-bit sizes wrap it, as every
  // reader shows a size.
  EXPECT_EQ(
      "1\tTextLine\n"
      "2\tFileEntryLine\tA.ZIP\t4294967291\t12-31-05\n"
      "3\tShortLine\n"
      "total\t4294967291\n",
      screen.output);
  EXPECT_EQ(2, run({"listing", "lines", "NONE"}));
  EXPECT_EQ(2, run({"listing", "lines"}));
}

// Every line's number, across each added digit (9 to 10 ... 9999 to 10000)
// and past the listing's own 16-bit count.
TEST_F(ListingCommands, LineNumbersGoOnPastSixtyFiveThousand) {
  std::string many;
  std::string expected;
  for (int i = 1; i <= 70000; ++i) {
    many += "x\r\n";
    expected += std::to_string(i) + "\tShortLine\n";
  }
  writeFile("MANY", many);
  EXPECT_EQ(0, run({"listing", "lines", "MANY"}));
  EXPECT_EQ(expected + "total\t0\n", screen.output);
}

TEST_F(ListingCommands, CheckReportsFilesMissingFromDirectoryOrIndex) {
  EXPECT_EQ(1, run({"listing", "check"}));
  EXPECT_EQ(
      "C:\\DIR001:5: LOST.ZIP missing from C:\\FILES\\\n"
      "C:\\DIR002:2: GONE.ZIP missing from C:\\CD\\\n"
      "C:\\DIR002:3: NOIDX.ZIP not in the index C:\\QUORIN02.IDX\n"
      "2 listings walked, 6 file entries, 3 present, 3 missing, 0 unchecked, "
      "7123 bytes listed\n",
      screen.output);

  screen.output.clear();
  EXPECT_EQ(1, run({"listing", "check", "--record", "1"}));
  EXPECT_EQ(
      "C:\\DIR001:5: LOST.ZIP missing from C:\\FILES\\\n"
      "1 listings walked, 3 file entries, 2 present, 1 missing, 0 unchecked, "
      "123 bytes listed\n",
      screen.output);

  writeFile("FILES/LOST.ZIP", "z");
  screen.output.clear();
  EXPECT_EQ(0, run({"listing", "check", "--record", "1"}));
}

TEST_F(ListingCommands, TotalsGoOnPastFourGigabytes) {
  // Five entries of 999,999,999 bytes: 4,999,999,995 in all.
  std::string big;
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "CD.ZIP"}) {
    big += entryLine(name, "999999999", "01-02-93", "Big") + "\r\n";
  }
  writeFile("DIR002", big);
  EXPECT_EQ(0, run({"listing", "lines", "DIR002"}));
  EXPECT_NE(std::string::npos, screen.output.find("\ntotal\t4999999995\n"));
  screen.output.clear();
  EXPECT_EQ(1, run({"listing", "check", "--record", "2"}));
  EXPECT_NE(std::string::npos,
            screen.output.find("1 listings walked, 5 file entries, 1 present, "
                               "4 missing, 0 unchecked, 4999999995 bytes "
                               "listed\n"));
}

TEST_F(ListingCommands, CheckWithoutAnIndexSaysSo) {
  ASSERT_EQ(0, fileSystem().removeFile("DLPATH.LST"));
  EXPECT_EQ(1, run({"listing", "check"}));
  EXPECT_NE(std::string::npos,
            screen.output.find(
                "C:\\DIR002: no download path and no index; not checked\n"
                "2 listings walked, 6 file entries, 2 present, 1 missing, 3 "
                "unchecked, 7123 bytes listed\n"));
  // Named on the command line, the index is used.
  screen.output.clear();
  EXPECT_EQ(
      1, run({"listing", "check", "--from", "2", "--index", "QUORIN02.IDX"}));
  EXPECT_EQ(
      "C:\\DIR002:2: GONE.ZIP missing from C:\\CD\\\n"
      "C:\\DIR002:3: NOIDX.ZIP not in the index QUORIN02.IDX\n"
      "1 listings walked, 3 file entries, 1 present, 2 missing, 0 unchecked, "
      "7000 bytes listed\n",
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

  // A read-only list is read all the same, as on a CD.
  setHostReadOnly(host("DIR.LST"), true);
  screen.output.clear();
  EXPECT_EQ(1, run({"listing", "check", "--record", "1"}));
  EXPECT_NE(std::string::npos, screen.output.find("LOST.ZIP missing"));
}

// A key pressed during the walk asks whether to stop; only the answer is
// echoed, so the second half of an extended key is the answer.
TEST_F(ListingCommands, AKeyPressedAsksWhetherToStop) {
  const std::string prompt = "\nAbort Processing (Y or N) ? ";
  const struct {
    const char* what;
    std::string keys;
    int exitCode;
    std::string asked;
  } cases[] = {
      {"N goes on", "xN", 1, prompt + "N"},
      {"y stops", "xy", 3, prompt + "y\nUser Aborted!\n"},
      {"a second question", "xNxY", 3,
       prompt + "N" + prompt + "Y\nUser Aborted!\n"},
      {"an extended key's second half answers", std::string("\0Y", 2), 3,
       prompt + "Y\nUser Aborted!\n"},
      {"an extended key goes on", std::string("\0H", 2), 1, prompt + "H"},
      {"no answer left goes on", "x", 1, prompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    screen.output.clear();
    screen.addKeys(c.keys);
    EXPECT_EQ(c.exitCode, run({"listing", "check", "--record", "1"}));
    const size_t at = screen.output.find(prompt);
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(0u, screen.output.compare(at, c.asked.size(), c.asked));
    EXPECT_EQ(std::string::npos,
              screen.output.find("Aborted", at + c.asked.size()));
    EXPECT_EQ("", screen.remainingKeys());
  }
}

TEST_F(ListingCommands, EmptyOnlyNamesTheListingsUnlessTold) {
  ASSERT_EQ(0, fileSystem().removeFile("DIR002"));
  EXPECT_EQ(0, run({"listing", "empty"}));
  EXPECT_EQ(
      "C:\\DIR001\nC:\\DIR002\n"
      "Nothing was changed; `tarvelo-kit listing empty --yes` empties these 2 "
      "listing files.\n",
      screen.output);
  EXPECT_NE("", readFile("DIR001"));
  EXPECT_FALSE(hostExists(host("DIR002")));

  screen.output.clear();
  EXPECT_EQ(0, run({"listing", "empty", "--yes"}));
  EXPECT_EQ("2 listing files emptied\n", screen.output);
  EXPECT_EQ("", readFile("DIR001"));
  EXPECT_TRUE(hostExists(host("DIR002")));

  writeFile("DIR.LST", record("C:\\NOWHERE\\DIR001", "", ""));
  EXPECT_EQ(2, run({"listing", "empty", "--yes"}));
}

// Only the conference's listing files beside DIR.LST are emptied; a record
// naming anything else refuses the whole run before a file is touched.
TEST_F(ListingCommands, EmptyRefusesWhatIsNoListingFile) {
  writeFile("QUORIN02.IDX", "index");
  writeFile("DIR", "guide");
  writeFile("README.TXT", "text");
  writeFile("FILES/DIR003", "elsewhere");
  const struct {
    const char* path;
    const char* why;
  } cases[] = {
      {"C:\\DIR.LST", "is the directory list itself"},
      {"c:\\dir.lst", "is the directory list itself"},
      {"DIR.LST", "is the directory list itself"},
      {"C:\\DLPATH.LST", "is the download path list"},
      {"C:\\QUORIN02.IDX", "is an index"},
      {"C:\\OTHER.IDX", "is an index"},
      {"C:\\DIR.", "is the guide DIR."},
      {"C:\\README.TXT", "is not a listing file"},
      {"C:\\DIR0001", "is not a listing file"},
      {"C:\\DIRECTORY", "is not a listing file"},
      {"C:\\DIR001.TXT", "is not a listing file"},
      {"C:\\FILES\\DIR003", "does not lie beside DIR.LST"},
      {"C:\\FILES\\..\\..\\NOWHERE\\DIR003", "does not lie beside DIR.LST"},
      {"", "names no file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string list = record("C:\\DIR001", "", "") +
                             record(c.path, "", "") +
                             record("C:\\DIR002", "", "");
    writeFile("DIR.LST", list);
    for (const char* yes : {"--yes", ""}) {
      screen.errorOutput.clear();
      EXPECT_EQ(2, run(*yes != '\0'
                           ? std::vector<std::string>{"listing", "empty", yes}
                           : std::vector<std::string>{"listing", "empty"}));
      EXPECT_NE(std::string::npos,
                screen.errorOutput.find(std::string("record 2: ") + c.path +
                                        " " + c.why))
          << screen.errorOutput;
      EXPECT_NE(std::string::npos,
                screen.errorOutput.find("DIR.LST: nothing emptied\n"));
    }
    EXPECT_EQ(list, readFile("DIR.LST"));
    EXPECT_NE("", readFile("DIR001"));
    EXPECT_EQ("%C:\\QUORIN02.IDX\r\n", readFile("DLPATH.LST"));
    EXPECT_EQ("index", readFile("QUORIN02.IDX"));
    EXPECT_EQ("guide", readFile("DIR"));
    EXPECT_EQ("text", readFile("README.TXT"));
    EXPECT_EQ("elsewhere", readFile("FILES/DIR003"));
  }
  // Listing names are compared as DOS does: case and all.
  writeFile("DIR.LST",
            record("c:\\dir001", "", "") + record("C:\\DIRX", "", ""));
  EXPECT_EQ(0, run({"listing", "empty", "--yes"})) << screen.errorOutput;
  EXPECT_EQ("", readFile("DIR001"));
  EXPECT_EQ("", readFile("DIRX"));
}

// Every failure of an open or close while emptying is reported.
TEST_F(ListingCommands, EmptyReportsEveryFailure) {
  for (const FileOp op : {FileOp::open, FileOp::write, FileOp::close}) {
    int failing = 1;
    for (;; ++failing) {
      SCOPED_TRACE(static_cast<int>(op) * 100 + failing);
      writeFile("DIR001", "one");
      writeFile("DIR002", "two");
      FaultyFileSystem faulty(fileSystem());
      faulty.failCall(op, failing, kWriteFault);
      ScopedFileSystem use(faulty);
      screen.errorOutput.clear();
      const int result = run({"listing", "empty", "--yes"});
      if (result == 0) {
        EXPECT_EQ("", screen.errorOutput);
        break;
      }
      EXPECT_EQ(2, result);
      EXPECT_NE("", screen.errorOutput);
      ASSERT_LT(failing, 20);
    }
    EXPECT_EQ("", readFile("DIR001"));
    EXPECT_EQ("", readFile("DIR002"));
  }
}

// A CD's listing cannot retitle or clear the terminal through the toolkit:
// control bytes are shown escaped, code page 437 text as it is.
TEST_F(ListingCommands, ControlBytesAreShownEscaped) {
  writeFile("DIR.LST",
            record("C:\\DIR001", "C:\\FILES\\", "Caf\x82 \x1B]0;owned\x07"));
  writeFile("DIR001", entryLine("\x1B[2J.ZIP", "1", "01-02-93", "x") + "\r\n" +
                          entryLine("B.ZIP", "2", "01-02-93", "caf\x82") +
                          "\r\n");
  EXPECT_EQ(0, run({"list", "dump"}));
  EXPECT_EQ("1\tC:\\DIR001\tC:\\FILES\\\tCaf\x82 \\x1B]0;owned\\x07\n",
            screen.output);
  screen.output.clear();
  EXPECT_EQ(0, run({"listing", "lines", "DIR001"}));
  EXPECT_EQ(
      "1\tFileEntryLine\t\\x1B[2J.ZIP\t1\t01-02-93\n"
      "2\tFileEntryLine\tB.ZIP\t2\t01-02-93\n"
      "total\t3\n",
      screen.output);
  screen.output.clear();
  EXPECT_EQ(1, run({"listing", "check"}));
  EXPECT_EQ(
      "C:\\DIR001:1: \\x1B[2J.ZIP missing from C:\\FILES\\\n"
      "C:\\DIR001:2: B.ZIP missing from C:\\FILES\\\n"
      "1 listings walked, 2 file entries, 0 present, 2 missing, 0 unchecked, "
      "3 bytes listed\n",
      screen.output);
}

}  // namespace

namespace {

TEST_F(ListingCommands, ExportGivesEachDateItsCentury) {
  // A stored year of 80 to 99 is 1980 to 1999, one of 00 to 79 2000 to
  // 2079; a month of 00 or 13 is no date at all.
  const struct {
    const char* written;
    const char* exported;
  } cases[] = {
      {"01-02-80", "1980-01-02"}, {"12-31-79", "2079-12-31"},
      {"06-15-99", "1999-06-15"}, {"06-15-00", "2000-06-15"},
      {"00-05-93", "null"},       {"13-05-93", "null"},
  };
  std::string listing;
  for (const auto& c : cases) {
    listing += entryLine("A.ZIP", "1", c.written, "x") + "\r\n";
  }
  writeFile("DIR001", listing);
  EXPECT_EQ(0, run({"listing", "export", "--format", "json", "--record", "1"}));
  std::vector<std::string> dates;
  for (size_t at = screen.output.find("\"date\":"); at != std::string::npos;
       at = screen.output.find("\"date\":", at + 1)) {
    const size_t start = at + 7;
    const size_t end = screen.output.find_first_of(",}", start);
    std::string date = screen.output.substr(start, end - start);
    if (date.size() >= 2 && date.front() == '"') {
      date = date.substr(1, date.size() - 2);
    }
    dates.push_back(date);
  }
  ASSERT_EQ(std::size(cases), dates.size()) << screen.output;
  for (size_t i = 0; i < dates.size(); ++i) {
    EXPECT_EQ(cases[i].exported, dates[i]) << cases[i].written;
  }
}

}  // namespace
