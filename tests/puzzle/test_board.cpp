/*
 * Checks the board's geometry and bookkeeping: shaping a piece, turning it at an edge, testing and
 * marking its cells, packing its place into a word, and deciding when a figure is solved. The code
 * under test works on shared globals, so the fixture resets them before each test. A piece goes
 * from position and orientation through ShapePiece, which fills its cells and size, to PieceFits
 * and TogglePieceCells, which act on Board. Shaping has to come first, because the later steps
 * work from those cells. Expected shapes and bitmaps mostly come from the plain cell sets of
 * shapes.h.
 */
#include <gtest/gtest.h>

#include "puzzle/board.h"
#include "puzzle/boarddraw.h"
#include "puzzle/figure.h"
#include "tests/puzzle/shapes.h"

namespace {

enum : PieceId { I, L, Y, N, V, P, U, X, T, W, F, Z };

class BoardTest : public testing::Test {
 protected:
  // Pieces, Board and the counters outlive a test, so a leftover cell or current piece would
  // change the next result.
  void SetUp() override {
    Board = CellBitmap{};
    PiecesOnBoard = 0;
    for (PieceState& p : Pieces) p = PieceState{};
    CurrentPiece = NoPiece;
    BoardOutline = BoardOutlineState{};
  }
  // Takes flip as 0 or 4, not 0 or 1, so that rotation + flip gives the orientation 0..7.
  // ShapePiece may move x and y to keep the piece on the board. Neither Board nor PiecesOnBoard is
  // touched here.
  static void Place(PieceId id, int x, int y, int rotation, int flip) {
    PieceState& p = Pieces[id];
    p.inUse = 1;
    p.x = uint8_t(x), p.y = uint8_t(y);
    p.rotation = uint8_t(rotation), p.flip = uint8_t(flip);
    ShapePiece(id);
  }
  // Absolute board cells: the stored offsets added to the corner. Valid only after ShapePiece has
  // filled the offsets.
  static Cells PieceCells(PieceId id) {
    Cells s;
    for (const PieceCell& c : Pieces[id].cells)
      s.insert({Pieces[id].x + c.dx, Pieces[id].y + c.dy});
    return s;
  }
};

// The figure a fresh database carries: rows 7..12, columns 5..14.
CellBitmap DefaultFigureCells() {
  // Three bytes a row, the high bit leftmost: 0x07 sets columns 5..7 and 0xFE columns 8..14, ten
  // cells in each of six rows.
  CellBitmap b{};
  for (int row = 7; row <= 12; ++row) {
    b[size_t(3 * row)] = 0x07;
    b[size_t(3 * row + 1)] = 0xFE;
  }
  return b;
}
// One word per piece in enum order, (20 * y + x) * 8 + rotation + flip. The first, 1184, is 148 *
// 8 + 0: row 7, column 8, orientation 0.
const PiecePlacement DefaultSolution[12] = {1184, 1327, 1804, 1648, 1699, 1229,
                                            1690, 1368, 1674, 1352, 1183, 1160};

TEST_F(BoardTest, ShapeGivesCellsInReadingOrderWithJoiningPictures) {
  for (PieceId id = 0; id < PieceCount; ++id) {
    for (uint8_t o = 0; o < 8; ++o) {
      SCOPED_TRACE(testing::Message() << PieceLetters[id] << " orientation " << int(o));
      // From 7,7 even a piece five cells long ends at 11, so no edge can push it and x and y must
      // stay 7.
      Place(id, 7, 7, o % 4, o & 4);
      const PieceState& p = Pieces[id];
      uint8_t w, h;
      PieceSize(id, o, w, h);
      EXPECT_EQ(p.width, w);
      EXPECT_EQ(p.height, h);
      EXPECT_EQ(p.x, 7);
      EXPECT_EQ(p.y, 7);
      Cells shape;
      for (uint8_t r = 0; r < 5; ++r) {
        const uint8_t row = PieceShapeRow(id, o, r);
        for (int c = 0; c < 8; ++c)
          if (row & (0x80 >> c)) shape.insert({c, r});
      }
      std::vector<Cell> order(shape.begin(), shape.end());
      // The set sorts by column first, while the piece lists its cells row by row, so the key is
      // swapped. For ### / .#. / .#. the top row's three cells come first, then the two below.
      std::sort(order.begin(), order.end(), [](Cell a, Cell b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
      });
      for (int n = 0; n < 5; ++n) {
        const auto [c, r] = order[size_t(n)];
        EXPECT_EQ(p.cells[n].dx, c);
        EXPECT_EQ(p.cells[n].dy, r);
        const int up = shape.count({c, r - 1}) ? 1 : 0;
        const int left = shape.count({c - 1, r}) ? 2 : 0;
        // The picture number tells which neighbours the cell joins: 28 for none, 29 for one above,
        // 30 for one to the left, 31 for both.
        EXPECT_EQ(CellPicture(p, p.cells[n]), 28 + up + left) << "cell " << n;
      }
    }
  }
}

// The corner stays put in a turn unless the new size sticks out; then it moves back to 20 minus
// that size. A piece five wide at column 19 would end at 24, so it goes to column 15.
TEST_F(BoardTest, TurningAtTheEdgePushesBackOntoTheBoard) {
  struct Case {
    PieceId piece;
    int x, y, rotation, flip;
    uint8_t (*turn)(uint8_t);
    int wantX, wantY;
  } cases[] = {
      {I, 19, 0, 1, 0, TurnLeft, 15, 0},     // standing at the right edge, laid down
      {I, 19, 15, 3, 4, TurnRight, 15, 15},  // the same from the other side, flipped
      {I, 0, 17, 0, 0, TurnLeft, 0, 15},     // lying near the bottom, stood up
      {I, 15, 19, 2, 0, TurnRight, 15, 15},  // lying on the bottom row
      {L, 18, 16, 1, 0, TurnLeft, 16, 16},   // 2 x 4 at the right edge becomes 4 x 2
      {L, 16, 18, 0, 4, TurnLeft, 16, 16},   // 4 x 2 at the bottom becomes 2 x 4
      {X, 17, 17, 0, 0, TurnLeft, 17, 17},   // in the corner, nothing sticks out
      {I, 0, 0, 0, 0, TurnLeft, 0, 0},       // the top-left corner never moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << PieceLetters[c.piece] << " at " << c.x << "," << c.y);
    Place(c.piece, c.x, c.y, c.rotation, c.flip);
    // If shaping had already pushed the piece here, the turn would start from another place than
    // the case names.
    ASSERT_EQ(Pieces[c.piece].x, c.x) << "the starting place lies on the board";
    ASSERT_EQ(Pieces[c.piece].y, c.y);
    // Changing the rotation leaves the old cells and size in place; ShapePiece renews them and
    // does the pushing.
    Pieces[c.piece].rotation = c.turn(Pieces[c.piece].rotation);
    ShapePiece(c.piece);
    EXPECT_EQ(Pieces[c.piece].x, c.wantX);
    EXPECT_EQ(Pieces[c.piece].y, c.wantY);
    EXPECT_LE(Pieces[c.piece].x + Pieces[c.piece].width, 20);
    EXPECT_LE(Pieces[c.piece].y + Pieces[c.piece].height, 20);
  }
}

TEST_F(BoardTest, FitsOnlyWhenNoCellIsTaken) {
  Place(T, 4, 4, 0, 0);  // ### / .#. / .#. at columns 4..6, rows 4..6
  BoardOutline.cells = ToBitmap({{4, 4}, {5, 4}, {6, 4}, {5, 5}, {5, 6}});
  EXPECT_TRUE(PieceFits(T)) << "figure cells are not in the board";

  // The last two cells are free ground: 4,5 is a gap inside the piece's 3 x 3 box and 7,4 touches
  // it from outside. A test of the box alone would refuse the first.
  struct Case {
    Cell taken;
    bool fits;
  } cases[] = {{{4, 4}, false}, {{5, 6}, false}, {{6, 4}, false}, {{4, 5}, true}, {{7, 4}, true}};
  for (const Case& c : cases) {
    Board = ToBitmap({c.taken});
    EXPECT_EQ(PieceFits(T), c.fits) << c.taken.first << "," << c.taken.second;
  }
}

TEST_F(BoardTest, ToggleAddsAndRemovesExactlyThePieceCells) {
  Place(W, 0, 17, 0, 0);
  Place(Z, 17, 0, 1, 4);
  const CellBitmap before = ToBitmap({{10, 10}, {19, 19}});
  Board = before;
  TogglePieceCells(W);
  Cells expected = PieceCells(W);
  expected.insert({10, 10});
  expected.insert({19, 19});
  EXPECT_EQ(FromBitmap(Board), expected);
  // The pieces leave in the order they came, not in reverse, so removal must not depend on which
  // was added last.
  TogglePieceCells(Z);
  TogglePieceCells(W);
  TogglePieceCells(Z);
  EXPECT_TRUE(SameBitmap(Board, before));
}

TEST_F(BoardTest, SameBitmapLooksAtEveryByte) {
  const CellBitmap a = DefaultFigureCells();
  EXPECT_TRUE(SameBitmap(a, a));
  for (size_t i : {size_t(0), size_t(2), size_t(31), size_t(59)}) {
    for (uint8_t bit : {uint8_t(0x80), uint8_t(0x01)}) {
      CellBitmap b = a;
      // Flipping always changes the byte, whether the bit was set or clear. Bytes 2 and 59 end a
      // row, where only the upper four bits are cells.
      b[i] ^= bit;  // also the unused low bits of a row's last byte
      EXPECT_FALSE(SameBitmap(a, b)) << "byte " << i << " bit " << int(bit);
    }
  }
}

TEST_F(BoardTest, PlacementWords) {
  struct Case {
    int x, y, rotation, flip;
    PiecePlacement word;
  } cases[] = {
      {19, 19, 3, 4, 3199}, {0, 0, 0, 0, 0},   {5, 8, 3, 4, 1327},
      {4, 7, 0, 0, 1152},   {0, 1, 1, 0, 161},
  };
  for (const Case& c : cases) {
    // Width, height and cells stay zero: the word needs only place and orientation. For 5,8 with
    // rotation 3 and flip 4 it is (160 + 5) * 8 + 7 = 1327.
    Pieces[V] =
        PieceState{1, uint8_t(c.x), uint8_t(c.y), 0, 0, uint8_t(c.rotation), uint8_t(c.flip), {}};
    EXPECT_EQ(EncodePlacement(V), c.word);
    Pieces[V] = PieceState{};
    DecodePlacement(c.word, V);
    EXPECT_EQ(Pieces[V].x, c.x);
    EXPECT_EQ(Pieces[V].y, c.y);
    EXPECT_EQ(Pieces[V].rotation, c.rotation);
    EXPECT_EQ(Pieces[V].flip, c.flip);
  }
  Pieces[V].inUse = 0;
  // The largest real word is 3199, so 0xFFFF cannot be mistaken for a placement.
  EXPECT_EQ(EncodePlacement(V), NoPlacement);
  EXPECT_EQ(NoPlacement, 0xFFFF);
}

TEST_F(BoardTest, EveryPlacementSurvivesEncodingAndDecoding) {
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      for (int o = 0; o < 8; ++o) {
        Pieces[N] = PieceState{1, uint8_t(x), uint8_t(y), 0, 0, uint8_t(o % 4), uint8_t(o & 4), {}};
        const PiecePlacement w = EncodePlacement(N);
        ASSERT_NE(w, NoPlacement);
        // Cleared first, so that values left from encoding cannot pass for decoded ones.
        Pieces[N] = PieceState{};
        DecodePlacement(w, N);
        ASSERT_EQ(Pieces[N].x, x);
        ASSERT_EQ(Pieces[N].y, y);
        ASSERT_EQ(Pieces[N].rotation + Pieces[N].flip, o);
      }
    }
  }
}

// 3200 is one past the last valid word and would mean row 20. 159 names a real cell, 19,0, but the
// piece is wider than the one column left there. Decoding alone does not settle this; ShapePiece
// brings the piece back.
TEST_F(BoardTest, DamagedPlacementWordStillLandsOnTheBoard) {
  for (PiecePlacement w :
       {PiecePlacement(0xFFFF), PiecePlacement(3200), PiecePlacement(159), PiecePlacement(40000)}) {
    DecodePlacement(w, L);
    ShapePiece(L);
    EXPECT_LE(Pieces[L].x + Pieces[L].width, 20) << w;
    EXPECT_LE(Pieces[L].y + Pieces[L].height, 20) << w;
  }
}

TEST_F(BoardTest, DefaultSolutionTilesItsRectangle) {
  const CellBitmap figure = DefaultFigureCells();
  for (PieceId id = 0; id < PieceCount; ++id) {
    Pieces[id].inUse = 1;
    DecodePlacement(DefaultSolution[id], id);
    // Kept before shaping, which would silently move a piece that sticks out.
    const uint8_t x = Pieces[id].x, y = Pieces[id].y;
    ShapePiece(id);
    EXPECT_EQ(Pieces[id].x, x) << "no piece of the solution sticks out";
    EXPECT_EQ(Pieces[id].y, y);
    // Asked before the toggle, since afterwards the piece would collide with its own cells.
    EXPECT_TRUE(PieceFits(id)) << PieceLetters[id] << " overlaps an earlier piece";
    TogglePieceCells(id);
    EXPECT_EQ(EncodePlacement(id), DefaultSolution[id]);
  }
  // Twelve pieces of five cells make 60, just the 10 x 6 rectangle, whose perimeter is 2 * (10 +
  // 6) = 32.
  EXPECT_TRUE(SameBitmap(Board, figure));
  EXPECT_EQ(FigurePerimeter(figure), 32);
  EXPECT_EQ(FigureIq(12, figure), 240);
}

TEST_F(BoardTest, SolvedOnlyWhenThePiecesCoverTheFigureExactly) {
  BoardOutline.cells = DefaultFigureCells();
  BoardOutline.pieceCount = 12;
  for (PieceId id = 0; id < PieceCount; ++id) {
    Pieces[id].inUse = 1;
    DecodePlacement(DefaultSolution[id], id);
    ShapePiece(id);
    if (id != F) TogglePieceCells(id);  // F floats, not in the board
  }
  // The count includes the floating F, although its cells are not in Board.
  PiecesOnBoard = 12;
  CurrentPiece = F;
  const CellBitmap board = Board;
  EXPECT_TRUE(FigureSolved());
  EXPECT_TRUE(SameBitmap(Board, board)) << "the test leaves the board as it was";

  PiecesOnBoard = 11;
  EXPECT_FALSE(FigureSolved()) << "not all pieces of the figure are on the board";
  PiecesOnBoard = 12;

  struct Move {
    int dx, dy;
  } moves[] = {{1, 0}, {0, 1}, {-1, 0}};
  for (const Move& m : moves) {
    // No reshaping is needed: the cells are offsets from the corner, so moving the corner moves
    // them all.
    Pieces[F].x = uint8_t(Pieces[F].x + m.dx);
    Pieces[F].y = uint8_t(Pieces[F].y + m.dy);
    EXPECT_FALSE(FigureSolved()) << "floating piece moved by " << m.dx << "," << m.dy;
    // A refusal must leave the board unchanged too, not only a success.
    EXPECT_TRUE(SameBitmap(Board, board));
    Pieces[F].x = uint8_t(Pieces[F].x - m.dx);
    Pieces[F].y = uint8_t(Pieces[F].y - m.dy);
  }

  // The same cells shifted off the figure's stored place do not count.
  BoardOutline.cells = CellBitmap{};
  for (auto [c, r] : FromBitmap(DefaultFigureCells())) SetCell(BoardOutline.cells, c + 1, r);
  EXPECT_FALSE(FigureSolved());
}

// Both counts are 0 and both bitmaps empty, so everything else agrees; the missing current piece
// alone must make the answer false.
TEST_F(BoardTest, SolvedTestWithoutFloatingPieceIsFalse) {
  BoardOutline.pieceCount = 0;  // the cleared record of the composing screen
  EXPECT_FALSE(FigureSolved());
  EXPECT_TRUE(SameBitmap(Board, CellBitmap{}));
}

}  // namespace
