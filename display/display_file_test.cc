#include "display/display_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/display_render.h"
#include "display/guide_fixture.h"
#include "platform/stream.h"

namespace {

Display play(const std::string& bytes) {
  return playDisplayFile(bytes, sampleMacroValues());
}

// The characters of a page's rows, with "|" between rows.
std::string pageText(const DisplayPage& page) {
  std::string text;
  for (int row = 0; row < page.rows(); ++row) {
    if (row > 0) {
      text += '|';
    }
    text += page.text(row);
  }
  return text;
}

std::string lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += 'L';
    text += std::to_string(i);
    text += "\r\n";
  }
  return text;
}

TEST(PlayDisplayFile, ShowsTextAndColoursAsTheBbsDoes) {
  // One cell checked per case: its row, column, character and attribute, and
  // the text of the whole (first) page.
  const struct {
    const char* name;
    std::string bytes;
    int row, column;
    char character;
    uint8_t attribute;
    const char* text;
  } cases[] = {
      {"code at the start", "@X1FA", 0, 0, 'A', 0x1F, "A"},
      {"code at the end", "A@X1F", 0, 0, 'A', 0x07, "A"},
      {"codes back to back", "@X1F@X4EB", 0, 0, 'B', 0x4E, "B"},
      {"code at the end of a line", "A@X1F\r\nB", 1, 0, 'B', 0x1F, "A|B"},
      {"code just before the last column", std::string(79, '.') + "@X2AZ", 0,
       79, 'Z', 0x2A, ""},
      {"blinking background, bright foreground", "@X8FA", 0, 0, 'A', 0x8F, "A"},
      {"lower-case hexadecimal", "@X1fA", 0, 0, 'A', 0x1F, "A"},
      {"non-hex foreground stays text", "@X1GA", 0, 0, '@', 0x07, "@X1GA"},
      {"non-hex background stays text", "@XG1A", 0, 0, '@', 0x07, "@XG1A"},
      {"a code cut by the end of the file", "@X1", 0, 2, '1', 0x07, "@X1"},
      {"a code split across lines", "@X1\r\nFA", 1, 0, 'F', 0x07, "@X1|FA"},
      {"an action split across lines", "@CL\r\nS@A", 1, 2, 'A', 0x07,
       "@CL|S@A"},
      {"@X00 saves, @XFF restores", "@X1F@X00@X4EA@XFFB", 0, 1, 'B', 0x1F,
       "AB"},
      {"a full row and CR LF leave no empty row",
       std::string(80, '-') + "\r\nB", 1, 0, 'B', 0x07, ""},
      {"a longer row wraps", std::string(81, '-'), 1, 0, '-', 0x07, ""},
      {"LF alone ends a line", "A\nB", 1, 0, 'B', 0x07, "A|B"},
      {"Ctrl-Z ends the file",
       "A\x1A"
       "B",
       0, 0, 'A', 0x07, "A"},
      {"a tab goes to the next eighth column", "A\tB", 0, 8, 'B', 0x07,
       "A       B"},
      {"@POS:nn@ advances in the current colour", "AB@X1F@POS:10@C", 0, 5, ' ',
       0x1F, "AB       C"},
      {"@POS:nn@ behind the cursor stays", "ABCDEF@POS:3@G", 0, 6, 'G', 0x07,
       "ABCDEFG"},
      {"@CLREOL@ clears in the current colour", "AB@X4F@CLREOL@", 0, 79, ' ',
       0x4F, "AB"},
      {"@CLREOL@ leaves the cursor", "AB@CLREOL@C", 0, 2, 'C', 0x07, "ABC"},
      {"a macro", "@USER@!", 0, 8, '!', 0x07, "JOHN DOE!"},
      {"a macro cut to its field", "@USER:4@!", 0, 4, '!', 0x07, "JOHN!"},
      {"a macro padded to its field", "@FIRST:6@!", 0, 6, '!', 0x07, "John  !"},
      {"a right-justified macro", "@FIRST:6R@!", 0, 2, 'J', 0x07, "  John!"},
      {"a centred macro", "@FIRST:8C@!", 0, 8, '!', 0x07, "  John  !"},
      // An odd spare column goes after the value.
      {"a centred macro, odd spare columns", "@FIRST:9C@!", 0, 9, '!', 0x07,
       "  John   !"},
      {"a macro in colour", "@X1E@FIRST@", 0, 3, 'n', 0x1E, "John"},
      {"an unknown macro stays text", "@NOPE@", 0, 0, '@', 0x07, "@NOPE@"},
      {"a macro in lower case stays text", "@user@", 0, 0, '@', 0x07, "@user@"},
      {"a bad width stays text", "@USER:X@", 0, 0, '@', 0x07, "@USER:X@"},
      {"idle control bytes are glyphs", "\x10\x1E\x1F\x7F!", 0, 1, '\x1E', 0x07,
       "\x10\x1E\x1F\x7F!"},
      {"an escape that starts nothing draws nothing",
       std::string("A\x1B"
                   "B\0C",
                   5),
       0, 1, 'B', 0x07, "ABC"},
      {"an e-mail address stays text", "a@b.c @X1FZ", 0, 6, 'Z', 0x1F,
       "a@b.c Z"},
      {"ANSI colours", "\x1B[1;31mA", 0, 0, 'A', 0x0C, "A"},
      {"ANSI blink and background", "\x1B[5;44mA", 0, 0, 'A', 0x97, "A"},
      {"ANSI reset", "@X1F\x1B[0mA", 0, 0, 'A', 0x07, "A"},
      {"ANSI cursor position", "\x1B[3;5HX", 2, 4, 'X', 0x07, "||    X"},
      {"ANSI cursor forward", "A\x1B[3CB", 0, 4, 'B', 0x07, "A   B"},
      {"ANSI cursor up", "A\r\n\r\nB\x1B[2AC", 0, 1, 'C', 0x07, "AC||B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Display display = play(c.bytes);
    ASSERT_FALSE(display.pages.empty());
    const DisplayPage& page = display.pages.front();
    ASSERT_LT(c.row, page.rows());
    EXPECT_EQ(static_cast<uint8_t>(c.character),
              page.at(c.row, c.column).character);
    EXPECT_EQ(c.attribute, page.at(c.row, c.column).attribute);
    if (*c.text != '\0') {
      EXPECT_EQ(c.text, pageText(page));
    }
  }
}

TEST(PlayDisplayFile, NotesEachUnknownMacroOnce) {
  const struct {
    const char* bytes;
    std::vector<std::string> unknown;
  } cases[] = {
      {"@NUMCALLS@ @USER@ @NUMCALLS@ @BOGUS:5@", {"NUMCALLS", "BOGUS"}},
      // Codes, actions, lower case and text between two @ are no macros.
      {"@X1F@CLS@@user@ a@b.c d@ @POS:3@ @ 5 @", {}},
      {"@USER:X@", {}},  // a known macro with a bad width
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(c.unknown, play(c.bytes).unknownMacros);
  }
}

TEST(PlayDisplayFile, PausesWhereTheBbsWould) {
  struct Page {
    int rows;
    PageEnd end;
  };
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Page> pages;
  } cases[] = {
      {"a full screen asks for more",
       lines(30),
       {{23, PageEnd::more}, {7, PageEnd::none}}},
      {"nothing after a full screen: no prompt",
       lines(23),
       {{23, PageEnd::none}}},
      {"@POFF@ runs on", "@POFF@" + lines(30), {{30, PageEnd::none}}},
      {"@PON@ counts again from the last pause",
       "@POFF@" + lines(20) + "@PON@" + lines(10),
       {{23, PageEnd::more}, {7, PageEnd::none}}},
      {"@MORE@", "A\r\n@MORE@B", {{1, PageEnd::more}, {1, PageEnd::none}}},
      {"@MORE@ with pausing off",
       "@POFF@A\r\n@MORE@B",
       {{1, PageEnd::more}, {1, PageEnd::none}}},
      {"@PAUSE@", "A@PAUSE@B", {{1, PageEnd::pause}, {1, PageEnd::none}}},
      {"@WAIT@", "A@WAIT@B", {{1, PageEnd::wait}, {1, PageEnd::none}}},
      {"@AUTOMORE@ makes more prompts pauses",
       "@AUTOMORE@A@MORE@" + lines(24),
       {{1, PageEnd::pause}, {23, PageEnd::pause}, {1, PageEnd::none}}},
      {"a pause restarts the count",
       lines(10) + "@MORE@" + lines(23) + "X",
       {{10, PageEnd::more}, {23, PageEnd::more}, {1, PageEnd::none}}},
      {"@CLS@ over text",
       "A@CLS@B",
       {{1, PageEnd::cleared}, {1, PageEnd::none}}},
      {"@CLS@ after a pause adds no page",
       "A@MORE@@CLS@B",
       {{1, PageEnd::more}, {1, PageEnd::none}}},
      {"@CLS@ restarts the count",
       lines(20) + "@CLS@" + lines(20),
       {{20, PageEnd::cleared}, {20, PageEnd::none}}},
      // Pages longer than a screen go on in pieces; blank rows stay wherever
      // they are.
      {"blank rows between text stay",
       "@POFF@A" + std::string(100, '\n') + "B",
       {{101, PageEnd::none}}},
      {"blank rows at the end stay",
       "@POFF@A" + std::string(100, '\n'),
       {{100, PageEnd::none}}},
      {"blank rows before a pause stay",
       "@POFF@" + lines(40) + std::string(60, '\n') + "@MORE@B",
       {{100, PageEnd::more}, {1, PageEnd::none}}},
      {"a blank row as a full screen's last",
       lines(22) + "\r\n" + lines(2),
       {{23, PageEnd::more}, {2, PageEnd::none}}},
      {"the row the cursor stops on, cleared but unwritten, is none",
       "A\r\n@CLREOL@",
       {{1, PageEnd::none}}},
      {"a clear after blank rows alone adds no page",
       "@POFF@" + std::string(100, '\n') + "@CLS@B",
       {{1, PageEnd::none}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Display display = play(c.bytes);
    ASSERT_EQ(c.pages.size(), display.pages.size());
    for (size_t p = 0; p < c.pages.size(); ++p) {
      SCOPED_TRACE(p);
      EXPECT_EQ(c.pages[p].rows, display.pages[p].rows());
      EXPECT_EQ(c.pages[p].end, display.pages[p].end);
    }
  }
}

TEST(PlayDisplayFile, KeepsWhatTheOtherActionsSay) {
  const Display display =
      play("@CLS@@QOFF@@BEEP@A\a@DELAY:15@@MORE@@QON@B@HANGUP@C\r\nD");
  ASSERT_EQ(2u, display.pages.size());
  EXPECT_TRUE(display.pages[0].startsCleared);
  EXPECT_FALSE(display.pages[0].mayStop);
  EXPECT_EQ(2, display.pages[0].beeps);
  EXPECT_EQ(15, display.pages[0].delayTenths);
  EXPECT_EQ("A", pageText(display.pages[0]));
  EXPECT_FALSE(display.pages[1].startsCleared);
  EXPECT_TRUE(display.pages[1].mayStop);
  // The cursor keeps its column past the prompt; after @HANGUP@ the caller
  // is gone.
  EXPECT_EQ(" B", pageText(display.pages[1]));
  EXPECT_TRUE(display.hungUp);
}

TEST(PlayDisplayFile, SetValuesReplaceTheSamples) {
  MacroValues values = sampleMacroValues();
  values["USER"] = "ANN";
  values["NUMDIR"] = "120";
  const Display display = playDisplayFile("@USER:5R@/@NUMDIR@", values);
  EXPECT_EQ("  ANN/120", pageText(display.pages.front()));
}

TEST(PlayDisplayFile, ControlBytesOfAValueDrawNothing) {
  const struct {
    const char* value;
    const char* file;
    const char* text;
  } cases[] = {
      // A clipboard write (OSC 52) and a colour change for the terminal.
      {"\x1B]52;c;SGk=\a", "@USER@", "]52;c;SGk="},
      {"\x1B[31mANN\x1B[0m", "@USER@!", "[31mANN[0m!"},
      {"A\r\nB\tC\f", "@USER@", "ABC"},  // no new line, tab or clear
      {"\x1B\x1B"
       "AB",
       "@USER:4R@|", "  AB|"},  // fitted once they are out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    MacroValues values = sampleMacroValues();
    values["USER"] = c.value;
    const Display display = playDisplayFile(c.file, values);
    ASSERT_EQ(1u, display.pages.size());
    EXPECT_EQ(c.text, pageText(display.pages[0]));
    EXPECT_EQ(0, display.pages[0].beeps);
    EXPECT_FALSE(display.pages[0].startsCleared);
  }
}

// Keeps each piece a player hands on, and the bytes played when it came.
class PieceLog : public PageSink {
 public:
  bool pageRows(const DisplayPage& rows, bool first, bool last) override {
    pieces.push_back({rows.rows(), first, last, played});
    return stopAfter < 0 || static_cast<int>(pieces.size()) < stopAfter;
  }
  struct Piece {
    int rows;
    bool first, last;
    size_t played;
  };
  std::vector<Piece> pieces;
  size_t played = 0;
  int stopAfter = -1;
};

void expectSamePages(const Display& expected, const Display& actual) {
  ASSERT_EQ(expected.pages.size(), actual.pages.size());
  EXPECT_EQ(expected.hungUp, actual.hungUp);
  for (size_t p = 0; p < expected.pages.size(); ++p) {
    SCOPED_TRACE(p);
    const DisplayPage& a = expected.pages[p];
    const DisplayPage& b = actual.pages[p];
    EXPECT_TRUE(a.cells == b.cells);
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.startsCleared, b.startsCleared);
    EXPECT_EQ(a.mayStop, b.mayStop);
    EXPECT_EQ(a.beeps, b.beeps);
    EXPECT_EQ(a.delayTenths, b.delayTenths);
  }
}

TEST(DisplayPlayer, PlaysAFileInBlocksOfAnySizeAsWhole) {
  // Codes and sequences of every length, so that blocks cut each of them.
  std::string bytes = "@CLS@@X1F@USER:20R@\x1B[1;33;44mA\x1B[2;5HB@POS:30@C\a";
  bytes += "\r\n!C:\\PPL\\RUN.PPE " + std::string(120, 'a') + "\r\n";
  bytes += "@DELAY:12@@QOFF@" + lines(30) + "@MORE@@QON@\x1B[s\x1B[3A\x1B[u";
  bytes += "\x1B[" + std::string(50, '1') + "m@X" + "@POFF@" + lines(60);
  bytes +=
      std::string(40, '\n') + "@X4E@CLREOL@\x1B[K@AUTOMORE@@MORE@@HANGUP@Z";
  const Display whole = playDisplayFile(bytes, sampleMacroValues());
  ASSERT_TRUE(whole.hungUp);
  for (const size_t block : {1, 2, 3, 5, 24, 63, 64, 65, 200}) {
    SCOPED_TRACE(block);
    DisplayCollector collector;
    DisplayPlayer player(sampleMacroValues(), collector);
    for (size_t at = 0; at < bytes.size(); at += block) {
      if (!player.play(std::string_view(bytes).substr(at, block))) {
        break;
      }
    }
    EXPECT_TRUE(player.finish());
    collector.display.hungUp = player.hungUp();
    expectSamePages(whole, collector.display);
  }
}

TEST(DisplayPlayer, HandsOnRowsOnceTheyScrollOffTheScreen) {
  // One page of 10,000 rows, no pause: its rows go on a screen at a time
  // while the file is played, not when it ends.
  const std::string bytes = "@POFF@" + lines(10000);
  PieceLog log;
  DisplayPlayer player(sampleMacroValues(), log);
  for (size_t at = 0; at < bytes.size(); at += 4096) {
    const std::string_view block = std::string_view(bytes).substr(at, 4096);
    log.played += block.size();
    ASSERT_TRUE(player.play(block));
  }
  auto rowsHandedOn = [&log] {
    int rows = 0;
    for (const PieceLog::Piece& piece : log.pieces) {
      EXPECT_LE(piece.rows, kScreenRows);
      rows += piece.rows;
    }
    return rows;
  };
  ASSERT_FALSE(log.pieces.empty());
  EXPECT_TRUE(log.pieces.front().first);
  EXPECT_LT(log.pieces.front().played, bytes.size() / 10);
  EXPECT_FALSE(log.pieces.back().last);
  EXPECT_GE(rowsHandedOn(), 10000 - 2 * kScreenRows);
  EXPECT_TRUE(player.finish());
  EXPECT_TRUE(log.pieces.back().last);
  EXPECT_EQ(10000, rowsHandedOn());
}

TEST(DisplayPlayer, StopsWhenTheSinkSaysSo) {
  PieceLog log;
  log.stopAfter = 2;
  DisplayPlayer player(sampleMacroValues(), log);
  EXPECT_FALSE(player.play("A@MORE@B@MORE@C@MORE@" + std::string(100, 'D')));
  EXPECT_FALSE(player.play("E"));
  EXPECT_FALSE(player.finish());
  EXPECT_TRUE(player.stopped());
  EXPECT_EQ(2u, log.pieces.size());
}

TEST(DisplayCollector, StopsOnceItsRowsWouldPassTheLimit) {
  // Three pages of 10 rows and the two breaks between them: 32 rows.
  const std::string bytes = lines(10) + "@MORE@" + lines(10) + "@CLS@" +
                            lines(10) + std::string(70, ' ');
  for (const int limit : {31, 32}) {
    SCOPED_TRACE(limit);
    DisplayCollector collector(limit);
    DisplayPlayer player(sampleMacroValues(), collector);
    player.play(bytes);
    EXPECT_EQ(limit == 32, player.finish());
    EXPECT_EQ(limit == 31, collector.overLimit);
    EXPECT_EQ(limit, pictureRows(collector.display));
  }
}

// Files on drive C: for `%` lines, and the `!` lines met.
class DirectiveTest : public ListTest, public DisplayDirectives {
 protected:
  std::unique_ptr<Stream> openShown(std::string_view name) override {
    return openStream(std::string(name).c_str(), "rb");
  }
  bool programLine(std::string_view line) override {
    programs.emplace_back(line);
    return namePrograms;
  }
  std::vector<std::string> programs;
  bool namePrograms = false;
};

TEST_F(DirectiveTest, PlaysShownFilesAndPassesProgramsBy) {
  writeFile("INC", "@X1Finside\r\n");
  writeFile("MENU", "@CLS@@X4Emenu");
  writeFile("CUT",
            "one\x1A"
            "two");
  writeFile("SELF", "x\r\n%C:\\SELF\r\n");
  const std::string deep = std::to_string(kDeepestShownFile);
  const struct {
    const char* name;
    std::string bytes;
    bool namePrograms;
    const char* text;  // of the last page
    int row, column;   // a cell of it
    uint8_t attribute;
  } cases[] = {
      {"a shown file in the line's place", "A\r\n%C:\\INC\r\nB", false,
       "A|inside|B", 1, 0, 0x1F},
      {"a shown file's screen is the caller's", "junk\r\n%C:\\MENU  \r\n",
       false, "menu", 0, 0, 0x4E},
      {"the file's last line", "A\r\n%C:\\INC", false, "A|inside", 1, 0, 0x1F},
      {"a Ctrl-Z ends the shown file alone", "%C:\\CUT\r\nB", false, "oneB", 0,
       3, 0x07},
      {"a missing file is a note", "%C:\\NONE\r\nB", false,
       "-- C:\\NONE is not to be found --|B", 0, 0, kNoteAttribute},
      {"a file shown in itself stops at the deepest", "%C:\\SELF\r\n", false,
       "", 0, 0, 0x07},
      {"a program leaves no trace", "A\r\n!C:\\PPL\\MENU.PPE Main\r\nB", false,
       "A|B", 1, 0, 0x07},
      {"a program named in a note", "!C:\\PPL\\MENU.PPE Main\r\nB", true,
       "-- the BBS runs C:\\PPL\\MENU.PPE Main here --|B", 0, 0,
       kNoteAttribute},
      {"the marks within a line are text", "A%C:\\INC !B", false,
       "A%C:\\INC !B", 0, 1, 0x07},
      {"a mark alone is text", "%\r\n!", false, "%|!", 0, 0, 0x07},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    programs.clear();
    namePrograms = c.namePrograms;
    const Display display = playDisplayFile(c.bytes, sampleMacroValues(), this);
    const DisplayPage& page = display.pages.back();
    if (*c.text != '\0') {
      EXPECT_EQ(c.text, pageText(page));
    }
    ASSERT_LT(c.row, page.rows());
    EXPECT_EQ(c.attribute, page.at(c.row, c.column).attribute);
  }
  // Each file shown from the one before, to the deepest, and a note there.
  const Display display =
      playDisplayFile("%C:\\SELF\r\n", sampleMacroValues(), this);
  ASSERT_EQ(1u, display.pages.size());
  std::string expected;
  for (int i = 0; i < kDeepestShownFile; ++i) {
    expected += "x|";
  }
  EXPECT_EQ(expected + "-- C:\\SELF is shown more than " + deep + " deep --",
            pageText(display.pages[0]));
  programs.clear();
  playDisplayFile("!ONE.PPE\r\n%C:\\INC\r\n!TWO.PPE a b\r\n",
                  sampleMacroValues(), this);
  EXPECT_EQ((std::vector<std::string>{"ONE.PPE", "TWO.PPE a b"}), programs);
}

// Files that show each other twice at every depth, or at length, are
// followed up to a bound in all: past it a `%` line is a note.
TEST_F(DirectiveTest, ShownFilesAreBoundedInAll) {
  writeFile("TWICE", "x\r\n%C:\\TWICE\r\n%C:\\TWICE\r\n");
  // Lines of 'b' and their line ends: the bound counts every byte.
  const size_t bigLines = kMostShownBytes - 2;
  writeFile("BIG", std::string(kMostShownBytes * 3 / 4, 'b') + "\r\n");
  const struct {
    const char* name;
    const char* bytes;
    size_t shown;  // lines of text played from the shown files
  } cases[] = {
      {"twice at each depth", "%C:\\TWICE\r\n%C:\\TWICE\r\n", kMostShownFiles},
      {"one file of length, twice", "%C:\\BIG\r\n%C:\\BIG\r\n", bigLines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayCollector collector;
    DisplayPlayer player(sampleMacroValues(), collector, this);
    player.play(c.bytes);
    player.finish();
    EXPECT_TRUE(player.shownFilesCut());
    std::string text;
    size_t bytes = 0;
    for (const DisplayPage& page : collector.display.pages) {
      text += pageText(page) + "|";
    }
    for (const char ch : text) {
      bytes += ch == 'x' || ch == 'b' ? 1 : 0;
    }
    EXPECT_NE(
        std::string::npos,
        text.find(c.shown == bigLines ? " is cut short: " : " is not shown: "));
    EXPECT_EQ(c.shown, bytes);
  }
}

class PlayGuide : public GuideTest {};

TEST_F(PlayGuide, ShowsOnePageOfOneRecord) {
  const Display display = play(guideFor(1));
  ASSERT_EQ(1u, display.pages.size());
  const DisplayPage& page = display.pages[0];
  ASSERT_EQ(3, page.rows());  // header, one row, footer
  EXPECT_TRUE(page.startsCleared);
  EXPECT_EQ(PageEnd::none, page.end);
  const struct {
    int row, column;
    uint8_t character, attribute;
  } cells[] = {
      {0, 0, 0xC9, 0x16},  {0, 4, '1', 0x6B},   {0, 72, ' ', 0x16},
      {0, 73, '1', 0x16},  {0, 77, 0xBB, 0x16}, {1, 0, 0xBA, 0x16},
      {1, 2, '1', 0x1F},   {1, 3, '-', 0x1F},   {1, 4, 'A', 0x1E},
      {1, 77, 0xBA, 0x10}, {2, 0, 0xC8, 0x16},  {2, 1, 0xCD, 0x10},
      {2, 78, ' ', 0x07},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    EXPECT_EQ(c.character, page.at(c.row, c.column).character);
    EXPECT_EQ(c.attribute, page.at(c.row, c.column).attribute);
  }
  EXPECT_EQ(" 1-Area 001", page.text(1).substr(1, 11));
}

TEST_F(PlayGuide, ShowsOnePagePerMorePromptOfALongGuide) {
  const Display display = play(guideFor(120));
  ASSERT_EQ(5u, display.pages.size());
  for (size_t p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    const DisplayPage& page = display.pages[p];
    EXPECT_EQ(p < 4 ? 16 : 6, page.rows());
    EXPECT_EQ(p < 4 ? PageEnd::more : PageEnd::none, page.end);
    EXPECT_TRUE(page.startsCleared);
    EXPECT_EQ('1' + p, page.at(0, 73).character);  // the page number
  }
  // Three-digit numbers, no side borders: the last record on the last page.
  EXPECT_EQ("120-Area 120", display.pages[4].text(4).substr(39, 12));
  EXPECT_EQ(0x1F, display.pages[4].at(4, 39).attribute);
}

TEST(PlayDisplayFile, PlaysAMegabyteInOnePass) {
  std::string bytes;
  while (bytes.size() < (1 << 20)) {
    bytes += "@X1F@USER:20@ @X4E" + std::string(40, '#') + "@CLREOL@\r\n";
  }
  const Display display = play(bytes);
  size_t rows = 0;
  for (const DisplayPage& page : display.pages) {
    rows += static_cast<size_t>(page.rows());
  }
  EXPECT_EQ(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')),
            rows);
}

}  // namespace
