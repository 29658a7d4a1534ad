// The board of the game screen: the put-down cells, the twelve piece records, drawing.
#pragma once

#include <cstdint>

#include "db/records.h"
#include "puzzle/bitmap.h"
#include "puzzle/pieces.h"

struct PieceCell {
  uint8_t dx, dy;
  uint8_t picture;  // ImageId 28..31
};

struct PieceState {
  uint8_t inUse;
  uint8_t x, y;
  uint8_t width, height;
  uint8_t rotation;  // 0..3
  uint8_t flip;      // 0 or 4
  PieceCell cells[5];
  uint8_t* background;  // the saved 100 x 100 block under a floating piece
};

inline constexpr uint32_t BackgroundBufferSize = 5600;
inline constexpr uint8_t NoPiece = 255;

extern CellBitmap Board;
extern uint8_t PiecesOnBoard;
extern PieceState Pieces[12];
extern uint8_t CurrentPiece;
extern FigureRecord CurrentFigure;
extern uint16_t CurrentListPos;

enum DrawMode : uint8_t { Lift = 0, PutDown = 1, Float = 2, FloatFits = 3, Answer = 4 };

// Screen geometry of the board.
inline constexpr int BoardLeft = 117;
inline constexpr int BoardTop = 70;
inline constexpr int CellSize = 20;

void ShapePiece(PieceId piece);
bool PieceFits(PieceId piece);
void TogglePieceCells(PieceId piece);
void DrawPiece(uint8_t piece, uint8_t mode);
void RestoreUnderPiece(PieceId piece);
bool SameBitmap(const CellBitmap& a, const CellBitmap& b);
bool FigureSolved();  // the solved test: all pieces in use against CurrentFigure.cells

using PiecePlacement = uint16_t;
inline constexpr PiecePlacement NoPlacement = 0xFFFF;
PiecePlacement EncodePlacement(PieceId piece);
void DecodePlacement(PiecePlacement word, PieceId piece);

// The outline of a figure in colour 7, the lines with which the board shows it.
void DrawFigureOutline(const CellBitmap& figure);
void DrawCellOutline(const CellBitmap& figure, int col, int row);
