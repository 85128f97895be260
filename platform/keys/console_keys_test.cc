#include "platform/keys/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/console.h"

TEST(ConsoleKeys, WindowsKeyEventsBecomeDosKeyCodes) {
  struct Case {
    int character;
    int scanCode;
    bool enhanced;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {'y', 21, false, {'y'}},
      {13, 28, false, {13}},
      {13, 28, true, {13}},  // the grey Enter
      {27, 1, false, {27}},
      {0, 72, false, {0, 72}},    // Up on the number pad
      {0, 72, true, {0, 72}},     // the grey Up
      {0xE0, 80, true, {0, 80}},  // the grey Down with its prefix
      {0xE0, 83, true, {0, 83}},  // the grey Del
      {0xE0, 0, false, {0xE0}},   // the character alpha
      {0, 59, false, {0, 59}},    // F1
      {0, 68, false, {0, 68}},    // F10
      {0, 87, false, {0, 133}},   // F11
      {0, 3, false, {0, 3}},      // Ctrl-@
      {0, 42, false, {}},         // Shift alone
      {0, 29, true, {}},          // the right Ctrl alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeConsoleKey(c.character, c.scanCode, c.enhanced), c.codes)
        << c.character << " " << c.scanCode << " " << c.enhanced;
  }
}
