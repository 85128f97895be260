#pragma once

// Private to the Windows host half of the console.

#include <cstddef>
#include <string>

/// What a console window is given for code page 437 bytes: the characters
/// they stand for in UTF-16, whatever the console's own code page.
std::wstring consoleTextOf(const char* bytes, size_t count);
