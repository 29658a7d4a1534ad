// The plain-text form of figures that export writes and import reads, and that a person
// can write by hand:
//
//   ; a comment
//   figure PIECES IQ AUTHOR        IQ a number, or ? to have it computed
//   ..##                           the figure: # a cell, . none
//   ####
//   ..VV                           optionally its answer: a piece letter per cell
//   VVVV
//
// A blank line or the next header ends a figure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/bitmap.h"

struct TextFigure {
  int line = 0;  // of the header, from 1
  int pieces = 0;
  int iq = -1;                      // -1: written as ?
  std::string author;               // UTF-8, blanks at the ends removed
  std::vector<std::string> rows;    // '#' and '.'
  std::vector<std::string> answer;  // piece letters and '.'; empty when not given
};

// Reads every figure of the text. Lines that are not of the format are listed in errors
// ("line 7: ..."); the figures are only usable when there are none. At most
// MaxListedErrors are listed, then one line with the count of the rest. A figure takes
// at most MaxFigureRows rows (and as many answer rows), a text at most MaxTextFigures
// figures: more is an error, and no more rows or figures are kept.
inline constexpr size_t MaxListedErrors = 20;
inline constexpr size_t MaxFigureRows = 1000;
inline constexpr size_t MaxTextFigures = 11 * 1024;
void ParseFigureText(std::string_view text, std::vector<TextFigure>& figures,
                     std::vector<std::string>& errors);

// The figure's cells with the top-left corner of their bounding box at (0, 0). False,
// with the reason, when they do not fit the 20 x 20 board.
bool FigureCells(const TextFigure& figure, CellBitmap& cells, std::string& why);

// The answer's placement words for the cells of FigureCells. False, with the reason, when
// the answer does not match the figure or a letter's cells are not that piece.
bool AnswerPlacements(const TextFigure& figure, uint16_t solution[12], std::string& why);

// The smallest rectangle holding the set cells (right < left when there are none), over
// which a figure is written or drawn.
struct CellBox {
  int left, top, right, bottom;
};
CellBox CellBoundingBox(const CellBitmap& cells);

// One figure in the format: its header, its rows over the bounding box of its cells and,
// when letters is given, the answer rows (letters: 20 x 20, a piece letter or 0 per cell).
std::string WriteFigureText(int pieces, int iq, std::string_view authorUtf8,
                            const CellBitmap& cells, const char (*letters)[20]);
