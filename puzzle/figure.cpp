#include "puzzle/figure.h"

#include "puzzle/board.h"

FigureVariantsState FigureVariants;

// The smallest perimeter of a region of 5n cells, for n = 2..12.
const uint8_t MinPerimeter[13] = {0, 0, 14, 16, 18, 20, 22, 24, 26, 28, 30, 30, 32};

namespace {

// Puts the span [lo, hi] in the middle of the grid: the two free sides equal, or the far
// side one larger. Returns the shift and whether the sides came out equal.
int CentreShift(int lo, int hi, uint8_t& even) {
  const int far = GridSize - 1 - hi;
  if ((far + lo) % 2 == 0) {
    even = 1;
    return (far - lo) / 2;
  }
  even = 0;
  return (far - lo - 1) / 2;
}

void SetGridCell(CellBitmap& bitmap, int col, int row) {
  // A board that was not centred could map a cell off the grid; such a cell is dropped
  // rather than written outside the bitmap.
  if (col < 0 || col >= GridSize || row < 0 || row >= GridSize) return;
  SetCell(bitmap, col, row);
}

bool Filled(const CellBitmap& bitmap, int col, int row) {
  return col >= 0 && col < GridSize && row >= 0 && row < GridSize && CellSet(bitmap, col, row);
}

}  // namespace

void CentreFigure() {
  int minX = 19, maxX = 0, minY = 19, maxY = 0;
  for (const PieceState& p : Pieces) {
    if (!p.inUse) continue;
    for (const PieceCell& c : p.cells) {
      const int x = p.x + c.dx, y = p.y + c.dy;
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
  }
  const int shiftX = CentreShift(minX, maxX, FigureVariants.evenColumns);
  const int shiftY = CentreShift(minY, maxY, FigureVariants.evenRows);
  for (PieceState& p : Pieces) {
    if (!p.inUse) continue;
    p.x = uint8_t(p.x + shiftX);
    p.y = uint8_t(p.y + shiftY);
  }
}

void BuildFigureVariants() {
  const int k1 = FigureVariants.evenColumns ? 19 : 18;
  const int k2 = FigureVariants.evenRows ? 19 : 18;
  for (CellBitmap& v : FigureVariants.variant) v = CellBitmap{};
  for (int y = 0; y < GridSize; ++y) {
    for (int x = 0; x < GridSize; ++x) {
      if (!CellSet(Board, x, y)) continue;
      CellBitmap* v = FigureVariants.variant;
      SetGridCell(v[0], x, y);
      SetGridCell(v[1], x, k2 - y);
      SetGridCell(v[2], k1 - x, y);
      SetGridCell(v[3], k1 - x, k2 - y);
      SetGridCell(v[4], y, x);
      SetGridCell(v[5], y, k1 - x);
      SetGridCell(v[6], k2 - y, x);
      SetGridCell(v[7], k2 - y, k1 - x);
    }
  }
}

uint16_t FigurePerimeter(const CellBitmap& bitmap) {
  uint16_t sides = 0;
  for (int y = 0; y < GridSize; ++y) {
    for (int x = 0; x < GridSize; ++x) {
      if (!CellSet(bitmap, x, y)) continue;
      sides = uint16_t(sides + !Filled(bitmap, x, y - 1) + !Filled(bitmap, x, y + 1) +
                       !Filled(bitmap, x - 1, y) + !Filled(bitmap, x + 1, y));
    }
  }
  return sides;
}

uint16_t FigureIq(uint8_t n, const CellBitmap& bitmap) {
  const uint32_t perimeter = FigurePerimeter(bitmap);
  // An empty bitmap has no outline to rate; answer 0 instead of dividing by it.
  if (perimeter == 0 || n > 12) return 0;
  const uint32_t scaled = uint32_t(MinPerimeter[n]) * n * 20;
  // scaled / perimeter to the nearest integer, halves up (both are positive).
  return uint16_t((2 * scaled + perimeter) / (2 * perimeter));
}
