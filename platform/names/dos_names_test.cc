#include "platform/names/dos_names.h"

#include <gtest/gtest.h>

#include <string>

TEST(DosNames, NamesAsTheyStandAndAsDosCutsThem) {
  struct Case {
    const char* name;
    bool isDos;        // a DOS name as it stands
    const char* form;  // the DOS form; null when the name is not legal
  };
  const Case cases[] = {
      {"README.TXT", true, "README.TXT"},
      {"readme.txt", true, "README.TXT"},
      {"DIR", true, "DIR"},
      {"DIR.", false, "DIR"},
      {"CONFERENCE10", false, "CONFEREN"},
      {"README.TEXT", false, "README.TEX"},
      {"A B.ZIP", true, "A B.ZIP"},
      {"\x81"
       "BER.TXT",
       true,
       "\x81"
       "BER.TXT"},
      {".ZIP", false, nullptr},
      {"A.B.C", false, nullptr},
      {"A+B", false, nullptr},
      {"A*B", false, nullptr},
      {"TAB\tX", false, nullptr},
      {"", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isDosName(c.name), c.isDos);
    std::string form;
    EXPECT_EQ(dosNameOf(c.name, &form), c.form != nullptr);
    if (c.form != nullptr) {
      EXPECT_EQ(form, c.form);
    }
  }
}

TEST(DosNames, DeviceNamesWithOrWithoutAnExtension) {
  for (const char* name :
       {"CON", "con", "PRN", "AUX", "NUL", "NUL.TXT", "COM1", "com9.log",
        "LPT1", "LPT9", "CLOCK$", "clock$.dat"}) {
    EXPECT_TRUE(isDosDeviceName(name)) << name;
  }
  for (const char* name : {"CONF", "COM", "COM0", "LPT10", "NULL", "XCON",
                           "DIR.LST", "CON1", "CLOCK"}) {
    EXPECT_FALSE(isDosDeviceName(name)) << name;
  }
}

TEST(DosNames, HostNamesFitAsTheyStandAndNeverAsADevice) {
  const struct {
    const char* hostName;
    HostNameFit fit;
    const char* dosName;  // when it fits
  } cases[] = {
      {"readme.txt", HostNameFit::dosName, "README.TXT"},
      {"DIR001", HostNameFit::dosName, "DIR001"},
      {"CON.TXT", HostNameFit::deviceName, nullptr},
      {"com1", HostNameFit::deviceName, nullptr},
      {"Clock$.Dat", HostNameFit::deviceName, nullptr},
      {"CONSOLE.TXT", HostNameFit::dosName, "CONSOLE.TXT"},
      {"console-log.txt", HostNameFit::notDosName, nullptr},
      {"DIR.", HostNameFit::notDosName, nullptr},  // DOS drops the dot
      {"A B.ZIP", HostNameFit::notDosName, nullptr},
      {"Ã¼.TXT", HostNameFit::notDosName, nullptr},  // UTF-8
      {"tool-kit.zip", HostNameFit::dosName, "TOOL-KIT.ZIP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostName);
    std::string dosName;
    EXPECT_EQ(hostNameFit(c.hostName, &dosName), c.fit);
    if (c.dosName != nullptr) {
      EXPECT_EQ(dosName, c.dosName);
    }
  }
}

TEST(DosNames, ADevicesNameIsMovedOffItByAnUnderscore) {
  const struct {
    const char* dosName;
    const char* moved;
  } cases[] = {
      {"CON.TXT", "CON_.TXT"},  {"COM1", "COM1_"},    {"CLOCK$", "CLOCK$_"},
      {"CONF.TXT", "CONF.TXT"}, {"README", "README"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dosName);
    const std::string moved = dosNameApartFromDevices(c.dosName);
    EXPECT_EQ(moved, c.moved);
    EXPECT_FALSE(isDosDeviceName(moved));
  }
}

TEST(DosNames, WildcardsMatchAsInADirectoryEntry) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "DIR001", true},          {"*.*", "README.TXT", true},
      {"DIR???.", "DIR001", true},      {"DIR???.", "DIR", true},
      {"DIR???.", "DIR001.BAK", false}, {"DIR???.", "DIR0001", false},
      {"*.TXT", "README.TXT", true},    {"*.TXT", "README", false},
      {"R*E.TXT", "README.TXT", true},  {"?.*", "AB", false},
  };
  for (const Case& c : cases) {
    std::string pattern;
    ASSERT_TRUE(dosNameOf(c.pattern, &pattern, true)) << c.pattern;
    EXPECT_EQ(matchesDosPattern(dosEntryForm(pattern), dosEntryForm(c.name)),
              c.matches)
        << c.pattern << " " << c.name;
  }
}

TEST(DosNames, PatternsAsTypedTakeEntryForm) {
  const struct {
    const char* pattern;
    const char* form;  // null: refused
  } cases[] = {
      {"DIR.LST", "DIR     LST"},
      {"dir???.", "DIR???     "},
      {"*.IDX", "????????IDX"},
      {"ARC*", "ARC?????   "},  // no dot: no extension, as DOS reads it
      {"ABCDEFGH*.T*", "ABCDEFGHT??"},
      {"A B", "A B        "},  // a blank is no refused character
      {"", nullptr},
      {".TXT", nullptr},
      {"A.B.C", nullptr},
      {"ABCDEFGHI", nullptr},
      {"A.TEXT", nullptr},
      {"A*B", nullptr},
      {"A+B", nullptr},
      {"A\x01", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string form;
    ASSERT_EQ(c.form != nullptr, dosPatternForm(c.pattern, form));
    if (c.form != nullptr) {
      EXPECT_EQ(c.form, form);
    }
  }
}
