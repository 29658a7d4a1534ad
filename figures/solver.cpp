#include "figures/solver.h"

#include "figures/search.h"

namespace figure_search {

namespace {

// The distinct shapes of a piece, as cell offsets, each with the lowest orientation
// number that gives it.
struct Shape {
  uint8_t orientation;
  int8_t dx[5], dy[5];  // from the top-left of the bounding box
};
int PieceShapes(PieceId piece, Shape out[8]) {
  int count = 0;
  for (uint8_t o = 0; o < 8; ++o) {
    Shape s{o, {}, {}};
    int n = 0;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col)
        if (PieceShapeRow(piece, o, uint8_t(row)) & BitMask[size_t(col)]) {
          s.dx[n] = int8_t(col), s.dy[n] = int8_t(row);
          ++n;
        }
    bool seen = false;
    for (int k = 0; k < count && !seen; ++k)
      seen = std::equal(s.dx, s.dx + 5, out[k].dx) && std::equal(s.dy, s.dy + 5, out[k].dy);
    if (!seen) out[count++] = s;
  }
  return count;
}

}  // namespace

bool Prepare(const CellBitmap& bitmap, Figure& f) {
  int minX = 20, maxX = -1, minY = 20, maxY = -1, cells = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (CellSet(bitmap, x, y)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        ++cells;
      }
  if (cells == 0 || cells % 5 != 0 || cells > MaxCells) return false;
  f.cellCount = cells;
  f.left = minX, f.top = minY;
  f.width = maxX - minX + 1, f.height = maxY - minY + 1;

  // Cells are numbered along the figure's shorter side first: filling the first free cell
  // then works across the narrow direction, which keeps the search tree small.
  const bool downColumns = f.width > f.height;
  const int outer = downColumns ? f.width : f.height, inner = downColumns ? f.height : f.width;
  for (auto& row : f.number) std::fill(std::begin(row), std::end(row), int8_t(-1));
  int n = 0;
  for (int a = 0; a < outer; ++a)
    for (int b = 0; b < inner; ++b) {
      const int x = minX + (downColumns ? a : b), y = minY + (downColumns ? b : a);
      if (!CellSet(bitmap, x, y)) continue;
      f.number[y][x] = int8_t(n);
      f.colOf[n] = uint8_t(x), f.rowOf[n] = uint8_t(y);
      ++n;
    }
  f.all = cells == 64 ? ~Cells(0) : Bit(cells) - 1;
  auto numberAt = [&](int x, int y) {
    return x < 0 || y < 0 || x >= 20 || y >= 20 ? -1 : int(f.number[y][x]);
  };
  for (int i = 0; i < cells; ++i) {
    Cells around = 0;
    const int x = f.colOf[i], y = f.rowOf[i];
    const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& c : next)
      if (int k = numberAt(c[0], c[1]); k >= 0) around |= Bit(k);
    f.neighbours[i] = around;
  }
  f.shiftCount = 0;
  for (int i = 0; i < cells; ++i)
    for (Cells m = f.neighbours[i] & ~(Bit(i + 1) - 1); m; m &= m - 1) {
      const int d = std::countr_zero(m) - i;
      int k = 0;
      while (k < f.shiftCount && f.shift[k] != d) ++k;
      if (k == f.shiftCount) f.shift[f.shiftCount++] = uint8_t(d), f.pairs[k] = 0;
      f.pairs[k] |= Bit(i);
    }

  // Each shape is laid with its first cell in numbering order on each figure cell in turn,
  // which yields the placements already grouped by that cell.
  Shape shapes[PieceCount][8];
  int shapeCount[PieceCount];
  int firstCell[PieceCount][8];  // index of the shape cell that comes first in numbering
  for (PieceId p = 0; p < PieceCount; ++p) {
    shapeCount[p] = PieceShapes(p, shapes[p]);
    for (int s = 0; s < shapeCount[p]; ++s) {
      const Shape& sh = shapes[p][s];
      int best = 0;
      for (int k = 1; k < 5; ++k) {
        const bool earlier =
            downColumns
                ? (sh.dx[k] < sh.dx[best] || (sh.dx[k] == sh.dx[best] && sh.dy[k] < sh.dy[best]))
                : (sh.dy[k] < sh.dy[best] || (sh.dy[k] == sh.dy[best] && sh.dx[k] < sh.dx[best]));
        if (earlier) best = k;
      }
      firstCell[p][s] = best;
    }
  }
  f.placements.clear();
  f.placements.reserve(size_t(cells) * 40);
  for (int c = 0; c < cells; ++c) {
    f.piecesAt[c] = 0;
    for (PieceId p = 0; p < PieceCount; ++p) {
      f.start[c][p] = uint16_t(f.placements.size());
      for (int s = 0; s < shapeCount[p]; ++s) {
        const Shape& sh = shapes[p][s];
        const int x = f.colOf[c] - sh.dx[firstCell[p][s]];
        const int y = f.rowOf[c] - sh.dy[firstCell[p][s]];
        Cells mask = 0;
        bool fits = true;
        for (int k = 0; k < 5 && fits; ++k) {
          const int at = numberAt(x + sh.dx[k], y + sh.dy[k]);
          fits = at >= 0;
          if (fits) mask |= Bit(at);
        }
        if (!fits) continue;
        Cells around = 0;
        for (Cells m = mask; m; m &= m - 1) around |= f.neighbours[std::countr_zero(m)];
        // Every cell before c is covered when the search lays a piece there.
        const Cells open = f.all & ~(Bit(c) - 1) & ~mask;
        Cells pockets = 0;
        // A region grows from its last ring only, and stops once it holds five cells: it
        // is then no pocket.
        for (Cells seeds = around & open; seeds;) {
          Cells region = seeds & (0 - seeds);
          for (Cells ring = region; ring && std::popcount(region) < 5;) {
            Cells next = 0;
            for (Cells m = ring; m; m &= m - 1) next |= f.neighbours[std::countr_zero(m)];
            ring = next & open & ~region;
            region |= ring;
          }
          if (std::popcount(region) < 5) pockets |= region;
          seeds &= ~region;
        }
        f.placements.push_back(
            {mask, around & ~mask, pockets, p, uint8_t(x), uint8_t(y), sh.orientation});
        f.piecesAt[c] = uint16_t(f.piecesAt[c] | (1u << p));
      }
    }
    f.start[c][PieceCount] = uint16_t(f.placements.size());
  }
  return true;
}

std::vector<const Placement*> XPlacements(const Figure& f) {
  std::vector<const Placement*> out;
  for (int c = 0; c < f.cellCount; ++c)
    for (int i = f.start[c][XPiece]; i < f.start[c][XPiece + 1]; ++i)
      out.push_back(&f.placements[size_t(i)]);
  return out;
}

}  // namespace figure_search

using namespace figure_search;

bool SolveFigure(const CellBitmap& figure, uint16_t solution[12]) {
  for (int p = 0; p < PieceCount; ++p) solution[p] = 0xFFFF;
  Figure f;
  if (!Prepare(figure, f)) return false;
  const Placement* x = nullptr;
  auto keep = [&](const Placement* const* chosen, int depth) {
    for (int i = 0; i < depth; ++i) solution[chosen[i]->piece] = PlaceWord(*chosen[i]);
    if (x) solution[XPiece] = PlaceWord(*x);
    return false;
  };
  const unsigned withoutX = AllPieces & ~(1u << XPiece);
  for (const Placement* place : XPlacements(f)) {
    x = place;
    if (!RunSearch(f, f.all & ~place->cells, withoutX, keep)) return true;
  }
  x = nullptr;
  return !RunSearch(f, f.all, withoutX, keep);
}
