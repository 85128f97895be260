#include "platform/keys/console_codes.h"

#include "platform/codes/dos_codes.h"

namespace {

// How long the rest of an escape sequence may take to arrive before the
// Escape is taken as a key of its own.
constexpr int kEscapeWaitMs = 50;

constexpr int kScanUp = 72;
constexpr int kScanDown = 80;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanHome = 71;
constexpr int kScanEnd = 79;
constexpr int kScanPageUp = 73;
constexpr int kScanPageDown = 81;
constexpr int kScanInsert = 82;
constexpr int kScanDelete = 83;
constexpr int kScanF1 = 59;
constexpr int kScanCtrlAt = 3;

int scanForFinal(int final) {
  switch (final) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return kScanF1 + (final - 'P');
    default:
      return 0;
  }
}

int scanForNumber(int number) {
  switch (number) {
    case 1:
    case 7:
      return kScanHome;
    case 4:
    case 8:
      return kScanEnd;
    case 2:
      return kScanInsert;
    case 3:
      return kScanDelete;
    case 5:
      return kScanPageUp;
    case 6:
      return kScanPageDown;
    default:
      break;
  }
  if (number >= 11 && number <= 15) {
    return kScanF1 + (number - 11);  // F1 to F5
  }
  if (number >= 17 && number <= 21) {
    return kScanF1 + 5 + (number - 17);  // F6 to F10
  }
  return 0;
}

std::vector<int> extended(int scan) {
  if (scan == 0) {
    return {};
  }
  return {kKeyExtended, scan};
}

}  // namespace

std::vector<int> decodeTerminalKey(int first,
                                   const std::function<int(int)>& nextByte) {
  if (first == 127) {
    return {kKeyBackspace};
  }
  if (first == '\n') {
    return {kKeyEnter};
  }
  if (first == 0) {
    // Ctrl-@, which a terminal sends as a lone 0 and DOS as an extended key.
    return extended(kScanCtrlAt);
  }
  if (first != kKeyEscape) {
    return {first};
  }
  int introducer = nextByte(kEscapeWaitMs);
  if (introducer < 0) {
    return {kKeyEscape};
  }
  if (introducer == 'O') {
    return extended(scanForFinal(nextByte(kEscapeWaitMs)));
  }
  if (introducer != '[') {
    // Escape pressed twice, or Alt with a key, which DOS knows only as the
    // two keys one after the other.
    std::vector<int> keys{kKeyEscape};
    if (introducer == kKeyEscape) {
      keys.push_back(kKeyEscape);
    } else {
      for (int key : decodeTerminalKey(introducer, nextByte)) {
        keys.push_back(key);
      }
    }
    return keys;
  }
  int number = 0;
  bool parameterSeen = false;
  bool firstParameter = true;
  for (;;) {
    int byte = nextByte(kEscapeWaitMs);
    if (byte < 0) {
      return {};
    }
    if (byte >= '0' && byte <= '9') {
      if (firstParameter) {
        number = number * 10 + (byte - '0');
        parameterSeen = true;
      }
      continue;
    }
    if (byte == ';') {
      firstParameter = false;
      continue;
    }
    if (byte == '[') {
      // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
      int final = nextByte(kEscapeWaitMs);
      return final >= 'A' && final <= 'E' ? extended(kScanF1 + (final - 'A'))
                                          : std::vector<int>{};
    }
    if (byte >= 0x40 && byte <= 0x7E) {
      if (byte == '~') {
        return parameterSeen ? extended(scanForNumber(number))
                             : std::vector<int>{};
      }
      return extended(scanForFinal(byte));
    }
    if (byte < 0x20 || byte > 0x3F) {
      return {};
    }
  }
}
