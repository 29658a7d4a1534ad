#include "puzzle/startplace.h"

#include "puzzle/board.h"

void PlaceAtFigure(PieceId piece, const CellBitmap& figure) {
  PieceState& p = Pieces[piece];
  int left = GridSize, top = GridSize;
  for (int row = 0; row < GridSize; ++row) {
    for (int col = 0; col < GridSize; ++col) {
      if (!CellSet(figure, col, row)) continue;
      if (col < left) left = col;
      if (row < top) top = row;
    }
  }
  p.x = uint8_t(left < GridSize ? left : 0);
  p.y = uint8_t(top < GridSize ? top : 0);
  ShapePiece(piece);  // pulls the piece back onto the board
}

void PlaceBeside(PieceId piece, uint8_t last) {
  PieceState& p = Pieces[piece];
  ShapePiece(piece);
  if (last >= PieceCount) {
    p.x = uint8_t((GridSize - p.width) / 2);
    p.y = uint8_t((GridSize - p.height) / 2);
    return;
  }
  const PieceState& a = Pieces[last];
  const int sides[4][2] = {
      {a.x + a.width, a.y}, {a.x, a.y + a.height}, {a.x - p.width, a.y}, {a.x, a.y - p.height}};
  int chosen = -1;
  for (int k = 0; k < 4; ++k) {
    const int x = sides[k][0], y = sides[k][1];
    if (x < 0 || y < 0 || x + p.width > GridSize || y + p.height > GridSize) continue;
    p.x = uint8_t(x);
    p.y = uint8_t(y);
    if (PieceFits(piece)) return;
    if (chosen < 0) chosen = k;
  }
  // No free side: the first one on the board, or where the last piece is (both pieces are
  // at most 5 cells wide, so one of the four sides is always on a 20-cell board).
  p.x = uint8_t(chosen >= 0 ? sides[chosen][0] : a.x);
  p.y = uint8_t(chosen >= 0 ? sides[chosen][1] : a.y);
  ShapePiece(piece);
}

void PieceAnchor(PieceId piece, int& dx, int& dy) {
  const PieceState& p = Pieces[piece];
  int best = -1;
  for (const PieceCell& c : p.cells) {
    const int ex = 2 * c.dx - (p.width - 1), ey = 2 * c.dy - (p.height - 1);
    const int d = ex * ex + ey * ey;
    if (best >= 0 && d >= best) continue;
    best = d;
    dx = c.dx;
    dy = c.dy;
  }
}
