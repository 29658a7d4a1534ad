// What the screens rely on in the pictures themselves: transparent middles, opaque frames,
// cells that join within a piece, a lifted piece giving back the empty board, strips that
// stack into the pieces, a black display.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graph.h"
#include "platform/video.h"
#include "tests/ui/test_image_support.h"
#include "ui/image.h"

namespace {

struct Rect {
  int x, y, w, h;
};

// Every pixel of the rectangle is (or, with want false, none is) the colour.
void ExpectRect(ImageId id, const char* name, Rect r, uint8_t colour, bool want) {
  const Pixels p = Decode(id);
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if ((p.At(x, y) == colour) != want) {
        ADD_FAILURE() << name << " pixel (" << x << ", " << y << ") is " << int(p.At(x, y));
        return;
      }
}

TEST(PictureArt, MiddlesAreTransparentWhereTheCallersDrawThrough) {
  struct Case {
    ImageId id;
    const char* name;
    Rect rect;
  };
  // key 15: the frames show the strips and thumbnails through their windows, the side
  // slices show the strips between their rails
  const Case clear[] = {
      {VIEW1, "VIEW1", {17, 15, 80, 75}},
      {VIEW2, "VIEW2", {8, 15, 80, 80}},
      {SIDES1, "SIDES1", {17, 0, 80, 16}},
      {SIDES2, "SIDES2", {0, 15, 8, 80}},
      // the information panel's bottom edge lies over the band's top two rows
      {VIEW2, "VIEW2 under the panel", {0, 0, 96, 2}},
      {SIDES2, "SIDES2 under the panel", {0, 0, 8, 2}},
  };
  for (const Case& c : clear) ExpectRect(c.id, c.name, c.rect, 15, true);
  // ... and cover everything else: the frames' bars lie over strips that are not drawn,
  // the rails wipe the frame's old place, the buttons are drawn with key 15 too
  const Case opaque[] = {
      {VIEW1, "VIEW1 top bar", {0, 0, 114, 15}},
      {VIEW1, "VIEW1 bottom bar", {0, 90, 114, 16}},
      {VIEW1, "VIEW1 left side", {0, 0, 17, 106}},
      {VIEW1, "VIEW1 right side", {97, 0, 17, 106}},
      {VIEW2, "VIEW2 top bar", {0, 2, 96, 13}},
      {VIEW2, "VIEW2 bottom bar", {0, 95, 96, 15}},
      {VIEW2, "VIEW2 left side", {0, 2, 8, 108}},
      {VIEW2, "VIEW2 right side", {88, 2, 8, 108}},
      {SIDES1, "SIDES1 left rail", {0, 0, 17, 16}},
      {SIDES1, "SIDES1 right rail", {97, 0, 17, 16}},
      {SIDES2, "SIDES2 top edge", {0, 2, 8, 13}},
      {SIDES2, "SIDES2 bottom edge", {0, 95, 8, 15}},
      {BTNUP, "BTNUP", {0, 0, 114, 37}},
      {BTNUPP, "BTNUPP", {0, 0, 114, 37}},
      {BTNDN, "BTNDN", {0, 0, 114, 37}},
      {BTNDNP, "BTNDNP", {0, 0, 114, 37}},
  };
  for (const Case& c : opaque) ExpectRect(c.id, c.name, c.rect, 15, false);
}

// The strip's buttons stand at y 316, one row above the band; their top row is what lies
// there already: the panel's bottom edge over the right one, the grey background over the
// left one. The bevel starts below it, level with the band's edge.
TEST(PictureArt, StripButtonsTopRowIsWhatLiesThere) {
  const Pixels panel = Decode(DISPLAYB);
  for (ImageId id : {BTNLT, BTNLTP, BTNRT, BTNRTP}) {
    const Pixels p = Decode(id);
    const bool right = id == BTNRT || id == BTNRTP;
    for (int x = 0; x < p.width; ++x) {
      // the right button at x 608 is the panel's column 109
      const uint8_t want = right ? panel.At(109 + x, panel.height - 1) : 2;
      ASSERT_EQ(p.At(x, 0), want) << "id " << int(id) << " x " << x;
    }
    EXPECT_NE(p.At(5, 1), p.At(5, 0)) << "id " << int(id) << ": the bevel begins in row 1";
  }
}

TEST(PictureArt, ShadowIsADitherOfTransparentAndDarkPixels) {
  const Pixels p = Decode(SHADOW);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t c = p.At(x, y);
      ASSERT_TRUE(c == 15 || c <= 1) << "(" << x << ", " << y << ") is " << int(c);
      // no two transparent neighbours, also across the seam to the next slice below
      const uint8_t right = x + 1 < p.width ? p.At(x + 1, y) : 0;
      const uint8_t below = p.At(x, (y + 1) % p.height);
      EXPECT_FALSE(c == 15 && (right == 15 || below == 15)) << "(" << x << ", " << y << ")";
      EXPECT_FALSE(c != 15 && x + 1 < p.width && right != 15) << "(" << x << ", " << y << ")";
    }
}

TEST(PictureArt, PicturesUseTheColoursTheirTransformsExpect) {
  struct Case {
    ImageId first, last;
    const char* what;
    std::set<uint8_t> allowed;
  };
  const Case cases[] = {
      // the success glow turns 4..6 gold; a 7 would stay blue
      {SQR00, SQR00 + 3, "put-down cells", {0, 4, 5, 6}},
      // an overlapping floating piece is drawn all red
      {SQRHT00, SQRHT00 + 3, "floating cells", {0, 4, 5, 6, 7}},
      // the framed piece and the framed figure are lightened; 7 would turn red
      {SB00, SB1F, "piece strips", {0, 1, 3, 4, 5, 6}},
      {SQRFLSM, SQRFLSM, "task strip cell", {0, 1, 4, 5, 6}},
      // drawn with key 0 over each other: an empty cell must hide a filled one
      {SQREM, SQRFL, "thumbnail cells", {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases)
    for (int id = c.first; id <= c.last; ++id) {
      const Pixels p = Decode(ImageId(id));
      for (uint8_t colour : p.colours)
        if (!c.allowed.count(colour)) {
          ADD_FAILURE() << c.what << " (id " << id << ") has colour " << int(colour);
          break;
        }
    }
}

TEST(PictureArt, EmptyCellsAreBlackAndKeepTheGridWhereTheBordersAreClosed) {
  for (int variant = 0; variant < 4; ++variant) {
    const Pixels p = Decode(ImageId(SQREM00 + variant));
    const bool openAbove = variant & 1, openLeft = variant & 2;
    // the dot stays, or, where the piece covered the corner, is drawn again
    EXPECT_EQ(p.At(0, 0), variant == 3 ? 3 : 15) << "the grid dot, variant " << variant;
    for (int i = 1; i < 20; ++i) {
      EXPECT_EQ(p.At(i, 0), openAbove ? 0 : 15) << "top row " << i << ", variant " << variant;
      EXPECT_EQ(p.At(0, i), openLeft ? 0 : 15) << "left column " << i << ", variant " << variant;
    }
    for (int y = 1; y < 20; ++y)
      for (int x = 1; x < 20; ++x) ASSERT_EQ(p.At(x, y), 0) << "(" << x << ", " << y << ")";
  }
}

TEST(PictureArt, PanelPicturesBlendIntoTheGreyFace) {
  for (const char* language : {"ru", "en"})
    for (ImageId id : {MM01ICON, MM02ICON, MM03ICON, MM04ICON, TITLE, VERSION}) {
      SCOPED_TRACE(language);
      const Pixels p = Decode(ImageInLanguage(id, language));
      for (int x = 0; x < p.width; ++x) {
        EXPECT_EQ(p.At(x, 0), 2) << "id " << int(id) << " top, x " << x;
        EXPECT_EQ(p.At(x, p.height - 1), 2) << "id " << int(id) << " bottom, x " << x;
      }
      for (int y = 0; y < p.height; ++y) {
        EXPECT_EQ(p.At(0, y), 2) << "id " << int(id) << " left, y " << y;
        EXPECT_EQ(p.At(p.width - 1, y), 2) << "id " << int(id) << " right, y " << y;
      }
    }
}

TEST(PictureArt, DisplayPanelKeepsTheContentAreaAndTheBeamPathBlack) {
  ClearScreen(2);
  OriginX = OriginY = 0;
  DrawImage(499, 41, DISPLAYT, 255);
  for (int i = 0; i < 15; ++i) DrawImage(499, int16_t(59 + 16 * i), DISPLAYS, 255);
  DrawImage(499, 299, DISPLAYB, 255);
  // the content area, and the beams' columns up to 627 and rows down to 304
  for (int y = 60; y <= 304; ++y)
    for (int x = 512; x <= 627; ++x)
      ASSERT_EQ(ScreenPixel(x, y), 0) << "(" << x << ", " << y << ")";
  // a frame around it, not a black hole in the grey
  EXPECT_NE(ScreenPixel(499, 100), 0);
  EXPECT_NE(ScreenPixel(639, 100), 0);
  EXPECT_NE(ScreenPixel(560, 41), 0);
  EXPECT_NE(ScreenPixel(560, 316), 0);
}

// ---------------------------------------------------------------------------------------
// Pieces on the board.

using Cells = std::vector<std::pair<int, int>>;

bool Has(const Cells& cells, int c, int r) {
  for (auto [x, y] : cells)
    if (x == c && y == r) return true;
  return false;
}

// Cell pictures open toward the cell above (+1) and the cell to the left (+2) of the piece.
int Variant(const Cells& piece, int c, int r) {
  return (Has(piece, c, r - 1) ? 1 : 0) + (Has(piece, c - 1, r) ? 2 : 0);
}

constexpr int BoardX = 117, BoardY = 70;

void DrawCells(const Cells& piece, ImageId family, uint8_t key) {
  for (auto [c, r] : piece)
    DrawImage(int16_t(BoardX + 20 * c), int16_t(BoardY + 20 * r),
              ImageId(family + Variant(piece, c, r)), key);
}

// The figure edges of the given cells, as the board draws them in colour 7.
void DrawOutline(const Cells& figure, const Cells& cells) {
  SetColor(7);
  for (auto [i, j] : cells) {
    if (!Has(figure, i, j)) continue;
    const int x = BoardX + 20 * i, y = BoardY + 20 * j;
    if (!Has(figure, i, j - 1)) Line(x, y, x + 20, y);
    if (!Has(figure, i, j + 1)) Line(x, y + 20, x + 20, y + 20);
    if (!Has(figure, i - 1, j)) Line(x, y, x, y + 20);
    if (!Has(figure, i + 1, j)) Line(x + 20, y, x + 20, y + 20);
  }
}

void DrawEmptyBoard(const Cells& figure) {
  ClearScreen(2);
  SetViewPort(0, 0, 639, 479, false);
  SetFillStyle(SolidFill, 0);
  Bar(114, 67, 520, 473);
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i <= 20; ++i) PutPixel(BoardX + 20 * i, BoardY + 20 * j, 3);
  DrawOutline(figure, figure);
}

// The twelve pentominoes, each in its eight orientations.
std::vector<Cells> AllShapes() {
  const Cells base[12] = {
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}},
      {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}},
      {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}},
      {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}},
      {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}},
      {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}},
  };
  std::vector<Cells> shapes;
  for (const Cells& b : base)
    for (int o = 0; o < 8; ++o) {
      Cells s;
      for (auto [x, y] : b) {
        if (o & 4) x = -x;
        for (int k = 0; k < (o & 3); ++k) std::tie(x, y) = std::make_pair(-y, x);
        s.push_back({x + 4, y + 4});
      }
      shapes.push_back(s);
    }
  return shapes;
}

TEST(PictureArt, LiftingAPieceGivesBackTheEmptyBoard) {
  // figures that the piece covers wholly, partly and not at all, so that the outline runs
  // along, through and past the piece
  for (const Cells& piece : AllShapes()) {
    Cells partly;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        if ((c + 2 * r) % 3 != 0) partly.push_back({c, r});
    for (const Cells& figure : {piece, partly, Cells{}}) {
      DrawEmptyBoard(figure);
      const Screen empty = TakeScreen();
      // floated, put down over the floating look, then lifted
      DrawCells(piece, SQRHT00, 0);
      DrawCells(piece, SQR00, 0);
      DrawCells(piece, SQREM00, 15);
      DrawOutline(figure, piece);
      const Screen after = TakeScreen();
      for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
        if (after[size_t(i)] != empty[size_t(i)]) {
          ADD_FAILURE() << "pixel (" << i % ScreenWidth << ", " << i / ScreenWidth << ") is "
                        << int(after[size_t(i)]) << ", the empty board has "
                        << int(empty[size_t(i)]);
          return;
        }
    }
  }
}

TEST(PictureArt, PuttingDownOverTheFloatingLookLeavesOnlyThePutDownLook) {
  for (const Cells& piece : AllShapes()) {
    DrawEmptyBoard(piece);
    DrawCells(piece, SQR00, 0);
    const Screen alone = TakeScreen();
    DrawEmptyBoard(piece);
    DrawCells(piece, SQRHT00, 0);
    DrawCells(piece, SQR00, 0);
    ASSERT_EQ(TakeScreen(), alone);
  }
}

// The grid line between cell (c, r) and its neighbour to the right or below, without the
// corner dots at its ends.
std::vector<uint8_t> Joint(const Screen& s, int c, int r, bool right) {
  std::vector<uint8_t> line;
  for (int k = 1; k < 20; ++k)
    line.push_back(right ? ScreenAt(s, BoardX + 20 * (c + 1), BoardY + 20 * r + k)
                         : ScreenAt(s, BoardX + 20 * c + k, BoardY + 20 * (r + 1)));
  return line;
}

TEST(PictureArt, CellsOfOnePieceJoinWhileTheGridShowsBetweenPieces) {
  // an L standing beside a P: cells of each piece join, the column between them is grid
  const Cells l = {{3, 3}, {3, 4}, {3, 5}, {3, 6}, {4, 6}};
  const Cells p = {{4, 3}, {5, 3}, {4, 4}, {5, 4}, {4, 5}};
  for (ImageId family : {SQR00, SQRHT00}) {
    DrawEmptyBoard({});
    DrawCells(l, family, 0);
    DrawCells(p, family, 0);
    const Screen s = TakeScreen();
    for (const Cells* piece : {&l, &p})
      for (auto [c, r] : *piece) {
        for (bool right : {true, false}) {
          const int nc = right ? c + 1 : c, nr = right ? r : r + 1;
          const bool same = Has(*piece, nc, nr);
          const bool other = !same && (Has(l, nc, nr) || Has(p, nc, nr));
          if (!same && !other) continue;
          for (uint8_t pixel : Joint(s, c, r, right)) {
            if (same)
              EXPECT_GE(pixel, 4) << "seam inside a piece at cell " << c << "," << r;
            else
              EXPECT_EQ(pixel, 0) << "no grid between pieces at cell " << c << "," << r;
          }
        }
      }
  }
}

// ---------------------------------------------------------------------------------------
// The piece list strips.

TEST(PictureArt, StripsStackIntoThePieces) {
  struct Piece {
    const char* name;
    ImageId strips[5];
    const char* rows[5];
  };
  const Piece pieces[12] = {
      {"I", {SB00, SB00, SB1F, SB00, SB00}, {".....", ".....", "#####", ".....", "....."}},
      {"L", {SB00, SB1E, SB02, SB00, SB00}, {".....", "####.", "...#.", ".....", "....."}},
      {"Y", {SB00, SB1E, SB0404, SB00, SB00}, {".....", "####.", "..#..", ".....", "....."}},
      {"N", {SB00, SB1C, SB0604, SB00, SB00}, {".....", "###..", "..##.", ".....", "....."}},
      {"V", {SB00, SB0E00, SB02, SB02, SB00}, {".....", ".###.", "...#.", "...#.", "....."}},
      {"P", {SB00, SB0E00, SB0606, SB00, SB00}, {".....", ".###.", "..##.", ".....", "....."}},
      {"U", {SB00, SB0E00, SB0A, SB00, SB00}, {".....", ".###.", ".#.#.", ".....", "....."}},
      {"X", {SB00, SB0400, SB0E04, SB0404, SB00}, {".....", "..#..", ".###.", "..#..", "....."}},
      {"T", {SB00, SB0E00, SB0404, SB0404, SB00}, {".....", ".###.", "..#..", "..#..", "....."}},
      {"W", {SB00, SB0600, SB0C04, SB08, SB00}, {".....", "..##.", ".##..", ".#...", "....."}},
      {"F", {SB00, SB0C00, SB0604, SB0404, SB00}, {".....", ".##..", "..##.", "..#..", "....."}},
      {"Z", {SB00, SB0C00, SB0404, SB0604, SB00}, {".....", ".##..", "..#..", "..##.", "....."}},
  };
  for (const Piece& piece : pieces) {
    // the five strips one below the other, as the list draws them, 15 rows apart
    ClearScreen(2);
    for (int k = 0; k < 5; ++k) DrawImage(100, int16_t(100 + 15 * k), piece.strips[k], 255);
    DrawImage(100, 175, SB00, 255);
    auto on = [&](int c, int r) {
      return c >= 0 && c < 5 && r >= 0 && r < 5 && piece.rows[r][c] == '#';
    };
    auto pixel = [](int x, int y) { return ScreenPixel(100 + x, 100 + y); };
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) {
        const std::string where =
            std::string(piece.name) + " cell " + std::to_string(c) + "," + std::to_string(r);
        // a cell's inside is blue when the piece has it, dark otherwise
        for (int y = 15 * r + 1; y < 15 * r + 15; ++y)
          for (int x = 16 * c + 1; x < 16 * c + 16; ++x)
            if (on(c, r) != (pixel(x, y) >= 4)) {
              ADD_FAILURE() << where << " at (" << x << ", " << y << ")";
              goto next;
            }
        // the line above a cell is filled exactly where the piece goes on upward, the line
        // left of it exactly where the piece goes on to the left
        for (int x = 16 * c + 1; x < 16 * c + 16; ++x)
          EXPECT_EQ(pixel(x, 15 * r) >= 4, on(c, r) && on(c, r - 1)) << where << " top, x " << x;
        for (int y = 15 * r + 1; y < 15 * r + 15; ++y)
          EXPECT_EQ(pixel(16 * c, y) >= 4, on(c, r) && on(c - 1, r)) << where << " left, y " << y;
      next:;
      }
  }
}

TEST(PictureArt, FrameAgreesWithTheStripsThatOverlapItsEdges) {
  // The list redraws its strips without redrawing the frame, and strips overlap the
  // frame's edges: the empty strip's 16th row lands on the frame's top row (from the end
  // of the piece above) and on the first row of its bottom bar (from the end of the framed
  // piece), and the first row of the next piece on the frame's last row. Either drawing
  // order must give the same screen.
  const Pixels frame = Decode(VIEW1), empty = Decode(SB00);
  for (int x = 0; x < 80; ++x) {
    EXPECT_EQ(frame.At(17 + x, 0), empty.At(x, 15)) << "top row, x " << x;
    EXPECT_EQ(frame.At(17 + x, 90), empty.At(x, 15)) << "bottom bar, x " << x;
  }
  for (ImageId first : {SB00, SB0400, SB0600, SB0C00, SB0E00, SB1C, SB1E, SB1F}) {
    const Pixels strip = Decode(first);
    for (int x = 0; x < 80; ++x)
      EXPECT_EQ(frame.At(17 + x, 105), strip.At(x, 0))
          << "last row, strip " << int(first) << ", x " << x;
  }
}

}  // namespace
