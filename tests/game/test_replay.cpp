// A player who knows every answer: each stored figure of a fresh database with the classic
// figures is played on the game screen from its stored solution, piece by piece, with the
// fewest keys from wherever the game puts a piece it takes. Every stored answer must solve
// its figure that way; the keys it took are printed for the record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "game/gamescreen.h"
#include "game/piecelist.h"
#include "platform/headless/headless.h"
#include "puzzle/board.h"
#include "tests/game/game_support.h"

#ifndef KV_FIGURES_TOOL
#error "KV_FIGURES_TOOL must name kvadrello-figures"
#endif

namespace {

struct Count {
  int keys = 0, arrows = 0;
};

// The replay of one figure: each step is a call queued behind the keys it waits for, so
// that it sees the game as those keys left it.
class Replay {
 public:
  explicit Replay(const FigureRecord& figure) : figure_(figure) {}

  Count count;

  void Start() { Next(0); }

 private:
  const FigureRecord& figure_;

  void Queue(const Keys& keys) {
    count.keys += int(keys.size());
    for (KeyCode k : keys) {
      if (k == KeyLeft || k == KeyRight || k == KeyUp || k == KeyDown) ++count.arrows;
    }
    HeadlessQueueKeys(keys);
  }
  void Then(void (Replay::*step)(int), int piece) {
    HeadlessQueueCall([this, step, piece] { (this->*step)(piece); });
  }
  // Until the keys before it have had their effect (an animation may still be running
  // when the call is reached), a step tries again a frame later.
  void Later(void (Replay::*step)(int), int piece) {
    HeadlessQueueWait(1000000 / 60);
    Then(step, piece);
  }

  // The next piece of the answer from `from` on: take it, or end the game.
  void Next(int from) {
    for (int p = from; p < PieceCount; ++p) {
      if (figure_.solution[p] == NoPlacement) continue;
      Queue({KeyInsert});
      Then(&Replay::Choose, p);
      return;
    }
    // Enter ends the gold glow of a solved figure; a game still going on ignores it and is
    // given up without the answer.
    HeadlessQueueKeys({KeyEnter, KeyEsc, KeyEnter, KeyEsc});
  }

  void Choose(int piece) {
    int at = 0;
    while (at < PieceList.count && PieceList.pieces[at] != piece) ++at;
    const int s = PieceList.selected;
    Queue(at > s ? Repeat(KeyDown, at - s) : Repeat(KeyUp, s - at));
    Queue({KeyEnter});
    Then(&Replay::Turn, piece);
  }

  void Turn(int piece) {
    if (CurrentPiece != piece) return Later(&Replay::Turn, piece);
    const Placement target = DecodeWord(figure_.solution[piece]);
    const PieceState& p = Pieces[piece];
    Keys keys = Repeat(KeyEnd, p.flip != target.flip ? 1 : 0);
    const int turns = (target.rotation - p.rotation + 4) % 4;
    keys = keys + (turns == 3 ? Keys{KeyPgUp} : Repeat(KeyHome, turns));
    Queue(keys);
    Then(&Replay::Move, piece);
  }

  void Move(int piece) {
    const Placement target = DecodeWord(figure_.solution[piece]);
    const PieceState& p = Pieces[piece];
    const int dx = target.x - p.x, dy = target.y - p.y;
    Queue((dx > 0 ? Repeat(KeyRight, dx) : Repeat(KeyLeft, -dx)) +
          (dy > 0 ? Repeat(KeyDown, dy) : Repeat(KeyUp, -dy)));
    Then(&Replay::Placed, piece);
  }

  void Placed(int piece) { Next(piece + 1); }
};

class ReplayTest : public GameTest {
 protected:
  void SetUp() override {
    const std::string command =
        std::string("'") + KV_FIGURES_TOOL + "' '" + dir.path + "' add-classics >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    GameTest::SetUp();
  }
};

TEST_F(ReplayTest, EveryStoredAnswerSolvesItsFigureFromWhereThePiecesStart) {
  Count total;
  int figures = 0;
  for (uint8_t n = 2; n <= 12; ++n) {
    for (uint16_t k = 0; k < ListCount(n); ++k) {
      ReadFigure(n, k, CurrentFigure);
      ASSERT_EQ(DbError, 0);
      CurrentListPos = k;
      Replay replay(CurrentFigure);
      replay.Start();
      GameScreen(Solve);
      HeadlessClearKeys();
      // A first solve marks the figure solved for the player.
      EXPECT_TRUE(SolvedFlag(CurrentPlayer, n, FigureLists[n].entries[k].recordNo))
          << int(n) << " pieces, figure " << k;
      total.keys += replay.count.keys;
      total.arrows += replay.count.arrows;
      ++figures;
    }
  }
  EXPECT_GT(figures, 1);
  std::printf("answer replays: %d figures, %d keys, %d of them arrows\n", figures, total.keys,
              total.arrows);
}

}  // namespace
