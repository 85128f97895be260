#include "export/json_text.h"

#include <cstdio>

#include "platform/names/printable_text.h"

namespace {

void appendEscape(unsigned code, std::string& out) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
  out += escaped;
}

// The Unicode character of a code page 437 byte above 0x7F.
unsigned cp437Character(char c) {
  std::string utf8;
  appendCp437AsUtf8(&c, 1, &utf8);
  if (utf8.size() == 2) {
    return ((utf8[0] & 0x1Fu) << 6) | (utf8[1] & 0x3Fu);
  }
  if (utf8.size() == 3) {
    return ((utf8[0] & 0x0Fu) << 12) | ((utf8[1] & 0x3Fu) << 6) |
           (utf8[2] & 0x3Fu);
  }
  return static_cast<unsigned char>(c);
}

}  // namespace

std::string jsonString(std::string_view text, JsonHighBytes high) {
  std::string out = "\"";
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      appendEscape(byte, out);
    } else if (byte >= 0x80 && high == JsonHighBytes::cp437AsEscapes) {
      appendEscape(cp437Character(c), out);
    } else {
      out += c;
    }
  }
  return out + "\"";
}
