#pragma once

// Private to the platform: what the keys typed on a terminal stand for.

#include <functional>
#include <vector>

/// The DOS key codes for one key typed on a terminal whose first byte is
/// `first`: one code, or 0 and a scan code for an extended key; empty for a
/// sequence that stands for no DOS key. `nextByte(waitMs)` gives the next
/// byte the terminal sent, or -1 when none came within waitMs.
std::vector<int> decodeTerminalKey(int first,
                                   const std::function<int(int)>& nextByte);
