// Shrink: dynamic Ziv-Lempel-Welch codes of 9 to 13 bits. Codes 0-255 are
// the bytes themselves and 256 is the escape: 256,1 makes the codes one bit
// longer (only then: the compressor decides), 256,2 frees every leaf of the
// tree, whose codes are then given out again, the lowest first. A code not
// yet given out may only be the next one (the string just read and its own
// first byte).

#include <cstdint>
#include <string>

#include "archive/legacy_zip_methods.h"
#include "archive/lsb_bits.h"

namespace {

constexpr int kCodes = 8192;  // 13 bits
constexpr int kEscape = 256;
constexpr int kFirstFree = 257;
constexpr int kLongestCode = 13;

struct ShrinkTable {
  int16_t parent[kCodes];
  uint8_t byte[kCodes];
  bool inUse[kCodes];
  int nextFree = kFirstFree;

  ShrinkTable() {
    for (int code = 0; code < kCodes; ++code) {
      parent[code] = -1;
      byte[code] = static_cast<uint8_t>(code < 256 ? code : 0);
      inUse[code] = code < 256;
    }
  }

  void findNextFree(int from) {
    nextFree = from;
    while (nextFree < kCodes && inUse[nextFree]) {
      ++nextFree;
    }
  }

  void add(int parentCode, uint8_t first) {
    if (nextFree >= kCodes) {
      return;  // full until the compressor clears
    }
    parent[nextFree] = static_cast<int16_t>(parentCode);
    byte[nextFree] = first;
    inUse[nextFree] = true;
    findNextFree(nextFree + 1);
  }

  void clearLeaves() {
    bool hasChild[kCodes] = {};
    for (int code = kFirstFree; code < kCodes; ++code) {
      if (inUse[code] && parent[code] >= kFirstFree) {
        hasChild[parent[code]] = true;
      }
    }
    for (int code = kFirstFree; code < kCodes; ++code) {
      if (inUse[code] && !hasChild[code]) {
        inUse[code] = false;
      }
    }
    findNextFree(kFirstFree);
  }

  // The string of a code, last byte first, into `text`; its length, or 0
  // when the chain meets the escape or runs longer than the table, which
  // only a loop can. A leaf freed by a clear keeps its parent and byte until
  // it is given out again, and a chain may still pass through it.
  int spell(int code, uint8_t* text) const {
    int length = 0;
    while (code >= 0) {
      if (length == kCodes || code == kEscape) {
        return 0;
      }
      text[length++] = byte[code];
      code = parent[code];
    }
    return length;
  }
};

}  // namespace

LegacyDecoding unshrink(const uint8_t* in, size_t inSize, size_t size,
                        std::string& out) {
  const size_t end = out.size() + size;
  ShrinkTable table;
  LsbBits bits(in, inSize);
  uint8_t text[kCodes + 1];
  int codeSize = 9;
  int previous = -1;
  while (out.size() < end) {
    const int code = static_cast<int>(bits.take(codeSize));
    if (bits.overrun()) {
      return LegacyDecoding::cut;
    }
    if (code == kEscape) {
      const int what = static_cast<int>(bits.take(codeSize));
      if (bits.overrun()) {
        return LegacyDecoding::cut;
      }
      if (what == 1 && codeSize < kLongestCode) {
        ++codeSize;
      } else if (what == 2) {
        table.clearLeaves();
      } else {
        return LegacyDecoding::damaged;
      }
      continue;
    }
    int length;
    if (previous < 0) {
      if (code >= 256) {
        return LegacyDecoding::damaged;
      }
      text[0] = static_cast<uint8_t>(code);
      length = 1;
    } else if (table.inUse[code]) {
      length = table.spell(code, text);
      if (length == 0) {
        return LegacyDecoding::damaged;
      }
      table.add(previous, text[length - 1]);
    } else if (code == table.nextFree) {
      // The string read last with its own first byte behind it.
      const int before = table.spell(previous, text + 1);
      if (before == 0) {
        return LegacyDecoding::damaged;
      }
      text[0] = text[before];
      length = before + 1;
      table.add(previous, text[0]);
    } else {
      return LegacyDecoding::damaged;
    }
    for (int at = length - 1; at >= 0 && out.size() < end; --at) {
      out.push_back(static_cast<char>(text[at]));
    }
    previous = code;
  }
  return LegacyDecoding::done;
}
