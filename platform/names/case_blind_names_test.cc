#include "platform/names/case_blind_names.h"

#include <gtest/gtest.h>

TEST(CaseBlindNames, FindsTheFirstInByteOrderOfTheNamesEqualButForCase) {
  CaseBlindNames names;
  names.assign({"readme.txt", "DIR001", "ReadMe.TXT", "dir001.zip"});
  const struct {
    const char* asked;
    const char* found;  // null: none
  } cases[] = {
      {"README.TXT", "ReadMe.TXT"},  // 'R' sorts before 'r'
      {"dir001", "DIR001"},
      {"DIR001.ZIP", "dir001.zip"},
      {"DIR00", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const std::string* found = names.find(c.asked);
    ASSERT_EQ(found != nullptr, c.found != nullptr);
    if (found != nullptr) {
      EXPECT_EQ(*found, c.found);
    }
  }
  // A name gone leaves its twin to be found; one come in is found at once.
  names.erase("ReadMe.TXT");
  EXPECT_EQ(*names.find("README.TXT"), "readme.txt");
  names.insert("README.TXT");
  EXPECT_EQ(*names.find("readme.txt"), "README.TXT");
  names.erase("NOT.THERE");
  EXPECT_EQ(*names.find("dir001"), "DIR001");
}
