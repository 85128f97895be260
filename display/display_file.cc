#include "display/display_file.h"

#include <algorithm>
#include <cstring>

// The codes are PCBoard's: @X and two hex digits sets the colour, background
// first, with two exceptions (@X00 saves the current colour, @XFF brings the
// saved one back); the action codes act where they stand, and a value macro
// may carry a field width, filled on the right, centred or right-aligned
// (@USER:30@, @USER:30C@, @USER:30R@).

namespace {

constexpr unsigned char kCtrlZ = 0x1A;
constexpr unsigned char kEscape = 0x1B;
// The longest @-code worth looking at: a macro name, a colon and a width.
constexpr size_t kLongestCode = 24;

int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

bool isBlank(const Cell& cell) {
  return cell == Cell{};
}

// The PC's colour numbers run blue-green-red, ANSI's red-green-blue.
constexpr uint8_t kPcFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class Player {
 public:
  explicit Player(const MacroValues& values) : values_(values) {
    display_.pages.emplace_back();
  }

  Display play(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size() && !display_.hungUp) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == kCtrlZ) {
        break;
      }
      if (c == '@') {
        const size_t used = atCode(bytes.substr(i));
        if (used > 0) {
          i += used;
          continue;
        }
      } else if (c == kEscape) {
        const size_t used = escapeSequence(bytes.substr(i));
        if (used > 0) {
          i += used;
          continue;
        }
      }
      control(c);
      ++i;
    }
    finishPage(PageEnd::none);
    return std::move(display_);
  }

 private:
  DisplayPage& page() { return display_.pages.back(); }

  // --- the screen -------------------------------------------------------

  Cell& cell(int row, int column) {
    const size_t needed = static_cast<size_t>(row + 1) * kScreenColumns;
    if (page().cells.size() < needed) {
      page().cells.resize(needed);
    }
    return page().cells[static_cast<size_t>(row) * kScreenColumns +
                        static_cast<size_t>(column)];
  }

  // Text arriving ends a pending pause first: the BBS asks for more only
  // when there is more to show.
  void beforeOutput() {
    if (pendingPause_) {
      pendingPause_ = false;
      pause(autoMore_ ? PageEnd::pause : PageEnd::more);
    }
  }

  void put(unsigned char character) {
    beforeOutput();
    if (column_ >= kScreenColumns) {
      // The last column was written: the cursor wraps with the next
      // character, so a full row followed by CR LF leaves no empty row.
      column_ = 0;
      down();
    }
    cell(row_, column_) = {character, attribute_};
    ++column_;
  }

  void down() {
    ++row_;
    if (row_ - top_ >= kScreenRows) {
      top_ = row_ - kScreenRows + 1;
    }
  }

  void lineFeed() {
    beforeOutput();
    column_ = 0;
    down();
    // The BBS counts the lines it sends; a full screen asks for more.
    if (++linesShown_ >= kPageLength && pausing_) {
      pendingPause_ = true;
    }
  }

  void clearScreen() {
    pendingPause_ = false;
    const bool shown = std::any_of(page().cells.begin(), page().cells.end(),
                                   [](const Cell& c) { return !isBlank(c); });
    if (shown) {
      finishPage(PageEnd::cleared);
      startPage();
    } else {
      page().cells.clear();
    }
    page().startsCleared = true;
    row_ = top_ = column_ = 0;
    linesShown_ = 0;
  }

  void clearToEndOfLine() {
    for (int c = std::min(column_, kScreenColumns - 1); c < kScreenColumns;
         ++c) {
      cell(row_, c) = {' ', attribute_};
    }
  }

  void pause(PageEnd end) {
    pendingPause_ = false;
    const int column = column_;
    finishPage(end);
    startPage();
    column_ = column;
  }

  void finishPage(PageEnd end) {
    DisplayPage& current = page();
    size_t used = current.cells.size();
    while (used >= kScreenColumns &&
           std::all_of(current.cells.begin() + used - kScreenColumns,
                       current.cells.begin() + used, isBlank)) {
      used -= kScreenColumns;
    }
    current.cells.resize(used);
    current.end = end;
    current.mayStop = mayStop_;
  }

  void startPage() {
    display_.pages.emplace_back();
    row_ = top_ = 0;
    linesShown_ = 0;
  }

  void control(unsigned char c) {
    switch (c) {
      case '\r':
        column_ = 0;
        break;
      case '\n':
        lineFeed();
        break;
      case '\t':
        do {
          put(' ');
        } while (column_ % 8 != 0 && column_ < kScreenColumns);
        break;
      case '\b':
        column_ = std::max(0, std::min(column_, kScreenColumns) - 1);
        break;
      case '\a':
        ++page().beeps;
        break;
      case '\f':
        clearScreen();
        break;
      default:
        // Other control bytes draw nothing on the caller's ANSI terminal.
        if (c >= 0x20) {
          put(c);
        }
        break;
    }
  }

  // --- @-codes ----------------------------------------------------------

  // The bytes used by the @-code at the start of `text`, or 0 when it is not
  // one: then the @ is shown as text, as the BBS leaves it.
  size_t atCode(std::string_view text) {
    if (text.size() >= 4 && text[1] == 'X') {
      const int background = hexValue(static_cast<unsigned char>(text[2]));
      const int foreground = hexValue(static_cast<unsigned char>(text[3]));
      if (background < 0 || foreground < 0) {
        return 0;
      }
      const uint8_t value = static_cast<uint8_t>(background << 4 | foreground);
      if (value == 0x00) {
        savedAttribute_ = attribute_;
      } else if (value == 0xFF) {
        attribute_ = savedAttribute_;
      } else {
        attribute_ = value;
      }
      return 4;
    }
    const size_t end = text.substr(1, kLongestCode).find('@');
    if (end == std::string_view::npos || end == 0) {
      return 0;
    }
    const std::string_view code = text.substr(1, end);
    const size_t colon = code.find(':');
    const std::string_view name = code.substr(0, colon);
    const std::string_view argument = colon == std::string_view::npos
                                          ? std::string_view()
                                          : code.substr(colon + 1);
    const bool withArgument = colon != std::string_view::npos;
    if (!withArgument && action(name)) {
      return end + 2;
    }
    if (withArgument && (name == "POS" || name == "DELAY")) {
      long number = 0;
      if (!parseNumber(argument, number)) {
        return 0;
      }
      if (name == "POS") {
        // Spaces up to the column, in the current colour; a cursor already
        // there or beyond stays.
        while (column_ < number - 1 && column_ < kScreenColumns) {
          put(' ');
        }
      } else {
        page().delayTenths += number;
      }
      return end + 2;
    }
    const auto value = values_.find(name);
    if (value == values_.end()) {
      return 0;
    }
    std::string shown = value->second;
    if (withArgument && !fitToField(argument, shown)) {
      return 0;
    }
    for (const char c : shown) {
      put(static_cast<unsigned char>(c));
    }
    return end + 2;
  }

  static bool parseNumber(std::string_view digits, long& number) {
    if (digits.empty() || digits.size() > 4) {
      return false;
    }
    number = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') {
        return false;
      }
      number = number * 10 + (c - '0');
    }
    return true;
  }

  // A field width, with C or R after it to centre or right-justify: the
  // value is cut to the width or padded with spaces to it.
  static bool fitToField(std::string_view argument, std::string& value) {
    char justify = 'L';
    if (!argument.empty() &&
        (argument.back() == 'C' || argument.back() == 'R')) {
      justify = argument.back();
      argument.remove_suffix(1);
    }
    long width = 0;
    if (!parseNumber(argument, width) || width > 255) {
      return false;
    }
    const size_t field = static_cast<size_t>(width);
    if (value.size() >= field) {
      value.resize(field);
      return true;
    }
    const size_t spare = field - value.size();
    const size_t before = justify == 'R'   ? spare
                          : justify == 'C' ? spare / 2
                                           : 0;
    value = std::string(before, ' ') + value + std::string(spare - before, ' ');
    return true;
  }

  bool action(std::string_view name) {
    if (name == "CLS") {
      clearScreen();
    } else if (name == "MORE") {
      pause(autoMore_ ? PageEnd::pause : PageEnd::more);
    } else if (name == "PAUSE") {
      pause(PageEnd::pause);
    } else if (name == "WAIT") {
      pause(PageEnd::wait);
    } else if (name == "POFF") {
      pausing_ = false;
      pendingPause_ = false;
    } else if (name == "PON") {
      pausing_ = true;
    } else if (name == "AUTOMORE") {
      autoMore_ = true;
    } else if (name == "BEEP") {
      ++page().beeps;
    } else if (name == "CLREOL") {
      clearToEndOfLine();
    } else if (name == "QOFF") {
      mayStop_ = false;
    } else if (name == "QON") {
      mayStop_ = true;
    } else if (name == "HANGUP") {
      display_.hungUp = true;
    } else {
      return false;
    }
    return true;
  }

  // --- ANSI -------------------------------------------------------------

  // The bytes used by the ANSI sequence at the start of `text` (ESC [
  // parameters, a final letter), or 0 when it is not a whole one.
  size_t escapeSequence(std::string_view text) {
    if (text.size() < 3 || text[1] != '[') {
      return 0;
    }
    size_t i = 2;
    const bool isPrivate = text[i] == '?' || text[i] == '=';
    if (isPrivate) {
      ++i;
    }
    int parameters[16] = {};
    int count = 0;
    bool digits = false;
    for (; i < text.size() && i < 64; ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9') {
        if (count < 16) {
          parameters[count] =
              std::min(parameters[count] * 10 + (c - '0'), 9999);
        }
        digits = true;
      } else if (c == ';') {
        count = std::min(count + 1, 16);
        digits = false;
      } else if (c >= 0x40 && c <= 0x7E) {
        if (digits || count > 0) {
          count = std::min(count + 1, 16);
        }
        if (!isPrivate) {
          ansi(c, parameters, count);
        }
        return i + 1;
      } else {
        return 0;
      }
    }
    return 0;
  }

  void ansi(char command, const int* p, int count) {
    const int first = count > 0 ? p[0] : 0;
    const int steps = std::max(first, 1);
    switch (command) {
      case 'm':
        if (count == 0) {
          attribute_ = kDefaultAttribute;
        }
        for (int k = 0; k < count; ++k) {
          graphicRendition(p[k]);
        }
        break;
      case 'H':
      case 'f': {
        beforeOutput();
        const int row =
            std::clamp(count > 0 && p[0] > 0 ? p[0] : 1, 1, kScreenRows);
        const int column =
            std::clamp(count > 1 && p[1] > 0 ? p[1] : 1, 1, kScreenColumns);
        row_ = top_ + row - 1;
        column_ = column - 1;
        break;
      }
      case 'A':
        row_ = std::max(top_, row_ - steps);
        break;
      case 'B':
        row_ = std::min(top_ + kScreenRows - 1, row_ + steps);
        break;
      case 'C':
        column_ = std::min(kScreenColumns - 1, column_ + steps);
        break;
      case 'D':
        column_ = std::max(0, std::min(column_, kScreenColumns) - steps);
        break;
      case 'J':
        if (first == 2) {
          clearScreen();
        } else if (first == 0) {
          clearToEndOfLine();
          for (int r = row_ + 1; r < top_ + kScreenRows && r < page().rows();
               ++r) {
            for (int c = 0; c < kScreenColumns; ++c) {
              cell(r, c) = {' ', attribute_};
            }
          }
        }
        break;
      case 'K':
        if (first == 0) {
          clearToEndOfLine();
        } else {
          const int last = first == 1 ? std::min(column_, kScreenColumns - 1)
                                      : kScreenColumns - 1;
          for (int c = 0; c <= last; ++c) {
            cell(row_, c) = {' ', attribute_};
          }
        }
        break;
      case 's':
        savedRow_ = row_ - top_;
        savedColumn_ = column_;
        break;
      case 'u':
        row_ = top_ + savedRow_;
        column_ = savedColumn_;
        break;
      default:
        break;  // modes and the like change nothing on the screen
    }
  }

  void graphicRendition(int code) {
    if (code == 0) {
      attribute_ = kDefaultAttribute;
    } else if (code == 1) {
      attribute_ |= 0x08;
    } else if (code == 5) {
      attribute_ |= 0x80;
    } else if (code == 7) {
      attribute_ =
          static_cast<uint8_t>((attribute_ & 0x88) | (attribute_ & 0x07) << 4 |
                               (attribute_ & 0x70) >> 4);
    } else if (code == 22) {
      attribute_ &= 0xF7;
    } else if (code == 25) {
      attribute_ &= 0x7F;
    } else if (code >= 30 && code <= 37) {
      attribute_ =
          static_cast<uint8_t>((attribute_ & 0xF8) | kPcFromAnsi[code - 30]);
    } else if (code == 39) {
      attribute_ = static_cast<uint8_t>((attribute_ & 0xF8) | 0x07);
    } else if (code >= 40 && code <= 47) {
      attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) |
                                        kPcFromAnsi[code - 40] << 4);
    } else if (code == 49) {
      attribute_ &= 0x8F;
    }
  }

  const MacroValues& values_;
  Display display_;
  int row_ = 0;
  int top_ = 0;  // the page row shown at the top of the caller's screen
  int column_ = 0;
  int savedRow_ = 0;
  int savedColumn_ = 0;
  uint8_t attribute_ = kDefaultAttribute;
  uint8_t savedAttribute_ = kDefaultAttribute;
  int linesShown_ = 0;
  bool pausing_ = true;
  bool pendingPause_ = false;
  bool autoMore_ = false;
  bool mayStop_ = true;
};

}  // namespace

std::string DisplayPage::text(int row) const {
  std::string line;
  for (int c = 0; c < kScreenColumns; ++c) {
    line += static_cast<char>(at(row, c).character);
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

MacroValues sampleMacroValues() {
  return {
      {"BOARDNAME", "TARVELO SAMPLE BBS"},
      {"BPS", "14400"},
      {"BYTELIMIT", "1048576"},
      {"BYTESLEFT", "1048576"},
      {"CITY", "SPRINGFIELD, USA"},
      {"CONFNAME", "Main Board"},
      {"CONFNUM", "0"},
      {"DATAPHONE", "555-0100"},
      {"DLBYTES", "0"},
      {"DLFILES", "0"},
      {"FIRST", "John"},
      {"HOMEPHONE", "555-0199"},
      {"INCONF", "Main Board (0)"},
      {"KBLEFT", "1024"},
      {"KBLIMIT", "1024"},
      {"LASTDATEON", "01-01-95"},
      {"LASTTIMEON", "12:00"},
      {"NODE", "1"},
      {"NUMDIR", "0"},
      {"NUMTIMESON", "42"},
      {"PRODESC", "Zmodem"},
      {"PROLTR", "Z"},
      {"SECURITY", "10"},
      {"SYSDATE", "01-02-95"},
      {"SYSOPNAME", "SYSOP"},
      {"SYSTIME", "12:30"},
      {"TIMELEFT", "60"},
      {"TIMELIMIT", "60"},
      {"TIMEUSED", "0"},
      {"UPBYTES", "0"},
      {"UPFILES", "0"},
      {"USER", "JOHN DOE"},
  };
}

Display playDisplayFile(std::string_view bytes, const MacroValues& values) {
  return Player(values).play(bytes);
}
