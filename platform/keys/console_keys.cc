#include "platform/keys/console_keys.h"

#include "platform/codes/dos_codes.h"

namespace {

// Scan codes of keys that type nothing on their own.
bool isModifier(int scanCode) {
  switch (scanCode) {
    case 29:  // Ctrl
    case 42:  // left Shift
    case 54:  // right Shift
    case 56:  // Alt
    case 58:  // Caps Lock
    case 69:  // Num Lock
    case 70:  // Scroll Lock
    case 91:  // the system keys beside Alt
    case 92:
    case 93:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<int> decodeConsoleKey(int character, int scanCode, bool enhanced) {
  // A grey key comes with 0xE0 where DOS gives 0, or with no character at
  // all; one that types a character (the grey Enter, `/`) gives that.
  if (enhanced && character == 0xE0) {
    character = 0;
  }
  if (character != 0) {
    return {character};
  }
  if (isModifier(scanCode) || scanCode <= 0) {
    return {};
  }
  // F11 and F12 have scan codes of their own in DOS's extended keys.
  if (scanCode == 87) {
    scanCode = 133;
  } else if (scanCode == 88) {
    scanCode = 134;
  }
  return {kKeyExtended, scanCode};
}
