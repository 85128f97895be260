#include "display/display_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/stream.h"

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
// The longest ANSI sequence worth looking at; also how far ahead the player
// must see before it takes a byte, so that a code cut by the end of a block
// is seen whole.
constexpr size_t kLongestSequence = 64;
// The longest `%` or `!` line, its line end included; a longer one is text.
// The player sees as far ahead as that where such a line may start.
constexpr size_t kLongestDirective = 200;
// Rows handed on at a time: a long run of blank rows goes in pieces too.
constexpr int kPieceRows = kScreenRows;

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

}  // namespace

// The screen as the caller sees it while the file is played. Rows that have
// scrolled off the top can change no more and are handed to the sink; only
// the screen and the rows below it are kept.
class DisplayPlayer::Player {
 public:
  Player(const MacroValues& values, PageSink& sink,
         DisplayDirectives* directives)
      : values_(values), sink_(sink), directives_(directives) {}

  // Plays bytes from the start of `text`; the number used. Unless the file
  // ends with `text`, the last kLongestSequence bytes are left, so that a
  // code is never cut, and at a line's start a directive's worth.
  size_t play(std::string_view text, bool atEnd) {
    size_t i = 0;
    while (i < text.size() && !ended()) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      const bool mayBeDirective = lineStart_ && (c == '%' || c == '!');
      if (!atEnd && text.size() - i < (mayBeDirective ? kLongestDirective + 1
                                                      : kLongestSequence)) {
        break;
      }
      if (c == kCtrlZ) {
        fileEnded_ = true;
        break;
      }
      lineStart_ = c == '\n';
      if (mayBeDirective) {
        const size_t used = directiveLine(text.substr(i));
        if (used > 0) {
          i += used;
          lineStart_ = true;
          continue;
        }
      }
      if (c == '@') {
        const size_t used = atCode(text.substr(i));
        if (used > 0) {
          i += used;
          continue;
        }
      } else if (c == kEscape) {
        const size_t used = escapeSequence(text.substr(i));
        if (used > 0) {
          i += used;
          continue;
        }
      }
      control(c);
      ++i;
    }
    return i;
  }

  void finish() {
    if (!stopped_) {
      finishPage(PageEnd::none);
    }
  }

  bool ended() const { return fileEnded_ || hungUp_ || stopped_; }

  // --- lines that are no text ---------------------------------------------

  // The bytes used by the `%` or `!` line at the start of `text`, its line
  // end included, or 0 when it is shown as text: a line with nothing after
  // the mark, or too long to be one.
  size_t directiveLine(std::string_view text) {
    const std::string_view head = text.substr(0, kLongestDirective);
    size_t end = head.find_first_of("\n\x1A");
    size_t used = end + 1;
    if (end == std::string_view::npos) {
      if (text.size() > head.size()) {
        return 0;
      }
      end = used = head.size();  // the file's last line
    } else if (head[end] == kCtrlZ) {
      used = end;  // the Ctrl-Z still ends the file
    }
    std::string_view line = head.substr(1, end - 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
      line.remove_suffix(1);
    }
    if (line.empty()) {
      return 0;
    }
    if (text[0] == '!') {
      if (directives_ != nullptr && directives_->programLine(line)) {
        note("-- the BBS runs " + std::string(line) + " here --");
      }
    } else {
      showFile(line);
    }
    return used;
  }

  // A line of the player's own in the place of one it does not play.
  void note(const std::string& text) {
    const uint8_t attribute = attribute_;
    attribute_ = kNoteAttribute;
    if (column_ > 0) {
      lineFeed();
    }
    for (const char c : text.substr(0, kScreenColumns)) {
      put(static_cast<unsigned char>(c));
    }
    attribute_ = attribute;
    lineFeed();
  }

  // Plays the file a `%` line names where the line stands, with the screen
  // as it is; a Ctrl-Z ends that file alone.
  void showFile(std::string_view name) {
    if (depth_ >= kDeepestShownFile) {
      note("-- " + std::string(name) + " is shown more than " +
           std::to_string(kDeepestShownFile) + " deep --");
      return;
    }
    if (shownFiles_ >= kMostShownFiles || shownBytes_ >= kMostShownBytes) {
      shownFilesCut_ = true;
      note("-- " + std::string(name) + " is not shown: " + shownBound() +
           " shown already --");
      return;
    }
    std::unique_ptr<Stream> stream =
        directives_ != nullptr ? directives_->openShown(name) : nullptr;
    if (!stream) {
      note("-- " + std::string(name) + " is not to be found --");
      return;
    }
    ++depth_;
    ++shownFiles_;
    const bool outerEnded = fileEnded_;
    fileEnded_ = false;
    lineStart_ = true;
    std::string kept;
    char block[16 * 1024];
    size_t got = 0;
    bool cut = false;
    while (!ended() && (got = stream->read(block, sizeof block)) > 0) {
      if (got > kMostShownBytes - shownBytes_) {
        got = kMostShownBytes - shownBytes_;
        cut = true;
      }
      shownBytes_ += got;
      kept.append(block, got);
      kept.erase(0, play(kept, false));
      if (shownBytes_ >= kMostShownBytes) {
        break;
      }
    }
    if (!ended()) {
      play(kept, true);
    }
    if (cut) {
      shownFilesCut_ = true;
      note("-- " + std::string(name) + " is cut short: " + shownBound() +
           " shown --");
    }
    stream->close();
    fileEnded_ = outerEnded;
    --depth_;
  }

  bool hungUp() const { return hungUp_; }
  bool stopped() const { return stopped_; }
  bool shownFilesCut() const { return shownFilesCut_; }

  static std::string shownBound() {
    return std::to_string(kMostShownFiles) + " files or " +
           std::to_string(kMostShownBytes / 1024) + " KiB";
  }

 private:
  // --- the screen -------------------------------------------------------

  int heldRows() const { return page_.rows(); }

  Cell& cell(int row, int column) {
    const size_t needed = static_cast<size_t>(row + 1) * kScreenColumns;
    if (page_.cells.size() < needed) {
      page_.cells.resize(needed);
    }
    return page_.cells[static_cast<size_t>(row) * kScreenColumns +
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
    rowsLeft_ = std::max(rowsLeft_, row_);
    if (row_ - top_ >= kScreenRows) {
      top_ = row_ - kScreenRows + 1;
      if (top_ >= kPieceRows) {
        handOnScrolledRows();
      }
    }
  }

  void lineFeed() {
    beforeOutput();
    column_ = 0;
    down();
    // The BBS counts the lines it sends; a full screen asks for more. The
    // count stops there, however long a page runs with pausing off.
    linesShown_ = std::min(linesShown_ + 1, kPageLength);
    if (linesShown_ >= kPageLength && pausing_) {
      pendingPause_ = true;
    }
  }

  void clearScreen() {
    pendingPause_ = false;
    const bool shown =
        shownOnPage_ || std::any_of(page_.cells.begin(), page_.cells.end(),
                                    [](const Cell& c) { return !isBlank(c); });
    if (shown) {
      finishPage(PageEnd::cleared);
      startPage();
    } else {
      page_.cells.clear();
      blankRows_ = 0;
    }
    page_.startsCleared = true;
    row_ = top_ = column_ = rowsLeft_ = 0;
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

  // --- handing rows on ----------------------------------------------------

  static bool rowIsBlank(const Cell* row) {
    return std::all_of(row, row + kScreenColumns, isBlank);
  }

  // Adds a row to the piece being made; blank rows wait in blankRows_ until
  // a row with something on it shows they are no trailing blanks.
  void addRow(const Cell* row) {
    if (rowIsBlank(row)) {
      ++blankRows_;
      return;
    }
    addBlankRows(blankRows_);
    blankRows_ = 0;
    piece_.cells.insert(piece_.cells.end(), row, row + kScreenColumns);
    if (piece_.rows() >= kPieceRows) {
      sendPiece(false);
    }
  }

  void addBlankRows(int64_t count) {
    for (; count > 0; --count) {
      piece_.cells.resize(piece_.cells.size() + kScreenColumns);
      if (piece_.rows() >= kPieceRows) {
        sendPiece(false);
      }
    }
  }

  void sendPiece(bool last) {
    if (piece_.cells.empty() && !last) {
      return;
    }
    shownOnPage_ = shownOnPage_ || !piece_.cells.empty();
    piece_.startsCleared = !pieceSent_ && page_.startsCleared;
    if (last) {
      piece_.end = page_.end;
      piece_.mayStop = page_.mayStop;
      piece_.beeps = page_.beeps;
      piece_.delayTenths = page_.delayTenths;
    }
    const bool first = !pieceSent_;
    pieceSent_ = true;
    if (!stopped_ && !sink_.pageRows(piece_, first, last)) {
      stopped_ = true;
    }
    piece_ = DisplayPage();
  }

  // The rows above the caller's screen can change no more: they go to the
  // sink, and the rows kept, counted from the top of the screen again, are
  // the screen and any below it.
  void handOnScrolledRows() {
    const int scrolled = top_;
    const int taken = std::min(scrolled, heldRows());
    for (int r = 0; r < taken; ++r) {
      addRow(&page_.cells[static_cast<size_t>(r) * kScreenColumns]);
    }
    // Rows never written are blank.
    blankRows_ += scrolled - taken;
    page_.cells.erase(
        page_.cells.begin(),
        page_.cells.begin() + static_cast<ptrdiff_t>(taken) * kScreenColumns);
    row_ -= scrolled;
    rowsLeft_ -= scrolled;
    top_ = 0;
    sendPiece(false);
  }

  void finishPage(PageEnd end) {
    for (int r = 0; r < heldRows(); ++r) {
      addRow(&page_.cells[static_cast<size_t>(r) * kScreenColumns]);
    }
    // The blank rows at the end are the page's as far as the cursor went
    // past them, by a line end or a wrap; the row it stays on, never
    // written, is none of the page.
    addBlankRows(std::max<int64_t>(0, blankRows_ + rowsLeft_ - heldRows()));
    page_.cells.clear();
    blankRows_ = 0;
    page_.end = end;
    page_.mayStop = mayStop_;
    sendPiece(true);
  }

  void startPage() {
    page_ = DisplayPage();
    blankRows_ = 0;
    shownOnPage_ = false;
    pieceSent_ = false;
    row_ = top_ = rowsLeft_ = 0;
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
        ++page_.beeps;
        break;
      case '\f':
        clearScreen();
        break;
      case 0x00:
      case kEscape:
        // A NUL is padding, and an escape that starts no sequence is eaten
        // by the caller's ANSI driver.
        break;
      default:
        // The PC's text mode draws every other byte, control bytes as the
        // code page's arrows, faces and card suits.
        put(c);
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
        page_.delayTenths += number;
      }
      return end + 2;
    }
    const auto value = values_.find(name);
    if (value == values_.end()) {
      noteUnknown(name);
      return 0;
    }
    // A value is text, never codes: its control bytes (an ESC that would
    // start a sequence for the viewer's terminal, a line feed) are left out
    // before it is fitted to its field.
    std::string shown;
    for (const char c : value->second) {
      if (static_cast<unsigned char>(c) >= 0x20) {
        shown += c;
      }
    }
    if (withArgument && !fitToField(argument, shown)) {
      return 0;
    }
    for (const char c : shown) {
      put(static_cast<unsigned char>(c));
    }
    return end + 2;
  }

  // A name spelled as a macro is (a letter, then letters and digits, in
  // upper case) that is none stays as text, as the BBS prints it; it is
  // noted, each name once, since a misspelt macro looks like no mistake.
  void noteUnknown(std::string_view name) {
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') {
      return;
    }
    for (const char c : name) {
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
        return;
      }
    }
    if (std::find(unknownMacros_.begin(), unknownMacros_.end(), name) ==
        unknownMacros_.end()) {
      unknownMacros_.emplace_back(name);
    }
  }

 public:
  const std::vector<std::string>& unknownMacros() const {
    return unknownMacros_;
  }

 private:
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
      ++page_.beeps;
    } else if (name == "CLREOL") {
      clearToEndOfLine();
    } else if (name == "QOFF") {
      mayStop_ = false;
    } else if (name == "QON") {
      mayStop_ = true;
    } else if (name == "HANGUP") {
      hungUp_ = true;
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
    for (; i < text.size() && i < kLongestSequence; ++i) {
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
          for (int r = row_ + 1; r < top_ + kScreenRows && r < heldRows();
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

  const MacroValues values_;  // a copy: the player may outlive the caller's
  std::vector<std::string> unknownMacros_;
  PageSink& sink_;
  DisplayDirectives* directives_;
  int depth_ = 0;  // how deep in `%` files the player is
  // What the `%` lines have played in all, and whether a bound stopped one.
  int shownFiles_ = 0;
  size_t shownBytes_ = 0;
  bool shownFilesCut_ = false;
  bool lineStart_ = true;
  // The page being played: the rows not yet handed on, and what is known of
  // it so far.
  DisplayPage page_;
  // Blank rows handed on but not yet sent: they are sent only when a row
  // with something on it follows them on the page.
  int64_t blankRows_ = 0;
  DisplayPage piece_;
  bool pieceSent_ = false;
  bool shownOnPage_ = false;
  bool fileEnded_ = false;
  bool hungUp_ = false;
  bool stopped_ = false;
  int row_ = 0;
  int top_ = 0;  // the row of page_ at the top of the caller's screen
  // The rows of page_ the cursor has gone past: they belong to the page,
  // blank or not.
  int rowsLeft_ = 0;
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

DisplayPlayer::DisplayPlayer(const MacroValues& values, PageSink& sink,
                             DisplayDirectives* directives)
    : player_(std::make_unique<Player>(values, sink, directives)) {}

DisplayPlayer::~DisplayPlayer() = default;

bool DisplayPlayer::play(std::string_view bytes) {
  if (player_->ended()) {
    return false;
  }
  kept_.append(bytes);
  const size_t used = player_->play(kept_, false);
  kept_.erase(0, player_->ended() ? kept_.size() : used);
  return !player_->ended();
}

bool DisplayPlayer::finish() {
  player_->play(kept_, true);
  kept_.clear();
  player_->finish();
  return !player_->stopped();
}

bool DisplayPlayer::hungUp() const {
  return player_->hungUp();
}

bool DisplayPlayer::shownFilesCut() const {
  return player_->shownFilesCut();
}

bool DisplayPlayer::stopped() const {
  return player_->stopped();
}

const std::vector<std::string>& DisplayPlayer::unknownMacros() const {
  return player_->unknownMacros();
}

bool DisplayCollector::pageRows(const DisplayPage& rows, bool first,
                                bool last) {
  if (first) {
    display.pages.emplace_back();
    display.pages.back().startsCleared = rows.startsCleared;
  }
  DisplayPage& page = display.pages.back();
  page.cells.insert(page.cells.end(), rows.cells.begin(), rows.cells.end());
  rows_ += rows.rows();
  if (last) {
    page.end = rows.end;
    page.mayStop = rows.mayStop;
    page.beeps = rows.beeps;
    page.delayTenths = rows.delayTenths;
    // The break drawn between this page and the next.
    rows_ += rows.end != PageEnd::none ? 1 : 0;
  }
  if (rowLimit_ >= 0 && rows_ > rowLimit_) {
    // The display stops at the limit: the rows past it go, the break
    // after the page first.
    overLimit = true;
    int64_t excess = rows_ - rowLimit_;
    if (last && page.end != PageEnd::none) {
      page.end = PageEnd::none;
      --excess;
    }
    const int64_t cut = std::min<int64_t>(excess, page.rows());
    page.cells.resize(page.cells.size() -
                      static_cast<size_t>(cut) * kScreenColumns);
    return false;
  }
  return true;
}

Display playDisplayFile(std::string_view bytes, const MacroValues& values,
                        DisplayDirectives* directives) {
  DisplayCollector collector;
  DisplayPlayer player(values, collector, directives);
  player.play(bytes);
  player.finish();
  collector.display.hungUp = player.hungUp();
  collector.display.unknownMacros = player.unknownMacros();
  return std::move(collector.display);
}
