#include "platform/names/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

}  // namespace
