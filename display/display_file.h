#pragma once

// A PCBoard display file (welcome screens, bulletins, menus, the guide DIR.)
// played onto an 80-column screen of cells, the way the BBS shows it to a
// caller with ANSI graphics: @X colour codes, @-action codes, value macros
// and the ANSI sequences the file already holds.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Stream;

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
/// kScreenColumns cells, every row the cursor went past (blank ones too) and
/// the row it stopped on when something is written there.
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
  /// As DisplayPlayer::unknownMacros.
  std::vector<std::string> unknownMacros;
};

/// Values for the macros (`USER` -> "JOHN DOE"): the sample values unless
/// changed; names in upper case, as in the file.
using MacroValues = std::map<std::string, std::string, std::less<>>;

/// The sample values the macros show when nothing else is set.
MacroValues sampleMacroValues();

/// Where the pages of a display file go as it is played.
class PageSink {
 public:
  virtual ~PageSink() = default;
  /// The next rows of the page being played, handed on as soon as nothing
  /// in the file can change them: a page comes as one or more pieces, in
  /// order, of any number of rows (none too). On the page's first piece
  /// (`first`) startsCleared is the page's; on its last (`last`) end,
  /// mayStop, beeps and delayTenths are, and end is none on every other.
  /// False stops the display there.
  virtual bool pageRows(const DisplayPage& rows, bool first, bool last) = 0;
};

/// What the BBS does for the two kinds of line of a display file that are no
/// text for the caller: `%FILE` shows another display file in the line's
/// place, `!PROGRAM ARGUMENTS` runs a program (a PPE) there.
class DisplayDirectives {
 public:
  virtual ~DisplayDirectives() = default;
  /// The display file a `%` line names, opened for reading; null when it is
  /// not to be found, and a note says so in its place.
  virtual std::unique_ptr<Stream> openShown(std::string_view name) = 0;
  /// A `!` line's program and arguments, run by nothing here: true to name
  /// it in a note in the line's place, false to leave no trace on the page.
  virtual bool programLine(std::string_view line) = 0;
};

/// How deep `%` lines are followed: a file shown from a file shown from the
/// played one is two deep.
constexpr int kDeepestShownFile = 8;
/// How much one playing follows `%` lines in all: files that show each
/// other a few times at each depth would otherwise multiply the page past
/// any size. Past either bound a `%` line is a note.
constexpr int kMostShownFiles = 256;
constexpr size_t kMostShownBytes = 1024 * 1024;
/// The colour of the notes the player writes in the place of a line it does
/// not play: dark grey on black.
constexpr uint8_t kNoteAttribute = 0x08;

/// Plays a display file (code page 437, CR LF or LF lines; a Ctrl-Z ends
/// it) handed over a block at a time, in one pass: what it holds is the
/// screen being drawn, whatever the length of the file. The values are
/// copied. Without directives every `%` file is missing and `!` lines leave
/// no trace.
class DisplayPlayer {
 public:
  DisplayPlayer(const MacroValues& values, PageSink& sink,
                DisplayDirectives* directives = nullptr);
  ~DisplayPlayer();
  DisplayPlayer(const DisplayPlayer&) = delete;
  DisplayPlayer& operator=(const DisplayPlayer&) = delete;

  /// Plays the next bytes of the file, but for the last few, kept until
  /// what follows them shows whether they begin a code. False once the
  /// display has ended (a Ctrl-Z, @HANGUP@, the sink stopped it): the rest
  /// of the file is not wanted.
  bool play(std::string_view bytes);
  /// Plays what was kept back and ends the last page. False when the sink
  /// stopped the display.
  bool finish();
  /// True when @HANGUP@ ended the display: the caller is disconnected there.
  bool hungUp() const;
  /// True when the sink stopped the display.
  bool stopped() const;
  /// True when a `%` line was left unplayed, or a shown file cut short,
  /// because the files shown had reached kMostShownFiles or
  /// kMostShownBytes.
  bool shownFilesCut() const;
  /// The names spelled as macros (`@NUMCALLS@`: a letter, then upper-case
  /// letters and digits) that are none, each once, in the order met; they
  /// were shown as text, as the BBS shows them.
  const std::vector<std::string>& unknownMacros() const;

 private:
  class Player;
  std::unique_ptr<Player> player_;
  std::string kept_;  // bytes not yet played
};

/// A sink that keeps every page whole, up to a number of rows.
class DisplayCollector : public PageSink {
 public:
  /// With a limit, the collector stops the display once the pages and the
  /// breaks between them (as pictureRows counts them) would pass it, and
  /// keeps them up to the limit.
  explicit DisplayCollector(int rowLimit = -1) : rowLimit_(rowLimit) {}
  bool pageRows(const DisplayPage& rows, bool first, bool last) override;
  /// The pages so far; hungUp is left for the caller to set.
  Display display;
  /// True when the limit stopped the display.
  bool overLimit = false;

 private:
  int rowLimit_;
  int64_t rows_ = 0;
};

/// Plays the bytes of a whole display file, every page kept.
Display playDisplayFile(std::string_view bytes, const MacroValues& values,
                        DisplayDirectives* directives = nullptr);
