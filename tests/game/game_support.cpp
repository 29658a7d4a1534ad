/*
 * Builds key sequences that lay puzzle pieces, feeds them to the game screen, and reads back the
 * state the game leaves. A stored solution word is decoded to a placement, the placement becomes
 * key presses, and the play helpers queue those before running GameScreen. The checks then read
 * the game's globals and the screen's pixels directly, so SetUp must have opened the database and
 * the graphics first.
 */
#include "tests/game/game_support.h"

#include <algorithm>
#include <set>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "game/clock.h"
#include "game/gamescreen.h"
#include "game/piecelist.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "puzzle/board.h"
#include "puzzle/boarddraw.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// times must not be negative: the cast to size_t would make it a huge length.
Keys Repeat(KeyCode key, int times) { return Keys(size_t(times), key); }

Keys PlaceKeys(const Placement& p) { return PlaceKeysFrom(0, 0, p); }

// Each axis picks its direction first, so the count given to Repeat is never negative. From (3, 2)
// to (1, 5) gives two Lefts and three Downs.
Keys PlaceKeysFrom(int x, int y, const Placement& p) {
  return Repeat(KeyEnd, p.flip ? 1 : 0) + Repeat(KeyHome, p.rotation) +
         (p.x >= x ? Repeat(KeyRight, p.x - x) : Repeat(KeyLeft, x - p.x)) +
         (p.y >= y ? Repeat(KeyDown, p.y - y) : Repeat(KeyUp, y - p.y));
}

Keys ToCorner() { return Repeat(KeyLeft, GridSize - 1) + Repeat(KeyUp, GridSize - 1); }

// Column and row are minimised separately, so the corner itself may be an empty cell. An empty
// figure leaves both at GridSize.
void FigureCorner(const CellBitmap& figure, int& x, int& y) {
  x = y = GridSize;
  for (int row = 0; row < GridSize; ++row) {
    for (int col = 0; col < GridSize; ++col) {
      if (!CellSet(figure, col, row)) continue;
      x = std::min(x, col);
      y = std::min(y, row);
    }
  }
}

// A word is 160 * y + 8 * x + o, with the turns in the low two bits of o and the flip as 0 or 4.
// 1190 gives y 7, x 70 / 8 = 8 and o 6: two turns, flipped.
Placement DecodeWord(uint16_t word) {
  const int o = word % 8;
  return Placement{(word % 160) / 8, word / 160, o % 4, o - o % 4};
}

Keys SolveDefaultFigureKeys(bool lastKeyOnTheBoard) {
  int x = 0, y = 0;
  FigureCorner(DefaultFigure.cells, x, y);
  Keys place[12];
  for (int p = 0; p < 12; ++p)
    place[p] = PlaceKeysFrom(x, y, DecodeWord(DefaultFigure.solution[p]));
  Keys keys;
  // Taking the list's first entry each time yields piece p on turn p, because the pieces before it
  // have already left the list.
  for (int p = 0; p < 10; ++p) keys = keys + Keys{KeyInsert, KeyEnter} + place[p];
  // Z's place is where it starts, so the Enter that takes it in the list solves the
  // figure; asked for, Z comes before F and the last key is one of the board's.
  if (lastKeyOnTheBoard && place[11].empty())
    return keys + Keys{KeyInsert, KeyDown, KeyEnter} + Keys{KeyInsert, KeyEnter} + place[10];
  return keys + Keys{KeyInsert, KeyEnter} + place[10] + Keys{KeyInsert, KeyEnter} + place[11];
}

void GameTest::SetUp() {
  HeadlessClearKeys();
  HeadlessExitWhenInputRunsOut(-1);
  HeadlessSetClock(2026, 3, 2, 12, 0, 0);
  // Must come before OpenDatabase, so that the database files land in the temporary folder where
  // File() looks for them.
  SetExecutablePath(dir.File("kvadrello"));
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  ASSERT_EQ(driver, VGA);
  SetColourScheme(ProgramColourScheme);
  SetWindowPicture(255, ImagePointer(BTNCLOSE));
  SetFont(Font8x14, 14);
  CurrentPlayer = PlayerRecord{};
  SelectPlayer("Тестер"_866, CurrentPlayer);
  // A new game shows the previous text until its first clock update, so an earlier test's time
  // would otherwise appear.
  ClockText = ZeroClockText;
}

void GameTest::TearDown() {
  HeadlessClearKeys();
  CloseGraph();
}

void GameTest::PlayCompose(const Keys& keys) {
  // Leave (yes), and decline storing when the question comes; a spare Esc is dropped.
  HeadlessQueueKeys(keys + Keys{KeyEsc, KeyEnter, KeyEsc});
  GameScreen(Compose);
  HeadlessClearKeys();
}

void GameTest::PlaySolve(const Keys& keys) {
  // Give up (yes), and no answer.
  HeadlessQueueKeys(keys + Keys{KeyEsc, KeyEnter, KeyEsc});
  GameScreen(Solve);
  HeadlessClearKeys();
}

void GameTest::LoadDefaultFigure() {
  ReadFigure(12, 0, CurrentFigure);
  // A failure here returns from this helper only; the calling test carries on.
  ASSERT_EQ(DbError, 0);
  CurrentListPos = 0;
}

std::vector<int> ListPieces() {
  return std::vector<int>(PieceList.pieces, PieceList.pieces + PieceList.count);
}

std::vector<int> PiecesInUse() {
  std::vector<int> inUse;
  for (int p = 0; p < 12; ++p) {
    if (Pieces[p].inUse) inUse.push_back(p);
  }
  return inUse;
}

void ExpectConsistentBoard() {
  const std::vector<int> list = ListPieces();
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  // is_sorted accepts equal neighbours, so duplicates need this separate check.
  EXPECT_EQ(std::set<int>(list.begin(), list.end()).size(), list.size());
  const std::vector<int> inUse = PiecesInUse();
  EXPECT_EQ(int(inUse.size()), PiecesOnBoard);
  EXPECT_EQ(list.size() + inUse.size(), 12u);
  for (int p : list)
    EXPECT_FALSE(Pieces[p].inUse) << "piece " << p << " is in the list and on the board";
  EXPECT_EQ(CurrentPiece == NoPiece, PiecesOnBoard == 0);
  if (CurrentPiece != NoPiece) {
    EXPECT_TRUE(Pieces[CurrentPiece].inUse);
  }

  CellBitmap expected{};
  for (int p : inUse) {
    // The current piece is still floating and its cells are not part of Board yet.
    if (p == CurrentPiece) continue;
    for (const PieceCell& c : Pieces[p].cells) {
      EXPECT_FALSE(CellSet(expected, Pieces[p].x + c.dx, Pieces[p].y + c.dy))
          << "two put-down pieces share a cell";
      SetCell(expected, Pieces[p].x + c.dx, Pieces[p].y + c.dy);
    }
  }
  EXPECT_TRUE(SameBitmap(expected, Board)) << "Board is not the union of the put-down pieces";

  // The strip column shows exactly the listed pieces.
  const PieceListState& l = PieceList;
  EXPECT_EQ(l.strips[0], SB00);
  for (int k = 0; k < l.count; ++k) {
    for (int s = 0; s < 5; ++s) EXPECT_EQ(l.strips[5 * k + 1 + s], PieceStrips[l.pieces[k]][s]);
  }
  // Strip 0 is blank and piece k fills strips 5k + 1 to 5k + 5, so even twelve pieces end at 60
  // and leave 61 blank.
  for (int j = 5 * l.count + 1; j < 62; ++j) EXPECT_EQ(l.strips[j], SB00);
}

std::vector<uint8_t> ScreenBlock(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> block;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) block.push_back(ScreenPixel(x, y));
  }
  return block;
}

// The set gives each colour once, in ascending order, however many pixels have it.
std::vector<int> CellColours(int col, int row) {
  std::set<int> colours;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x)
      colours.insert(ScreenPixel(BoardLeft + 20 * col + x, BoardTop + 20 * row + y));
  }
  return std::vector<int>(colours.begin(), colours.end());
}

bool Contains(const std::vector<int>& colours, int low, int high) {
  return std::any_of(colours.begin(), colours.end(), [&](int c) { return c >= low && c <= high; });
}
