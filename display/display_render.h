#pragma once

// What a played display file looks like on a terminal, as text, as a web page
// and as a picture.

#include <string>
#include <string_view>

#include "display/display_file.h"

/// A page for an ANSI terminal: with `clear`, a clear first when the page
/// starts on a cleared screen; then its rows with their colours as ANSI
/// sequences, each row ended by a line feed. Characters stay code page 437
/// bytes.
std::string terminalText(const DisplayPage& page, bool clear);

/// A page's text alone: each row without trailing blanks and a line feed.
std::string plainText(const DisplayPage& page);

/// One self-contained web page (nothing fetched) that draws the pages as
/// grids of 80 columns of 8 by 16 pixels in the PC's 16 colours, blinking
/// where the file blinks, with a 16-pixel bar between pages where the BBS
/// pauses or clears the screen. The block, shade and box glyphs are drawn
/// pixel for pixel as the PC's font has them, whole cells that meet their
/// neighbours; other characters come from a monospace font. `title` is code
/// page 437.
std::string htmlPage(const Display& display, std::string_view title);

/// The style rules that draw htmlRows's screens, each selector under
/// `scope` (a selector such as `#guide`, or empty for the whole page), for
/// a page that draws screens among content of its own.
std::string htmlScreenStyle(std::string_view scope);

/// The web page of htmlPage in parts, for pages played a piece at a time:
/// its start, before the first page;
std::string htmlStart(std::string_view title);
/// a piece of a page (as a PageSink is given it), its frame opened on the
/// first piece and closed on the last, the bar after it where the page
/// ends in a pause or a clear;
std::string htmlRows(const DisplayPage& page, bool first, bool last);
/// and its end, after the last page.
std::string htmlEnd();

/// The most rows a picture is drawn with: 32,768 pixels, which libansilove
/// draws in 21 MB (a byte a pixel) and common viewers take.
constexpr int kPictureRowLimit = 2048;

/// Whether a PNG can be drawn: libansilove draws it, loaded when wanted.
enum class PngSupport {
  drawn,           ///< built with libansilove, and the library loads
  notBuilt,        ///< the program was built without libansilove
  libraryMissing,  ///< built with it, but the library cannot be loaded here
};
PngSupport pngSupport();

/// The file name libansilove is loaded by (`libansilove.so.1`); empty in a
/// build without it.
const char* pngLibraryName();

/// True when a PNG can be drawn here.
bool pngAvailable();

/// The pages as one PNG picture drawn by libansilove: 640 pixels wide, 16
/// pixels a row, and between pages where the BBS pauses or clears the screen
/// a light grey bar that names the break (the web page's words); blinking
/// text is drawn steady. False when
/// libansilove is not built in or failed; then png is left empty.
bool pngPicture(const Display& display, std::string& png);

/// The rows of the picture and the web page: every page's rows, and one
/// between pages.
int pictureRows(const Display& display);
