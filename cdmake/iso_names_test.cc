#include "cdmake/iso_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(IsoNames, TellsTheNamesALevelOneImageShowsAsTheyAre) {
  const struct {
    const char* name;
    bool isDirectory;
    bool plain;
    bool levelOne;
  } cases[] = {
      {"README.TXT", false, true, true},
      {"readme.txt", false, true, true},  // shown in upper case
      {"GAMES", true, true, true},
      {"GAMES.OLD", true, true, false},  // a directory has no extension
      {"A-B.ZIP", false, true, false},   // '-' is DOS's, not level 1's
      {"CON.TXT", false, false, false},  // a device name
      {"LONGNAME1.TXT", false, false, false},
      {"A B.TXT", false, false, false},
      {"\x84T.TXT", false, false, false},  // past ASCII
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.plain, isPlainDosName(c.name));
    EXPECT_EQ(c.levelOne, isLevelOneName(c.name, c.isDirectory));
  }
}

TEST(IsoNames, GivesOtherNamesTheirLevelOneForm) {
  const std::set<std::string> taken = {"LONGFILE.TEX", "LONGFI~1.TEX",
                                       "MY_DIR"};
  const struct {
    const char* name;
    bool isDirectory;
    const char* expected;
  } cases[] = {
      {"a-b.zip", false, "A_B.ZIP"},
      {"archive.tar.gz", false, "ARCHIVE_.GZ"},      // the last dot's part
      {"longfilename.text", false, "LONGFI~2.TEX"},  // ~1 is taken too
      {"my.dir", true, "MY_DIR~1"},  // a directory keeps its dots as '_'
      {".profile", false, "_.PRO"},
      {"con.text", false, "CON_.TEX"},  // off the device CON
      {"Lpt1", true, "LPT1_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, levelOneName(c.name, c.isDirectory, taken));
  }
  // Apart from a name that another file of the folder keeps, though it
  // comes later.
  EXPECT_EQ("A_B~1.ZIP", levelOneName("a-b.zip", false, {"A_B.ZIP"}));
}

}  // namespace
