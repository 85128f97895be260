#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The compression methods of PKZIP 1.x, as PKWARE's application note
// defines them: Shrink (method 1), Reduce (methods 2 to 5, compression
// factors 1 to 4) and Implode (method 6). Each decoder reads the member's
// compressed bytes from one bounded span and appends to `out` until it
// holds `size` bytes: the member's size, or less, as a cap on what is
// wanted of it. Every table and code read from the span is checked before
// use; nothing is read outside it.

/// How a decoding ended.
enum class LegacyDecoding {
  done,     // `out` holds `size` bytes
  cut,      // the span ended first
  damaged,  // a table or a code that no compressor writes
};

/// Method 1: dynamic Ziv-Lempel-Welch with partial clearing.
LegacyDecoding unshrink(const uint8_t* in, size_t inSize, size_t size,
                        std::string& out);

/// Methods 2 to 5: follower sets and repeated strings, `factor` 1 to 4
/// (the method less one).
LegacyDecoding unreduce(const uint8_t* in, size_t inSize, int factor,
                        size_t size, std::string& out);

/// Method 6: repeated strings in a 4 KiB or (`bigWindow`, flag bit 1) 8 KiB
/// window, coded with Shannon-Fano trees, literals through a tree of their
/// own where `literalTree` (flag bit 2) says so.
LegacyDecoding explode(const uint8_t* in, size_t inSize, bool bigWindow,
                       bool literalTree, size_t size, std::string& out);
