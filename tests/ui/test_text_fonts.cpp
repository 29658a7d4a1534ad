// The font tables themselves: which codes have glyphs, where the letters stand in their
// cells, and the clock digits.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp866.h"
#include "ui/text.h"

namespace {

struct Box {
  int top = 99, bottom = -1, left = 99, right = -1;
  bool Blank() const { return bottom < 0; }
};

Box GlyphBox(const uint8_t* font, int height, uint8_t code) {
  Box b;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < 8; ++c)
      if (font[code * height + r] & (0x80 >> c)) {
        b.top = std::min(b.top, r);
        b.bottom = std::max(b.bottom, r);
        b.left = std::min(b.left, c);
        b.right = std::max(b.right, c);
      }
  return b;
}

std::string Name(uint8_t code) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02Xh", code);
  return std::string(hex) + " " + Cp866ToUtf8(std::string(1, char(code)));
}

struct FontCase {
  const char* name;
  const uint8_t* table;
  int height;
  std::vector<std::pair<int, int>> drawn;  // code ranges with glyphs; the space and FFh excepted
};

TEST(FontTables, ExactlyTheListedCodesHaveGlyphs) {
  const FontCase cases[] = {
      {"Font8x14", Font8x14, 14, {{0x20, 0xAF}, {0xB0, 0xBA}, {0xE0, 0xF1}}},
      {"Font8x8", Font8x8, 8, {{0x20, 0xAF}, {0xE0, 0xEF}}},
      {"DefaultFont8x14", DefaultFont8x14, 14, {{0x01, 0xFE}}},
  };
  for (const FontCase& f : cases) {
    for (int code = 0; code < 256; ++code) {
      bool listed = false;
      for (auto [first, last] : f.drawn) listed = listed || (code >= first && code <= last);
      bool expectGlyph = listed && code != 0x20 && code != 0xFF;
      EXPECT_EQ(!GlyphBox(f.table, f.height, uint8_t(code)).Blank(), expectGlyph)
          << f.name << " " << Name(uint8_t(code));
    }
  }
}

// Capitals with descenders keep them, Й its breve and Ё its dots; all others stand exactly
// in the capital rows.
struct CapitalRows {
  char32_t letter;
  int top, bottom;
};

void ExpectCapitals(const char* font, const uint8_t* table, int height, int top, int bottom,
                    const std::vector<CapitalRows>& exceptions) {
  std::string capitals = Utf8ToCp866("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  for (int c = 0x80; c <= 0x9F; ++c) capitals += char(c);
  for (char ch : capitals) {
    uint8_t code = uint8_t(ch);
    int wantTop = top, wantBottom = bottom;
    for (const CapitalRows& e : exceptions)
      if (cp866::FromCodePoint(e.letter) == code) wantTop = e.top, wantBottom = e.bottom;
    Box b = GlyphBox(table, height, code);
    EXPECT_EQ(b.top, wantTop) << font << " " << Name(code);
    EXPECT_EQ(b.bottom, wantBottom) << font << " " << Name(code);
  }
}

TEST(FontTables, CapitalsAndDigitsStandInTheirRows) {
  ExpectCapitals("Font8x14", Font8x14, 14, 2, 10,
                 {{U'Q', 2, 11}, {U'Д', 2, 11}, {U'Ц', 2, 12}, {U'Щ', 2, 12}, {U'Й', 0, 10}});
  ExpectCapitals("Font8x8", Font8x8, 8, 0, 6,
                 {{U'Q', 0, 7}, {U'Д', 0, 7}, {U'Ц', 0, 7}, {U'Щ', 0, 7}});
  ExpectCapitals("DefaultFont8x14", DefaultFont8x14, 14, 2, 10,
                 {{U'Q', 2, 11}, {U'Д', 2, 11}, {U'Ц', 2, 12}, {U'Щ', 2, 12}, {U'Й', 0, 10}});
}

TEST(FontTables, LowerCaseBodyAscendersAndDescenders) {
  struct Group {
    const char* letters;
    int top, bottomMin, bottomMax;
  };
  struct Case {
    const char* font;
    const uint8_t* table;
    int height;
    std::vector<Group> groups;
  };
  const Case cases[] = {
      {"Font8x14",
       Font8x14,
       14,
       {{"acemnorsuvwxzавгежзиклмнопстхчшъыьэюя", 4, 10, 10},
        {"gpqyдруцщ", 4, 11, 12},
        {"bdfhiklt", 1, 10, 10},
        {"бй", 1, 10, 10}}},
      {"Font8x8",
       Font8x8,
       8,
       {{"acemnorsuvwxzавгежзиклмнопстхчшъыьэюя", 2, 6, 6},
        {"gpqyдруцщ", 2, 7, 7},
        {"bdfhiklt", 0, 6, 6},
        {"бй", 0, 6, 6}}},
  };
  for (const Case& c : cases)
    for (const Group& g : c.groups)
      for (char ch : Utf8ToCp866(g.letters)) {
        Box b = GlyphBox(c.table, c.height, uint8_t(ch));
        EXPECT_EQ(b.top, g.top) << c.font << " " << Name(uint8_t(ch));
        EXPECT_GE(b.bottom, g.bottomMin) << c.font << " " << Name(uint8_t(ch));
        EXPECT_LE(b.bottom, g.bottomMax) << c.font << " " << Name(uint8_t(ch));
      }
}

TEST(FontTables, DotsOfYoAboveTheLetters) {
  const uint8_t* capital = &Font8x14[0xF0 * 14];
  const uint8_t* small = &Font8x14[0xF1 * 14];
  EXPECT_NE(capital[0], 0);  // Ё: dots in row 0, the Е from row 2
  EXPECT_EQ(capital[1], 0);
  EXPECT_EQ(GlyphBox(Font8x14, 14, 0xF0).bottom, 10);
  EXPECT_EQ(small[0] | small[1] | small[3], 0);  // ё: dots in row 2, the е from row 4
  EXPECT_NE(small[2], 0);
  EXPECT_EQ(GlyphBox(Font8x14, 14, 0xF1).bottom, 10);
  // The dots are the dots of Е and е: the same glyph below them.
  for (int r = 2; r <= 10; ++r) EXPECT_EQ(capital[r], Font8x14[0x85 * 14 + r]) << "row " << r;
  for (int r = 4; r <= 10; ++r) EXPECT_EQ(small[r], Font8x14[0xA5 * 14 + r]) << "row " << r;
}

TEST(FontTables, LettersKeepToTheirColumns) {
  std::string letters;
  for (int c = 'A'; c <= 'Z'; ++c) letters += char(c), letters += char(c + 32);
  for (int c = 0x80; c <= 0xAF; ++c) letters += char(c);
  for (int c = 0xE0; c <= 0xEF; ++c) letters += char(c);
  for (char ch : letters) {
    uint8_t code = uint8_t(ch);
    EXPECT_LE(GlyphBox(Font8x14, 14, code).right, 6) << "Font8x14 " << Name(code);
    EXPECT_LE(GlyphBox(Font8x8, 8, code).right, 4) << "Font8x8 " << Name(code);
  }
  for (int code = 0; code < 256; ++code) {
    // Column 7 of Font8x14 belongs to the underscore alone, so texts have a gap between
    // their letters; Font8x8 is drawn at a 6-pixel pitch, so its columns 6 and 7 are
    // covered by the next character's cell and must stay empty.
    if (code != '_') {
      EXPECT_LE(GlyphBox(Font8x14, 14, uint8_t(code)).right, 6)
          << "Font8x14 " << Name(uint8_t(code));
    }
    EXPECT_LE(GlyphBox(Font8x8, 8, uint8_t(code)).right, 5) << "Font8x8 " << Name(uint8_t(code));
  }
  // Underscores join up into one line at the pitch each font is drawn with.
  EXPECT_EQ(Font8x14['_' * 14 + 12], 0xFF);
  EXPECT_EQ(GlyphBox(Font8x14, 14, '_').top, 12);
  EXPECT_EQ(Font8x8['_' * 8 + 7], 0xFC);
  EXPECT_EQ(GlyphBox(Font8x8, 8, '_').top, 7);
}

TEST(FontTables, DefaultFontBoxDrawingJoinsTheNextCells) {
  auto rows = [](uint8_t code) { return &DefaultFont8x14[code * 14]; };
  for (int r = 0; r < 14; ++r) {
    EXPECT_NE(rows(0xB3)[r], 0) << "│ row " << r;  // a vertical line through every row
    EXPECT_NE(rows(0xBA)[r], 0) << "║ row " << r;
    EXPECT_EQ(rows(0xDB)[r], 0xFF) << "█ row " << r;  // the full block
  }
  bool fullRow = false, twoRows = false;
  for (int r = 0; r < 14; ++r) fullRow = fullRow || rows(0xC4)[r] == 0xFF;  // ─
  for (int r = 0; r + 2 < 14; ++r)
    twoRows =
        twoRows || (rows(0xCD)[r] == 0xFF && rows(0xCD)[r + 1] == 0 && rows(0xCD)[r + 2] == 0xFF);
  EXPECT_TRUE(fullRow);
  EXPECT_TRUE(twoRows) << "═ is two lines";
}

// The seven-segment clock digits, segment by segment.
TEST(FontTables, ClockDigitsAreSevenSegments) {
  struct Segment {
    int row0, row1, col0, col1;
  };
  const Segment top{0, 0, 1, 5}, upperRight{1, 5, 6, 6}, lowerRight{7, 11, 6, 6},
      bottom{12, 12, 1, 5}, lowerLeft{7, 11, 0, 0}, upperLeft{1, 5, 0, 0}, middle{6, 6, 1, 5};
  const std::vector<Segment> digits[10] = {
      {top, upperRight, lowerRight, bottom, lowerLeft, upperLeft},
      {upperRight, lowerRight},
      {top, upperRight, middle, lowerLeft, bottom},
      {top, upperRight, middle, lowerRight, bottom},
      {upperLeft, upperRight, middle, lowerRight},
      {top, upperLeft, middle, lowerRight, bottom},
      {top, upperLeft, middle, lowerLeft, lowerRight, bottom},
      {top, upperRight, lowerRight},
      {top, upperRight, lowerRight, bottom, lowerLeft, upperLeft, middle},
      {top, upperLeft, upperRight, middle, lowerRight, bottom},
  };
  for (int d = 0; d < 10; ++d) {
    uint8_t want[14] = {};
    for (const Segment& s : digits[d])
      for (int r = s.row0; r <= s.row1; ++r)
        for (int c = s.col0; c <= s.col1; ++c) want[r] |= uint8_t(0x80 >> c);
    for (int r = 0; r < 14; ++r)
      EXPECT_EQ(Font8x14[(0xB0 + d) * 14 + r], want[r]) << "digit " << d << " row " << r;
  }
  // The colon: exactly two pixels, column 3 of rows 3 and 9.
  for (int r = 0; r < 14; ++r)
    EXPECT_EQ(Font8x14[0xBA * 14 + r], (r == 3 || r == 9) ? 0x10 : 0) << "colon row " << r;
}

}  // namespace
