// Boards kept at the break reminder: kept for the player and the figure, taken up again
// with their pieces and clock or declined, never mistaken for another figure's, and a file
// of their own whose damage or loss, or a kill while it is written, costs nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/figures.h"
#include "db/keptboards.h"
#include "db/players.h"
#include "game/clock.h"
#include "game/gameflow.h"
#include "game/gamescreen.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "puzzle/board.h"
#include "tests/game/game_support.h"
#include "tests/support/killed.h"

namespace {

constexpr int64_t Second = 1000000;

// The I at the figure's corner, then the L taken and moved on: two pieces in use, the L
// floating over nothing.
const Keys TwoPieces = Keys{KeyInsert, KeyEnter, KeyRight, KeyInsert, KeyEnter} +
                       Repeat(KeyDown, 2) + Repeat(KeyRight, 3);

struct Place {
  int inUse, x, y, rotation, flip;
  bool operator==(const Place&) const = default;
};
std::vector<Place> Places() {
  std::vector<Place> out;
  for (const PieceState& p : Pieces) out.push_back({p.inUse, p.x, p.y, p.rotation, p.flip});
  return out;
}

class KeptBoardTest : public GameTest {
 protected:
  // Plays the keys, lets the hour pass and closes the break reminder.
  void PlayUntilTheBreak(const Keys& keys) {
    HeadlessQueueKeys(keys);
    HeadlessQueueWait(3601 * Second);
    HeadlessQueueKeys({KeyEnter});
    GameScreen(Solve);
    EXPECT_EQ(HeadlessQueuedItems(), 0u);
    HeadlessClearKeys();
    EXPECT_FALSE(GameSolved);
  }
  bool Kept(KeptBoard& board) {
    return FindKeptBoard(CurrentPlayer.name, 12, 0, CurrentFigure.cells, board);
  }
  // Gives up without the answer.
  static Keys GiveUp() { return {KeyEsc, KeyEnter, KeyTab, KeyEnter}; }
};

TEST_F(KeptBoardTest, TheBreakKeepsTheBoardAndTheNextGameTakesItUp) {
  LoadDefaultFigure();
  const std::vector<uint8_t> players = File("PLAYERS.KDB"), figures = File("PIC12.KDB");
  PlayUntilTheBreak(TwoPieces);
  const std::vector<Place> left = Places();
  const uint8_t floating = CurrentPiece;
  const uint16_t seconds = ElapsedSeconds;
  ASSERT_EQ(floating, 1);

  // The file: the header and 32 slots, the first one this board.
  const std::vector<uint8_t> file = File(KeptBoardsFileName);
  ASSERT_EQ(file.size(), KeptBoardsFileSize);
  EXPECT_TRUE(std::equal(DbHeader, DbHeader + 30, file.begin()));
  KeptBoard board{};
  ASSERT_TRUE(Kept(board));
  EXPECT_EQ(+board.seconds, seconds);
  EXPECT_EQ(+board.floating, +floating);
  EXPECT_EQ(+board.placements[0],
            160 * left[0].y + 8 * left[0].x + left[0].rotation + left[0].flip);
  EXPECT_EQ(+board.placements[2], NoPlacement);
  // Nothing else was written: a game ended by the reminder records nothing.
  EXPECT_EQ(File("PLAYERS.KDB"), players);
  EXPECT_EQ(File("PIC12.KDB"), figures);

  // "Да": the pieces where they were, the same one floating, the clock going on.
  HeadlessQueueKeys({KeyEnter});
  HeadlessQueueWait(2 * Second);
  HeadlessQueueCall([&] {
    EXPECT_EQ(Places(), left);
    EXPECT_EQ(CurrentPiece, floating);
    EXPECT_EQ(PiecesOnBoard, 2);
    ExpectConsistentBoard();
    UpdateClock();
    EXPECT_GE(ElapsedSeconds, seconds + 1);
    EXPECT_LE(ElapsedSeconds, seconds + 3);
  });
  HeadlessQueueKeys(GiveUp());
  GameScreen(Solve);
  EXPECT_EQ(HeadlessQueuedItems(), 0u);
  HeadlessClearKeys();
  EXPECT_FALSE(Kept(board)) << "taken up, it is no longer kept";
}

// "Нет" starts afresh and forgets the board; another player, or another figure at the same
// record, never sees it.
TEST_F(KeptBoardTest, DeclinedOrSomeoneElsesBoardsAreNotLaid) {
  LoadDefaultFigure();
  PlayUntilTheBreak(TwoPieces);
  KeptBoard board{};
  ASSERT_TRUE(Kept(board));

  const PlayerRecord me = CurrentPlayer;
  SelectPlayer("Другой"_866, CurrentPlayer);
  HeadlessQueueCall([] { EXPECT_EQ(PiecesOnBoard, 0); });
  HeadlessQueueKeys(GiveUp());
  GameScreen(Solve);
  EXPECT_EQ(HeadlessQueuedItems(), 0u);
  HeadlessClearKeys();
  CurrentPlayer = me;

  CellBitmap other = CurrentFigure.cells;
  SetCell(other, 0, 0);
  EXPECT_FALSE(FindKeptBoard(CurrentPlayer.name, 12, 0, other, board));
  ASSERT_TRUE(Kept(board));

  HeadlessQueueKeys({KeyTab, KeyEnter});  // "Нет"
  HeadlessQueueCall([] {
    EXPECT_EQ(PiecesOnBoard, 0);
    EXPECT_EQ(CurrentPiece, NoPiece);
  });
  HeadlessQueueKeys(GiveUp());
  GameScreen(Solve);
  EXPECT_EQ(HeadlessQueuedItems(), 0u);
  HeadlessClearKeys();
  EXPECT_FALSE(Kept(board));
}

// A damaged file, a folder or a FIFO in its place: no board is offered and the game goes
// on as if none was kept; keeping one then replaces what stood there with a sound file.
TEST_F(KeptBoardTest, ADamagedFileHoldsNoBoard) {
  LoadDefaultFigure();
  PlayUntilTheBreak(TwoPieces);
  const std::vector<uint8_t> sound = File(KeptBoardsFileName);
  const std::string path = dir.File(KeptBoardsFileName);
  struct Case {
    const char* name;
    void (*make)(const std::string& path, const std::vector<uint8_t>& sound);
  } cases[] = {
      {"cut short",
       [](const std::string& p, const std::vector<uint8_t>& s) {
         WriteFileBytes(p, std::vector<uint8_t>(s.begin(), s.end() - 1));
       }},
      {"a wrong header",
       [](const std::string& p, const std::vector<uint8_t>& s) {
         std::vector<uint8_t> b = s;
         b[0] ^= 1;
         WriteFileBytes(p, b);
       }},
      {"a folder", [](const std::string& p,
                      const std::vector<uint8_t>&) { std::filesystem::create_directory(p); }},
      {"a FIFO", [](const std::string& p,
                    const std::vector<uint8_t>&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path);
    c.make(path, sound);
    KeptBoard board{};
    EXPECT_FALSE(Kept(board));
    HeadlessQueueCall([] { EXPECT_EQ(PiecesOnBoard, 0); });
    HeadlessQueueKeys(GiveUp());
    GameScreen(Solve);
    EXPECT_EQ(HeadlessQueuedItems(), 0u);
    HeadlessClearKeys();
  }
  // Keeping a board puts a sound file in the FIFO's place.
  std::filesystem::remove_all(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  PlayUntilTheBreak(TwoPieces);
  EXPECT_EQ(File(KeptBoardsFileName).size(), KeptBoardsFileSize);
}

// Killed at any file call while a board is kept, the other files are byte for byte as
// they were, and the kept boards are the former ones or the new ones, whole.
TEST_F(KeptBoardTest, AKillWhileKeepingLosesNothingElse) {
  LoadDefaultFigure();
  PlayUntilTheBreak(TwoPieces);
  KeptBoard first{};
  ASSERT_TRUE(Kept(first));
  KeptBoard second = first;
  second.seconds = 1234;
  const std::vector<std::string> others = {"PLAYERS.KDB", "PIC12.KDB", "PICINDEX.KDB",
                                           "JOURNAL.KDB"};
  std::vector<std::vector<uint8_t>> before;
  for (const std::string& name : others) before.push_back(File(name));
  const std::vector<uint8_t> boardsBefore = File(KeptBoardsFileName);
  int kills = 0;
  for (FileCall call : {FileCall::Create, FileCall::Write, FileCall::Sync, FileCall::Rename,
                        FileCall::Open, FileCall::Read})
    for (FileFault fault : {FileFault::Kill, FileFault::KillAfter})
      for (int nth = 1; nth < 8; ++nth) {
        const int status = RunKilledAt(call, nth, fault, [&] { KeepBoard(second); });
        ASSERT_GE(status, 0);
        if (status != KilledByFault) break;
        ++kills;
        SCOPED_TRACE(std::to_string(int(call)) +
                     (fault == FileFault::Kill ? " before " : " after ") + std::to_string(nth));
        for (size_t i = 0; i < others.size(); ++i)
          EXPECT_EQ(File(others[i]), before[i]) << others[i];
        KeptBoard now{};
        ASSERT_TRUE(Kept(now)) << "the kept boards lost";
        EXPECT_TRUE(now.seconds == first.seconds || now.seconds == second.seconds);
        // Put the former file back for the next kill.
        ASSERT_TRUE(WriteFileBytes(dir.File(KeptBoardsFileName), boardsBefore));
      }
  EXPECT_GT(kills, 4);
}

}  // namespace
