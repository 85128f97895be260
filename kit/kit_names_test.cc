#include "kit/kit_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The toolkit reads a pattern as DOS does, but for one that ends its name
// in `*` without a dot, which takes any extension.
TEST(KitNames, APatternEndingInAStarWithoutADotTakesAnyExtension) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"ARC*", "ARCMGR13.ZIP", true},    {"ARC*", "ARC", true},
      {"ARC*.", "ARCMGR13.ZIP", false},  {"arc*.zip", "ARCMGR13.ZIP", true},
      {"DIR???.", "DIR001", true},       {"DIR???.", "DIR001.BAK", false},
      {"?Z*.ZIP", "PKZ204G.ZIP", false}, {"*.TXT", "AAREADME.TXT", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    std::string form;
    ASSERT_TRUE(patternForm(c.pattern, form));
    EXPECT_EQ(c.matches, matchesAnyPattern({form}, c.name));
  }
  std::string form;
  for (const char* refused : {"", "A.B.C", "ABCDEFGHI.ZIP", "A:B"}) {
    EXPECT_FALSE(patternForm(refused, form)) << refused;
  }
  EXPECT_FALSE(matchesAnyPattern({}, "DIR.LST"));
}

}  // namespace
