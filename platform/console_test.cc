#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_codes.h"
#include "platform/console_keys.h"
#include "platform/file_system.h"
#include "platform/testing/scripted_console.h"

namespace {

// The keys a terminal's bytes stand for, one decoded key after another.
std::vector<int> keysOf(const std::string& bytes) {
  std::vector<int> keys;
  size_t next = 0;
  auto following = [&](int) {
    return next < bytes.size() ? static_cast<unsigned char>(bytes[next++]) : -1;
  };
  while (next < bytes.size()) {
    int first = static_cast<unsigned char>(bytes[next++]);
    for (int key : decodeTerminalKey(first, following)) {
      keys.push_back(key);
    }
  }
  return keys;
}

TEST(TerminalKeys, BecomeDosKeyCodes) {
  const struct {
    std::string bytes;
    std::vector<int> keys;
  } cases[] = {
      {"y\r", {'y', 13}},
      {std::string(1, '\0'), {0, 3}},  // Ctrl-@ is a whole key
      {std::string("\0y\0\x1b[A", 6), {0, 3, 'y', 0, 3, 0, 72}},
      {"\x7f", {8}},           // the terminal's Backspace
      {"\x1b", {27}},          // Escape alone, nothing follows
      {"\x1b\x1b", {27, 27}},  // Escape twice
      {"\x1bn", {27, 'n'}},    // Escape, then a key at once
      {"\x1b[A\x1b[B", {0, 72, 0, 80}},
      {"\x1bOD\x1b[C", {0, 75, 0, 77}},
      {"\x1b[H\x1b[4~", {0, 71, 0, 79}},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {0, 73, 0, 81, 0, 82, 0, 83}},
      {"\x1bOP\x1b[15~\x1b[21~", {0, 59, 0, 63, 0, 68}},
      {"\x1b[[A", {0, 59}},
      {"\x1b[1;5A", {0, 72}},  // with a modifier: still Up
      {"\x1b[99~x", {'x'}},    // a sequence for no DOS key is dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(c.keys, keysOf(c.bytes));
  }
}

TEST(Cp437Output, HighBytesBecomeUtf8) {
  const struct {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"A\x80\xb0\xc4\xe1\xff", "A\u00c7\u2591\u2500\u00df\u00a0"},
      {"", ""},
      // Runs of ASCII of every length around a word, with high bytes
      // between, behind and in front of them.
      {"0123456\x80"
       "0123456789abcdef\xb0"
       "01234567",
       "0123456\u00c7"
       "0123456789abcdef\u2591"
       "01234567"},
      {"\xc4"
       "0123456789abcdefg",
       "\u2500"
       "0123456789abcdefg"},
      {"abcdefgh\xe1\xff", "abcdefgh\u00df\u00a0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string out = "kept ";
    appendCp437AsUtf8(c.bytes.data(), c.bytes.size(), &out);
    EXPECT_EQ("kept " + c.expected, out);
  }
}

TEST(ConsoleHelpers, GoToTheConsoleInForce) {
  ScriptedConsole screen(std::string("\0Hy", 3));
  ScopedConsole use(screen);
  consolePrint("%s %5d|", "Step", 3);
  EXPECT_EQ(0, waitForKey(false));
  EXPECT_EQ(1, screen.flushCount);
  EXPECT_EQ(72, waitForKey(false));
  EXPECT_EQ('y', waitForKey(true));
  EXPECT_EQ(27, waitForKey(true));  // the keys have run out
  EXPECT_EQ("Step     3|y", screen.output);
  EXPECT_EQ(12u, screen.outputLengthAtLastKey);
  EXPECT_FALSE(screen.keyWaiting());
  consoleError("cannot open %s", "DIR.LST");
  EXPECT_EQ(std::string(programName()) + ": cannot open DIR.LST\n",
            screen.errorOutput);
}

TEST(ReadYesNo, OnlyYInEitherCaseIsYes) {
  // Each answer in turn: the second half of the extended key is left
  // behind, and is read as an answer of its own.
  ScriptedConsole keys(std::string("yYnN\r\0Hq", 8));
  ScopedConsole use(keys);
  const Answer expected[] = {Answer::yes, Answer::yes, Answer::no,
                             Answer::no,  Answer::no,  Answer::extendedKey,
                             Answer::no,  Answer::no};
  for (const Answer answer : expected) {
    EXPECT_EQ(answer, readYesNo(false));
  }
  EXPECT_EQ("", keys.remainingKeys());
  EXPECT_EQ("", keys.output);
}

}  // namespace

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
