// The thumbnail strip: every figure of one piece count as a long row of small cells.
#include <algorithm>
#include <cstring>
#include <string>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "puzzle/bitmap.h"
#include "puzzle/board.h"
#include "select/selection.h"
#include "ui/boxes.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/strings.h"
#include "ui/text.h"

uint8_t* ThumbnailStrip = nullptr;
SelectionState Selection;

namespace {

struct StripState {
  bool solved[StripCapacity] = {};  // which figures the current player has solved, by position
};

StripState Strip;

// The tick, in figure grid cells (column, row), two cells thick: a short stroke down to
// the right, a long one up to the corner.
constexpr int MarkCells[][2] = {{19, 15}, {18, 16}, {19, 16}, {15, 17}, {17, 17},
                                {18, 17}, {15, 18}, {16, 18}, {17, 18}, {16, 19}};

// The strip's filled cell in the green ramp: the mark reads as a tick, not as a cell of
// the figure.
uint8_t TransformToGreen(uint8_t colour) {
  return colour >= 4 && colour <= 6 ? uint8_t(colour + 8) : colour;
}

}  // namespace

bool StripMark(int stripColumn, int row) {
  if (stripColumn < 0 || stripColumn >= StripColumns) return false;
  if (!Strip.solved[stripColumn / FigureColumns]) return false;
  const int col = stripColumn % FigureColumns - 2;
  for (const auto& c : MarkCells)
    if (c[0] == col && c[1] == row) return true;
  return false;
}

uint16_t SolvedInStrip() {
  uint16_t n = 0;
  for (uint16_t k = 0; k < std::min(Selection.figureCount, StripCapacity); ++k)
    n += Strip.solved[k];
  return n;
}

bool StripCell(int stripColumn, int row) {
  // The start bump looks two columns before the first figure: nothing is there.
  if (ThumbnailStrip == nullptr || stripColumn < 0 || stripColumn >= StripColumns || row < 0 ||
      row >= StripRows)
    return false;
  uint8_t byte = ThumbnailStrip[uint32_t(row) * StripRowBytes + uint32_t(stripColumn / 8)];
  return (byte & BitMask[size_t(stripColumn % 8)]) != 0;
}

bool ReadFigureRetrying(uint8_t n, uint16_t k, FigureRecord& record) {
  return WithRetry(
      [&] {
        ReadFigure(n, k, record);
        return DbError == 0;
      },
      [&] {
        // The first strip is read while the screen is still dark; the question must be
        // seen.
        if (!Selection.paletteShown) {
          FadeIn(ProgramPalette);
          Selection.paletteShown = true;
        }
        return DbErrorText(FigureFileName(n), DbError);
      });
}

// Cells (col, r) of a figure go to strip columns 24k + 2 + col; the bitmap's unused
// columns 20..23 are masked off so the gaps between figures stay empty.
static void PutFigureIntoStrip(uint16_t k, const CellBitmap& cells) {
  uint32_t firstBit = uint32_t(k) * FigureColumns + 2;
  for (int r = 0; r < StripRows; ++r) {
    uint32_t bits = uint32_t(cells[size_t(3 * r)]) << 16 | uint32_t(cells[size_t(3 * r + 1)]) << 8 |
                    uint32_t(cells[size_t(3 * r + 2)]);
    bits &= 0xFFFFF0;
    uint8_t* row = ThumbnailStrip + uint32_t(r) * StripRowBytes;
    for (int col = 0; col < 20; ++col) {
      if ((bits & (0x800000u >> col)) == 0) continue;
      uint32_t c = firstBit + uint32_t(col);
      row[c / 8] |= BitMask[c % 8];
    }
  }
}

bool FigureFitsList(const FigureRecord& record) { return record.pieceCount == Selection.n; }

bool LoadThumbnailStrip() {
  std::memset(ThumbnailStrip, 0, ThumbnailStripSize);
  // A list never holds more than the strip; the bound keeps a damaged count harmless.
  uint16_t count = std::min(Selection.figureCount, StripCapacity);
  DbError = 0;
  for (uint16_t k = 0; k < StripCapacity; ++k)
    Strip.solved[k] =
        k < count && SolvedFlag(CurrentPlayer, Selection.n, ListRecNo(Selection.n, k));
  for (uint16_t k = 0; k < count; ++k) {
    // A record that names another piece count is damaged: it is not offered (its
    // thumbnail stays empty), for solving it would write into that count's files.
    if (ReadFigureRetrying(Selection.n, k, CurrentFigure) && FigureFitsList(CurrentFigure))
      PutFigureIntoStrip(k, CurrentFigure.cells);
  }
  return DbError == 0;
}

void DrawStripCells(int firstColumn, int columnCount, int stripRow, int windowRow, int rowCount) {
  int insideFirst = Selection.frameColumn + 2;
  int insideLast = Selection.frameColumn + 21;
  for (int i = 0; i < rowCount; ++i) {
    int y = CellsTop + 4 * (windowRow + i) - SelectionOrigin;
    for (int j = firstColumn; j < firstColumn + columnCount; ++j) {
      int x = CellsLeft + 4 * j - SelectionOrigin;
      if (StripCell(Selection.scroll + j, stripRow + i)) {
        bool inside = j >= insideFirst && j <= insideLast;
        DrawImage(int16_t(x), int16_t(y), SQRFLSM, 255, inside ? TransformLighten : nullptr);
      } else if (StripMark(Selection.scroll + j, stripRow + i)) {
        DrawImage(int16_t(x), int16_t(y), SQRFLSM, 255, TransformToGreen);
      } else {
        DrawImage(int16_t(x), int16_t(y), SQREMSM, 255);
      }
    }
  }
}

void DrawSolvedCount() {
  // Two lines above the strip's left end: the piece count shown, then how many of its
  // figures the player has solved.
  constexpr int Left = 32, Top = 272;  // screen pixels
  constexpr int Cells = 20;  // "Фигуры из 12 деталей", "решено 1024 из 1024"
  constexpr int Height = 39;
  const int x = Left - SelectionOrigin, y = Top - SelectionOrigin;
  // A small sunken display like the information panel's: dark edge above and left.
  SetColor(1);
  Line(x, y, x + 8 * Cells + 7, y);
  Line(x, y, x, y + Height);
  SetColor(3);
  Line(x, y + Height, x + 8 * Cells + 7, y + Height);
  Line(x + 8 * Cells + 7, y, x + 8 * Cells + 7, y + Height);
  SetFillStyle(SolidFill, 0);
  Bar(x + 1, y + 1, x + 8 * Cells + 6, y + Height - 1);
  const std::string pieces = FillIn(T_("Фигуры из %1 деталей"), {NumberToText(Selection.n, 1, 0)});
  DrawText(int16_t(x + 4), int16_t(y + 3), PadRight(pieces, Cells), Font8x14, 14, 0);
  const std::string solved =
      FillIn(T_("решено %1 из %2"),
             {NumberToText(SolvedInStrip(), 1, 0), NumberToText(Selection.figureCount, 1, 0)});
  DrawText(int16_t(x + 4), int16_t(y + 21), PadRight(solved, Cells), Font8x14, 14, 0);
}
