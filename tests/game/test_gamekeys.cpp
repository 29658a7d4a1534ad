// The board's keys: taking, moving, turning, flipping, switching and returning pieces,
// and what the screen shows of them.
#include <gtest/gtest.h>

#include "game/gamescreen.h"
#include "game/laptopkeys.h"
#include "game/piecelist.h"
#include "platform/cp866.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "puzzle/board.h"
#include "tests/game/game_support.h"

namespace {

const Keys Take =
    Keys{KeyInsert, KeyEnter} + ToCorner();  // the list's selected piece onto the board

// Takes pieces 0..count-1 in turn, each moved into its own 5 x 5 box.
Keys LayOut(int count) {
  Keys keys;
  for (int p = 0; p < count; ++p) {
    keys = keys + Take + PlaceKeys({5 * (p % 4), 5 * (p / 4), 0, 0});
  }
  return keys;
}

struct PieceAt {
  int piece, x, y, rotation, flip;
};

struct KeyCase {
  const char* name;
  Keys keys;
  int current;
  std::vector<int> inUse;
  std::vector<PieceAt> where;
  std::vector<int> putDown;  // the pieces whose cells are in Board
};

using GameKeysTest = GameTest;

TEST_F(GameKeysTest, BoardKeys) {
  const KeyCase cases[] = {
      {"Insert with no current piece opens the list", Take, 0, {0}, {{0, 0, 0, 0, 0}}, {}},
      {"moves stop at the edges",
       Take + Keys{KeyLeft, KeyUp} + Repeat(KeyRight, 20) + Repeat(KeyDown, 25),
       0,
       {0},
       {{0, 15, 19, 0, 0}},
       {}},
      {"Home turns left, PgUp right, End flips",
       Take + Keys{KeyHome, KeyHome, KeyPgUp, KeyEnd},
       0,
       {0},
       {{0, 0, 0, 1, 4}},
       {}},
      {"turning at the right edge pulls the piece back",
       Take + Keys{KeyHome} + Repeat(KeyRight, 19) + Keys{KeyHome},
       0,
       {0},
       {{0, 15, 0, 2, 0}},
       {}},
      {"turning at the bottom edge pulls the piece up",
       Take + Repeat(KeyDown, 17) + Keys{KeyPgUp},
       0,
       {0},
       {{0, 0, 15, 3, 0}},
       {}},
      {"Tab with one piece does nothing",
       Take + Keys{KeyRight, KeyTab, KeyShiftTab, KeyRight},
       0,
       {0},
       {{0, 2, 0, 0, 0}},
       {}},
      {"Insert puts the current piece down", Take + Take, 1, {0, 1}, {{1, 0, 0, 0, 0}}, {0}},
      {"Tab refuses an overlapping piece",
       Take + Take + Keys{KeyTab, KeyShiftTab, KeyDown},
       1,
       {0, 1},
       {{1, 0, 1, 0, 0}},
       {0}},
      {"Insert refuses an overlapping piece",
       Take + Take + Keys{KeyInsert, KeyDown},
       1,
       {0, 1},
       {{1, 0, 1, 0, 0}},
       {0}},
      {"Tab wraps from the highest piece to the lowest",
       LayOut(3) + Keys{KeyTab},
       0,
       {0, 1, 2},
       {},
       {1, 2}},
      {"Shift+Tab wraps from the lowest to the highest",
       LayOut(3) + Keys{KeyTab, KeyShiftTab, KeyShiftTab},
       1,
       {0, 1, 2},
       {},
       {0, 2}},
      {"Insert with an empty list does nothing",
       LayOut(12) + Keys{KeyInsert, KeyLeft},
       11,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       {{11, 14, 10, 0, 0}},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"Esc in the list floats the piece again",
       Take + Keys{KeyRight, KeyInsert, KeyEsc},
       0,
       {0},
       {{0, 1, 0, 0, 0}},
       {}},
      {"Delete of the only piece, then Esc: an empty board",
       Take + Keys{KeyDelete, KeyEsc},
       NoPiece,
       {},
       {},
       {}},
      {"Delete of the only piece offers the list at once",
       Take + Keys{KeyDelete, KeyEnter},
       1,
       {1},
       {},
       {}},
      {"a piece comes back where it left the board",
       Take + Keys{KeyHome, KeyEnd} + Repeat(KeyRight, 3) + Repeat(KeyDown, 2) +
           Keys{KeyDelete, KeyHome, KeyEnter},
       0,
       {0},
       {{0, 3, 2, 1, 4}},
       {}},
      {"Delete makes the previous piece current",
       LayOut(3) + Keys{KeyShiftTab, KeyDelete},
       0,
       {0, 2},
       {},
       {2}},
      {"Delete wraps to the highest piece",
       LayOut(3) + Keys{KeyTab, KeyDelete},
       2,
       {1, 2},
       {},
       {1}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayCompose(c.keys);
    EXPECT_EQ(CurrentPiece, c.current);
    EXPECT_EQ(PiecesInUse(), c.inUse);
    for (const PieceAt& w : c.where) {
      const PieceState& p = Pieces[w.piece];
      EXPECT_EQ((std::vector<int>{p.x, p.y, p.rotation, p.flip}),
                (std::vector<int>{w.x, w.y, w.rotation, w.flip}))
          << "piece " << w.piece;
    }
    CellBitmap expected{};
    for (int p : c.putDown) {
      for (const PieceCell& cell : Pieces[p].cells)
        SetCell(expected, Pieces[p].x + cell.dx, Pieces[p].y + cell.dy);
    }
    EXPECT_TRUE(SameBitmap(Board, expected));
    ExpectConsistentBoard();
  }
}

// A piece comes onto the board at the figure's top-left corner when solving, beside the
// piece put down last when composing (the centre of an empty board); one that was on the
// board before comes back where it left it.
TEST_F(GameKeysTest, WhereANewPieceStarts) {
  const Keys take = {KeyInsert, KeyEnter};
  struct Case {
    const char* name;
    GameMode mode;
    Keys keys;
    int piece, x, y;
  } cases[] = {
      {"solving: the figure's corner", Solve, take, 0, 5, 7},
      {"solving: the next piece there too", Solve, take + Keys{KeyDown} + take, 1, 5, 7},
      {"solving: a piece returned and taken again", Solve,
       take + Keys{KeyRight, KeyRight, KeyDelete, KeyEnter} + take, 0, 7, 7},
      {"composing: the centre of the empty board", Compose, take, 0, 7, 9},
      {"composing: beside the piece put down", Compose, take + take, 1, 12, 9},
      {"composing: beside the last one put down", Compose, take + take + Keys{KeyUp, KeyUp} + take,
       2, 16, 7},
      {"composing: the centre again when the list was left", Compose,
       take + Keys{KeyDelete, KeyDown, KeyEnter}, 2, 8, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mode == Solve) {
      LoadDefaultFigure();
      PlaySolve(c.keys);
    } else {
      PlayCompose(c.keys);
    }
    EXPECT_EQ((std::vector<int>{Pieces[c.piece].x, Pieces[c.piece].y}),
              (std::vector<int>{c.x, c.y}));
  }
}

// The letters and Space stand for the keys a laptop may lack, in both layouts: the same
// keys played either way leave the same board, list and screen.
TEST_F(GameKeysTest, LaptopKeysDoWhatTheirKeysDo) {
  auto c = [](const char* utf8) { return KeyCode(uint8_t(Utf8ToCp866(utf8)[0])); };
  struct Pair {
    const char* name;
    Keys keys, laptop;
  } pairs[] = {
      {"Space takes a piece, twice", Take + Take,
       Keys{KeySpace, KeyEnter} + ToCorner() + Keys{KeySpace, KeySpace} + ToCorner()},
      {"Q and E turn, F mirrors (Latin)", Take + Keys{KeyHome, KeyHome, KeyPgUp, KeyEnd, KeyRight},
       Take + Keys{'q', 'Q', 'e', 'f', KeyRight}},
      {"the same letters in the Cyrillic layout",
       Take + Keys{KeyHome, KeyPgUp, KeyPgUp, KeyEnd, KeyEnd, KeyEnd},
       Take + Keys{c("й"), c("у"), c("У"), c("а"), c("А"), c("F")}},
      {"Backspace returns the piece", Take + Take + Keys{KeyDown, KeyDelete},
       Take + Take + Keys{KeyDown, KeyBackspace}},
      {"W and S move in the list", Keys{KeyInsert, KeyDown, KeyDown, KeyDown, KeyUp, KeyEnter},
       Keys{KeyInsert, 's', c("ы"), 'S', c("Ц"), KeyEnter}},
      {"Space takes in the list", Keys{KeyInsert, KeyDown, KeyEnter},
       Keys{KeyInsert, 'w', 's', 'W', 'S', KeySpace}},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.name);
    PlayCompose(p.keys);
    const std::vector<uint8_t> screen = ScreenBlock(0, 0, 639, 479);
    const std::vector<int> inUse = PiecesInUse(), list = ListPieces();
    const uint8_t current = CurrentPiece;
    std::vector<int> states;
    for (const PieceState& s : Pieces) states.insert(states.end(), {s.x, s.y, s.rotation, s.flip});
    PlayCompose(p.laptop);
    EXPECT_EQ(CurrentPiece, current);
    EXPECT_EQ(PiecesInUse(), inUse);
    EXPECT_EQ(ListPieces(), list);
    std::vector<int> laptopStates;
    for (const PieceState& s : Pieces)
      laptopStates.insert(laptopStates.end(), {s.x, s.y, s.rotation, s.flip});
    EXPECT_EQ(laptopStates, states);
    EXPECT_TRUE(ScreenBlock(0, 0, 639, 479) == screen) << "the screens differ";
  }
}

// Each laptop key in full: the letter small and capital, in the Latin and the Cyrillic
// layout (the same physical key), on the board and in the list; the other place and the
// neighbouring letters leave it as it is.
TEST(LaptopKeys, EveryLetterInBothLayoutsAndBothCases) {
  auto c = [](const char* utf8) { return KeyCode(uint8_t(Utf8ToCp866(utf8)[0])); };
  const struct {
    const char* letters;  // UTF-8: Latin small, Latin capital, Cyrillic small, Cyrillic capital
    KeyCode board, list;  // what they stand for; the letter itself where none
  } keys[] = {
      {"qQйЙ", KeyHome, 0}, {"eEуУ", KeyPgUp, 0}, {"fFаА", KeyEnd, 0}, {"wWцЦ", 0, KeyUp},
      {"sSыЫ", 0, KeyDown}, {"rRкК", 0, 0},       {"aAфФ", 0, 0},      {"dDвВ", 0, 0},
      {"gGпП", 0, 0},       {"zZяЯ", 0, 0},       {"hHрР", KeyF2, 0},  {"jJоО", 0, 0},
  };
  for (const auto& k : keys) {
    const std::string letters = Utf8ToCp866(k.letters);
    ASSERT_EQ(letters.size(), 4u) << k.letters;
    for (size_t i = 0; i < 4; ++i) {
      const KeyCode letter = KeyCode(uint8_t(letters[i]));
      SCOPED_TRACE(std::string(k.letters) + ", letter " + std::to_string(i + 1));
      EXPECT_EQ(BoardKey(letter), k.board ? k.board : letter);
      EXPECT_EQ(ListKey(letter), k.list ? k.list : letter);
    }
  }
  EXPECT_EQ(BoardKey(KeySpace), KeyInsert);
  EXPECT_EQ(BoardKey(KeyBackspace), KeyDelete);
  EXPECT_EQ(ListKey(KeySpace), KeyEnter);
  EXPECT_EQ(ListKey(KeyBackspace), KeyBackspace);
  // Extended keys pass through, even those whose scan code is a letter's code.
  for (KeyCode key : {KeyHome, KeyPgUp, KeyEnd, KeyUp, KeyDown, KeyCode(256 + c("й"))}) {
    EXPECT_EQ(BoardKey(key), key);
    EXPECT_EQ(ListKey(key), key);
  }
}

// What each look of a piece shows: blue ramp when it can be put down, red while it
// overlaps, and the empty board again once it is gone.
TEST_F(GameKeysTest, PieceLooks) {
  PlayCompose(Take + Take);  // L floats over I, both at the top-left corner
  const std::vector<int> overlap = CellColours(0, 0);
  EXPECT_TRUE(Contains(overlap, 8, 11));
  EXPECT_FALSE(Contains(overlap, 4, 7));
  const std::vector<int> putDown = CellColours(4, 0);  // I's end, not under L
  EXPECT_TRUE(Contains(putDown, 4, 7));
  EXPECT_FALSE(Contains(putDown, 8, 11));

  PlayCompose(Take + Take + Keys{KeyDown});
  EXPECT_TRUE(Contains(CellColours(0, 1), 4, 7));
  EXPECT_FALSE(Contains(CellColours(0, 1), 8, 11));
}

// Floating, lifting, putting down and restoring leave no trace on the board.
TEST_F(GameKeysTest, PiecesLeaveNoTrace) {
  struct Mode {
    const char* name;
    GameMode mode;
  } modes[] = {{"compose", Compose}, {"solve", Solve}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    auto play = [&](const Keys& keys) {
      if (m.mode == Solve) {
        LoadDefaultFigure();
        PlaySolve(keys);
      } else {
        PlayCompose(keys);
      }
    };
    play({});
    const std::vector<uint8_t> empty = ScreenBlock(110, 63, 524, 479);
    const std::vector<uint8_t> thumbnail = ScreenBlock(0, 63, 109, 172);
    // Pieces over the figure and each other, switched, moved and returned one by one.
    play(Take + Repeat(KeyRight, 6) + Repeat(KeyDown, 7) + Take + Repeat(KeyDown, 8) +
         Repeat(KeyRight, 5) + Keys{KeyTab, KeyEnd, KeyHome, KeyDelete} + Repeat(KeyLeft, 3) +
         Keys{KeyDelete, KeyEsc});
    EXPECT_EQ(PiecesOnBoard, 0);
    EXPECT_TRUE(ScreenBlock(110, 63, 524, 479) == empty) << "the board differs";
    EXPECT_TRUE(ScreenBlock(0, 63, 109, 172) == thumbnail) << "the thumbnail differs";
  }
}

// The thumbnail follows the board while composing, the floating piece included.
TEST_F(GameKeysTest, ComposeThumbnailFollowsTheBoard) {
  PlayCompose(Take + Repeat(KeyDown, 3) + Take + Keys{KeyRight, KeyDown});
  for (int j = 0; j < 20; ++j) {
    for (int i = 0; i < 20; ++i) {
      bool filled = false;
      for (int p : PiecesInUse()) {
        for (const PieceCell& c : Pieces[p].cells)
          filled |= Pieces[p].x + c.dx == i && Pieces[p].y + c.dy == j;
      }
      // SQRFL and SQREM differ, so one pixel inside the cell tells them apart.
      const int x = 5 + 5 * i + 2, y = 68 + 5 * j + 2;
      EXPECT_EQ(ScreenPixel(x, y) != ScreenPixel(5 + 2, 68 + 19 * 5 + 2), filled) << i << "," << j;
    }
  }
}

// The screen is drawn in the dark, faded in, and left faded out to black.
TEST_F(GameKeysTest, FadesInAndOut) {
  for (GameMode mode : {Solve, Compose}) {
    const std::string shot = dir.File("faded-in.png");
    HeadlessQueueShot(shot, "test");
    if (mode == Solve) {
      LoadDefaultFigure();
      PlaySolve({});
    } else {
      PlayCompose({});
    }
    Screenshot s;
    ASSERT_TRUE(ReadScreenshot(shot, s));
    EXPECT_EQ(s.At(115, 30), 0xAAAAAAu);  // the title panel's grey in full
    for (int i = 0; i < 16; ++i) {
      uint8_t r, g, b;
      ReadDacRegister(ReadPaletteRegister(i), r, g, b);
      EXPECT_EQ(r + g + b, 0) << "colour " << i;
    }
  }
}

}  // namespace
