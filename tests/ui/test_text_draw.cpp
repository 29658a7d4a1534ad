// DrawText on the screen: the cells, both colours, transparency and the drawing origin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/text.h"

namespace {

// Compares what DrawText leaves in video memory with a prediction made from the font table. Most
// tests paint a patterned picture, copy the screen, draw, and then check each pixel against either
// the glyph's bit or the copy. Model makes that prediction for whole screens, and GlyphBit reads
// single pixels of a glyph for it and for the other tests. Colour 255 stands for no drawing, in
// the foreground and in the background alike. The origin and the current font are globals, so the
// fixture sets them before each test and puts them back afterwards.
std::vector<uint8_t> Screen() {
  return std::vector<uint8_t>(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight);
}

// A busy picture under the text, so that every pixel a text leaves alone can be told.
void PaintPicture() {
  // Since 7 and 16 have no common factor, any 16 neighbouring pixels in a row have 16 different
  // colours, so text shifted sideways shows up. The values stay within 0..15 and never equal the
  // 255 that means no colour.
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) ScreenPixel(x, y) = uint8_t((x * 7 + y * 3) % 16);
}

class DrawTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetVideo();
    OriginX = OriginY = 0;
    SetFont(Font8x14, 14);
  }
  void TearDown() override {
    OriginX = OriginY = 0;
    SetFont(DefaultFont8x14, 14);
  }
};

bool GlyphBit(const uint8_t* font, int height, uint8_t code, int row, int col) {
  // A glyph takes height bytes, one per row, with the leftmost pixel in the top bit. Row 2 of 'W'
  // (87) in a 14-row font is byte 87 * 14 + 2 = 1220.
  return font[code * height + row] & (0x80 >> col);
}

// What a text must do to a screen, pixel by pixel.
void Model(std::vector<uint8_t>& screen, int x, int y, const std::string& text, const uint8_t* font,
           int height, uint8_t fg, uint8_t bg) {
  for (size_t k = 0; k < text.size(); ++k)
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < 8; ++c) {
        // The cast matters for codes from 80h up: a signed char would give a negative index into
        // the font.
        bool on = GlyphBit(font, height, uint8_t(text[k]), r, c);
        uint8_t colour = on ? fg : bg;
        // There is no clipping here, so a cell past the right edge would run on into the next row.
        // Callers must pass text that fits on the screen.
        if (colour != 255) screen[size_t((y + r) * ScreenWidth + x + 8 * int(k) + c)] = colour;
      }
}

TEST_F(DrawTextTest, CellsFollowTheModelEverywhere) {
  struct Case {
    const char* what;
    int x, y, originX, originY;
    std::string text;
    const uint8_t* font;
    int height;
    uint8_t fg, bg;
  };
  const Case cases[] = {
      {"transparent over a picture", 16, 20, 0, 0, Utf8ToCp866("Жук"), Font8x14, 14, 14, 255},
      {"black boxes", 40, 100, 0, 0, Utf8ToCp866("Лучшее время:"), Font8x14, 14, 3, 0},
      {"unaligned", 13, 51, 0, 0, Utf8ToCp866("АВТОР: Ёж"), Font8x14, 14, 15, 0},
      {"unaligned, transparent", 5, 7, 0, 0, Utf8ToCp866("qg_|"), Font8x14, 14, 9, 255},
      {"background only", 99, 33, 0, 0, Utf8ToCp866("Ё123"), Font8x14, 14, 255, 0},
      {"relative to the origin", 3, 4, 10, 10, Utf8ToCp866("Да"), DefaultFont8x14, 14, 1, 7},
      {"8 x 8 font", 381, 172, 0, 0, Utf8ToCp866("ЛУЧШИЕ РЕЗУЛЬТАТЫ:"), Font8x8, 8, 14, 0},
      {"right and bottom edges", 640 - 8 * 4, 480 - 14, 0, 0, "edge", Font8x14, 14, 2, 5},
      {"left and top edges", 0, 0, 0, 0, Utf8ToCp866("Юя"), Font8x14, 14, 4, 11},
      {"control codes draw empty cells", 30, 300, 0, 0, "a\r\3b", Font8x14, 14, 8, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaintPicture();
    std::vector<uint8_t> want = Screen();
    // The model knows nothing of the origin, so it is added here: the case at (3, 4) with origin
    // (10, 10) is expected at (13, 14).
    Model(want, c.x + c.originX, c.y + c.originY, c.text, c.font, c.height, c.fg, c.bg);
    OriginX = int16_t(c.originX);
    OriginY = int16_t(c.originY);
    // DrawText is given a font but no height, so the height has to be set beforehand; the 8 x 8
    // case depends on it.
    SetFont(c.font, uint8_t(c.height));
    DrawText(int16_t(c.x), int16_t(c.y), c.text, c.font, c.fg, c.bg);
    std::vector<uint8_t> got = Screen();
    // Five reports per case are enough to see a pattern; a shifted text could otherwise produce
    // thousands.
    int wrong = 0;
    for (size_t i = 0; i < got.size() && wrong < 5; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "pixel (" << i % ScreenWidth << ", " << i / ScreenWidth << ") is "
                      << int(got[i]) << ", wanted " << int(want[i]);
        ++wrong;
      }
  }
}

TEST_F(DrawTextTest, TransparentTextLeavesThePictureBetweenTheStrokes) {
  PaintPicture();
  std::vector<uint8_t> before = Screen();
  DrawText(16, 20, "\x8E", Font8x14, 14, 255);  // О
  int strokes = 0, picture = 0;
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 8; ++c) {
      int x = 16 + c, y = 20 + r;
      if (GlyphBit(Font8x14, 14, 0x8E, r, c)) {
        EXPECT_EQ(ScreenPixel(x, y), 14);
        ++strokes;
      } else {
        EXPECT_EQ(ScreenPixel(x, y), before[size_t(y * ScreenWidth + x)]);
        ++picture;
      }
    }
  // The two counts add up to 8 * 14 = 112. The limits make sure the glyph is neither blank nor
  // nearly solid, as either would leave one branch above almost untested.
  EXPECT_GT(strokes, 10);
  EXPECT_GT(picture, 60);
}

TEST_F(DrawTextTest, UnalignedTextTouchesOnlyItsCells) {
  PaintPicture();
  std::vector<uint8_t> before = Screen();
  const std::string text = Utf8ToCp866("ЖЖЖ");
  // Column 13 is not a multiple of 8, so the three cells, columns 13 to 36, begin and end inside
  // groups of eight pixels. The window checked runs from column 8 to 44 and two rows beyond the
  // text above and below, which takes in the neighbours in those groups.
  DrawText(13, 40, text, Font8x14, 0, 1);
  for (int y = 38; y < 56; ++y) {
    bool inRows = y >= 40 && y < 54;
    for (int x = 8; x < 13 + 24 + 8; ++x) {
      bool inCells = inRows && x >= 13 && x < 13 + 24;
      uint8_t p = ScreenPixel(x, y);
      if (inCells)
        EXPECT_TRUE(p == 0 || p == 1) << x << ", " << y;
      else
        EXPECT_EQ(p, before[size_t(y * ScreenWidth + x)]) << x << ", " << y;
    }
  }
}

TEST_F(DrawTextTest, ForegroundNoneShowsWhatWasUnderTheGlyph) {
  PaintPicture();
  std::vector<uint8_t> before = Screen();
  DrawText(200, 200, "W", Font8x14, 255, 0);
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 8; ++c) {
      int x = 200 + c, y = 200 + r;
      // The reverse of transparent text: the background is painted and the strokes are left as
      // holes.
      uint8_t want = GlyphBit(Font8x14, 14, 'W', r, c) ? before[size_t(y * ScreenWidth + x)] : 0;
      EXPECT_EQ(ScreenPixel(x, y), want) << c << ", " << r;
    }
}

TEST_F(DrawTextTest, EmptyTextAndNoColoursDrawNothing) {
  PaintPicture();
  std::vector<uint8_t> before = Screen();
  DrawText(10, 10, "", Font8x14, 3, 0);
  DrawText(10, 10, "text", Font8x14, 255, 255);
  EXPECT_EQ(Screen(), before);
}

// Off the screen is outside what callers may do; still, nothing may be written past video
// memory or wrap round into the next row.
TEST_F(DrawTextTest, TextOffTheScreenKeepsToTheScreen) {
  PaintPicture();
  std::vector<uint8_t> want = Screen();
  const std::string text = "MMMM";
  for (size_t k = 0; k < text.size(); ++k)
    for (int r = 0; r < 14; ++r)
      for (int c = 0; c < 8; ++c) {
        int x = 620 + 8 * int(k) + c, y = 470 + r;
        // Of the four letters, two fit whole, the third keeps columns 636 to 639 and the fourth
        // lies wholly outside; rows 470 to 479 show the top 10 of 14.
        if (x < ScreenWidth && y < ScreenHeight)
          want[size_t(y * ScreenWidth + x)] = GlyphBit(Font8x14, 14, 'M', r, c) ? 1 : 2;
      }
  DrawText(620, 470, text, Font8x14, 1, 2);
  // With both colours 255 this call has nothing to paint, so the expected screen is still that of
  // the call before.
  DrawText(-20, -5, text, Font8x14, 255, 255);
  EXPECT_TRUE(Screen() == want);
}

// The game clock's text at its place: two zeros, the colon, two zeros.
TEST_F(DrawTextTest, ClockTextInSevenSegments) {
  FadeIn(ProgramPalette);
  // The digits start at B0h and the colon is BAh. The five cells cover columns 35 to 74.
  const std::string clock = {char(0xB0), char(0xB0), char(0xBA), char(0xB0), char(0xB0)};
  DrawText(35, 251, clock, Font8x14, 14, 0);
  for (int k : {0, 1, 3, 4}) {
    int x = 35 + 8 * k;
    for (int c = 1; c <= 5; ++c) {
      EXPECT_EQ(ScreenPixel(x + c, 251), 14) << "top of digit " << k;
      EXPECT_EQ(ScreenPixel(x + c, 251 + 12), 14) << "bottom of digit " << k;
      EXPECT_EQ(ScreenPixel(x + c, 251 + 6), 0) << "a zero has no middle bar";
    }
    // The two ends of the upper and of the lower side segments; row 6 between them belongs to the
    // middle bar.
    for (int r : {1, 5, 7, 11}) {
      EXPECT_EQ(ScreenPixel(x, 251 + r), 14) << "left side of digit " << k;
      EXPECT_EQ(ScreenPixel(x + 6, 251 + r), 14) << "right side of digit " << k;
    }
    EXPECT_EQ(ScreenPixel(x + 7, 251 + 3), 0);
  }
  // Counting the lit pixels of the colon's cell, columns 51 to 58, and then naming two of them
  // proves that no others are lit.
  int lit = 0;
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 8; ++c) lit += ScreenPixel(35 + 16 + c, 251 + r) == 14;
  EXPECT_EQ(lit, 2);
  EXPECT_EQ(ScreenPixel(35 + 16 + 3, 251 + 3), 14);
  EXPECT_EQ(ScreenPixel(35 + 16 + 3, 251 + 9), 14);
  // The picture is saved only when the variable names a directory; the checks do not depend on it.
  if (const char* dir = std::getenv("KV_TEST_SHOTS"))
    HeadlessSavePng(std::string(dir) + "/clock.png");
}

}  // namespace
