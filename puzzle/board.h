// The board of the game screen: the put-down cells, the twelve piece records, the solved
// test and the placement words. Pure rules: drawing them is puzzle/boarddraw.h.
#pragma once

#include <cstdint>

#include "puzzle/bitmap.h"
#include "puzzle/pieces.h"

struct PieceCell {
  uint8_t dx, dy;  // from the piece's top-left corner
};

struct PieceState {
  uint8_t inUse;
  uint8_t x, y;
  uint8_t width, height;
  uint8_t rotation;    // 0..3
  uint8_t flip;        // 0 or 4
  PieceCell cells[5];  // in reading order
};

inline constexpr uint8_t NoPiece = 255;

// The figure the board shows in outline and the solved test compares with. The game
// screen sets it from CurrentFigure when it opens; composing leaves it empty.
struct BoardOutlineState {
  CellBitmap cells;
  uint8_t pieceCount;
};

extern CellBitmap Board;
extern uint8_t PiecesOnBoard;
extern PieceState Pieces[12];
extern uint8_t CurrentPiece;
extern BoardOutlineState BoardOutline;

void ShapePiece(PieceId piece);
bool PieceFits(PieceId piece);
void TogglePieceCells(PieceId piece);
bool SameBitmap(const CellBitmap& a, const CellBitmap& b);
bool FigureSolved();  // the solved test: all pieces in use against BoardOutline.cells

using PiecePlacement = uint16_t;
inline constexpr PiecePlacement NoPlacement = 0xFFFF;
PiecePlacement EncodePlacement(PieceId piece);
void DecodePlacement(PiecePlacement word, PieceId piece);
