#include "display/display_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/guide_fixture.h"

#ifdef TARVELO_HAVE_LIBPNG
#include <png.h>
#endif

namespace {

struct Rgb {
  int red, green, blue;
};

// The PC's colours as the VGA shows them.
constexpr Rgb kVga[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF}};

int distance(const Rgb& a, const Rgb& b) {
  return std::abs(a.red - b.red) + std::abs(a.green - b.green) +
         std::abs(a.blue - b.blue);
}

// A decoded picture, three bytes a pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Rgb at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  // The colours of the 8 by 16 cell at a picture row and column: the one at
  // its top left corner (the background for every glyph the guide draws
  // there) and the one farthest from it (the glyph's).
  void cellColours(int row, int column, Rgb& background,
                   Rgb& foreground) const {
    background = at(column * 8, row * 16);
    foreground = background;
    for (int y = row * 16; y < row * 16 + 16; ++y) {
      for (int x = column * 8; x < column * 8 + 8; ++x) {
        if (distance(at(x, y), background) > distance(foreground, background)) {
          foreground = at(x, y);
        }
      }
    }
  }
};

#ifdef TARVELO_HAVE_LIBPNG
bool decodePng(const std::string& bytes, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.pixels.data(), 0,
                               nullptr) != 0;
}
#endif

// Cells of the guide of 30 records whose colours are known: the frame, a
// number, a description, the page number; rows counted in the picture (the
// second page begins after the first's 16 rows and the bar between).
struct KnownCell {
  const char* what;
  int row, column;
  int background, foreground;
};
constexpr KnownCell kGuideCells[] = {
    {"top left corner of the frame", 0, 0, 0x1, 0x6},
    {"left side of the frame", 1, 0, 0x1, 0x6},
    {"the series name", 0, 5, 0x6, 0xB},
    {"a record number", 1, 2, 0x1, 0xF},
    {"a description", 1, 4, 0x1, 0xE},
    {"the page number", 0, 73, 0x1, 0x6},
    {"the bottom of the frame", 15, 1, 0x1, 0x0},
    {"the second page's number", 17, 73, 0x1, 0x6},
    {"the second page's last description", 18, 44, 0x1, 0xE},
};

class RenderGuide : public GuideTest {
 protected:
  Display guide(unsigned records) {
    return playDisplayFile(guideFor(records), sampleMacroValues());
  }

#ifdef TARVELO_HAVE_LIBPNG
  // The web page as headless chromium draws it in a window 640 pixels wide;
  // false, with the reason in `why`, when chromium cannot start here.
  bool drawWebPage(const std::string& page, int height, Picture& picture,
                   std::string& why) {
    EXPECT_TRUE(writeHostFile(host("WEB/DIR.HTM"), page));
    const std::string shot = host("WEB/SHOT.PNG");
    // Root may run chromium only without its sandbox.
    const std::string command =
        "sandbox=; [ \"$(id -u)\" = 0 ] && sandbox=--no-sandbox; "
        "chromium $sandbox --headless --disable-gpu --no-first-run "
        "--disable-background-networking --disable-component-update "
        "--disable-sync --hide-scrollbars --force-device-scale-factor=1 "
        "--user-data-dir='" +
        host("WEB/PROFILE") + "' --window-size=640," + std::to_string(height) +
        " --screenshot='" + shot + "' 'file://" + host("WEB/DIR.HTM") +
        "' > '" + host("WEB/LOG") + "' 2>&1";
    if (std::system(command.c_str()) != 0 || !hostExists(shot)) {
      why = readHostFile(host("WEB/LOG")).substr(0, 400);
      return false;
    }
    EXPECT_TRUE(decodePng(readHostFile(shot), picture));
    return true;
  }
#endif
};

TEST_F(RenderGuide, TextLeavesTheCodesOut) {
  const Display display = guide(1);
  const std::string text = plainText(display.pages[0]);
  EXPECT_EQ(0u, text.find("\xC9\xCD\xB5 1st in the Brisantel Series"));
  EXPECT_EQ(std::string::npos, text.find('@'));
  EXPECT_EQ(3, std::count(text.begin(), text.end(), '\n'));
}

TEST_F(RenderGuide, TerminalTextClearsAndColours) {
  const DisplayPage page = guide(1).pages[0];
  EXPECT_EQ(0u, terminalText(page, false).find("\x1B[0;33;44m\xC9"));
  const std::string text = terminalText(page, true);
  EXPECT_EQ(0u, text.find("\x1B[0m\x1B[2J\x1B[H\x1B[0;33;44m\xC9\xCD\xB5"
                          "\x1B[0;1;36;43m 1st"));
  EXPECT_NE(std::string::npos, text.find("\x1B[0;1;37;44m 1-"));
}

TEST_F(RenderGuide, WebPageIsDrawnInABrowser) {
  const Display display = guide(30);
  ASSERT_EQ(2u, display.pages.size());
  ASSERT_EQ(20, pictureRows(display));
  const std::string page = htmlPage(display, "DIR");
  EXPECT_EQ(std::string::npos, page.find("http"));  // nothing fetched
#ifndef TARVELO_HAVE_LIBPNG
  GTEST_SKIP() << "built without libpng, which reads the screenshot";
#else
  Picture picture;
  std::string why;
  if (!drawWebPage(page, 320, picture, why)) {
    GTEST_SKIP() << "chromium cannot start here: " << why;
  }
  ASSERT_EQ(640, picture.width);
  ASSERT_EQ(320, picture.height);
  for (const KnownCell& cell : kGuideCells) {
    SCOPED_TRACE(cell.what);
    Rgb background, foreground;
    picture.cellColours(cell.row, cell.column, background, foreground);
    EXPECT_LE(distance(background, kVga[cell.background]), 6);
    // The glyph is smoothed into its background: its strongest pixel lies
    // near the foreground colour.
    EXPECT_LT(distance(foreground, kVga[cell.foreground]),
              distance(foreground, kVga[cell.background]));
    EXPECT_LE(distance(foreground, kVga[cell.foreground]), 200);
  }
  // The bar between the pages is no colour of the guide.
  EXPECT_EQ(0x2A, picture.at(100, 16 * 16 + 2).red);
#endif
}

TEST_F(RenderGuide, WebPageDrawsBlockAndBoxGlyphsAsWholeCells) {
  // The 48 block and box glyphs, grey on black twice (one row above the
  // other) and yellow on blue.
  std::string glyphs;
  for (int c = 0xB0; c <= 0xDF; ++c) {
    glyphs += static_cast<char>(c);
  }
  const Display display = playDisplayFile(
      glyphs + "\r\n" + glyphs + "\r\n@X1E" + glyphs, sampleMacroValues());
#ifndef TARVELO_HAVE_LIBPNG
  GTEST_SKIP() << "built without libpng, which reads the screenshot";
#else
  Picture page;
  std::string why;
  if (!drawWebPage(htmlPage(display, "GLYPHS"), 48, page, why)) {
    GTEST_SKIP() << "chromium cannot start here: " << why;
  }
  // A full block over a full block is one grey area 8 by 32 pixels: no
  // seam between the rows.
  const int block = 0xDB - 0xB0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(0, distance(page.at(block * 8 + x, y), kVga[0x7]))
          << x << "," << y;
    }
  }
  if (!pngAvailable()) {
    GTEST_SKIP() << "built without libansilove, whose font is the measure";
  }
  // Every pixel of every glyph is where the PC's font has it.
  std::string png;
  ASSERT_TRUE(pngPicture(display, png));
  Picture font;
  ASSERT_TRUE(decodePng(png, font));
  for (int row = 0; row < 3; ++row) {
    for (int glyph = 0; glyph < 48; ++glyph) {
      SCOPED_TRACE(std::to_string(row) + ": " + std::to_string(0xB0 + glyph));
      int wrong = 0;
      for (int y = row * 16; y < row * 16 + 16; ++y) {
        for (int x = glyph * 8; x < glyph * 8 + 8; ++x) {
          wrong += distance(page.at(x, y), font.at(x, y)) > 30 ? 1 : 0;
        }
      }
      EXPECT_EQ(0, wrong);
    }
  }
#endif
}

TEST_F(RenderGuide, PictureHasARowOfCellsPerScreenRow) {
  if (!pngAvailable()) {
    GTEST_SKIP() << "built without libansilove";
  }
#ifndef TARVELO_HAVE_LIBPNG
  GTEST_SKIP() << "built without libpng, which reads the picture back";
#else
  // Pages of 16 rows, with a bar after each but the last.
  const struct {
    unsigned records;
    int rows;
  } sizes[] = {{1, 3}, {28, 16}, {30, 16 + 1 + 3}, {120, 4 * 17 + 6}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.records);
    std::string png;
    ASSERT_TRUE(pngPicture(guide(size.records), png));
    Picture picture;
    ASSERT_TRUE(decodePng(png, picture));
    EXPECT_EQ(640, picture.width);
    EXPECT_EQ(size.rows * 16, picture.height);
  }
  std::string png;
  ASSERT_TRUE(pngPicture(guide(30), png));
  Picture picture;
  ASSERT_TRUE(decodePng(png, picture));
  for (const KnownCell& cell : kGuideCells) {
    SCOPED_TRACE(cell.what);
    Rgb background, foreground;
    picture.cellColours(cell.row, cell.column, background, foreground);
    EXPECT_EQ(0, distance(background, kVga[cell.background]));
    EXPECT_EQ(0, distance(foreground, kVga[cell.foreground]));
  }
  // The break after the first page is a light grey bar that says what it
  // is: "more prompt" centred, in black.
  for (int column = 0; column < 80; ++column) {
    SCOPED_TRACE(column);
    Rgb background, foreground;
    picture.cellColours(16, column, background, foreground);
    EXPECT_EQ(0, distance(background, kVga[0x7]));
    const bool lettered = column >= 34 && column < 45 && column != 38;
    EXPECT_EQ(lettered ? 0 : distance(kVga[0x7], kVga[0x0]),
              distance(foreground, kVga[0x0]));
  }
  // Blinking is drawn steady, on its background's dark colour.
  ASSERT_TRUE(pngPicture(playDisplayFile("@X9EA", sampleMacroValues()), png));
  ASSERT_TRUE(decodePng(png, picture));
  Rgb background, foreground;
  picture.cellColours(0, 0, background, foreground);
  EXPECT_EQ(0, distance(background, kVga[0x1]));
  EXPECT_EQ(0, distance(foreground, kVga[0xE]));
#endif
}

// Renders each piece as it comes, as show does.
class PieceRenderer : public PageSink {
 public:
  bool pageRows(const DisplayPage& rows, bool first, bool last) override {
    terminal += terminalText(rows, true);
    plain += plainText(rows);
    html += htmlRows(rows, first, last);
    return true;
  }
  std::string terminal, plain, html;
};

TEST_F(RenderGuide, PagesDrawnAPieceAtATimeAreDrawnAsWhole) {
  // The guide, then a page longer than several screens, in colour, with
  // blank rows inside it and after it.
  std::string bytes = guideFor(30) + "@MORE@@POFF@";
  for (int i = 0; i < 200; ++i) {
    bytes += "@X" + std::string(i % 3 == 0 ? "1E" : "4F") + "row " +
             std::to_string(i) + (i % 50 == 0 ? "\r\n\r\n\r\n" : "\r\n");
  }
  bytes += std::string(30, '\n');
  const Display display = playDisplayFile(bytes, sampleMacroValues());
  std::string terminal, plain;
  for (const DisplayPage& page : display.pages) {
    terminal += terminalText(page, true);
    plain += plainText(page);
  }
  PieceRenderer pieces;
  DisplayPlayer player(sampleMacroValues(), pieces);
  for (size_t at = 0; at < bytes.size(); at += 1000) {
    player.play(std::string_view(bytes).substr(at, 1000));
  }
  ASSERT_TRUE(player.finish());
  EXPECT_EQ(terminal, pieces.terminal);
  EXPECT_EQ(plain, pieces.plain);
  EXPECT_EQ(htmlPage(display, "DIR"),
            htmlStart("DIR") + pieces.html + htmlEnd());
}

TEST_F(RenderGuide, LargestConferenceRendersWellUnderASecond) {
  const std::string bytes = guideFor(999);
  const auto start = std::chrono::steady_clock::now();
  const Display display = playDisplayFile(bytes, sampleMacroValues());
  const std::string page = htmlPage(display, "DIR");
  std::string png;
  if (pngAvailable()) {
    EXPECT_TRUE(pngPicture(display, png));
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(36u, display.pages.size());
  EXPECT_LT(took, std::chrono::seconds(1));
}

}  // namespace
