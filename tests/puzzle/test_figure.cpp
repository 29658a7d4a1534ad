#include <gtest/gtest.h>

#include <random>

#include "puzzle/board.h"
#include "puzzle/figure.h"
#include "tests/puzzle/shapes.h"

namespace {

enum : PieceId { I, L, Y, N, V, P, U, X, T, W, F, Z };

struct Placed {
  PieceId piece;
  int x, y, rotation, flip;
};

void ClearBoardState() {
  Board = CellBitmap{};
  PiecesOnBoard = 0;
  for (PieceState& p : Pieces) p = PieceState{};
  CurrentPiece = NoPiece;
}

void PutPieces(const std::vector<Placed>& pieces) {
  ClearBoardState();
  for (const Placed& pl : pieces) {
    PieceState& p = Pieces[pl.piece];
    p.inUse = 1;
    p.x = uint8_t(pl.x), p.y = uint8_t(pl.y);
    p.rotation = uint8_t(pl.rotation), p.flip = uint8_t(pl.flip);
    ShapePiece(pl.piece);
    ++PiecesOnBoard;
  }
}

Cells UsedCells() {
  Cells s;
  for (const PieceState& p : Pieces) {
    if (!p.inUse) continue;
    for (const PieceCell& c : p.cells) s.insert({p.x + c.dx, p.y + c.dy});
  }
  return s;
}

// The editor's order: centre the pieces, put them into the board, build the variants.
void CentreIntoBoard() {
  CentreFigure();
  Board = CellBitmap{};
  for (PieceId id = 0; id < PieceCount; ++id)
    if (Pieces[id].inUse) TogglePieceCells(id);
  BuildFigureVariants();
}

TEST(CentreFigure, ShiftsToTheMiddleWithTheSpareLineRightAndBelow) {
  struct Case {
    const char* name;
    std::vector<Placed> pieces;
    int shiftX, shiftY;
    int evenColumns, evenRows;
  } cases[] = {
      // columns 3..10 (8 wide): 9 free on the right and 3 on the left, an even sum
      {"8 wide from column 3", {{I, 3, 0, 0, 0}, {L, 7, 1, 0, 0}}, 3, 8, 1, 0},
      // columns 0..6 (7 wide): an odd spare column, which goes to the right
      {"7 wide from column 0", {{I, 0, 5, 0, 0}, {P, 4, 6, 0, 0}}, 6, 3, 0, 0},
      {"already in the middle", {{P, 9, 8, 1, 0}}, 0, 0, 1, 0},
      {"bottom-right corner", {{X, 17, 17, 0, 0}}, -9, -9, 0, 0},
      {"top-left corner", {{L, 0, 0, 0, 0}}, 8, 9, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutPieces(c.pieces);
    const Cells before = UsedCells();
    CentreFigure();
    const Cells after = UsedCells();
    Cells expected;
    for (auto [x, y] : before) expected.insert({x + c.shiftX, y + c.shiftY});
    EXPECT_EQ(after, expected);
    EXPECT_EQ(FigureVariants.evenColumns, c.evenColumns);
    EXPECT_EQ(FigureVariants.evenRows, c.evenRows);
    EXPECT_EQ(after, CentreOnGrid(after)) << "the rule of the grid's middle";
    CentreFigure();
    EXPECT_EQ(UsedCells(), after) << "a centred figure does not move";
  }
}

TEST(CentreFigure, NoPiecesShiftsNothing) {
  ClearBoardState();
  Pieces[T].x = 3, Pieces[T].y = 4;  // a record off the board keeps its place
  FigureVariants.evenColumns = FigureVariants.evenRows = 0;
  CentreFigure();
  EXPECT_EQ(FigureVariants.evenColumns, 1);
  EXPECT_EQ(FigureVariants.evenRows, 1);
  EXPECT_EQ(Pieces[T].x, 3);
  EXPECT_EQ(Pieces[T].y, 4);
}

TEST(FigureVariants, SymmetricAndAsymmetricFigures) {
  struct Case {
    const char* name;
    std::vector<Placed> pieces;
    size_t distinct;
  } cases[] = {
      {"X", {{X, 0, 0, 0, 0}}, 1},
      {"I", {{I, 4, 4, 1, 0}}, 2},
      {"T: one mirror line", {{T, 4, 4, 0, 0}}, 4},
      {"Z: a half turn", {{Z, 11, 2, 1, 4}}, 4},
      {"F: no symmetry", {{F, 2, 9, 0, 0}}, 8},
      {"I and L in one line", {{I, 0, 0, 0, 0}, {L, 5, 0, 0, 0}}, 8},
      {"T on a standing I", {{T, 4, 4, 0, 0}, {I, 5, 7, 1, 0}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutPieces(c.pieces);
    CentreIntoBoard();
    std::set<Cells> shapes;
    const Cells figure = FromBitmap(Board);
    for (const CellBitmap& v : FigureVariants.variant) {
      const Cells s = FromBitmap(v);
      EXPECT_EQ(s.size(), figure.size());
      EXPECT_EQ(s, CentreOnGrid(s)) << "every variant is centred";
      EXPECT_EQ(CongruenceKey(s), CongruenceKey(figure));
      EXPECT_EQ(FigurePerimeter(v), FigurePerimeter(Board));
      shapes.insert(s);
    }
    EXPECT_EQ(shapes.size(), c.distinct);
    EXPECT_EQ(FromBitmap(FigureVariants.variant[0]), figure);
  }
}

TEST(FigureVariants, RectangleHasTwoDistinctVariants) {
  // A 2 x 5 box: the half turn and the mirrors give it back, the transposes stand it up.
  ClearBoardState();
  Board = ToBitmap(CentreOnGrid(FromPicture({"#####", "#####"})));
  FigureVariants.evenColumns = 0;  // 5 columns wide: 15 free, the odd one on the right
  FigureVariants.evenRows = 1;     // 2 rows high: 18 free
  BuildFigureVariants();
  std::set<Cells> shapes;
  for (const CellBitmap& v : FigureVariants.variant) shapes.insert(FromBitmap(v));
  EXPECT_EQ(shapes.size(), 2u);
  EXPECT_TRUE(SameBitmap(FigureVariants.variant[3], Board));
  EXPECT_TRUE(SameBitmap(FigureVariants.variant[5], FigureVariants.variant[4]));
}

// Congruent copies of a figure, made by moving cell coordinates around and centring the
// result again, are found among the variants; figures of another shape never are.
TEST(FigureVariants, DuplicateSearchOverRandomFigures) {
  std::mt19937 rng(20240531);
  auto randomFigure = [&rng]() {
    ClearBoardState();
    const int count = std::uniform_int_distribution<int>(2, 12)(rng);
    std::vector<PieceId> order(12);
    for (int i = 0; i < 12; ++i) order[size_t(i)] = PieceId(i);
    std::shuffle(order.begin(), order.end(), rng);
    for (int k = 0; k < count; ++k) {
      const PieceId id = order[size_t(k)];
      PieceState& p = Pieces[id];
      for (int attempt = 0; attempt < 50; ++attempt) {
        p.rotation = uint8_t(rng() % 4);
        p.flip = uint8_t(rng() % 2 * 4);
        // Close to each other so that figures are often joined, sometimes not.
        p.x = uint8_t(4 + rng() % 9);
        p.y = uint8_t(4 + rng() % 9);
        ShapePiece(id);
        if (PieceFits(id)) {
          p.inUse = 1;
          ++PiecesOnBoard;
          TogglePieceCells(id);
          break;
        }
      }
    }
    Board = CellBitmap{};
    CentreIntoBoard();
    return FromBitmap(Board);
  };
  auto matches = [](const Cells& s) {
    const CellBitmap b = ToBitmap(CentreOnGrid(s));
    for (const CellBitmap& v : FigureVariants.variant)
      if (SameBitmap(v, b)) return true;
    return false;
  };

  std::vector<std::pair<Cells, Cells>> earlier;  // figure and its congruence key
  for (int round = 0; round < 200; ++round) {
    const Cells figure = randomFigure();
    const Cells key = CongruenceKey(figure);
    ASSERT_FALSE(figure.empty());
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << figure.size() << " cells");
    const uint16_t iq = FigureIq(PiecesOnBoard, Board);
    for (const CellBitmap& v : FigureVariants.variant) EXPECT_EQ(FigureIq(PiecesOnBoard, v), iq);

    // Every turn and mirror, shifted by a random amount before centring again.
    Cells copy = figure;
    for (int m = 0; m < 2; ++m) {
      for (int r = 0; r < 4; ++r) {
        Cells shifted;
        const int sx = int(rng() % 5), sy = int(rng() % 5);
        for (auto [c, rr] : copy) shifted.insert({c + sx, rr + sy});
        EXPECT_TRUE(matches(shifted)) << "turns " << r << " mirrored " << m;
        copy = TurnCounterClockwise(copy);
      }
      copy = MirrorLeftRight(copy);
    }
    for (const auto& [other, otherKey] : earlier) {
      EXPECT_EQ(matches(other), otherKey == key);
    }
    // One cell more, or one cell moved elsewhere, mostly makes another shape.
    Cells grown = figure;
    grown.insert({figure.begin()->first - 1, figure.begin()->second});
    EXPECT_FALSE(matches(grown));
    Cells moved = grown;
    moved.erase(std::prev(moved.end()));
    EXPECT_EQ(matches(moved), CongruenceKey(moved) == key);
    if (earlier.size() < 40) earlier.emplace_back(figure, key);
  }
}

TEST(FigureIq, PerimeterAndRounding) {
  // n isolated cells far apart from each other: perimeter 4n.
  auto scattered = [](int n) {
    Cells s;
    for (int k = 0; k < n; ++k) s.insert({(k % 10) * 2, (k / 10) * 2});
    return s;
  };
  struct Case {
    const char* name;
    uint8_t pieces;
    Cells cells;
    uint16_t perimeter, iq;
  } cases[] = {
      {"6 x 10 rectangle", 12, FromPicture(std::vector<std::string>(6, "##########")), 32, 240},
      {"2 x 5 rectangle", 2, FromPicture({"#####", "#####"}), 14, 40},
      {"I and L in a row", 2, FromPicture({"#########", "........#"}), 22, 25},  // 25.45
      {"8 loose cells", 2, scattered(8), 32, 18},                                // 17.5 rounds up
      {"40 loose cells", 2, scattered(40), 160, 4},                              // 3.5
      {"56 loose cells", 2, scattered(56), 224, 3},  // 2.5, away from zero
      {"corner cell", 3, {{0, 0}}, 4, 240},
      {"whole grid", 12, FromPicture(std::vector<std::string>(20, std::string(20, '#'))), 80, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CellBitmap b = ToBitmap(c.cells);
    EXPECT_EQ(FigurePerimeter(b), c.perimeter);
    EXPECT_EQ(FigureIq(c.pieces, b), c.iq);
  }
  EXPECT_EQ(FigureIq(2, CellBitmap{}), 0) << "an empty bitmap has no rating";
}

TEST(FigureIq, MinPerimeterTable) {
  const uint8_t expected[] = {14, 16, 18, 20, 22, 24, 26, 28, 30, 30, 32};
  for (int n = 2; n <= 12; ++n) {
    EXPECT_EQ(MinPerimeter[n], expected[n - 2]) << n;
    // The smallest box around 5n cells: the table is that box's perimeter.
    int best = 1000;
    for (int w = 1; w <= 60; ++w) best = std::min(best, 2 * (w + (5 * n + w - 1) / w));
    EXPECT_EQ(MinPerimeter[n], best) << n;
  }
}

}  // namespace
