#pragma once

#include <cstddef>
#include <cstdint>

// Bits read from a bounded span, least significant bit of each byte first,
// as PKZIP writes them. A read past the span's end gives zero bits and marks
// the reader overrun; the caller tells a cut member by that mark.
class LsbBits {
 public:
  LsbBits(const uint8_t* in, size_t size) : in_(in), size_(size) {}

  /// The next `count` bits (at most 24), the first read the lowest.
  uint32_t take(int count) {
    while (held_ < count) {
      if (at_ < size_) {
        bits_ |= static_cast<uint32_t>(in_[at_++]) << held_;
      } else {
        overrun_ = true;
      }
      held_ += 8;
    }
    const uint32_t value = bits_ & ((1u << count) - 1);
    bits_ >>= count;
    held_ -= count;
    return value;
  }

  /// True once a read went past the span's end.
  bool overrun() const { return overrun_; }

 private:
  const uint8_t* in_;
  size_t size_;
  size_t at_ = 0;
  uint32_t bits_ = 0;
  int held_ = 0;
  bool overrun_ = false;
};
