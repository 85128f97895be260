// Implode: a stream of literals and copies of earlier strings, each led by
// one bit (1 a literal). A copy gives the low 6 (4 KiB window) or 7 (8 KiB)
// bits of its distance as they are, the high 6 through the distance tree,
// then its length through the length tree, 63 meaning 63 plus the next
// byte, all plus 2 (3 where literals have a tree). The trees (literals when
// there is one, lengths, distances) lead the member, packed as runs of bit
// lengths; their codes are Shannon-Fano codes built from the lengths alone,
// the longest first from 0, and stored with their bits reversed so that
// the first bit read is the code's highest.

#include <cstdint>
#include <string>

#include "archive/legacy_zip_methods.h"
#include "archive/lsb_bits.h"

namespace {

constexpr int kLongestCode = 16;

struct ShannonFanoTree {
  // For each bit length, its codes' lowest value and how many there are,
  // and the symbols of that length, highest code first.
  uint32_t first[kLongestCode + 1] = {};
  uint32_t count[kLongestCode + 1] = {};
  uint16_t symbols[kLongestCode + 1][256];
};

// Reads a tree of n symbols (256 or 64) at in[*at]; false when its runs do
// not give every symbol exactly one length, or its codes overlap.
bool readTree(const uint8_t* in, size_t inSize, size_t* at, int n,
              ShannonFanoTree& tree) {
  if (*at >= inSize) {
    return false;
  }
  const size_t runs = static_cast<size_t>(in[(*at)++]) + 1;
  if (runs > inSize - *at) {
    return false;
  }
  uint8_t lengths[256];
  int filled = 0;
  for (size_t k = 0; k < runs; ++k) {
    const uint8_t run = in[(*at)++];
    const int length = (run & 0x0F) + 1;
    const int times = (run >> 4) + 1;
    if (filled + times > n) {
      return false;
    }
    for (int t = 0; t < times; ++t) {
      lengths[filled++] = static_cast<uint8_t>(length);
    }
  }
  if (filled != n) {
    return false;
  }
  // Symbols by length, each length's in their order: the codes go to them
  // from the last (longest) up, so each length's symbols are filled in
  // from its highest code down.
  for (int symbol = 0; symbol < n; ++symbol) {
    ++tree.count[lengths[symbol]];
  }
  uint32_t code = 0;
  for (int length = kLongestCode; length >= 1; --length) {
    const uint32_t n_ = tree.count[length];
    if (n_ == 0) {
      continue;
    }
    const uint32_t width = 1u << (kLongestCode - length);
    if ((code & (width - 1)) != 0 || n_ * width > (1u << kLongestCode) - code) {
      return false;
    }
    tree.first[length] = code >> (kLongestCode - length);
    code += n_ * width;
  }
  uint32_t placed[kLongestCode + 1] = {};
  for (int symbol = 0; symbol < n; ++symbol) {
    const int length = lengths[symbol];
    tree.symbols[length][tree.count[length] - 1 - placed[length]++] =
        static_cast<uint16_t>(symbol);
  }
  return true;
}

// The next symbol through a tree, or -1 for bits that are no code of it.
int decode(LsbBits& bits, const ShannonFanoTree& tree) {
  uint32_t code = 0;
  for (int length = 1; length <= kLongestCode; ++length) {
    code = code << 1 | bits.take(1);
    if (code - tree.first[length] < tree.count[length]) {
      return tree.symbols[length][code - tree.first[length]];
    }
  }
  return -1;
}

}  // namespace

LegacyDecoding explode(const uint8_t* in, size_t inSize, bool bigWindow,
                       bool literalTree, size_t size, std::string& out) {
  const size_t start = out.size();
  const size_t end = start + size;
  ShannonFanoTree literals;
  ShannonFanoTree lengths;
  ShannonFanoTree distances;
  size_t at = 0;
  if (literalTree && !readTree(in, inSize, &at, 256, literals)) {
    return at >= inSize ? LegacyDecoding::cut : LegacyDecoding::damaged;
  }
  if (!readTree(in, inSize, &at, 64, lengths) ||
      !readTree(in, inSize, &at, 64, distances)) {
    return at >= inSize ? LegacyDecoding::cut : LegacyDecoding::damaged;
  }
  LsbBits bits(in + at, inSize - at);
  const int lowBits = bigWindow ? 7 : 6;
  const uint32_t shortest = literalTree ? 3 : 2;
  while (out.size() < end) {
    if (bits.take(1) == 1) {
      const int literal =
          literalTree ? decode(bits, literals) : static_cast<int>(bits.take(8));
      if (bits.overrun()) {
        return LegacyDecoding::cut;
      }
      if (literal < 0) {
        return LegacyDecoding::damaged;
      }
      out.push_back(static_cast<char>(literal));
      continue;
    }
    const uint32_t low = bits.take(lowBits);
    const int high = decode(bits, distances);
    int length = decode(bits, lengths);
    if (length == 63) {
      length += static_cast<int>(bits.take(8));
    }
    if (bits.overrun()) {
      return LegacyDecoding::cut;
    }
    if (high < 0 || length < 0) {
      return LegacyDecoding::damaged;
    }
    // Bytes before the member's start read as zeros.
    const size_t distance = (static_cast<size_t>(high) << lowBits | low) + 1;
    for (uint32_t k = 0;
         k < static_cast<uint32_t>(length) + shortest && out.size() < end;
         ++k) {
      const size_t done = out.size() - start;
      out.push_back(done >= distance ? out[out.size() - distance] : '\0');
    }
  }
  return LegacyDecoding::done;
}
