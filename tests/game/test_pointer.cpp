// The pointer on the game screen: each mouse or finger action leaves the same board, list
// and screen as the keys it stands for; events that mean nothing change nothing.
#include <gtest/gtest.h>

#include <functional>

#include "game/gamescreen.h"
#include "game/piecelist.h"
#include "platform/headless/headless.h"
#include "platform/pointer.h"
#include "platform/video.h"
#include "puzzle/board.h"
#include "tests/game/game_support.h"

namespace {

using B = PointerButton;

// Input in the order given: key bursts and pointer events as a player makes them.
struct Step {
  Keys keys;
  std::vector<PointerEvent> pointer;
};
using Steps = std::vector<Step>;

Step K(const Keys& keys) { return Step{keys, {}}; }

PointerEvent Event(PointerKind kind, int x, int y, bool touch = false, B button = B::None,
                   int wheel = 0) {
  PointerEvent e;
  e.kind = kind;
  e.x = int16_t(x);
  e.y = int16_t(y);
  e.touch = touch;
  e.button = button;
  e.wheel = int16_t(wheel);
  return e;
}

// The middle of a board cell, and of the list's row k in view.
int CellX(int col) { return 117 + 20 * col + 10; }
int CellY(int row) { return 70 + 20 * row + 10; }
int RowY(int k) { return 52 + 75 * k + 37; }

Step Move(int x, int y) { return Step{{}, {Event(PointerKind::Move, x, y)}}; }
Step Click(int x, int y, B b = B::Left) {
  return Step{{},
              {Event(PointerKind::Move, x, y), Event(PointerKind::Press, x, y, false, b),
               Event(PointerKind::Release, x, y, false, b)}};
}
Step Wheel(int x, int y, int steps) {
  return Step{{}, {Event(PointerKind::Wheel, x, y, false, B::None, steps)}};
}
Step Tap(int x, int y, B b = B::Left) {
  return Step{
      {}, {Event(PointerKind::Press, x, y, true, b), Event(PointerKind::Release, x, y, true, b)}};
}
Step Swipe(int x1, int y1, int x2, int y2) {
  return Step{
      {},
      {Event(PointerKind::Press, x1, y1, true, B::Left), Event(PointerKind::Move, x2, y2, true),
       Event(PointerKind::Release, x2, y2, true, B::Left)}};
}

// Everything a game leaves that the two ways must agree on.
struct Outcome {
  std::vector<uint8_t> screen;
  std::vector<int> inUse, list, states;
  int current;
  CellBitmap board;
};

Outcome Now() {
  Outcome o;
  o.screen = ScreenBlock(0, 0, 639, 479);
  o.inUse = PiecesInUse();
  o.list = ListPieces();
  for (const PieceState& s : Pieces)
    o.states.insert(o.states.end(), {s.x, s.y, s.rotation, s.flip});
  o.current = CurrentPiece;
  o.board = Board;
  return o;
}

struct Case {
  const char* name;
  GameMode mode;
  Steps pointer, keys;
};

class PointerTest : public GameTest {
 protected:
  // Each case both ways: the same pieces, list, board and screen.
  template <size_t N>
  void PlayBothWays(const Case (&cases)[N]) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Outcome byKeys = Play(c.mode, c.keys);
      const Outcome byPointer = Play(c.mode, c.pointer);
      EXPECT_EQ(byPointer.states, byKeys.states);
      EXPECT_EQ(byPointer.inUse, byKeys.inUse);
      EXPECT_EQ(byPointer.list, byKeys.list);
      EXPECT_EQ(byPointer.current, byKeys.current);
      EXPECT_TRUE(byPointer.board == byKeys.board) << "the boards differ";
      EXPECT_TRUE(byPointer.screen == byKeys.screen) << "the screens differ";
    }
  }
  // Plays the steps in a game of the mode and leaves it (given up or not stored).
  Outcome Play(GameMode mode, const Steps& steps) {
    if (mode == Solve) LoadDefaultFigure();
    for (const Step& s : steps) {
      if (!s.keys.empty()) HeadlessQueueKeys(s.keys);
      if (!s.pointer.empty()) HeadlessQueuePointer(s.pointer);
    }
    Outcome o;
    HeadlessQueueCall([&o] { o = Now(); });
    HeadlessQueueKeys({KeyEsc, KeyEnter, KeyEsc});
    GameScreen(mode);
    HeadlessClearKeys();
    return o;
  }
};

// The list's panel opens the list, its selected row takes the piece.
const Step OpenList = Click(600, 240);
const Step TakeSelected = Click(580, RowY(0));

TEST_F(PointerTest, EachActionDoesWhatItsKeysDo) {
  const Keys take = {KeyInsert, KeyEnter};
  const Case cases[] = {
      {"the list's panel and its selected row take a piece",
       Solve,
       {OpenList, TakeSelected},
       {K(take)}},
      {"the middle button opens the list too",
       Solve,
       {Click(300, 300, B::Middle), TakeSelected},
       {K(take)}},
      {"a click on the empty board opens the list",
       Compose,
       {Click(300, 300), TakeSelected},
       {K(take)}},
      {"a row further down steps there and takes its piece",
       Solve,
       {OpenList, Click(580, RowY(3)), Click(580, RowY(3))},
       {K({KeyInsert, KeyDown, KeyDown, KeyDown, KeyEnter})}},
      {"the wheel and the buttons step in the list",
       Solve,
       {OpenList, Wheel(580, 240, -3), Click(580, 460), Wheel(580, 240, 1), Click(580, 10),
        Click(580, RowY(2))},
       {K({KeyInsert, KeyDown, KeyDown, KeyDown, KeyDown, KeyUp, KeyUp, KeyEnter})}},
      {"a click off the list leaves it as Esc",
       Solve,
       {K(take), OpenList, Click(300, 300)},
       {K(take + Keys{KeyInsert, KeyEsc})}},
      // I (5 x 1) starts at (5, 7) and is held by its middle cell.
      {"the floating piece follows the mouse by cells",
       Solve,
       {K(take), Move(CellX(10), CellY(9))},
       {K(take + Repeat(KeyRight, 3) + Repeat(KeyDown, 2))}},
      {"not past the board's edge",
       Solve,
       {K(take), Move(CellX(19), CellY(0))},
       {K(take + Repeat(KeyRight, 10) + Repeat(KeyUp, 7))}},
      // The wheel turns the piece about the cell under the pointer: I at (8, 7), held by
      // (10, 7), stands upright at (10, 5).
      {"the wheel turns it, up to the left",
       Solve,
       {K(take + Repeat(KeyRight, 3)), Wheel(CellX(10), CellY(7), 1)},
       {K(take + Repeat(KeyRight, 3) + Keys{KeyHome} + Repeat(KeyRight, 2) + Repeat(KeyUp, 2))}},
      {"down to the right, a turn a notch",
       Solve,
       {K(take + Repeat(KeyRight, 3)), Wheel(CellX(10), CellY(7), -2)},
       {K(take + Repeat(KeyRight, 3) + Keys{KeyPgUp, KeyPgUp})}},
      {"the right button mirrors it",
       Solve,
       {K(take), Click(CellX(7), CellY(7), B::Right)},
       {K(take + Keys{KeyEnd})}},
      {"a click puts it down and opens the list for the next",
       Solve,
       {K(take), Click(CellX(10), CellY(7)), TakeSelected},
       {K(take + Repeat(KeyRight, 3) + take)}},
      {"a click on a piece put down lifts it",
       Compose,
       {K(take + take), Click(CellX(8), CellY(9))},
       {K(take + take + Keys{KeyShiftTab})}},
      {"a finger on the floating piece drags it",
       Solve,
       {K(take), Swipe(CellX(6), CellY(7), CellX(9), CellY(11))},
       {K(take + Repeat(KeyRight, 3) + Repeat(KeyDown, 4))}},
      {"a tap on it turns it",
       Solve,
       {K(take), Tap(CellX(5), CellY(7))},
       {K(take + Keys{KeyHome})}},
      {"two fingers mirror it",
       Solve,
       {K(take), Tap(CellX(12), CellY(15), B::Right)},
       {K(take + Keys{KeyEnd})}},
      {"a tap on the list's panel puts it down and opens the list",
       Solve,
       {K(take + Repeat(KeyDown, 3)), Tap(600, 240), Tap(580, RowY(0))},
       {K(take + Repeat(KeyDown, 3) + take)}},
      {"a tap on the board brings it there",
       Solve,
       {K(take), Tap(CellX(12), CellY(3))},
       {K(take + Repeat(KeyRight, 5) + Repeat(KeyUp, 4))}},
  };
  PlayBothWays(cases);
}

// Clicks on nothing, a mouse that follows onto put-down pieces, touches that end off the
// board: nothing changes that the keys did not.
TEST_F(PointerTest, EventsThatMeanNothingChangeNothing) {
  const Keys take = {KeyInsert, KeyEnter};
  const Case cases[] = {
      {"clicks on the panels and the title",
       Solve,
       {K(take), Click(50, 30), Click(300, 20), Click(50, 300, B::Right), Wheel(50, 100, 3)},
       {K(take)}},
      {"a press and a release with no button",
       Solve,
       {K(take),
        Step{{}, {Event(PointerKind::Press, 300, 300), Event(PointerKind::Release, 300, 300)}}},
       {K(take)}},
      {"a touch dragged off the piece and a lone release",
       Solve,
       {K(take), Swipe(CellX(15), CellY(15), CellX(3), CellY(3)),
        Step{{}, {Event(PointerKind::Release, CellX(5), CellY(7), true, B::Left)}}},
       {K(take)}},
      // I lies at (7, 9)..(11, 9) and L floats beside it at (12, 9), held by its cell (1, 0);
      // the mouse drawn over I
      // leaves L where it last fitted.
      {"the mouse does not pull a piece over one put down",
       Compose,
       {K(take + take), Move(CellX(13), CellY(12)), Move(CellX(9), CellY(9))},
       {K(take + take + Repeat(KeyDown, 3))}},
      {"a click on the board while nothing floats and Esc in the list",
       Compose,
       {Click(300, 300), K({KeyEsc})},
       {}},
  };
  PlayBothWays(cases);
}

}  // namespace
