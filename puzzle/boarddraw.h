// Drawing the board's pieces and the figure's outline. Kept apart from the rules in
// puzzle/board.h, so that what only plays (the figure tool's solver) needs no pictures.
#pragma once

#include <cstdint>

#include "puzzle/board.h"
#include "ui/image.h"

enum DrawMode : uint8_t { Lift = 0, PutDown = 1, Float = 2, FloatFits = 3, Answer = 4 };

// Screen geometry of the board.
inline constexpr int BoardLeft = 117;
inline constexpr int BoardTop = 70;
inline constexpr int CellSize = 20;

// The saved 100 x 100 block under each floating piece, BackgroundBufferSize bytes each,
// set by the game screen while it is open; with nullptr a float saves nothing and
// RestoreUnderPiece does nothing.
inline constexpr uint32_t BackgroundBufferSize = 5600;
extern uint8_t* PieceBackgrounds[12];

// The picture of one of the piece's cells, SQR00 .. SQR00 + 3: it opens its top and left
// borders toward neighbours of the same piece, so that the cells of one piece join
// without a seam.
ImageId CellPicture(const PieceState& p, const PieceCell& c);

void DrawPiece(PieceId piece, DrawMode mode);
void RestoreUnderPiece(PieceId piece);
// The black seams between all pieces lying on the board (PutDown draws a piece's own; a
// redraw of the lying pieces' cells needs them again).
void DrawPieceSeams();

// The outline of a figure in colour 7, the lines with which the board shows it.
void DrawFigureOutline(const CellBitmap& figure);
void DrawCellOutline(const CellBitmap& figure, int col, int row);
