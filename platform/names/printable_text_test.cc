#include "platform/names/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp437Output, HighBytesAndIdleControlsBecomeUtf8) {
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
      // Control bytes with nothing to do on a terminal are the code page's
      // glyphs, within runs and in front of them; those that act stay.
      {"\x1e\x1f\x10\x01\x7f", "\u25b2\u25bc\u25ba\u263a\u2302"},
      {"0123456789\x1e"
       "abcdefgh\x7f",
       "0123456789\u25b2"
       "abcdefgh\u2302"},
      {std::string("\0\a\b\t\n\f\r\x1b[0m", 12),
       std::string("\0\a\b\t\n\f\r\x1b[0m", 12)},
      {"line one\r\nline\x0etwo", "line one\r\nline\u266btwo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string out = "kept ";
    appendCp437AsUtf8(c.bytes.data(), c.bytes.size(), &out);
    EXPECT_EQ("kept " + c.expected, out);
  }
}

}  // namespace

TEST(PrintableHostText, ShowsHostNamesAsTheHostsOwnCharacters) {
  const struct {
    const char* host;
    const char* expected;
  } cases[] = {
      {"plain.zip", "plain.zip"},
      {"\xC3\x9C"
       "ber.zip",
       "\x9A"
       "ber.zip"},                                  // Ü: code page 437's 0x9A
      {"\xE2\x96\x91.txt", "\xB0.txt"},             // a shade block
      {"\xE2\x82\xAC.zip", "\\xE2\\x82\\xAC.zip"},  // € is not in the page
      {"a\xFF"
       "b",
       "a\\xFFb"},        // no UTF-8
      {"\xC3", "\\xC3"},  // cut short
      {"tab\there", "tab\\x09here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(c.expected, printableHostText(c.host));
  }
}
