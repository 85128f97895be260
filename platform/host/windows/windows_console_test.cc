// The console window is given the characters that code page 437 bytes stand
// for: the same as a redirected run writes when TARVELO_CONSOLE asks for
// UTF-8.

#include "platform/host/windows/windows_console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/names/printable_text.h"

namespace {

std::wstring utf16Of(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
      static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(size > 0 ? size : 0));
  return wide;
}

TEST(WindowsConsole, ShowsEachByteAsTheRedirectedUtf8Does) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char c = static_cast<char>(byte);
    std::string utf8;
    appendCp437AsUtf8(&c, 1, &utf8);
    EXPECT_EQ(utf16Of(utf8), consoleTextOf(&c, 1));
  }
  const std::string line = "\xC9\xCD\xBB Caf\x82 \xB0\xB1\xB2 \xE0\xE1\r\n";
  EXPECT_EQ(L"\u2554\u2550\u2557 Caf\u00E9 \u2591\u2592\u2593 \u03B1\u00DF\r\n",
            consoleTextOf(line.data(), line.size()));
}

}  // namespace
