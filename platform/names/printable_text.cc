#include "platform/names/printable_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA,
    0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6,
    0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC,
    0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC,
    0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B,
    0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568,
    0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2,
    0x25A0, 0x00A0,
};

// What the PC's text mode draws for the control bytes and DEL.
const char16_t kCp437Low[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kCp437Delete = 0x2302;

// The control bytes that act on a terminal (NUL, a beep, backspace, tab,
// line feed, form feed, carriage return, the escape that starts a colour
// sequence) go across as they are; every other control byte is a character
// of the code page.
bool actsOnTerminal(unsigned char byte) {
  return byte == 0x00 || byte == 0x07 || byte == 0x08 || byte == 0x09 ||
         byte == 0x0A || byte == 0x0C || byte == 0x0D || byte == 0x1B;
}

bool passesAsIs(unsigned char byte) {
  return (byte >= 0x20 && byte < 0x7F) || actsOnTerminal(byte);
}

// True when none of the eight bytes of `word` is above 0x7E or below 0x20.
bool isPrintableWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  const uint64_t low = (word - 0x20 * kOnes) & ~word;
  const uint64_t deleted = word ^ (0x7F * kOnes);
  const uint64_t isDelete = (deleted - kOnes) & ~deleted;
  return ((word | low | isDelete) & kHighBits) == 0;
}

// The number of bytes at the start of `bytes` that UTF-8 takes as they are,
// looked at eight at a time while they are all printable ASCII.
size_t asciiRun(const char* bytes, size_t count) {
  size_t run = 0;
  while (run < count) {
    if (run + 8 <= count) {
      uint64_t word;
      std::memcpy(&word, bytes + run, 8);
      if (isPrintableWord(word)) {
        run += 8;
        continue;
      }
    }
    if (!passesAsIs(static_cast<unsigned char>(bytes[run]))) {
      break;
    }
    ++run;
  }
  return run;
}

void appendUtf8(unsigned code, std::string* out) {
  if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
  } else {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  *out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

std::string printableText(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

void appendCp437AsUtf8(const char* bytes, size_t count, std::string* out) {
  size_t at = 0;
  while (at < count) {
    // Listings and reports are nearly all ASCII, which UTF-8 keeps as it
    // is: such a run goes across in one piece.
    const size_t run = at + asciiRun(bytes + at, count - at);
    out->append(bytes + at, run - at);
    if (run == count) {
      break;
    }
    const unsigned char byte = static_cast<unsigned char>(bytes[run]);
    appendUtf8(byte >= 0x80  ? kCp437High[byte - 0x80]
               : byte < 0x20 ? kCp437Low[byte]
                             : kCp437Delete,
               out);
    at = run + 1;
  }
}

std::string printableHostText(std::string_view hostText) {
  std::string out;
  out.reserve(hostText.size());
  for (size_t at = 0; at < hostText.size();) {
    const unsigned char lead = static_cast<unsigned char>(hostText[at]);
    const size_t length = lead < 0x80             ? 1
                          : (lead & 0xE0) == 0xC0 ? 2
                          : (lead & 0xF0) == 0xE0 ? 3
                                                  : 0;
    char32_t code = length == 2 ? lead & 0x1F : lead & 0x0F;
    bool isWhole = length > 1 && at + length <= hostText.size();
    for (size_t i = 1; isWhole && i < length; ++i) {
      const unsigned char next = static_cast<unsigned char>(hostText[at + i]);
      isWhole = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    if (length == 1) {
      out += printableText(hostText.substr(at, 1));
      at += 1;
      continue;
    }
    int byte = -1;
    for (int high = 0; isWhole && high < 128 && byte < 0; ++high) {
      if (kCp437High[high] == code) {
        byte = 0x80 + high;
      }
    }
    if (byte < 0) {
      // Not a character of the code page: its bytes as escapes, the first
      // alone where it leads no whole character.
      const size_t count = isWhole ? length : 1;
      for (size_t i = 0; i < count; ++i) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X",
                      static_cast<unsigned char>(hostText[at + i]));
        out += escaped;
      }
      at += count;
      continue;
    }
    out += static_cast<char>(byte);
    at += length;
  }
  return out;
}
