#include "display/display_render.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/printable_text.h"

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

std::string htmlStart(std::string_view title) {
  std::string out =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
  appendHtmlText(title.data(), title.size(), out);
  // 13.3 pixels of DejaVu Sans Mono (or another monospace face) advance
  // close to 8 pixels a character; each run of one colour is given its exact
  // width, so the colours sit on the grid whatever the font.
  out +=
      "</title><style>\n"
      "body{margin:0;background:#000}\n"
      ".s{width:640px}\n"
      ".r{height:16px;white-space:pre;overflow:hidden;"
      "font:13.3px/16px \"DejaVu Sans Mono\",monospace}\n"
      ".r span{display:inline-block;height:16px;overflow:hidden;"
      "vertical-align:top}\n"
      ".k{animation:k 1.07s step-end infinite}\n"
      "@keyframes k{50%{color:transparent}}\n"
      ".b{width:640px;height:16px;background:#2a2a2a;color:#aaa;"
      "font:11px/16px sans-serif;text-align:center}\n";
  for (int i = 0; i < 16; ++i) {
    char rule[64];
    std::snprintf(rule, sizeof rule, ".f%x{color:%s}", i, kPalette[i]);
    out += rule;
    if (i < 8) {
      std::snprintf(rule, sizeof rule, ".g%x{background:%s}", i, kPalette[i]);
      out += rule;
    }
    out += '\n';
  }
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
      const uint8_t attribute = page.at(row, column).attribute;
      int end = column + 1;
      while (end < width && page.at(row, end).attribute == attribute) {
        ++end;
      }
      char open[96];
      std::snprintf(open, sizeof open,
                    "<span class=\"f%x g%x%s\" style=\"width:%dpx\">",
                    attribute & 0x0F, (attribute >> 4) & 0x07,
                    (attribute & 0x80) != 0 ? " k" : "", (end - column) * 8);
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

bool pngAvailable() {
#ifdef TARVELO_HAVE_ANSILOVE
  return true;
#else
  return false;
#endif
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
  ansilove_ctx context;
  ansilove_options options;
  if (ansilove_init(&context, &options) != 0) {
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
  const bool drawn = ansilove_binary(&context, &options) == 0 &&
                     context.png.buffer != nullptr && context.png.length > 0;
  if (drawn) {
    png.assign(reinterpret_cast<const char*>(context.png.buffer),
               static_cast<size_t>(context.png.length));
  }
  context.buffer = initialBuffer;
  ansilove_clean(&context);
  return drawn;
#else
  (void)display;
  return false;
#endif
}
