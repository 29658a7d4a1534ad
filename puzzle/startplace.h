// Where a piece first comes onto the board: at the figure when solving, beside the last
// piece put down when composing. A piece that has been on the board before keeps the
// place it left, so these are only for its first time. And the cell a pointer holds a
// piece by.
#pragma once

#include "puzzle/bitmap.h"
#include "puzzle/pieces.h"

// The top-left corner of the figure's bounding box, pulled left and up as little as the
// piece's size needs to stay on the board; (0, 0) for an empty figure. Shapes the piece.
void PlaceAtFigure(PieceId piece, const CellBitmap& figure);
// Beside the put-down piece `last` (right, below, left, above: the first side where it
// lies on the board over free cells, else the first side on the board), or at the board's
// centre when `last` is none. Shapes the piece.
void PlaceBeside(PieceId piece, uint8_t last);

// The cell of the piece (offsets in its box) that the mouse or a finger holds it by: of
// its own five cells the one nearest the middle of its box, the first of equals, so that
// the pointer is always over the piece itself. The piece must be shaped.
void PieceAnchor(PieceId piece, int& dx, int& dy);
