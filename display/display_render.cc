#include "display/display_render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host_files.h"
#include "platform/names/printable_text.h"

#ifdef TARVELO_HAVE_ANSILOVE
#include <ansilove.h>
#endif

namespace {

// ANSI numbers its colours red-green-blue, the PC blue-green-red.
constexpr int kAnsiFromPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC's 16 text colours as the VGA shows them.
constexpr const char* kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
    "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
    "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// A blank on a black background looks the same whatever its foreground.
bool looksBlank(const Cell& cell) {
  return cell.character == ' ' && (cell.attribute & 0x70) == 0;
}

int shownWidth(const DisplayPage& page, int row) {
  int width = kScreenColumns;
  while (width > 0 && looksBlank(page.at(row, width - 1))) {
    --width;
  }
  return width;
}

void appendAnsiColour(uint8_t attribute, std::string& out) {
  char sequence[32];
  std::snprintf(
      sequence, sizeof sequence, "\x1B[0;%s%s3%d;4%dm",
      (attribute & 0x08) != 0 ? "1;" : "", (attribute & 0x80) != 0 ? "5;" : "",
      kAnsiFromPc[attribute & 0x07], kAnsiFromPc[(attribute >> 4) & 0x07]);
  out += sequence;
}

bool hasBreakAfter(const Display& display, size_t page) {
  return page + 1 < display.pages.size() &&
         display.pages[page].end != PageEnd::none;
}

const char* breakName(PageEnd end) {
  switch (end) {
    case PageEnd::more:
      return "more prompt";
    case PageEnd::pause:
      return "pause (goes on after 10 seconds)";
    case PageEnd::wait:
      return "press Enter";
    case PageEnd::cleared:
      return "screen cleared";
    case PageEnd::none:
      break;
  }
  return "";
}

// The web page draws the block and box glyphs itself, as the VGA's font
// has them, in cell backgrounds of the text's colour: a font's own glyphs
// stop short of the 16-pixel row and leave seams between rows.
//
// A box glyph by its arms: 0 none, 1 a single line, 2 a double one.
struct BoxArms {
  uint8_t up, down, left, right;
};
// The glyphs 0xB3 to 0xDA.
constexpr BoxArms kBoxArms[40] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
};

// A rectangle of a cell's pixels: columns [left, right), rows [top, bottom).
struct Stroke {
  int left, right, top, bottom;
};

// The VGA font's lines: a single vertical one in columns 3-4, a double in
// 2-3 and 5-6; a single horizontal one in row 7, a double in rows 5 and 7.
constexpr Stroke kLeftColumn = {2, 4, 0, 16};
constexpr Stroke kRightColumn = {5, 7, 0, 16};

std::vector<Stroke> boxStrokes(const BoxArms& arms) {
  const uint8_t vertical = std::max(arms.up, arms.down);
  const uint8_t horizontal = std::max(arms.left, arms.right);
  std::vector<Stroke> strokes;
  if (vertical == 2 && horizontal == 2) {
    // Double lines meeting: each pair of neighbouring arms makes a corner
    // of the outer lines, and an arm's lines stop at the lines across it.
    const bool up = arms.up != 0, down = arms.down != 0;
    const bool left = arms.left != 0, right = arms.right != 0;
    auto column = [&](Stroke c, int top, int bottom) {
      strokes.push_back({c.left, c.right, top, bottom});
    };
    auto row = [&](int y, int from, int to) {
      strokes.push_back({from, to, y, y + 1});
    };
    // The left column, from top to bottom.
    if (!left) {
      column(kLeftColumn, up ? 0 : 5, down ? 16 : 8);
    } else {
      if (up) {
        column(kLeftColumn, 0, 6);
      }
      if (down) {
        column(kLeftColumn, 7, 16);
      }
    }
    if (!right) {
      column(kRightColumn, up ? 0 : 5, down ? 16 : 8);
    } else {
      if (up) {
        column(kRightColumn, 0, 6);
      }
      if (down) {
        column(kRightColumn, 7, 16);
      }
    }
    // The upper row and the lower one, from left to right.
    if (!up) {
      row(5, left ? 0 : 2, right ? 8 : 7);
    } else {
      if (left) {
        row(5, 0, 4);
      }
      if (right) {
        row(5, 5, 8);
      }
    }
    if (!down) {
      row(7, left ? 0 : 2, right ? 8 : 7);
    } else {
      if (left) {
        row(7, 0, 4);
      }
      if (right) {
        row(7, 5, 8);
      }
    }
    return strokes;
  }
  std::vector<Stroke> columns;
  if (vertical == 1) {
    columns = {{3, 5, 0, 16}};
  } else if (vertical == 2) {
    columns = {kLeftColumn, kRightColumn};
  }
  std::vector<int> rows;
  if (horizontal == 1) {
    rows = {7};
  } else if (horizontal == 2) {
    rows = {5, 7};
  }
  // An arm goes on to the far line across it, or to the near one where
  // those lines run on through the cell.
  const bool across = arms.left != 0 && arms.right != 0;
  const bool through = arms.up != 0 && arms.down != 0;
  const int firstRow = rows.empty() ? 8 : rows.front();
  const int lastRow = rows.empty() ? 8 : rows.back() + 1;
  for (const Stroke& c : columns) {
    strokes.push_back(
        {c.left, c.right, arms.up != 0 ? 0 : (across ? lastRow - 1 : firstRow),
         arms.down != 0 ? 16 : (across ? firstRow + 1 : lastRow)});
  }
  if (!columns.empty()) {
    for (const int y : rows) {
      const int left = arms.left != 0 ? 0
                       : through      ? columns.back().left
                                      : columns.front().left;
      const int right = arms.right != 0 ? 8
                        : through       ? columns.front().right
                                        : columns.back().right;
      strokes.push_back({left, right, y, y + 1});
    }
  } else {
    for (const int y : rows) {
      strokes.push_back({0, 8, y, y + 1});
    }
  }
  return strokes;
}

// The strokes of a block or box glyph, or none for a glyph the font draws.
std::vector<Stroke> glyphStrokes(uint8_t character) {
  switch (character) {
    case 0xDB:
      return {{0, 8, 0, 16}};
    case 0xDC:
      return {{0, 8, 7, 16}};
    case 0xDD:
      return {{0, 4, 0, 16}};
    case 0xDE:
      return {{4, 8, 0, 16}};
    case 0xDF:
      return {{0, 8, 0, 7}};
    default:
      break;
  }
  if (character >= 0xB3 && character <= 0xDA) {
    return boxStrokes(kBoxArms[character - 0xB3]);
  }
  if (character >= 0xB0 && character <= 0xB2) {
    // The shades, a quarter, a half and three quarters of the pixels lit in
    // a pattern of two rows: bit x of a mask is column x.
    constexpr uint8_t kShadeRows[3][2] = {
        {0x88, 0x22}, {0xAA, 0x55}, {0xBB, 0xEE}};
    std::vector<Stroke> strokes;
    for (int y = 0; y < 16; ++y) {
      const uint8_t mask = kShadeRows[character - 0xB0][y % 2];
      for (int x = 0; x < 8; ++x) {
        if ((mask >> x & 1) != 0) {
          strokes.push_back({x, x + 1, y, y + 1});
        }
      }
    }
    return strokes;
  }
  return {};
}

bool isDrawnByPage(uint8_t character) {
  return character >= 0xB0 && character <= 0xDF;
}

// The rule that draws a glyph in its cell (or in each cell of a run of it):
// a background layer for each band of rows its strokes cover, a tile of the
// cell's width lit where they are.
std::string glyphRule(uint8_t character) {
  std::vector<Stroke> strokes = glyphStrokes(character);
  std::sort(strokes.begin(), strokes.end(),
            [](const Stroke& a, const Stroke& b) {
              return a.top != b.top         ? a.top < b.top
                     : a.bottom != b.bottom ? a.bottom < b.bottom
                                            : a.left < b.left;
            });
  std::string images, positions, sizes;
  for (size_t i = 0; i < strokes.size();) {
    const Stroke& band = strokes[i];
    const char* comma = images.empty() ? "" : ",";
    images += comma;
    images += "linear-gradient(90deg";
    char stop[96];
    int lit = 0;  // the column to which the layer is drawn
    for (; i < strokes.size() && strokes[i].top == band.top &&
           strokes[i].bottom == band.bottom;
         ++i) {
      std::snprintf(stop, sizeof stop,
                    ",transparent %dpx %dpx,currentColor %dpx %dpx", lit,
                    strokes[i].left, strokes[i].left, strokes[i].right);
      images += stop;
      lit = strokes[i].right;
    }
    std::snprintf(stop, sizeof stop, ",transparent %dpx)", lit);
    images += stop;
    std::snprintf(stop, sizeof stop, "%s0 %dpx", comma, band.top);
    positions += stop;
    std::snprintf(stop, sizeof stop, "%s8px %dpx", comma,
                  band.bottom - band.top);
    sizes += stop;
  }
  char name[16];
  std::snprintf(name, sizeof name, ".x%02x{", character);
  // The character stays in the page, for a copy of its text, unseen.
  return name + ("background-image:" + images) +
         ";background-position:" + positions + ";background-size:" + sizes +
         ";background-repeat:repeat-x;-webkit-text-fill-color:transparent}\n";
}

void appendHtmlText(const char* bytes, size_t count, std::string& out) {
  for (size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      appendCp437AsUtf8(&c, 1, &out);
    }
  }
}

}  // namespace

std::string terminalText(const DisplayPage& page, bool clear) {
  std::string out;
  if (clear && page.startsCleared) {
    out += "\x1B[0m\x1B[2J\x1B[H";
  }
  for (int row = 0; row < page.rows(); ++row) {
    const int width = shownWidth(page, row);
    int current = -1;
    for (int column = 0; column < width; ++column) {
      const Cell& cell = page.at(row, column);
      if (cell.attribute != current) {
        current = cell.attribute;
        appendAnsiColour(cell.attribute, out);
      }
      out += static_cast<char>(cell.character);
    }
    out += current >= 0 ? "\x1B[0m\n" : "\n";
  }
  return out;
}

std::string plainText(const DisplayPage& page) {
  std::string out;
  for (int row = 0; row < page.rows(); ++row) {
    out += page.text(row);
    out += '\n';
  }
  return out;
}

int pictureRows(const Display& display) {
  int rows = 0;
  for (size_t p = 0; p < display.pages.size(); ++p) {
    rows += display.pages[p].rows() + (hasBreakAfter(display, p) ? 1 : 0);
  }
  return rows;
}

std::string htmlScreenStyle(std::string_view scope) {
  const std::string in = scope.empty() ? "" : std::string(scope) + " ";
  // 13.3 pixels of DejaVu Sans Mono (or another monospace face) advance
  // close to 8 pixels a character; each run of one colour is given its exact
  // width, so the colours sit on the grid whatever the font.
  std::string out = in + ".s{width:640px}\n" + in +
                    ".r{height:16px;white-space:pre;overflow:hidden;"
                    "font:13.3px/16px \"DejaVu Sans Mono\",monospace}\n" +
                    in +
                    ".r span{display:inline-block;height:16px;overflow:hidden;"
                    "vertical-align:top}\n" +
                    in +
                    ".k{animation:k 1.07s step-end infinite}\n"
                    "@keyframes k{50%{color:transparent}}\n" +
                    in +
                    ".b{width:640px;height:16px;background:#2a2a2a;color:#aaa;"
                    "font:11px/16px sans-serif;text-align:center}\n";
  for (int i = 0; i < 16; ++i) {
    char rule[64];
    std::snprintf(rule, sizeof rule, ".f%x{color:%s}", i, kPalette[i]);
    out += in + rule;
    if (i < 8) {
      std::snprintf(rule, sizeof rule, ".g%x{background-color:%s}", i,
                    kPalette[i]);
      out += in + rule;
    }
    out += '\n';
  }
  for (int c = 0xB0; c <= 0xDF; ++c) {
    if (isDrawnByPage(static_cast<uint8_t>(c))) {
      out += in + glyphRule(static_cast<uint8_t>(c));
    }
  }
  return out;
}

std::string htmlStart(std::string_view title) {
  std::string out =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
  appendHtmlText(title.data(), title.size(), out);
  out +=
      "</title><style>\n"
      "body{margin:0;background:#000}\n";
  out += htmlScreenStyle("");
  out += "</style></head><body>\n";
  return out;
}

std::string htmlRows(const DisplayPage& page, bool first, bool last) {
  std::string out;
  if (first) {
    out += "<div class=\"s\">\n";
  }
  for (int row = 0; row < page.rows(); ++row) {
    out += "<div class=\"r\">";
    const int width = shownWidth(page, row);
    int column = 0;
    while (column < width) {
      // A run of one colour, or of one glyph the page draws itself.
      const Cell& start = page.at(row, column);
      const uint8_t attribute = start.attribute;
      const bool drawn = isDrawnByPage(start.character);
      int end = column + 1;
      while (end < width && page.at(row, end).attribute == attribute &&
             (drawn ? page.at(row, end).character == start.character
                    : !isDrawnByPage(page.at(row, end).character))) {
        ++end;
      }
      char glyph[8] = "";
      if (drawn) {
        std::snprintf(glyph, sizeof glyph, " x%02x", start.character);
      }
      char open[96];
      std::snprintf(open, sizeof open,
                    "<span class=\"f%x g%x%s%s\" style=\"width:%dpx\">",
                    attribute & 0x0F, (attribute >> 4) & 0x07,
                    (attribute & 0x80) != 0 ? " k" : "", glyph,
                    (end - column) * 8);
      out += open;
      for (; column < end; ++column) {
        const char c = static_cast<char>(page.at(row, column).character);
        appendHtmlText(&c, 1, out);
      }
      out += "</span>";
    }
    out += "</div>\n";
  }
  if (last) {
    out += "</div>\n";
    // Only a page that another follows ends in a pause or a clear.
    if (page.end != PageEnd::none) {
      out += "<div class=\"b\">";
      out += breakName(page.end);
      out += "</div>\n";
    }
  }
  return out;
}

std::string htmlEnd() {
  return "</body></html>\n";
}

std::string htmlPage(const Display& display, std::string_view title) {
  std::string out = htmlStart(title);
  for (const DisplayPage& page : display.pages) {
    out += htmlRows(page, true, true);
  }
  out += htmlEnd();
  return out;
}

#ifdef TARVELO_HAVE_ANSILOVE
namespace {

// libansilove draws through libgd and its image codecs, some fifty libraries
// that take longer to load than most commands take to run: they are loaded
// when a picture is wanted, not linked in.
struct Ansilove {
  int (*init)(ansilove_ctx*, ansilove_options*) = nullptr;
  int (*binary)(ansilove_ctx*, ansilove_options*) = nullptr;
  int (*clean)(ansilove_ctx*) = nullptr;
};

const Ansilove& ansilove() {
  static const Ansilove loaded = [] {
    using Step = int (*)(ansilove_ctx*, ansilove_options*);
    Ansilove functions;
    functions.init = reinterpret_cast<Step>(
        libraryFunction(TARVELO_ANSILOVE_LIBRARY, "ansilove_init"));
    functions.binary = reinterpret_cast<Step>(
        libraryFunction(TARVELO_ANSILOVE_LIBRARY, "ansilove_binary"));
    functions.clean = reinterpret_cast<int (*)(ansilove_ctx*)>(
        libraryFunction(TARVELO_ANSILOVE_LIBRARY, "ansilove_clean"));
    if (functions.init == nullptr || functions.binary == nullptr ||
        functions.clean == nullptr) {
      functions = Ansilove();
    }
    return functions;
  }();
  return loaded;
}

}  // namespace
#endif

PngSupport pngSupport() {
#ifdef TARVELO_HAVE_ANSILOVE
  return ansilove().init != nullptr ? PngSupport::drawn
                                    : PngSupport::libraryMissing;
#else
  return PngSupport::notBuilt;
#endif
}

const char* pngLibraryName() {
#ifdef TARVELO_HAVE_ANSILOVE
  return TARVELO_ANSILOVE_LIBRARY;
#else
  return "";
#endif
}

bool pngAvailable() {
  return pngSupport() == PngSupport::drawn;
}

bool pngPicture(const Display& display, std::string& png) {
  png.clear();
#ifdef TARVELO_HAVE_ANSILOVE
  // libansilove's binary loader takes character and attribute pairs, 80 to
  // a row: the screens as played, nothing left for it to interpret. The
  // blink bit is dropped, as a still picture cannot blink (the loader would
  // otherwise take it for a bright background).
  std::vector<uint8_t> cells;
  cells.reserve(static_cast<size_t>(pictureRows(display) + 1) * 2 *
                kScreenColumns);
  for (size_t p = 0; p < display.pages.size(); ++p) {
    for (const Cell& cell : display.pages[p].cells) {
      cells.push_back(cell.character);
      cells.push_back(cell.attribute & 0x7F);
    }
    if (hasBreakAfter(display, p)) {
      // No screen of the file: black on light grey, its words centred.
      constexpr uint8_t kBarAttribute = 0x70;
      const std::string label = breakName(display.pages[p].end);
      std::string bar(kScreenColumns, ' ');
      bar.replace((bar.size() - label.size()) / 2, label.size(), label);
      for (const char c : bar) {
        cells.push_back(static_cast<uint8_t>(c));
        cells.push_back(kBarAttribute);
      }
    }
  }
  if (cells.empty()) {
    cells.resize(2 * kScreenColumns);
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = kDefaultAttribute;
    }
  }
  const Ansilove& draw = ansilove();
  if (draw.init == nullptr) {
    return false;
  }
  ansilove_ctx context;
  ansilove_options options;
  if (draw.init(&context, &options) != 0) {
    return false;
  }
  // The context is given the cells in place of a mapped file; what init put
  // there goes back before the clean, which would unmap anything else.
  uint8_t* const initialBuffer = context.buffer;
  context.buffer = cells.data();
  context.length = cells.size();
  options.columns = kScreenColumns;
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 8;
  const bool drawn = draw.binary(&context, &options) == 0 &&
                     context.png.buffer != nullptr && context.png.length > 0;
  if (drawn) {
    png.assign(reinterpret_cast<const char*>(context.png.buffer),
               static_cast<size_t>(context.png.length));
  }
  context.buffer = initialBuffer;
  draw.clean(&context);
  return drawn;
#else
  (void)display;
  return false;
#endif
}
