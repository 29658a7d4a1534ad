// The font tables themselves: which codes have glyphs, where the letters stand in their
// cells, and the clock digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
      // Ё and ё too, so that names such as «Алёна» show in the information panel
      {"Font8x8", Font8x8, 8, {{0x20, 0xAF}, {0xE0, 0xF1}}},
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

  // Font8x8 has no room above its capitals: Ё folds its dots into row 0 over a shorter Е,
  // as Й does its breve; ё has its dots in row 0 above the whole е.
  const uint8_t* capital8 = &Font8x8[0xF0 * 8];
  const uint8_t* small8 = &Font8x8[0xF1 * 8];
  EXPECT_EQ(GlyphBox(Font8x8, 8, 0xF0).top, 0);
  EXPECT_EQ(GlyphBox(Font8x8, 8, 0xF0).bottom, 6);
  EXPECT_EQ(capital8[0], 0x50) << "two dots";
  EXPECT_EQ(capital8[1], Font8x8[0x85 * 8]) << "the top bar of Е below them";
  EXPECT_EQ(capital8[6], Font8x8[0x85 * 8 + 6]) << "the same foot as Е";
  EXPECT_NE(small8[0], 0);
  EXPECT_EQ(small8[1], 0);
  for (int r = 2; r < 8; ++r) EXPECT_EQ(small8[r], Font8x8[0xA5 * 8 + r]) << "row " << r;
}

// The pixels of a glyph, 4-connected, as groups.
std::vector<std::vector<std::pair<int, int>>> Strokes(const uint8_t* font, int height,
                                                      uint8_t code) {
  auto lit = [&](int c, int r) {
    return c >= 0 && c < 8 && r >= 0 && r < height && (font[code * height + r] & (0x80 >> c));
  };
  std::vector<std::vector<bool>> seen(size_t(height), std::vector<bool>(8));
  std::vector<std::vector<std::pair<int, int>>> out;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < 8; ++c) {
      if (!lit(c, r) || seen[size_t(r)][size_t(c)]) continue;
      std::vector<std::pair<int, int>> group, todo = {{c, r}};
      seen[size_t(r)][size_t(c)] = true;
      while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        group.push_back({x, y});
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
          if (lit(x + dx, y + dy) && !seen[size_t(y + dy)][size_t(x + dx)]) {
            seen[size_t(y + dy)][size_t(x + dx)] = true;
            todo.push_back({x + dx, y + dy});
          }
      }
      out.push_back(group);
    }
  return out;
}

// Dots are dots: no sign of the program's fonts has a small plus sign of five pixels where
// a dot belongs, and the period and colon are 2 x 2 squares, the lower one on the baseline.
TEST(FontTables, PunctuationHasSquareDots) {
  struct Case {
    const char* name;
    const uint8_t* table;
    int height, baseline;
  } fonts[] = {{"Font8x14", Font8x14, 14, 10}, {"Font8x8", Font8x8, 8, 6}};
  for (const Case& f : fonts) {
    for (int code = 0x21; code < 0x7F; ++code) {
      if (std::isalnum(code)) continue;
      for (const auto& g : Strokes(f.table, f.height, uint8_t(code))) {
        if (g.size() != 5) continue;
        int minX = 9, maxX = -1, minY = 99, maxY = -1;
        for (auto [x, y] : g)
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
          maxY = std::max(maxY, y);
        EXPECT_FALSE(maxX - minX == 2 && maxY - minY == 2)
            << f.name << " " << Name(uint8_t(code)) << " has a small cross";
      }
    }
    for (char sign : {'.', ':'}) {
      const auto strokes = Strokes(f.table, f.height, uint8_t(sign));
      ASSERT_EQ(strokes.size(), sign == '.' ? 1u : 2u) << f.name << " " << sign;
      for (const auto& g : strokes) {
        Box b;
        for (auto [x, y] : g)
          b.left = std::min(b.left, x), b.right = std::max(b.right, x), b.top = std::min(b.top, y),
          b.bottom = std::max(b.bottom, y);
        EXPECT_EQ(g.size(), 4u) << f.name << " " << sign;
        EXPECT_EQ(b.right - b.left, 1) << f.name << " " << sign;
        EXPECT_EQ(b.bottom - b.top, 1) << f.name << " " << sign;
      }
      EXPECT_EQ(GlyphBox(f.table, f.height, uint8_t(sign)).bottom, f.baseline) << f.name << sign;
    }
  }
}

// Ф has its stem above and below the bowl; Ж and ж have diagonal strokes on both sides.
TEST(FontTables, EfAndZheAreDrawnAsVgaFontsDrawThem) {
  const uint8_t* ef = &Font8x14[0x94 * 14];
  const Box efBox = GlyphBox(Font8x14, 14, 0x94);
  EXPECT_EQ(ef[efBox.top], 0x10) << "a stem above the bowl";
  EXPECT_EQ(ef[efBox.bottom], 0x10) << "a stem below the bowl";
  EXPECT_EQ(efBox.right - efBox.left, 6) << "a bowl across the letter";
  for (uint8_t code : {uint8_t(0x86), uint8_t(0xA6)}) {
    const uint8_t* g = &Font8x14[code * 14];
    auto lit = [&](int c, int r) { return (g[r] & (0x80 >> c)) != 0; };
    // a step down and inward with nothing beside it: a diagonal, on the left and the right
    bool left = false, right = false;
    for (int r = 0; r + 1 < 14; ++r)
      for (int c = 0; c + 1 < 8; ++c) {
        left |= lit(c, r) && lit(c + 1, r + 1) && !lit(c + 1, r) && !lit(c, r + 1) && c < 3;
        right |= lit(c + 1, r) && lit(c, r + 1) && !lit(c, r) && !lit(c + 1, r + 1) && c >= 3;
      }
    EXPECT_TRUE(left && right) << Name(code);
  }
}

TEST(FontTables, LettersKeepToTheirColumns) {
  std::string letters;
  for (int c = 'A'; c <= 'Z'; ++c) letters += char(c), letters += char(c + 32);
  for (int c = 0x80; c <= 0xAF; ++c) letters += char(c);
  for (int c = 0xE0; c <= 0xEF; ++c) letters += char(c);
  letters += "\xF0\xF1";  // Ё ё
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
