#include "platform/keys/console_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"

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

}  // namespace
