#pragma once

// Private to the platform: what a console window's key events stand for.

#include <vector>

/// The DOS key codes for one key pressed in a console window: `character`
/// is the code page 437 byte the key typed (0 when it typed none), `scanCode`
/// its scan code, `enhanced` true for the grey keys beside the typewriter
/// block that the host reports with the 0xE0 prefix. One code, or 0 and a
/// scan code for an extended key; empty for a key that stands for no DOS key
/// on its own (Shift, Ctrl, Alt, the lock keys).
std::vector<int> decodeConsoleKey(int character, int scanCode, bool enhanced);
