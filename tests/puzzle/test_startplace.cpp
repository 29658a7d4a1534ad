// Where a piece first comes onto the board: the figure's top-left corner when solving,
// beside the last piece put down (or the centre) when composing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/startplace.h"

namespace {

constexpr PieceId PieceI = 0, PieceL = 1, PieceP = 5, PieceX = 7;

CellBitmap Rectangle(int x1, int y1, int x2, int y2) {
  CellBitmap b{};
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) SetCell(b, x, y);
  return b;
}

void Fresh(PieceId piece, int rotation = 0) {
  Pieces[piece] = PieceState{};
  Pieces[piece].rotation = uint8_t(rotation);
}

TEST(StartPlace, AtTheFiguresTopLeftCornerPulledOntoTheBoard) {
  struct Case {
    const char* name;
    CellBitmap figure;
    PieceId piece;
    int rotation;
    int x, y;
  } cases[] = {
      {"a centred rectangle", Rectangle(5, 7, 14, 12), PieceI, 0, 5, 7},
      // The corner is the bounding box's, though that cell is not in the figure.
      {"an L-shaped figure",
       [] {
         CellBitmap b = Rectangle(9, 3, 10, 12);
         for (int x = 3; x <= 10; ++x) SetCell(b, x, 12);
         return b;
       }(),
       PieceX, 0, 3, 3},
      {"a horizontal I at a narrow figure by the right edge", Rectangle(18, 2, 19, 9), PieceI, 0,
       15, 2},
      {"a vertical I at a figure by the bottom edge", Rectangle(4, 17, 12, 19), PieceI, 1, 4, 15},
      {"an empty figure", CellBitmap{}, PieceL, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.piece, c.rotation);
    PlaceAtFigure(c.piece, c.figure);
    EXPECT_EQ(Pieces[c.piece].x, c.x);
    EXPECT_EQ(Pieces[c.piece].y, c.y);
    EXPECT_LE(Pieces[c.piece].x + Pieces[c.piece].width, GridSize);
    EXPECT_LE(Pieces[c.piece].y + Pieces[c.piece].height, GridSize);
  }
}

TEST(StartPlace, BesideTheLastPieceOnFreeCellsOrAtTheCentre) {
  struct Case {
    const char* name;
    int lastX, lastY;    // a horizontal I put down there (5 x 1)
    int blockX, blockY;  // an X put down there as well, unless negative
    int x, y;            // where a fresh P (3 x 2) starts
  } cases[] = {
      {"to its right", 2, 4, -1, -1, 7, 4},
      {"below it when the right side is off the board", 15, 4, -1, -1, 15, 5},
      {"below it when the right side is taken", 2, 4, 7, 3, 2, 5},
      {"to its left when right and below are off the board", 15, 18, -1, -1, 12, 18},
      {"above it in the bottom-right corner with the left side taken", 15, 18, 12, 17, 15, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board = CellBitmap{};
    for (PieceState& p : Pieces) p = PieceState{};
    Pieces[PieceI].x = uint8_t(c.lastX);
    Pieces[PieceI].y = uint8_t(c.lastY);
    ShapePiece(PieceI);
    TogglePieceCells(PieceI);
    if (c.blockX >= 0) {
      Pieces[PieceX].x = uint8_t(c.blockX);
      Pieces[PieceX].y = uint8_t(c.blockY);
      ShapePiece(PieceX);
      TogglePieceCells(PieceX);
    }
    PlaceBeside(PieceP, PieceI);
    EXPECT_EQ((std::vector<int>{Pieces[PieceP].x, Pieces[PieceP].y}), (std::vector<int>{c.x, c.y}));
  }
  Board = CellBitmap{};
  Fresh(PieceP);
  PlaceBeside(PieceP, NoPiece);
  EXPECT_EQ((std::vector<int>{Pieces[PieceP].x, Pieces[PieceP].y}), (std::vector<int>{8, 9}));
}

}  // namespace

namespace {

// The pointer holds a piece by one of its own cells, the one nearest its box's middle:
// the middle itself when it is a cell (I, X, T's stem top), never a hole (U, V).
TEST(StartPlace, ThePointerHoldsAPieceByItsOwnCellNearestItsMiddle) {
  for (PieceId piece = 0; piece < PieceCount; ++piece) {
    for (int o = 0; o < 8; ++o) {
      SCOPED_TRACE(std::to_string(piece) + " in orientation " + std::to_string(o));
      Pieces[piece] = PieceState{};
      Pieces[piece].rotation = uint8_t(o % 4);
      Pieces[piece].flip = uint8_t(o - o % 4);
      ShapePiece(piece);
      int dx = -1, dy = -1;
      PieceAnchor(piece, dx, dy);
      bool own = false;
      for (const PieceCell& c : Pieces[piece].cells) own |= c.dx == dx && c.dy == dy;
      EXPECT_TRUE(own);
      const int w = Pieces[piece].width, h = Pieces[piece].height;
      // No cell of the piece is nearer the middle.
      for (const PieceCell& c : Pieces[piece].cells) {
        const int d =
            (2 * c.dx - w + 1) * (2 * c.dx - w + 1) + (2 * c.dy - h + 1) * (2 * c.dy - h + 1);
        const int a = (2 * dx - w + 1) * (2 * dx - w + 1) + (2 * dy - h + 1) * (2 * dy - h + 1);
        EXPECT_LE(a, d);
      }
    }
  }
  Pieces[0] = PieceState{};
  ShapePiece(0);
  int dx = 0, dy = 0;
  PieceAnchor(0, dx, dy);
  EXPECT_EQ((std::vector<int>{dx, dy}), (std::vector<int>{2, 0}));  // I lying: its middle
}

}  // namespace
