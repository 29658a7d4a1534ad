/*
 * Tracks put-down pieces twice: as bits in Board and as records whose cells are offsets from x, y.
 * ShapePiece refills those offsets from rotation and flip, so it must run before the fit, toggle
 * and solved tests. Placement words pack a record's position and orientation.
 */
#include "puzzle/board.h"

#include <cstring>

CellBitmap Board;
uint8_t PiecesOnBoard;
PieceState Pieces[12];
uint8_t CurrentPiece = NoPiece;
BoardOutlineState BoardOutline;

namespace {

bool ShapeHasCell(PieceId piece, uint8_t orientation, int col, int row) {
  return (PieceShapeRow(piece, orientation, uint8_t(row)) & BitMask[size_t(col)]) != 0;
}

}  // namespace

void ShapePiece(PieceId piece) {
  PieceState& p = Pieces[piece];
  const uint8_t o = uint8_t(p.rotation + p.flip);
  PieceSize(piece, o, p.width, p.height);
  int n = 0;
  for (int row = 0; row < p.height; ++row) {
    for (int col = 0; col < p.width; ++col) {
      // Stopping at five keeps writes inside cells.
      if (!ShapeHasCell(piece, o, col, row) || n == 5) continue;
      p.cells[n] = PieceCell{uint8_t(col), uint8_t(row)};
      ++n;
    }
  }
  while (p.x + p.width > GridSize) --p.x;
  while (p.y + p.height > GridSize) --p.y;
}

bool PieceFits(PieceId piece) {
  const PieceState& p = Pieces[piece];
  for (const PieceCell& c : p.cells) {
    if (CellSet(Board, p.x + c.dx, p.y + c.dy)) return false;
  }
  return true;
}

// XOR makes one call both put down and lift; over an occupied cell it would clear that cell.
void TogglePieceCells(PieceId piece) {
  const PieceState& p = Pieces[piece];
  for (const PieceCell& c : p.cells) ToggleCell(Board, p.x + c.dx, p.y + c.dy);
}

bool SameBitmap(const CellBitmap& a, const CellBitmap& b) {
  // All 60 bytes, the unused low bits of each row's last byte included.
  return std::memcmp(a.data(), b.data(), a.size()) == 0;
}

bool FigureSolved() {
  // The range check also stops NoPiece (255) from indexing Pieces.
  if (PiecesOnBoard != BoardOutline.pieceCount || CurrentPiece >= PieceCount) return false;
  // The floating piece is not in Board; count it in only for the comparison.
  TogglePieceCells(CurrentPiece);
  const bool solved = SameBitmap(Board, BoardOutline.cells);
  // A second XOR restores Board exactly, even after an overlap.
  TogglePieceCells(CurrentPiece);
  return solved;
}

PiecePlacement EncodePlacement(PieceId piece) {
  const PieceState& p = Pieces[piece];
  if (!p.inUse) return NoPlacement;
  // x 3, y 2, rotation 1, flip 4 gives 320 + 24 + 5 = 349.
  return PiecePlacement(160 * p.y + 8 * p.x + p.rotation + p.flip);
}

// Leaves inUse and cells untouched; NoPlacement is not recognised here.
void DecodePlacement(PiecePlacement word, PieceId piece) {
  PieceState& p = Pieces[piece];
  const unsigned o = word % 8;
  p.y = uint8_t(word / 160);
  p.x = uint8_t(word % 160 / 8);
  p.rotation = uint8_t(o % 4);
  p.flip = uint8_t(o - o % 4);
}
