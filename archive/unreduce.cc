// Reduce: two layers. The outer one gives bytes through follower sets: for
// each byte, up to 32 bytes likely to follow it, stored first for bytes 255
// down to 0, so that a follower costs 1 bit and its index. The inner one
// is a run of repeated strings behind the escape byte 144 (DLE): DLE 0 is
// DLE itself, DLE V [extra length] D a copy of V's low bits plus 3 bytes
// from D plus V's high bits times 256 plus 1 bytes back.

#include <cstdint>
#include <string>

#include "archive/legacy_zip_methods.h"
#include "archive/lsb_bits.h"

namespace {

constexpr uint8_t kDle = 144;
constexpr uint32_t kMostFollowers = 32;

// The bits of a follower's index among n.
int indexBits(uint32_t n) {
  int bits = 1;
  while ((1u << bits) < n) {
    ++bits;
  }
  return bits;
}

}  // namespace

LegacyDecoding unreduce(const uint8_t* in, size_t inSize, int factor,
                        size_t size, std::string& out) {
  if (factor < 1 || factor > 4) {
    return LegacyDecoding::damaged;
  }
  const size_t start = out.size();
  const size_t end = start + size;
  LsbBits bits(in, inSize);
  uint8_t followers[256][kMostFollowers];
  uint8_t counts[256];
  for (int byte = 255; byte >= 0; --byte) {
    const uint32_t n = bits.take(6);
    if (n > kMostFollowers) {
      return LegacyDecoding::damaged;
    }
    counts[byte] = static_cast<uint8_t>(n);
    for (uint32_t k = 0; k < n; ++k) {
      followers[byte][k] = static_cast<uint8_t>(bits.take(8));
    }
  }
  const uint32_t lengthMask = 0xFFu >> factor;
  int state = 0;
  uint32_t length = 0;
  uint32_t high = 0;
  uint8_t last = 0;
  while (out.size() < end) {
    uint8_t c;
    const uint32_t n = counts[last];
    if (n == 0 || bits.take(1) == 1) {
      c = static_cast<uint8_t>(bits.take(8));
    } else {
      const uint32_t index = bits.take(indexBits(n));
      if (index >= n) {
        return LegacyDecoding::damaged;
      }
      c = followers[last][index];
    }
    if (bits.overrun()) {
      return LegacyDecoding::cut;
    }
    last = c;
    switch (state) {
      case 0:
        if (c == kDle) {
          state = 1;
        } else {
          out.push_back(static_cast<char>(c));
        }
        break;
      case 1:
        if (c == 0) {
          out.push_back(static_cast<char>(kDle));
          state = 0;
        } else {
          length = c & lengthMask;
          high = static_cast<uint32_t>(c) >> (8 - factor);
          state = length == lengthMask ? 2 : 3;
        }
        break;
      case 2:
        length += c;
        state = 3;
        break;
      default: {
        // Bytes before the member's start read as zeros.
        const size_t distance = high * 256 + c + 1;
        for (uint32_t k = 0; k < length + 3 && out.size() < end; ++k) {
          const size_t at = out.size() - start;
          out.push_back(at >= distance ? out[out.size() - distance] : '\0');
        }
        state = 0;
        break;
      }
    }
  }
  return LegacyDecoding::done;
}
