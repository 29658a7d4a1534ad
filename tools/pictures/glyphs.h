// The pictures' own capitals: a light 5 x 7 design (narrower for punctuation) for small
// texts and the labels of the contact sheet, and a heavy design on a grid of 9 rows with
// strokes two cells wide for the title and the menu captions.
#pragma once

#include <functional>
#include <string_view>

inline constexpr int GlyphRows = 7;

struct Glyph {
  char32_t code;
  const char* rows[GlyphRows];  // '#' is a lit cell; every row as wide as the glyph
};

// nullptr for a character the set does not have.
const Glyph* FindGlyph(char32_t code);
int GlyphWidth(const Glyph& glyph);

// Width in font cells of a text set with one empty cell between characters.
int TextCells(std::u32string_view text);

// Calls lit(column, row) for every lit cell of the text, columns counted from the text's
// left edge in font cells. Characters the set lacks are skipped like a space.
void ForEachLitCell(std::u32string_view text, const std::function<void(int, int)>& lit);

inline constexpr int BoldRows = 9;

struct BoldGlyph {
  char32_t code;
  const char* rows[BoldRows];
};

const BoldGlyph* FindBoldGlyph(char32_t code);
int BoldTextCells(std::u32string_view text);
void ForEachLitBoldCell(std::u32string_view text, const std::function<void(int, int)>& lit);
