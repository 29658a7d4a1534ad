#include <gtest/gtest.h>

#include "puzzle/pieces.h"
#include "tests/puzzle/shapes.h"

namespace {

// The twelve pentominoes in catalogue order, drawn as they lie unturned.
const std::vector<std::string> BaseShapes[12] = {
    {"#####"},              // I
    {"####", "...#"},       // L
    {"####", "..#."},       // Y
    {"###.", "..##"},       // N
    {"###", "..#", "..#"},  // V
    {"###", ".##"},         // P
    {"###", "#.#"},         // U
    {".#.", "###", ".#."},  // X
    {"###", ".#.", ".#."},  // T
    {".##", "##.", "#.."},  // W
    {"##.", ".##", ".#."},  // F
    {"##.", ".#.", ".##"},  // Z
};

Cells TableShape(PieceId piece, uint8_t orientation) {
  uint8_t rows[5];
  for (uint8_t r = 0; r < 5; ++r) rows[r] = PieceShapeRow(piece, orientation, r);
  return FromRowBytes(rows, 5);
}

// The shape an orientation must have: mirrored first when flipped, then turned.
Cells ExpectedShape(PieceId piece, int rotation, int flip) {
  Cells s = Anchor(FromPicture(BaseShapes[piece]));
  if (flip == 4) s = MirrorTopBottom(s);
  for (int i = 0; i < rotation; ++i) s = TurnCounterClockwise(s);
  return s;
}

TEST(PieceTable, EveryEntryIsTheTurnedAndMirroredBaseShape) {
  for (PieceId p = 0; p < PieceCount; ++p) {
    for (int flip : {0, 4}) {
      for (int rotation = 0; rotation < 4; ++rotation) {
        const uint8_t o = uint8_t(rotation + flip);
        EXPECT_EQ(TableShape(p, o), ExpectedShape(p, rotation, flip))
            << PieceLetters[p] << " orientation " << int(o);
      }
    }
  }
}

TEST(PieceTable, FiveCellsAnchoredTopLeftInsideTheirSize) {
  for (PieceId p = 0; p < PieceCount; ++p) {
    for (uint8_t o = 0; o < 8; ++o) {
      SCOPED_TRACE(testing::Message() << PieceLetters[p] << " orientation " << int(o));
      int cells = 0, maxC = -1, maxR = -1, minC = 99, minR = 99;
      for (uint8_t r = 0; r < 5; ++r) {
        const uint8_t row = PieceShapeRow(p, o, r);
        EXPECT_EQ(row & 0x07, 0) << "only five columns exist";
        for (int c = 0; c < 8; ++c) {
          if (!(row & (0x80 >> c))) continue;
          ++cells;
          maxC = std::max(maxC, c), maxR = std::max(maxR, int(r));
          minC = std::min(minC, c), minR = std::min(minR, int(r));
        }
      }
      uint8_t w = 0, h = 0;
      PieceSize(p, o, w, h);
      EXPECT_EQ(cells, 5);
      EXPECT_EQ(minC, 0);
      EXPECT_EQ(minR, 0);
      EXPECT_EQ(maxC + 1, w);
      EXPECT_EQ(maxR + 1, h);
    }
  }
}

TEST(PieceTable, DistinctShapesPerPiece) {
  const size_t expected[12] = {2, 8, 8, 8, 4, 8, 4, 1, 4, 4, 8, 4};
  for (PieceId p = 0; p < PieceCount; ++p) {
    std::set<Cells> shapes;
    for (uint8_t o = 0; o < 8; ++o) shapes.insert(TableShape(p, o));
    EXPECT_EQ(shapes.size(), expected[p]) << PieceLetters[p];
  }
}

// The keys act on the piece as shown: whatever the orientation, a left turn is a
// counter-clockwise quarter turn on the screen, a right turn clockwise, and a flip mirrors
// top-to-bottom at an even rotation and left-to-right at an odd one.
TEST(PieceTurns, ActOnTheShapeAsShown) {
  for (PieceId p = 0; p < PieceCount; ++p) {
    for (uint8_t flip : {0, 4}) {
      for (uint8_t rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(testing::Message()
                     << PieceLetters[p] << " r" << int(rotation) << " f" << int(flip));
        const Cells shown = TableShape(p, uint8_t(rotation + flip));
        EXPECT_EQ(TableShape(p, uint8_t(TurnLeft(rotation) + flip)), TurnCounterClockwise(shown));
        EXPECT_EQ(TableShape(p, uint8_t(TurnRight(rotation) + flip)), TurnClockwise(shown));
        const Cells mirrored = rotation % 2 == 0 ? MirrorTopBottom(shown) : MirrorLeftRight(shown);
        EXPECT_EQ(TableShape(p, uint8_t(rotation + Flip(flip))), mirrored);
      }
    }
  }
}

TEST(PieceTurns, CycleBack) {
  for (uint8_t r = 0; r < 4; ++r) {
    EXPECT_LT(TurnLeft(r), 4);
    EXPECT_EQ(TurnLeft(TurnLeft(TurnLeft(TurnLeft(r)))), r);
    EXPECT_EQ(TurnRight(TurnLeft(r)), r);
  }
  EXPECT_EQ(Flip(0), 4);
  EXPECT_EQ(Flip(4), 0);
}

TEST(PieceTurns, SpecialPieces) {
  const PieceId I = 0, X = 7, Z = 11;
  // X: every orientation the same cells.
  for (uint8_t o = 1; o < 8; ++o) EXPECT_EQ(TableShape(X, o), TableShape(X, 0));
  // I alternates between lying and standing; flipping shows nothing.
  for (uint8_t o = 0; o < 8; ++o) {
    uint8_t w, h;
    PieceSize(I, o, w, h);
    EXPECT_EQ(w, o % 2 == 0 ? 5 : 1);
    EXPECT_EQ(h, o % 2 == 0 ? 1 : 5);
    EXPECT_EQ(TableShape(I, o), TableShape(I, uint8_t(o ^ 4)));
  }
  // Z and its mirror image: no turn leads from one to the other.
  EXPECT_EQ(TableShape(Z, 4), MirrorLeftRight(TableShape(Z, 0)));
  for (uint8_t r = 0; r < 4; ++r) EXPECT_NE(TableShape(Z, r), TableShape(Z, 4));
}

}  // namespace
