#include "puzzle/boarddraw.h"

#include "platform/graph.h"
#include "ui/image.h"

uint8_t* PieceBackgrounds[12];

namespace {

inline constexpr int BlockSize = 5 * CellSize;  // the 5 x 5 cells saved under a float

int CellScreenX(int col) { return BoardLeft + CellSize * col; }
int CellScreenY(int row) { return BoardTop + CellSize * row; }

bool FigureCell(const CellBitmap& figure, int col, int row) {
  return col >= 0 && col < GridSize && row >= 0 && row < GridSize && CellSet(figure, col, row);
}

// Whether the figure's outline runs through the grid corner at the top-left of the cell:
// the four cells around that corner are not all alike.
bool OutlineThroughCorner(const CellBitmap& figure, int col, int row) {
  const bool here = FigureCell(figure, col, row);
  return FigureCell(figure, col - 1, row - 1) != here || FigureCell(figure, col, row - 1) != here ||
         FigureCell(figure, col - 1, row) != here;
}

bool PieceHasCell(const PieceState& p, int dx, int dy) {
  for (const PieceCell& c : p.cells)
    if (c.dx == dx && c.dy == dy) return true;
  return false;
}

// A piece lies put down when it is in use and every cell of it is in Board; the floating
// piece is not in Board (over other pieces it may share a cell or two with them).
bool LiesOnBoard(const PieceState& p) {
  if (!p.inUse) return false;
  for (const PieceCell& c : p.cells)
    if (!CellSet(Board, p.x + c.dx, p.y + c.dy)) return false;
  return true;
}

// The piece lying on the board with the cell, other than `except`; NoPiece for none.
uint8_t PieceAt(int col, int row, int except) {
  if (col < 0 || col >= GridSize || row < 0 || row >= GridSize) return NoPiece;
  if (!CellSet(Board, col, row)) return NoPiece;
  for (int q = 0; q < PieceCount; ++q) {
    if (q == except) continue;
    const PieceState& p = Pieces[q];
    if (PieceHasCell(p, col - p.x, row - p.y) && LiesOnBoard(p)) return uint8_t(q);
  }
  return NoPiece;
}

constexpr int Steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// The seam between a cell and its neighbour in direction d: the two pixel lines either
// side of the grid line they share, without the grid corners.
void DrawSeam(int col, int row, int d) {
  const int left = CellScreenX(col), top = CellScreenY(row);
  const int dx = Steps[d][0], dy = Steps[d][1];
  if (dx != 0) {
    const int x = dx > 0 ? left + CellSize : left;
    Bar(x - 1, top + 1, x, top + CellSize - 1);
  } else {
    const int y = dy > 0 ? top + CellSize : top;
    Bar(left + 1, y - 1, left + CellSize - 1, y);
  }
}

// Black seams between a lying piece's cell and the cells of other lying pieces next to it,
// so that on a full board each piece reads as one shape.
void SeamCell(int piece, int col, int row) {
  int pattern, colour;
  GetFillSettings(pattern, colour);
  SetFillStyle(SolidFill, 0);
  for (int d = 0; d < 4; ++d)
    if (PieceAt(col + Steps[d][0], row + Steps[d][1], piece) != NoPiece) DrawSeam(col, row, d);
  SetFillStyle(pattern, colour);
}

}  // namespace

ImageId CellPicture(const PieceState& p, const PieceCell& c) {
  const int up = c.dy > 0 && PieceHasCell(p, c.dx, c.dy - 1) ? 1 : 0;
  const int left = c.dx > 0 && PieceHasCell(p, c.dx - 1, c.dy) ? 2 : 0;
  return ImageId(SQR00 + up + left);
}

void DrawPieceSeams() {
  for (int q = 0; q < PieceCount; ++q) {
    const PieceState& p = Pieces[q];
    if (!LiesOnBoard(p)) continue;
    for (const PieceCell& c : p.cells) SeamCell(q, p.x + c.dx, p.y + c.dy);
  }
}

void DrawCellOutline(const CellBitmap& figure, int col, int row) {
  if (!FigureCell(figure, col, row)) return;
  const int left = CellScreenX(col), top = CellScreenY(row);
  const int right = left + CellSize, bottom = top + CellSize;
  if (!FigureCell(figure, col, row - 1)) Line(left, top, right, top);
  if (!FigureCell(figure, col, row + 1)) Line(left, bottom, right, bottom);
  if (!FigureCell(figure, col - 1, row)) Line(left, top, left, bottom);
  if (!FigureCell(figure, col + 1, row)) Line(right, top, right, bottom);
}

void DrawFigureOutline(const CellBitmap& figure) {
  SetColor(7);
  for (int row = 0; row < GridSize; ++row) {
    for (int col = 0; col < GridSize; ++col) DrawCellOutline(figure, col, row);
  }
}

void DrawPiece(PieceId piece, DrawMode mode) {
  if (piece >= PieceCount) return;
  PieceState& p = Pieces[piece];
  const int left = CellScreenX(p.x), top = CellScreenY(p.y);

  if (mode == Float) {
    // The block may reach past the board and below the screen; the driver saves the
    // off-screen part as nothing and never puts it back.
    if (PieceBackgrounds[piece] != nullptr) {
      GetImage(left, top, left + BlockSize - 1, top + BlockSize - 1, PieceBackgrounds[piece]);
    }
    if (PieceFits(piece)) mode = FloatFits;
  }
  if (mode == Lift || mode == PutDown) TogglePieceCells(piece);

  for (const PieceCell& c : p.cells) {
    const int16_t cx = int16_t(CellScreenX(p.x + c.dx));
    const int16_t cy = int16_t(CellScreenY(p.y + c.dy));
    const ImageId picture = CellPicture(p, c);
    switch (mode) {
      case Lift:
        DrawImage(cx, cy, ImageId(picture + 8), 15);
        break;
      case PutDown:
        DrawImage(cx, cy, picture, 0);
        break;
      case Float:
        DrawImage(cx, cy, ImageId(picture + 4), 0, TransformToRed);
        break;
      case FloatFits:
        DrawImage(cx, cy, ImageId(picture + 4), 0);
        break;
      case Answer:
        DrawImage(cx, cy, ImageId(picture + 12), 15);
        break;
      default:
        break;
    }
  }

  if (mode == PutDown) {
    for (const PieceCell& c : p.cells) SeamCell(piece, p.x + c.dx, p.y + c.dy);
  }
  if (mode == Lift) {
    // The neighbours' seams with this piece go: their cells are drawn again over the
    // figure's outline, key colour black as when they were put down, and seamed with the
    // pieces still beside them.
    SetColor(7);
    for (const PieceCell& c : p.cells) {
      for (const auto& step : Steps) {
        const int col = p.x + c.dx + step[0], row = p.y + c.dy + step[1];
        const uint8_t q = PieceAt(col, row, piece);
        if (q == NoPiece) continue;
        const PieceState& other = Pieces[q];
        DrawCellOutline(BoardOutline.cells, col, row);
        for (const PieceCell& oc : other.cells)
          if (other.x + oc.dx == col && other.y + oc.dy == row)
            DrawImage(int16_t(CellScreenX(col)), int16_t(CellScreenY(row)), CellPicture(other, oc),
                      0);
        SeamCell(q, col, row);
      }
    }
  }

  if (mode == Answer) {
    // An answer cell joined above and to the left fills its corner, which inside a 2 x 2
    // block is hatch; at an inner corner of the piece the outline turns there instead,
    // so it is continued from the cell above.
    for (const PieceCell& c : p.cells) {
      if (CellPicture(p, c) != SQR00 + 3 || PieceHasCell(p, c.dx - 1, c.dy - 1)) continue;
      const int x = CellScreenX(p.x + c.dx), y = CellScreenY(p.y + c.dy);
      PutPixel(x, y, GetPixel(x, y - 1));
    }
  }
  if (mode == Lift) {
    // Erasing took the figure's outline with it; draw back the edges of the cells the
    // piece covered.
    SetColor(7);
    for (const PieceCell& c : p.cells) DrawCellOutline(BoardOutline.cells, p.x + c.dx, p.y + c.dy);
    // A cell joined above and to the left also covered its corner, which the erasing
    // gave back as a grid dot; the outline through that corner may belong to a cell
    // outside the piece, so it is drawn here.
    for (const PieceCell& c : p.cells) {
      const int col = p.x + c.dx, row = p.y + c.dy;
      if (CellPicture(p, c) == SQR00 + 3 && OutlineThroughCorner(BoardOutline.cells, col, row))
        PutPixel(CellScreenX(col), CellScreenY(row), 7);
    }
  }
}

void RestoreUnderPiece(PieceId piece) {
  const PieceState& p = Pieces[piece];
  if (PieceBackgrounds[piece] == nullptr) return;
  PutImage(CellScreenX(p.x), CellScreenY(p.y), PieceBackgrounds[piece], CopyPut);
}
