// Pieces drawn on the headless screen: what is put down and lifted, or floated and
// restored, leaves the board exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "puzzle/board.h"
#include "puzzle/boarddraw.h"
#include "tests/puzzle/shapes.h"
#include "ui/image.h"
#include "ui/palette.h"

namespace {

enum : PieceId { I, L, Y, N, V, P, U, X, T, W, F, Z };

using Screen = std::vector<uint8_t>;

Screen Grab() { return Screen(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight); }

// Where two screens differ, for a readable failure.
std::string FirstDifference(const Screen& a, const Screen& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      return "first difference at (" + std::to_string(i % ScreenWidth) + ", " +
             std::to_string(i / ScreenWidth) + "): " + std::to_string(a[i]) + " vs " +
             std::to_string(b[i]);
    }
  }
  return "";
}

// The figure drawn on the board in the tests: the fresh database's 6 x 10 rectangle and
// cells along all four edges and corners of the grid, some of them touching.
CellBitmap TestFigure() {
  Cells s;
  for (int r = 7; r <= 12; ++r)
    for (int c = 5; c <= 14; ++c) s.insert({c, r});
  for (Cell c : {Cell{0, 0}, Cell{1, 0}, Cell{0, 1}, Cell{19, 0}, Cell{19, 19}, Cell{18, 19},
                 Cell{0, 19}, Cell{10, 0}, Cell{19, 10}, Cell{0, 10}, Cell{10, 19}, Cell{3, 3},
                 Cell{4, 4}, Cell{16, 15}, Cell{16, 16}, Cell{17, 16}})
    s.insert(c);
  return ToBitmap(s);
}

class BoardDrawTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    int driver = VGA, mode = VGAHi;
    InitGraph(driver, mode, "");
    ASSERT_GE(driver, 0);
  }
  void SetUp() override {
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
    Board = CellBitmap{};
    PiecesOnBoard = 0;
    CurrentPiece = NoPiece;
    BoardOutline = BoardOutlineState{};
    for (PieceId id = 0; id < PieceCount; ++id) {
      Pieces[id] = PieceState{};
      buffers[id].assign(BackgroundBufferSize, 0);
      PieceBackgrounds[id] = buffers[id].data();
    }
  }
  void TearDown() override {
    for (uint8_t*& background : PieceBackgrounds) background = nullptr;
  }

  // The board as the game screen first draws it, inside a grey screen with a pattern
  // right of the board where a saved block may reach.
  static void DrawEmptyBoard(const CellBitmap& figure) {
    SetFillStyle(SolidFill, 2);
    Bar(0, 0, 638, 479);
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 525; x < ScreenWidth; ++x) PutPixel(x, y, (x * 7 + y * 3) % 16);
    SetFillStyle(SolidFill, 0);
    Bar(114, 67, 520, 473);
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) PutPixel(117 + 20 * i, 70 + 20 * j, 3);
    BoardOutline.cells = figure;
    DrawFigureOutline(figure);
  }

  static void Set(PieceId id, int x, int y, int rotation, int flip) {
    PieceState& p = Pieces[id];
    p.inUse = 1;
    p.x = uint8_t(x), p.y = uint8_t(y);
    p.rotation = uint8_t(rotation), p.flip = uint8_t(flip);
    ShapePiece(id);
  }

  // Places spread over the board for a piece of the given size, the edges included.
  static std::vector<Cell> Spread(const PieceState& p) {
    const int maxX = 20 - p.width, maxY = 20 - p.height;
    std::vector<Cell> out;
    for (int x : {0, 1, 4, 9, maxX - 1, maxX})
      for (int y : {0, 3, 6, 11, maxY - 1, maxY}) out.push_back({x, y});
    return out;
  }

  std::vector<uint8_t> buffers[12];
};

TEST_F(BoardDrawTest, OutlineFollowsTheFigureEdges) {
  const CellBitmap figure = ToBitmap({{0, 0}, {1, 0}, {19, 19}});
  DrawEmptyBoard(figure);
  struct Probe {
    int x, y, colour;
  } probes[] = {
      // the two cells at the top-left: their outer edges, not the edge between them
      {117, 70, 7},
      {137, 70, 7},
      {157, 70, 7},
      {117, 80, 7},
      {157, 80, 7},
      {127, 90, 7},
      {137, 90, 7},
      {147, 90, 7},
      {137, 80, 0},
      // the bottom-right cell: all four edges, the last ones on the board's border
      {497, 450, 7},
      {497, 460, 7},
      {517, 460, 7},
      {507, 470, 7},
      {517, 470, 7},
      // elsewhere the grid dots on black
      {177, 110, 3},
      {178, 110, 0},
      {517, 70, 3},
      {117, 470, 3},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(ScreenPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
}

TEST_F(BoardDrawTest, PutDownAndLiftGiveBackTheEmptyBoard) {
  DrawEmptyBoard(TestFigure());
  const Screen empty = Grab();
  for (PieceId id = 0; id < PieceCount; ++id) {
    for (uint8_t o = 0; o < 8; ++o) {
      Set(id, 0, 0, o % 4, o & 4);
      for (Cell at : Spread(Pieces[id])) {
        SCOPED_TRACE(testing::Message() << PieceLetters[id] << " orientation " << int(o) << " at "
                                        << at.first << "," << at.second);
        Set(id, at.first, at.second, o % 4, o & 4);
        DrawPiece(id, PutDown);
        ASSERT_TRUE(Grab() != empty) << "the piece shows";
        ASSERT_EQ(FromBitmap(Board).size(), 5u);
        DrawPiece(id, Lift);
        const Screen after = Grab();
        ASSERT_TRUE(after == empty) << FirstDifference(after, empty);
        ASSERT_TRUE(SameBitmap(Board, CellBitmap{}));
      }
    }
  }
}

// The cell of a piece joined above and to the left, with (block) or without (an inner
// corner) the cell diagonally above it; its top-left pixel is the grid corner.
bool JoinedCorner(const PieceState& p, bool block, int& x, int& y) {
  for (const PieceCell& c : p.cells) {
    if (CellPicture(p, c) != SQR00 + 3) continue;
    bool diagonal = false;
    for (const PieceCell& d : p.cells) diagonal |= d.dx + 1 == c.dx && d.dy + 1 == c.dy;
    if (diagonal != block) continue;
    x = 117 + 20 * (p.x + c.dx), y = 70 + 20 * (p.y + c.dy);
    return true;
  }
  return false;
}

// Inside P's 2 x 2 block the grid dot is covered in every look, like the rest of the
// block; at F's inner corner the answer's outline turns without a gap.
TEST_F(BoardDrawTest, PieceCoversTheGridDotInsideItsBlock) {
  struct Case {
    const char* name;
    DrawMode mode;
    bool overlap;  // another piece lies under one of P's cells
  } cases[] = {
      {"put down", PutDown, false},
      {"floating", Float, false},
      {"floating over a piece", Float, true},
      {"answer", Answer, false},
  };
  for (uint8_t o = 0; o < 8; ++o)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", orientation " << int(o));
      DrawEmptyBoard(CellBitmap{});
      Board = CellBitmap{};
      Set(P, 8, 8, o % 4, o & 4);
      int x = 0, y = 0;
      ASSERT_TRUE(JoinedCorner(Pieces[P], true, x, y));
      if (c.overlap)
        ToggleCell(Board, Pieces[P].x + Pieces[P].cells[4].dx, Pieces[P].y + Pieces[P].cells[4].dy);
      DrawPiece(P, c.mode);
      // the corner has the colour of the block's pixels on its diagonal: the face, or
      // the answer's hatch
      EXPECT_NE(ScreenPixel(x, y), 3);
      EXPECT_EQ(ScreenPixel(x, y), ScreenPixel(x + 4, y + 4));
      EXPECT_EQ(ScreenPixel(x, y), ScreenPixel(x - 4, y - 4));
    }
  for (uint8_t o = 0; o < 8; ++o) {
    SCOPED_TRACE(testing::Message() << "F orientation " << int(o));
    DrawEmptyBoard(CellBitmap{});
    Board = CellBitmap{};
    Set(F, 8, 8, o % 4, o & 4);
    int x = 0, y = 0;
    if (!JoinedCorner(Pieces[F], false, x, y)) continue;
    DrawPiece(F, Answer);
    const uint8_t line = ScreenPixel(x, y - 1);
    EXPECT_EQ(ScreenPixel(x - 1, y), line);
    EXPECT_EQ(ScreenPixel(x, y), line) << "the outline turns at the inner corner";
  }
}

// Lifting one piece leaves its neighbours as they were, on all four sides.
TEST_F(BoardDrawTest, LiftingBesideOtherPiecesLeavesThemAlone) {
  DrawEmptyBoard(TestFigure());
  // A frame of put-down pieces around a 3 x 3 hole at columns 8..10, rows 6..8.
  Set(I, 7, 5, 0, 0);  // above: columns 7..11 of row 5
  DrawPiece(I, PutDown);
  Set(L, 11, 6, 1, 0);  // right: column 11 of rows 6..9
  DrawPiece(L, PutDown);
  Set(N, 7, 9, 0, 0);  // below: columns 7..9 of row 9
  DrawPiece(N, PutDown);
  Set(Y, 6, 6, 1, 0);  // left: column 6 of rows 6..9 and the cell (7, 7)
  DrawPiece(Y, PutDown);
  const Screen framed = Grab();
  const CellBitmap board = Board;
  for (PieceId id : {X, T, W, F, Z, V, P, U}) {
    for (uint8_t o = 0; o < 8; ++o) {
      Set(id, 8, 6, o % 4, o & 4);
      if (!PieceFits(id)) continue;
      SCOPED_TRACE(testing::Message() << PieceLetters[id] << " orientation " << int(o));
      DrawPiece(id, PutDown);
      DrawPiece(id, Lift);
      const Screen after = Grab();
      ASSERT_TRUE(after == framed) << FirstDifference(after, framed);
      ASSERT_TRUE(SameBitmap(Board, board));
    }
  }
}

// Two pieces lying side by side are told apart by a black seam of two pixel lines on every
// grid line they share; the seam is the same whichever came first, and lifting either
// leaves the other exactly as it looks alone.
TEST_F(BoardDrawTest, LyingPiecesAreSeamedWhereTheyMeet) {
  struct Case {
    const char* what;
    PieceId a, b;
    int ax, ay, ar, bx, by, br;
  } cases[] = {
      {"I over U: one horizontal edge of three cells", I, U, 6, 6, 0, 7, 7, 0},
      {"I beside L: vertical edges", I, L, 6, 6, 1, 7, 6, 1},
      {"X and P at a corner: edges both ways, along the outline", X, P, 5, 5, 0, 7, 7, 0},
      {"X and P inside the figure", X, P, 6, 8, 0, 8, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto place = [](PieceId id, int x, int y, int r) {
      Set(id, x, y, r, 0);
      const bool fits = PieceFits(id);
      DrawPiece(id, PutDown);
      return fits;
    };
    auto reset = [&] {
      Board = CellBitmap{};
      for (PieceState& p : Pieces) p.inUse = 0;
      DrawEmptyBoard(TestFigure());
    };
    reset();
    place(c.a, c.ax, c.ay, c.ar);
    const Screen aloneA = Grab();
    reset();
    place(c.b, c.bx, c.by, c.br);
    const Screen aloneB = Grab();
    ASSERT_TRUE(place(c.a, c.ax, c.ay, c.ar)) << "the pieces overlap";
    const Screen bThenA = Grab();
    reset();
    place(c.a, c.ax, c.ay, c.ar);
    place(c.b, c.bx, c.by, c.br);
    const Screen aThenB = Grab();
    ASSERT_TRUE(aThenB == bThenA) << FirstDifference(aThenB, bThenA);

    // Every shared edge: both pixel lines black between the grid corners.
    int shared = 0;
    const PieceState& pa = Pieces[c.a];
    const PieceState& pb = Pieces[c.b];
    for (const PieceCell& ca : pa.cells)
      for (const PieceCell& cb : pb.cells) {
        const int x1 = pa.x + ca.dx, y1 = pa.y + ca.dy, x2 = pb.x + cb.dx, y2 = pb.y + cb.dy;
        if (std::abs(x1 - x2) + std::abs(y1 - y2) != 1) continue;
        ++shared;
        for (int k = 1; k < 20; ++k) {
          if (x1 != x2) {
            const int gx = 117 + 20 * std::max(x1, x2), gy = 70 + 20 * y1 + k;
            ASSERT_EQ(ScreenPixel(gx - 1, gy), 0) << gx - 1 << "," << gy;
            ASSERT_EQ(ScreenPixel(gx, gy), 0) << gx << "," << gy;
          } else {
            const int gx = 117 + 20 * x1 + k, gy = 70 + 20 * std::max(y1, y2);
            ASSERT_EQ(ScreenPixel(gx, gy - 1), 0) << gx << "," << gy - 1;
            ASSERT_EQ(ScreenPixel(gx, gy), 0) << gx << "," << gy;
          }
        }
      }
    EXPECT_GT(shared, 0);

    DrawPiece(c.b, Lift);
    const Screen liftedB = Grab();
    EXPECT_TRUE(liftedB == aloneA) << FirstDifference(liftedB, aloneA);
    DrawPiece(c.b, PutDown);
    DrawPiece(c.a, Lift);
    const Screen liftedA = Grab();
    EXPECT_TRUE(liftedA == aloneB) << FirstDifference(liftedA, aloneB);
  }
}

TEST_F(BoardDrawTest, FloatAndRestoreGiveBackTheScreen) {
  DrawEmptyBoard(TestFigure());
  Set(X, 9, 9, 0, 0);
  DrawPiece(X, PutDown);  // something under some of the floating places
  const Screen before = Grab();
  for (PieceId id : {I, L, N, P, W, Z}) {
    for (uint8_t o : {0, 1, 6, 7}) {
      Set(id, 0, 0, o % 4, o & 4);
      for (Cell at : Spread(Pieces[id])) {
        SCOPED_TRACE(testing::Message() << PieceLetters[id] << " orientation " << int(o) << " at "
                                        << at.first << "," << at.second);
        Set(id, at.first, at.second, o % 4, o & 4);
        DrawPiece(id, Float);
        ASSERT_TRUE(Grab() != before);
        RestoreUnderPiece(id);
        const Screen after = Grab();
        ASSERT_TRUE(after == before) << FirstDifference(after, before);
      }
    }
  }
  // The corner of the board: the saved block reaches past the board and below the screen.
  for (PieceId id = 0; id < PieceCount; ++id) {
    Set(id, 19, 19, 0, 0);
    DrawPiece(id, Float);
    RestoreUnderPiece(id);
    const Screen after = Grab();
    ASSERT_TRUE(after == before) << PieceLetters[id] << " " << FirstDifference(after, before);
  }
}

// The moves of the game screen one after another: every step restores before it changes.
TEST_F(BoardDrawTest, FloatingPieceWalksAndTurnsWithoutTrace) {
  DrawEmptyBoard(TestFigure());
  Set(T, 14, 14, 0, 0);
  DrawPiece(T, PutDown);
  const Screen before = Grab();
  const CellBitmap board = Board;
  Set(F, 15, 10, 0, 0);
  DrawPiece(F, Float);
  enum Step { Right, Down, Left, Up, TurnL, TurnR, FlipIt };
  const Step steps[] = {Right, Right, Right, TurnL,  Right, Down,  Down, TurnR, FlipIt,
                        Down,  Down,  Down,  Down,   Down,  Down,  Down, TurnL, Left,
                        Left,  Up,    Up,    FlipIt, TurnL, TurnL, Left, Left,  Left};
  for (Step s : steps) {
    PieceState& p = Pieces[F];
    RestoreUnderPiece(F);
    switch (s) {
      case Right:
        if (p.x + p.width < 20) ++p.x;
        break;
      case Down:
        if (p.y + p.height < 20) ++p.y;
        break;
      case Left:
        if (p.x > 0) --p.x;
        break;
      case Up:
        if (p.y > 0) --p.y;
        break;
      case TurnL:
        p.rotation = TurnLeft(p.rotation);
        ShapePiece(F);
        break;
      case TurnR:
        p.rotation = TurnRight(p.rotation);
        ShapePiece(F);
        break;
      case FlipIt:
        p.flip = Flip(p.flip);
        ShapePiece(F);
        break;
    }
    DrawPiece(F, Float);
  }
  RestoreUnderPiece(F);
  EXPECT_TRUE(Grab() == before) << FirstDifference(Grab(), before);
  EXPECT_TRUE(SameBitmap(Board, board));
}

uint8_t Reddened(uint8_t colour) {
  return colour >= 4 && colour <= 7 ? uint8_t(colour + 4) : colour;
}

// Overlapping, the floating piece is the fitting one recoloured into the red ramp.
TEST_F(BoardDrawTest, OverlappingFloatIsTheFittingOneInRed) {
  DrawEmptyBoard(CellBitmap{});  // no outline: nothing of colours 4..7 under the piece
  const Screen empty = Grab();
  for (PieceId id = 0; id < PieceCount; ++id) {
    Set(id, 6, 8, 1, 4);
    DrawPiece(id, Float);
    const Screen fitting = Grab();
    RestoreUnderPiece(id);
    // One cell of it taken in the board, without drawing anything there.
    ToggleCell(Board, Pieces[id].x + Pieces[id].cells[2].dx, Pieces[id].y + Pieces[id].cells[2].dy);
    DrawPiece(id, Float);
    const Screen red = Grab();
    RestoreUnderPiece(id);
    Board = CellBitmap{};
    ASSERT_TRUE(Grab() == empty);

    Screen expected = fitting;
    bool blue = false;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (fitting[i] == empty[i]) continue;
      blue = blue || (fitting[i] >= 4 && fitting[i] <= 7);
      expected[i] = Reddened(fitting[i]);
    }
    EXPECT_TRUE(blue) << PieceLetters[id] << ": a floating piece is drawn in the blues";
    EXPECT_TRUE(red == expected) << PieceLetters[id] << " " << FirstDifference(red, expected);
  }
}

TEST_F(BoardDrawTest, OverlappingFloatShowsRedOverThePieceBelow) {
  DrawEmptyBoard(TestFigure());
  Set(P, 6, 6, 0, 0);
  DrawPiece(P, PutDown);
  Set(L, 7, 7, 0, 0);  // F0 10: its first cell lies on P's lower row
  ASSERT_FALSE(PieceFits(L));
  DrawPiece(L, Float);
  int red = 0, blue = 0;
  for (const PieceCell& c : Pieces[L].cells) {
    const int cx = 7 + c.dx, cy = 7 + c.dy;
    if (CellSet(Board, cx, cy)) continue;
    for (int y = 70 + 20 * cy + 1; y < 90 + 20 * cy; ++y) {
      for (int x = 117 + 20 * cx + 1; x < 137 + 20 * cx; ++x) {
        const uint8_t colour = ScreenPixel(x, y);
        red += colour >= 8 && colour <= 11;
        blue += colour >= 4 && colour <= 7;
      }
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_EQ(blue, 0);
}

TEST_F(BoardDrawTest, NoPieceAndUnknownModesDrawNothing) {
  DrawEmptyBoard(TestFigure());
  Set(W, 3, 3, 0, 0);
  const Screen before = Grab();
  for (DrawMode mode : {Lift, PutDown, Float, FloatFits, Answer}) {
    DrawPiece(NoPiece, mode);
    DrawPiece(12, mode);
  }
  for (uint8_t mode : {5, 7, 200}) DrawPiece(W, DrawMode(mode));
  EXPECT_TRUE(Grab() == before);
  EXPECT_TRUE(SameBitmap(Board, CellBitmap{}));
}

TEST_F(BoardDrawTest, AnswerDrawsWithoutTouchingTheBoardCells) {
  DrawEmptyBoard(TestFigure());
  const Screen before = Grab();
  Set(Z, 19, 19, 0, 0);  // pushed back to 17, 17
  DrawPiece(Z, Answer);
  EXPECT_TRUE(Grab() != before);
  EXPECT_TRUE(SameBitmap(Board, CellBitmap{}));
  // Nothing leaves the 21 x 21 squares of its cells.
  const Screen after = Grab();
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    const int x = int(i % ScreenWidth), y = int(i / ScreenWidth);
    bool inside = false;
    for (const PieceCell& c : Pieces[Z].cells) {
      const int left = 117 + 20 * (17 + c.dx), top = 70 + 20 * (17 + c.dy);
      inside = inside || (x >= left && x <= left + 20 && y >= top && y <= top + 20);
    }
    ASSERT_TRUE(inside) << x << "," << y;
  }
}

TEST_F(BoardDrawTest, SavedBlockFitsTheBuffer) {
  EXPECT_LE(ImageSize(0, 0, 99, 99), BackgroundBufferSize);
  EXPECT_LE(ImageSize(540, 450, 639, 549), BackgroundBufferSize);
}

// Screenshots for looking at the art: the fresh database's figure with eight of its
// pieces down and a ninth floating, once where it fits and once over another piece.
TEST_F(BoardDrawTest, Screenshots) {
  const PiecePlacement solution[12] = {1184, 1327, 1804, 1648, 1699, 1229,
                                       1690, 1368, 1674, 1352, 1183, 1160};
  CellBitmap figure{};
  for (int row = 7; row <= 12; ++row)
    figure[size_t(3 * row)] = 0x07, figure[size_t(3 * row + 1)] = 0xFE;
  for (int i = 0; i < 16; ++i) {
    SetPalette(i, i);
    SetRGBPalette(i, ProgramPalette[3 * i], ProgramPalette[3 * i + 1], ProgramPalette[3 * i + 2]);
  }
  DrawEmptyBoard(figure);
  for (PieceId id = 0; id < 8; ++id) {
    Pieces[id].inUse = 1;
    DecodePlacement(solution[id], id);
    ShapePiece(id);
    DrawPiece(id, PutDown);
  }
  struct Shot {
    const char* file;
    int x, y;
  } shots[] = {{"board_float.png", 9, 14}, {"board_overlap.png", 8, 9}};
  for (const Shot& shot : shots) {
    Set(F, shot.x, shot.y, 1, 0);
    DrawPiece(F, Float);
    EXPECT_TRUE(HeadlessSavePng(shot.file)) << shot.file;
    RestoreUnderPiece(F);
  }
}

}  // namespace
