#pragma once

#include <string>
#include <string_view>

/// What becomes of the bytes above 0x7F in a JSON string.
enum class JsonHighBytes {
  /// Passed on as they are, as the console passes text on.
  asGiven,
  /// Taken as code page 437 and written as the \u escapes of their Unicode
  /// characters: the string is then plain ASCII, whatever reads it.
  cp437AsEscapes,
};

/// A text as a JSON string, quotes included: `"` and `\` escaped, a line
/// feed as \n, the other control bytes and DEL as \u escapes.
std::string jsonString(std::string_view text,
                       JsonHighBytes high = JsonHighBytes::asGiven);
