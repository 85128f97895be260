#include "export/json_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonString, EscapesWhatJsonCannotHoldAndShowsCp437AsAsked) {
  const struct {
    const char* text;
    JsonHighBytes high;
    const char* expected;
  } cases[] = {
      {"A \"B\" C:\\X", JsonHighBytes::asGiven, "\"A \\\"B\\\" C:\\\\X\""},
      {"a\nb\r\x1B\x7F", JsonHighBytes::asGiven,
       "\"a\\nb\\u000d\\u001b\\u007f\""},
      // Bytes above 0x7F pass as they are, or become their characters.
      {"\x81\xC9\xDB", JsonHighBytes::asGiven, "\"\x81\xC9\xDB\""},
      {"\x81\xC9\xDB", JsonHighBytes::cp437AsEscapes,
       "\"\\u00fc\\u2554\\u2588\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.expected, jsonString(c.text, c.high));
  }
}

}  // namespace
