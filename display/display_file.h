#pragma once

// A PCBoard display file (welcome screens, bulletins, menus, the guide DIR.)
// played onto an 80-column screen of cells, the way the BBS shows it to a
// caller with ANSI graphics: @X colour codes, @-action codes, value macros
// and the ANSI sequences the file already holds.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// Columns of the caller's screen.
constexpr int kScreenColumns = 80;
/// Rows of the caller's screen; cursor addressing counts within them.
constexpr int kScreenRows = 25;
/// Lines the BBS shows before it asks for more while page pausing is on.
constexpr int kPageLength = 23;
/// The attribute the screen starts with and is cleared to: light grey on
/// black.
constexpr uint8_t kDefaultAttribute = 0x07;

/// One character cell. The attribute is the PC text-mode byte: foreground in
/// bits 0-3 (8-F bright), background in bits 4-6, bit 7 blinking.
struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = kDefaultAttribute;
  bool operator==(const Cell&) const = default;
};

/// How the BBS ends a page.
enum class PageEnd {
  none,     ///< the file ended (or the caller was hung up on)
  more,     ///< a more prompt: @MORE@, or a full screen with pausing on
  pause,    ///< as more, but it goes on by itself after 10 seconds
  wait,     ///< a press-Enter prompt (@WAIT@)
  cleared,  ///< the screen was cleared with text on it and no pause
};

/// What the caller sees between two pauses (or clears): rows of
/// kScreenColumns cells, trailing blank rows left out.
struct DisplayPage {
  std::vector<Cell> cells;  ///< rows * kScreenColumns, row by row
  PageEnd end = PageEnd::none;
  /// True when the page was drawn on a cleared screen.
  bool startsCleared = false;
  /// True when the caller may stop the display at the page's end (@QON@,
  /// the default, rather than @QOFF@).
  bool mayStop = true;
  /// Beeps the BBS sends while the page is drawn (@BEEP@, BEL bytes).
  int beeps = 0;
  /// Tenths of a second the BBS waits while the page is drawn (@DELAY:nn@).
  long delayTenths = 0;

  int rows() const { return static_cast<int>(cells.size()) / kScreenColumns; }
  const Cell& at(int row, int column) const {
    return cells[static_cast<size_t>(row) * kScreenColumns +
                 static_cast<size_t>(column)];
  }
  /// The characters of a row without trailing blanks.
  std::string text(int row) const;
};

/// A display file as played.
struct Display {
  std::vector<DisplayPage> pages;  ///< at least one
  /// True when @HANGUP@ ended the display: the caller is disconnected there.
  bool hungUp = false;
};

/// Values for the macros (`USER` -> "JOHN DOE"): the sample values unless
/// changed; names in upper case, as in the file.
using MacroValues = std::map<std::string, std::string, std::less<>>;

/// The sample values the macros show when nothing else is set.
MacroValues sampleMacroValues();

/// Plays the bytes of a display file (code page 437, CR LF or LF lines; a
/// Ctrl-Z ends it). One pass over the bytes.
Display playDisplayFile(std::string_view bytes, const MacroValues& values);
