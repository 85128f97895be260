#pragma once

// Private to the platform: what the POSIX console turns bytes into.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

/// Appends code page 437 bytes to *out with bytes 0x80 to 0xFF turned into
/// their Unicode characters in UTF-8; other bytes stay as they are.
void appendCp437AsUtf8(const char* bytes, size_t count, std::string* out);

/// The DOS key codes for one key typed on a terminal whose first byte is
/// `first`: one code, or 0 and a scan code for an extended key; empty for a
/// sequence that stands for no DOS key. `nextByte(waitMs)` gives the next
/// byte the terminal sent, or -1 when none came within waitMs.
std::vector<int> decodeTerminalKey(int first,
                                   const std::function<int(int)>& nextByte);
