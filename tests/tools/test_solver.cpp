// The figure tool's exact-cover search: single answers and counts of coverings, checked
// against the known counts of the classic rectangles and against a plain search written
// here from pictures of the pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "figures/solver.h"
#include "puzzle/pieces.h"

namespace {

using Cell = std::pair<int, int>;  // (column, row)

// A picture of '#' and '.' rows, its top-left corner at (left, top) on the grid.
CellBitmap Figure(const std::vector<std::string>& rows, int left = 0, int top = 0) {
  CellBitmap b{};
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#') SetCell(b, left + int(x), top + int(y));
  return b;
}

CellBitmap Rectangle(int width, int height, int left = 0, int top = 0) {
  return Figure(std::vector<std::string>(size_t(height), std::string(size_t(width), '#')), left,
                top);
}

std::set<Cell> CellsOf(const CellBitmap& b) {
  std::set<Cell> out;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (CellSet(b, x, y)) out.insert({x, y});
  return out;
}

// The cells an answer's placement words give, each piece through the catalogue's table;
// false when two pieces share a cell or a piece leaves the grid.
bool AnswerCells(const uint16_t solution[12], std::set<Cell>& cells, int& pieces) {
  cells.clear();
  pieces = 0;
  for (int p = 0; p < 12; ++p) {
    if (solution[p] == 0xFFFF) continue;
    ++pieces;
    const int y = solution[p] / 160, x = solution[p] % 160 / 8, o = solution[p] % 8;
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c)
        if (PieceShapeRow(PieceId(p), uint8_t(o), uint8_t(r)) & BitMask[size_t(c)]) {
          if (x + c >= 20 || y + r >= 20 || !cells.insert({x + c, y + r}).second) return false;
        }
  }
  return true;
}

// ---- A plain reference search, independent of the program's tables and tricks ----

const char* const PiecePictures[12][3] = {
    {"#####", "", ""},     {"####", "#...", ""},  {"####", ".#..", ""},  {"###.", "..##", ""},
    {"###", "#..", "#.."}, {"###", "##.", ""},    {"###", "#.#", ""},    {".#.", "###", ".#."},
    {"###", ".#.", ".#."}, {"#..", "##.", ".##"}, {".##", "##.", ".#."}, {"##.", ".#.", ".##"},
};

using Shape = std::vector<Cell>;  // sorted by (row, column), anchored at (0, 0)

Shape Normalise(std::vector<Cell> cells) {
  int minX = 99, minY = 99;
  for (auto [x, y] : cells) minX = std::min(minX, x), minY = std::min(minY, y);
  for (auto& [x, y] : cells) x -= minX, y -= minY;
  std::sort(cells.begin(), cells.end(), [](Cell a, Cell b) {
    return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first);
  });
  return cells;
}

std::vector<Shape> AllShapes(int piece) {
  std::vector<Cell> base;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; PiecePictures[piece][r][c]; ++c)
      if (PiecePictures[piece][r][c] == '#') base.push_back({c, r});
  std::set<Shape> shapes;
  for (int t = 0; t < 8; ++t) {
    std::vector<Cell> s;
    for (auto [x, y] : base) {
      int a = (t & 1) ? -x : x, b = (t & 2) ? -y : y;
      if (t & 4) std::swap(a, b);
      s.push_back({a, b});
    }
    shapes.insert(Normalise(s));
  }
  return {shapes.begin(), shapes.end()};
}

struct ReferenceCount {
  uint64_t all = 0, orbits = 0;
};

ReferenceCount CountByPlainSearch(const CellBitmap& figure) {
  const std::set<Cell> cells = CellsOf(figure);
  std::vector<std::vector<Shape>> shapes;
  for (int p = 0; p < 12; ++p) shapes.push_back(AllShapes(p));
  std::map<Cell, int> label;
  std::vector<std::map<Cell, int>> coverings;
  bool used[12] = {};
  auto search = [&](auto& self) -> void {
    // the first empty cell in row order
    Cell first{99, 99};
    for (Cell c : cells)
      if (!label.count(c) &&
          std::make_pair(c.second, c.first) < std::make_pair(first.second, first.first))
        first = c;
    if (first.first == 99) {
      coverings.push_back(label);
      return;
    }
    for (int p = 0; p < 12; ++p) {
      if (used[p]) continue;
      for (const Shape& s : shapes[size_t(p)]) {
        const int dx = first.first - s[0].first, dy = first.second - s[0].second;
        bool fits = true;
        for (auto [x, y] : s)
          fits = fits && cells.count({x + dx, y + dy}) && !label.count({x + dx, y + dy});
        if (!fits) continue;
        for (auto [x, y] : s) label[{x + dx, y + dy}] = p;
        used[p] = true;
        self(self);
        used[p] = false;
        for (auto [x, y] : s) label.erase({x + dx, y + dy});
      }
    }
  };
  search(search);

  // Orbits: the smallest of the labellings that the figure's own symmetries give.
  int minX = 99, minY = 99, maxX = -1, maxY = -1;
  for (auto [x, y] : cells)
    minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x),
    maxY = std::max(maxY, y);
  std::vector<std::map<Cell, Cell>> symmetries;
  for (int t = 0; t < 8; ++t) {
    std::map<Cell, Cell> map;
    bool keeps = true;
    for (auto [x, y] : cells) {
      int a = x - minX, b = y - minY;
      if (t & 1) a = maxX - minX - a;
      if (t & 2) b = maxY - minY - b;
      if (t & 4) std::swap(a, b);
      Cell to{a + minX, b + minY};
      if (!cells.count(to)) keeps = false;
      map[{x, y}] = to;
    }
    if (keeps) symmetries.push_back(map);
  }
  std::set<std::vector<int>> canonical;
  for (const auto& covering : coverings) {
    std::vector<int> best;
    for (const auto& map : symmetries) {
      std::map<Cell, int> image;
      for (const auto& [c, p] : covering) image[map.at(c)] = p;
      std::vector<int> labels;
      for (const auto& [c, p] : image) labels.push_back(p);
      if (best.empty() || labels < best) best = labels;
    }
    canonical.insert(best);
  }
  return {coverings.size(), canonical.size()};
}

// The 8 x 8 square without its centre 2 x 2.
CellBitmap SquareWithoutCentre() {
  CellBitmap square = Rectangle(8, 8, 6, 6);
  for (int y = 9; y <= 10; ++y)
    for (int x = 9; x <= 10; ++x) ToggleCell(square, x, y);
  return square;
}

TEST(CountCoverings, ClassicFiguresHaveTheirKnownCounts) {
  const CellBitmap square = SquareWithoutCentre();
  const struct {
    const char* name;
    CellBitmap figure;
    uint64_t placements, upToSymmetry;
  } cases[] = {
      {"3 x 20", Rectangle(20, 3, 0, 8), 8, 2},
      {"4 x 15", Rectangle(4, 15, 8, 2), 1472, 368},
      {"8 x 8 without its centre", square, 520, 65},
      {"5 x 12", Rectangle(12, 5, 4, 7), 4040, 1010},
      {"6 x 10", Rectangle(10, 6, 5, 7), 9356, 2339},
  };
  // On one thread, on a few, on more than most machines have (the parts split finest),
  // on one per processor: the parts add up the same.
  for (const auto& c : cases)
    for (unsigned threads : {1u, 3u, 16u, 0u}) {
      const CoveringCount count = CountCoverings(c.figure, threads);
      EXPECT_EQ(count.placements, c.placements) << c.name << ", " << threads << " threads";
      EXPECT_EQ(count.upToSymmetry, c.upToSymmetry) << c.name << ", " << threads << " threads";
    }
}

// The coverings of the small sets near the end of the search are shared among threads in
// tables that grow to a limit. When the last is full, or their lists' memory is used up, a
// thread keeps what it made to itself and makes it again when needed: slower, with the
// same counts.
TEST(CountCoverings, SameCountsWhenTheSharedTablesAreFull) {
  const CellBitmap square = SquareWithoutCentre();
  const struct {
    const char* name;
    CellBitmap figure;
    unsigned threads;
    int slotBits, tables;
    size_t listBlocks;
    uint64_t placements, upToSymmetry;
  } cases[] = {
      {"3 x 20, nothing shared", Rectangle(20, 3), 1, 1, 1, 0, 8, 2},
      {"4 x 15, nothing shared, four threads", Rectangle(4, 15), 4, 1, 1, 0, 1472, 368},
      {"6 x 10, tables added up to the last, two blocks", Rectangle(10, 6), 16, 6, 4, 2, 9356,
       2339},
      {"6 x 10, one table large enough, one block", Rectangle(10, 6), 3, 15, 1, 1, 9356, 2339},
      {"8 x 8 without its centre, tables added", square, 16, 8, 3, 192, 520, 65},
  };
  for (const auto& c : cases) {
    const CoveringCount count =
        CountCoveringsWithTables(c.figure, c.threads, c.slotBits, c.tables, c.listBlocks);
    EXPECT_EQ(count.placements, c.placements) << c.name;
    EXPECT_EQ(count.upToSymmetry, c.upToSymmetry) << c.name;
  }
}

TEST(CountCoverings, AgreesWithAPlainSearchOnSmallFigures) {
  const struct {
    const char* name;
    CellBitmap figure;
  } cases[] = {
      {"3 x 5", Rectangle(5, 3, 4, 4)},
      {"4 x 5", Rectangle(4, 5, 0, 0)},
      {"5 x 5, the X alone may stay in the middle", Rectangle(5, 5, 15, 15)},
      {"2 x 5, two different pieces never do", Rectangle(5, 2)},
      {"the X alone: laid first, nothing is left to search", Figure({".#.", "###", ".#."}, 7, 7)},
      // Mirror images of themselves: each of these coverings is its own image.
      {"T over a standing I",
       Figure({"###", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."}, 3, 3)},
      {"X over an upturned U", Figure({".#.", "###", ".#.", "###", "#.#"}, 9, 0)},
      {"triangle, mirrored in its diagonal", Figure({"#####", "####.", "###..", "##...", "#...."})},
      {"4 x 5 with a cell moved", Figure({"####.", "#####", "#####", "#####", ".#..."}, 2, 2)},
  };
  for (const auto& c : cases) {
    const ReferenceCount expected = CountByPlainSearch(c.figure);
    const CoveringCount count = CountCoverings(c.figure);
    EXPECT_EQ(count.placements, expected.all) << c.name;
    EXPECT_EQ(count.upToSymmetry, expected.orbits) << c.name;
  }
}

TEST(SolveFigure, AnswerCoversExactlyTheFigure) {
  const struct {
    const char* name;
    CellBitmap figure;
  } cases[] = {
      {"6 x 10 at the top left", Rectangle(10, 6)},
      {"3 x 20 across the whole grid", Rectangle(20, 3, 0, 17)},
      {"8 x 8 without its corners", Figure({".######.", "########", "########", "########",
                                            "########", "########", "########", ".######."},
                                           12, 12)},
      {"3 x 5 in the bottom right corner", Rectangle(5, 3, 15, 17)},
      {"the X alone", Figure({".#.", "###", ".#."}, 17, 0)},
      {"two pieces apart",
       Figure({"#####.....", "..........", ".......#..", "......###", ".......#.."})},
  };
  for (const auto& c : cases) {
    uint16_t solution[12];
    ASSERT_TRUE(SolveFigure(c.figure, solution)) << c.name;
    std::set<Cell> cells;
    int pieces = 0;
    ASSERT_TRUE(AnswerCells(solution, cells, pieces)) << c.name;
    EXPECT_EQ(cells, CellsOf(c.figure)) << c.name;
    EXPECT_EQ(pieces * 5, int(cells.size())) << c.name;
  }
}

TEST(SolveFigure, RefusesFiguresWithoutCovering) {
  CellBitmap tooBig = Rectangle(10, 6);
  SetCell(tooBig, 0, 10), SetCell(tooBig, 1, 10), SetCell(tooBig, 2, 10), SetCell(tooBig, 3, 10),
      SetCell(tooBig, 4, 10);
  const struct {
    const char* name;
    CellBitmap figure;
  } cases[] = {
      {"empty", CellBitmap{}},
      {"not a multiple of five", Rectangle(3, 3)},
      {"61 cells and more", tooBig},
      {"2 x 5 needs one piece twice", Rectangle(5, 2)},
      {"two crosses need two X", Figure({".#...#.", "###.###", ".#...#."})},
      {"5 x 10 and a strip of ten apart: the strip needs two I",
       Figure({"##########", "##########", "##########", "##########", "##########", "",
               "##########"})},
  };
  for (const auto& c : cases) {
    uint16_t solution[12];
    EXPECT_FALSE(SolveFigure(c.figure, solution)) << c.name;
    for (uint16_t word : solution) EXPECT_EQ(word, 0xFFFF) << c.name;
    const CoveringCount count = CountCoverings(c.figure);
    EXPECT_EQ(count.placements, 0u) << c.name;
    EXPECT_EQ(count.upToSymmetry, 0u) << c.name;
  }
}

}  // namespace
