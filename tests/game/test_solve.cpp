// Solving: when a figure counts as solved, what a solve records in the files, the gold
// animation, and giving up with or without the answer.
#include <gtest/gtest.h>

#include <cstring>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "game/clock.h"
#include "game/gameflow.h"
#include "game/gamescreen.h"
#include "game/retry.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "puzzle/board.h"
#include "puzzle/boarddraw.h"
#include "puzzle/figure.h"
#include "tests/game/game_support.h"

namespace {

constexpr int64_t Second = 1000000;
const Keys Take = Keys{KeyInsert, KeyEnter} + ToCorner();

uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// The player file's slot 0 and the solved flag of (n, record) in its tail.
uint16_t SlotIq(const std::vector<uint8_t>& players) { return Word(players, 30 + 13); }
bool FileFlag(const std::vector<uint8_t>& players, int n, int record) {
  const size_t at = 220 + (30 + (n - 2) * 128 + record / 8 - 19);
  return (players[at] & (0x80 >> (record % 8))) != 0;
}

Name12 NameOf(std::string_view text) {
  Name12 name{};
  name.Set(text);
  return name;
}

struct Result {
  std::string name;
  int seconds;
  bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Result& r) {
  return out << Cp866ToUtf8(r.name) << " " << r.seconds;
}

// The ten results of figure record 0 as the file holds them: 13-byte name, 16-bit time.
std::vector<Result> FileResults(const std::vector<uint8_t>& figures) {
  std::vector<Result> results;
  for (int u = 0; u < 10; ++u) {
    const size_t at = 32 + 100 + 15 * size_t(u);
    const int length = figures[at];
    if (length == 0 && Word(figures, at + 13) == 0) continue;
    results.push_back(
        {std::string(figures.begin() + long(at) + 1, figures.begin() + long(at) + 1 + length),
         Word(figures, at + 13)});
    for (size_t i = at + 1 + size_t(length); i < at + 13; ++i)
      EXPECT_EQ(figures[i], 0) << "name padding";
  }
  return results;
}

const std::string Me(std::string_view("Тестер"_866));

class SolveTest : public GameTest {
 protected:
  // Plays the keys on CurrentFigure; the clock reads `seconds` since the start when the
  // last key comes, one more key ends the gold animation and one closes the result window.
  void SolveAt(const Keys& keys, int seconds) {
    HeadlessQueueKeys(Keys(keys.begin(), keys.end() - 1));
    // To the start of the second at which the clock reads `seconds`.
    HeadlessQueueCall([seconds] {
      UpdateClock();
      HeadlessAdvanceClock(int64_t(seconds - ElapsedSeconds) * Second -
                           SteadyMicroseconds() % Second);
    });
    HeadlessQueueWait(Second / 10);
    HeadlessQueueKeys({keys.back(), KeyEnter});
    HeadlessQueueKeys({KeyEnter});
    GameScreen(Solve);
    EXPECT_EQ(HeadlessQueuedItems(), 0u);
    HeadlessClearKeys();
  }

  // A figure of two pieces, I and L in one row: stored as record 0 of the file for 2.
  void StoreLineFigure() {
    FigureRecord f{};
    for (int x = 0; x < 9; ++x) SetCell(f.cells, x, 0);
    SetCell(f.cells, 8, 1);
    f.pieceCount = 2;
    for (int p = 0; p < 12; ++p) f.solution[p] = NoPlacement;
    f.solution[0] = 0;      // I at (0, 0)
    f.solution[1] = 8 * 5;  // L at (5, 0)
    f.author = NameOf("Автор"_866);
    f.iq = FigureIq(2, f.cells);
    AppendFigure(f);
    ASSERT_EQ(DbError, 0);
    ReadFigure(2, 0, CurrentFigure);
    ASSERT_EQ(DbError, 0);
    CurrentListPos = 0;
  }
};

TEST_F(SolveTest, FirstSolveFromAFreshDatabase) {
  LoadDefaultFigure();
  const std::vector<uint8_t> before = File("PIC12.KDB");
  SolveAt(SolveDefaultFigureKeys(), 100);

  const std::vector<uint8_t> figures = File("PIC12.KDB");
  ASSERT_EQ(figures.size(), 282u);
  EXPECT_EQ(FileResults(figures), (std::vector<Result>{{Me, 100}}));
  // Nothing but the results changed.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 132, figures.begin()));

  const std::vector<uint8_t> players = File("PLAYERS.KDB");
  ASSERT_EQ(players.size(), 14410u);
  EXPECT_EQ(players[30], Me.size());
  EXPECT_EQ(std::string(players.begin() + 31, players.begin() + 31 + long(Me.size())), Me);
  // J = round(240 * (1 - 100 / 3600)) = 233; 0 + (233 - 0) * 240 div 233 = 240.
  EXPECT_EQ(SlotIq(players), 240);
  EXPECT_TRUE(FileFlag(players, 12, 0));
  EXPECT_EQ(int(CurrentPlayer.iq), 240);
}

TEST_F(SolveTest, RatingOfASolve) {
  struct Case {
    const char* name;
    uint16_t iq;
    bool solvedBefore;
    int seconds;
    uint16_t iqAfter;
  } cases[] = {
      {"first solve of a new player", 0, false, 100, 240},
      // J = 120: 100 + (20 * 240) div 120
      {"half an hour", 100, false, 1800, 140},
      {"slower than the player's rating", 200, false, 1800, 200},
      {"exactly an hour gives J = 0", 100, false, 3600, 100},
      {"second solve changes nothing", 100, true, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadDefaultFigure();
    CurrentPlayer = PlayerRecord{};
    SelectPlayer(Me, CurrentPlayer);
    CurrentPlayer.iq = c.iq;
    std::memset(CurrentPlayer.solved, 0, sizeof CurrentPlayer.solved);
    if (c.solvedBefore) SetSolvedFlag(CurrentPlayer, 12, 0);
    SavePlayer(CurrentPlayer);
    const std::vector<uint8_t> before = File("PLAYERS.KDB");
    HeadlessSetClock(2026, 3, 2, 12, 0, 0);

    SolveAt(SolveDefaultFigureKeys(), c.seconds);
    EXPECT_EQ(int(CurrentPlayer.iq), c.iqAfter);
    EXPECT_TRUE(SolvedFlag(CurrentPlayer, 12, 0));
    const std::vector<uint8_t> players = File("PLAYERS.KDB");
    EXPECT_EQ(SlotIq(players), c.iqAfter);
    EXPECT_TRUE(FileFlag(players, 12, 0));
    if (c.solvedBefore) {
      EXPECT_EQ(players, before) << "a second solve wrote the player";
    }
    // Every solve enters the results while there is room.
    EXPECT_EQ(FileResults(File("PIC12.KDB")).back().seconds >= 0, true);
  }
}

TEST_F(SolveTest, BestResults) {
  const std::string a(std::string_view("Аня"_866)), b(std::string_view("Боря"_866));
  std::vector<Result> full;
  for (int u = 1; u <= 10; ++u) full.push_back({b, 10 * u});
  struct Case {
    const char* name;
    std::vector<Result> before;
    int seconds;
    std::vector<Result> after;
    bool written;
  } cases[] = {
      {"an empty table", {}, 100, {{Me, 100}}, true},
      {"an equal time goes after the earlier one",
       {{a, 100}, {b, 200}},
       100,
       {{a, 100}, {Me, 100}, {b, 200}},
       true},
      {"a faster time goes first", {{a, 100}, {b, 200}}, 50, {{Me, 50}, {a, 100}, {b, 200}}, true},
      {"a player may hold several entries", {{Me, 100}}, 60, {{Me, 60}, {Me, 100}}, true},
      {"equal to the tenth: not entered", full, 100, full, false},
      {"better than the tenth pushes it out", full, 95, {}, true},
  };
  cases[5].after = full;
  cases[5].after.insert(cases[5].after.begin() + 9, Result{Me, 95});
  cases[5].after.pop_back();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadDefaultFigure();
    for (BestResult& r : CurrentFigure.results) r = BestResult{};
    for (size_t u = 0; u < c.before.size(); ++u) {
      CurrentFigure.results[u] =
          BestResult{NameOf(c.before[u].name), uint16_t(c.before[u].seconds)};
    }
    WriteFigure(12, 0, CurrentFigure);
    ASSERT_EQ(DbError, 0);
    const std::vector<uint8_t> before = File("PIC12.KDB");
    HeadlessSetClock(2026, 3, 2, 12, 0, 0);
    SolveAt(SolveDefaultFigureKeys(), c.seconds);
    const std::vector<uint8_t> after = File("PIC12.KDB");
    EXPECT_EQ(FileResults(after), c.after);
    if (!c.written) {
      EXPECT_EQ(after, before);
    }
  }
}

// A solve made in the piece list is timed when it is made: the time spent in the list
// counts, and when it has taken the game past the hour, the break reminder ends it and
// nothing is recorded, as if the hour had run out on the board.
TEST_F(SolveTest, ASolveFromThePieceListIsTimedWhenItIsMade) {
  struct Case {
    const char* name;
    int inTheList;  // seconds spent in the list before the last piece is taken
    bool reminder;
  } cases[] = {
      // First, so that the next case still finds the figure unsolved.
      {"two hours", 2 * 3600, true},
      {"twenty minutes", 20 * 60, false},
  };
  StoreLineFigure();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> players = File("PLAYERS.KDB"), figures = File("PIC02.KDB");
    HeadlessSetClock(2026, 3, 2, 12, 0, 0);
    // L in its place, and back to the list, which opens at once; I in its place; the
    // list again, and after a while L, which comes back where it was and solves.
    HeadlessQueueKeys(Keys{KeyInsert, KeyDown, KeyEnter} + Repeat(KeyRight, 5) +
                      Keys{KeyDelete, KeyUp, KeyUp, KeyEnter, KeyInsert});
    HeadlessQueueCall([] {
      UpdateClock();
      HeadlessAdvanceClock(int64_t(60 - ElapsedSeconds) * Second - SteadyMicroseconds() % Second);
    });
    HeadlessQueueWait(int64_t(c.inTheList) * Second);
    const std::string shot = dir.File("after.png");
    HeadlessQueueKeys({KeyEnter});
    HeadlessQueueShot(shot, "after the last piece");
    HeadlessQueueKeys({KeyEnter});                   // ends the gold glow, or closes the reminder
    if (!c.reminder) HeadlessQueueKeys({KeyEnter});  // closes the result window
    GameScreen(Solve);
    EXPECT_EQ(HeadlessQueuedItems(), 0u);
    HeadlessClearKeys();

    const int seconds = 60 + c.inTheList;
    EXPECT_EQ(ElapsedSeconds, seconds);
    Screenshot after;
    ASSERT_TRUE(ReadScreenshot(shot, after));
    int grey = 0;  // the reminder's grey face in the middle of the board
    for (int y = 230; y < 250; ++y) {
      for (int x = 300; x < 340; ++x) grey += after.At(x, y) == 0xAAAAAA;
    }
    if (c.reminder) {
      EXPECT_GT(grey, 400) << "no break reminder";
      EXPECT_TRUE(File("PLAYERS.KDB") == players) << "the player was written";
      EXPECT_TRUE(File("PIC02.KDB") == figures) << "the figure was written";
      EXPECT_FALSE(SolvedFlag(CurrentPlayer, 2, 0));
    } else {
      EXPECT_EQ(grey, 0);
      EXPECT_EQ(FileResults(File("PIC02.KDB")), (std::vector<Result>{{Me, seconds}}));
      EXPECT_TRUE(SolvedFlag(CurrentPlayer, 2, 0));
    }
  }
}

// The test runs only when as many pieces are in use as the figure needs, and then compares
// the covered cells: an extra piece or an overlap never counts.
TEST_F(SolveTest, OnlyTheExactCoverSolves) {
  StoreLineFigure();
  struct Case {
    const char* name;
    Keys beforeLast;  // the figure's outline is covered after these, yet not solved
    KeyCode last;     // this key makes the cover exact
    int inUseAfter;
  } cases[] = {
      {"an extra piece lies outside the outline",
       // X (piece 7) into the corner, then I at (0, 0) and L at (5, 0).
       Keys{KeyInsert} + Repeat(KeyDown, 7) + Keys{KeyEnter} + ToCorner() + Repeat(KeyRight, 10) +
           Repeat(KeyDown, 10) + Keys{KeyInsert, KeyHome, KeyEnter} + ToCorner() + Take +
           Repeat(KeyRight, 5) +
           // Back to X (L and I go down on the way) and return it.
           Keys{KeyShiftTab, KeyShiftTab},
       KeyDelete, 2},
      {"the floating piece overlaps the other", Take + Take + Repeat(KeyRight, 4), KeyRight, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(CurrentPlayer.solved, 0, sizeof CurrentPlayer.solved);
    SavePlayer(CurrentPlayer);
    const std::vector<uint8_t> players = File("PLAYERS.KDB");
    ReadFigure(2, 0, CurrentFigure);
    HeadlessSetClock(2026, 3, 2, 12, 0, 0);
    // Had any earlier key solved the figure, the rest would be left unread.
    SolveAt(c.beforeLast + Keys{c.last}, 42);
    EXPECT_EQ(PiecesOnBoard, c.inUseAfter);
    EXPECT_FALSE(Pieces[7].inUse);
    const std::vector<uint8_t> figures = File("PIC02.KDB");
    EXPECT_EQ(FileResults(figures).back(), (Result{Me, 42}));
    EXPECT_NE(File("PLAYERS.KDB"), players);
  }
}

TEST_F(SolveTest, GoldAnimationEndsAtAKeyThatIsIgnored) {
  LoadDefaultFigure();
  const std::string shot = dir.File("gold.png");
  Keys keys = SolveDefaultFigureKeys();
  HeadlessQueueKeys(keys);
  HeadlessQueueWait(3 * Second);
  HeadlessQueueShot(shot, "test");
  // Esc would start giving up if the game read it; here it only ends the animation.
  HeadlessQueueKeys({KeyEsc});
  HeadlessQueueKeys({KeyEnter});  // the result window
  const uint64_t frames = HeadlessFrameCount();
  GameScreen(Solve);
  EXPECT_EQ(HeadlessQueuedItems(), 0u);
  EXPECT_GE(HeadlessFrameCount() - frames, 64u + 3 * 60u);
  EXPECT_EQ(FileResults(File("PIC12.KDB")).size(), 1u);

  // The pieces were redrawn in the animated entries 9..11, which show gold: every one of
  // them lies between G8 (55, 31, 0) and G11 (63, 63, 47).
  Screenshot s;
  ASSERT_TRUE(ReadScreenshot(shot, s));
  int animated = 0;
  for (int y = BoardTop + 20 * 7; y < BoardTop + 20 * 13; ++y) {
    for (int x = BoardLeft + 20 * 5; x < BoardLeft + 20 * 15; ++x) {
      const int c = ScreenPixel(x, y);
      EXPECT_FALSE(c >= 4 && c <= 6) << "a piece kept its blue at " << x << "," << y;
      if (c < 9 || c > 11) continue;
      ++animated;
      const uint32_t rgb = s.At(x, y);
      EXPECT_GE(rgb >> 16, (55u * 255 + 31) / 63);
      EXPECT_GE((rgb >> 8) & 0xFF, (31u * 255 + 31) / 63);
      EXPECT_LE(rgb & 0xFF, (47u * 255 + 31) / 63);
    }
  }
  EXPECT_GT(animated, 60 * 50);
}

TEST_F(SolveTest, GivingUp) {
  LoadDefaultFigure();
  const std::vector<uint8_t> players = File("PLAYERS.KDB"), figures = File("PIC12.KDB");

  // "No, I'll think some more": the game goes on and takes a piece.
  HeadlessQueueKeys({KeyEsc, KeyTab, KeyEnter, KeyInsert, KeyEnter, KeyEsc, KeyEnter, KeyEsc});
  GameScreen(Solve);
  EXPECT_EQ(HeadlessQueuedItems(), 0u);
  EXPECT_EQ(PiecesInUse(), (std::vector<int>{0}));
  HeadlessClearKeys();

  // Giving up without the answer ends at once.
  HeadlessQueueKeys({KeyEsc, KeyEnter, KeyTab, KeyEnter, KeyEnter});
  GameScreen(Solve);
  EXPECT_EQ(HeadlessQueuedItems(), 1u);
  HeadlessClearKeys();
  EXPECT_EQ(File("PLAYERS.KDB"), players);
  EXPECT_EQ(File("PIC12.KDB"), figures);
}

// The answer: the player's pieces are lifted, only the pieces of the stored solution are
// shown, for five seconds on the clock; nothing is recorded.
TEST_F(SolveTest, TheAnswerForFiveSeconds) {
  StoreLineFigure();
  const std::vector<uint8_t> players = File("PLAYERS.KDB"), figures = File("PIC02.KDB");
  const std::string shot = dir.File("answer.png");
  // X goes into the corner, I sits where the answer has nothing.
  HeadlessQueueKeys(Keys{KeyInsert} + Repeat(KeyDown, 7) + Keys{KeyEnter} + Repeat(KeyRight, 10) +
                    Repeat(KeyDown, 10) + Keys{KeyInsert, KeyHome, KeyEnter} + Repeat(KeyDown, 5) +
                    Keys{KeyEsc, KeyEnter, KeyEnter, KeyEnter});
  HeadlessQueueWait(2 * Second);
  HeadlessQueueShot(shot, "test");
  const int64_t start = HeadlessNow();
  GameScreen(Solve);
  EXPECT_EQ(HeadlessQueuedItems(), 0u);
  EXPECT_EQ(ElapsedSeconds, 5);
  EXPECT_GE(HeadlessNow() - start, 4 * Second);
  EXPECT_LT(HeadlessNow() - start, 7 * Second);
  EXPECT_EQ(File("PLAYERS.KDB"), players);
  EXPECT_EQ(File("PIC02.KDB"), figures);

  Screenshot s;
  ASSERT_TRUE(ReadScreenshot(shot, s));
  auto cellIsEmpty = [&](int i, int j) {
    for (int y = 1; y < 20; ++y) {
      for (int x = 1; x < 20; ++x) {
        if (s.At(BoardLeft + 20 * i + x, BoardTop + 20 * j + y) != 0) return false;
      }
    }
    return true;
  };
  for (int j = 0; j < 20; ++j) {
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(cellIsEmpty(i, j), !CellSet(CurrentFigure.cells, i, j)) << i << "," << j;
    }
  }
}

TEST_F(SolveTest, RetryQuestionText) {
  struct Case {
    int16_t code;
    const char* file;
    std::string text;
  } cases[] = {
      {-1, "PLAYERS.KDB", std::string("\r\x03Ошибка открытия файла PLAYERS.KDB\r\r"_866)},
      {-5, "PIC07.KDB", std::string("\r\x03Ошибка записи в файл PIC07.KDB\r\r"_866)},
      {-206, "PIC07.KDB", std::string("\r\x03Нет места на диске\r\r"_866)},
  };
  for (const Case& c : cases) {
    DbError = c.code;
    EXPECT_EQ(RetryBoxText(DbErrorText(c.file, DbError)), c.text);
  }
  DbError = 0;
}

// A failed write asks; "Повтор" runs it again, "Отмена" goes on without it.
// A first solve is one save: given up, neither the player's flag and rating nor the
// best result reach the files; retried, all of them do.
TEST_F(SolveTest, FailedWritesAreRetriedOrGivenUp) {
  struct Case {
    const char* name;
    KeyCode answer;  // to the question about the players file
    bool playerSaved;
  } cases[] = {{"cancel", KeyEsc, false}, {"retry", KeyEnter, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> figures = File("PIC12.KDB");
    LoadDefaultFigure();
    CurrentPlayer = PlayerRecord{};
    SelectPlayer(Me, CurrentPlayer);
    std::memset(CurrentPlayer.solved, 0, sizeof CurrentPlayer.solved);
    const std::vector<uint8_t> players = File("PLAYERS.KDB");
    HeadlessSetClock(2026, 3, 2, 12, 0, 0);
    ResetFileFaults();
    InjectFileFault(FileCall::Open, 1, FileFault::Fail);
    Keys keys = SolveDefaultFigureKeys();
    HeadlessQueueKeys(keys + Keys{KeyEnter, c.answer});
    HeadlessQueueKeys({KeyEnter});  // the result window
    GameScreen(Solve);
    ResetFileFaults();
    EXPECT_EQ(HeadlessQueuedItems(), 0u);
    HeadlessClearKeys();
    if (c.playerSaved) {
      EXPECT_TRUE(FileFlag(File("PLAYERS.KDB"), 12, 0));
      EXPECT_EQ(FileResults(File("PIC12.KDB")).front().name, Me);
    } else {
      EXPECT_EQ(File("PLAYERS.KDB"), players);
      EXPECT_EQ(File("PIC12.KDB"), figures);
    }
    EXPECT_TRUE(SolvedFlag(CurrentPlayer, 12, 0));
  }
}

// The result window after each solve of one figure by one player: the first solve raises
// the rating and sets the record; a slower one takes the second place and leaves the
// rating; a faster one is a new record again; a hinted one records nothing.
TEST_F(SolveTest, TheResultWindowTellsHowTheSolveWent) {
  StoreLineFigure();
  CurrentPlayer.iq = 0;
  struct Case {
    const char* name;
    int seconds;
    SolveResult expected;  // with iqBefore and iqAfter checked for change only
    bool raised;
  } cases[] = {
      {"first solve", 100, {100, 0, 0, 1, true, false}, true},
      {"second, slower", 200, {200, 0, 0, 2, false, false}, false},
      {"third, faster", 50, {50, 0, 0, 1, false, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadFigure(2, 0, CurrentFigure);
    const uint16_t before = CurrentPlayer.iq;
    HeadlessSetClock(2026, 3, 2, 12, 0, 0);
    SolveAt(Take + Take + Repeat(KeyRight, 5), c.seconds);
    const SolveResult& r = LastSolveResult;
    EXPECT_TRUE(GameSolved);
    EXPECT_EQ(r.seconds, c.expected.seconds);
    EXPECT_EQ(r.place, c.expected.place);
    EXPECT_EQ(r.firstSolve, c.expected.firstSolve);
    EXPECT_FALSE(r.hinted);
    EXPECT_EQ(r.iqBefore, before);
    EXPECT_EQ(r.iqAfter, uint16_t(CurrentPlayer.iq));
    EXPECT_EQ(r.iqAfter != r.iqBefore, c.raised);
    const std::string text = SolveResultText(r);
    EXPECT_EQ(text.find("Новый рекорд!"_866) != std::string::npos, c.expected.place == 1);
  }
  EXPECT_EQ(FileResults(File("PIC02.KDB")), (std::vector<Result>{{Me, 50}, {Me, 100}, {Me, 200}}));
}

TEST_F(SolveTest, ResultTexts) {
  struct Case {
    SolveResult result;
    const char* text;
  } cases[] = {
      {{100, 0, 37, 1, true, false},
       "\r\x03Задача решена !\r\r\x03Время: 1 мин 40 сек\r\x03Ваш IQ: был 0, стал 37\r"
       "\r\x03Новый рекорд!\r\r"},
      {{3599, 37, 37, 10, true, false},
       "\r\x03Задача решена !\r\r\x03Время: 59 мин 59 сек\r\x03Ваш IQ: 37, не изменился\r"
       "\x03Место в лучших результатах: 10\r\r"},
      {{5, 37, 37, 0, false, false},
       "\r\x03Задача решена !\r\r\x03Время: 0 мин 5 сек\r\x03Ваш IQ: 37 (задача уже решалась)\r"
       "\x03В лучшие результаты не вошло\r\r"},
      {{61, 37, 37, 0, true, true},
       "\r\x03Задача решена !\r\r\x03Время: 1 мин 1 сек\r"
       "\x03С подсказкой: IQ и время\r\x03в таблицу не засчитываются.\r\x03Ваш IQ: 37\r\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(SolveResultText(c.result), Utf8ToCp866(c.text));
}

// The hint lays the first piece of the stored answer that is not in its place, floating
// there; a piece in the way goes back into the list, and so does a floating piece that
// cannot be put down. A solve with hints records nothing and the window says so.
TEST_F(SolveTest, AHintLaysThePieceOfTheAnswerThatIsMissing) {
  StoreLineFigure();  // I at (0, 0), L at (5, 0)
  struct Case {
    const char* name;
    Keys before;
    KeyCode hint;
  } cases[] = {
      {"an empty board", {}, KeyF2},
      // The L put down over the I's cells, and the I floating over it.
      {"the L in the way",
       Keys{KeyInsert, KeyDown, KeyEnter} + ToCorner() + Keys{KeyInsert, KeyEnter}, 'h'},
      {"the I floating elsewhere", Take + Repeat(KeyDown, 3), uint8_t("Р"_866[0])},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadFigure(2, 0, CurrentFigure);
    const std::vector<uint8_t> players = File("PLAYERS.KDB"), figures = File("PIC02.KDB");
    const bool solvedBefore = SolvedFlag(CurrentPlayer, 2, 0);
    const uint16_t iqBefore = CurrentPlayer.iq;
    HeadlessQueueKeys(c.before + Keys{c.hint});
    HeadlessQueueCall([] {
      EXPECT_EQ(CurrentPiece, 0) << "the I floats";
      EXPECT_EQ(PiecesInUse(), (std::vector<int>{0}));
      EXPECT_EQ(ListPieces(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
      EXPECT_EQ((std::vector<int>{Pieces[0].x, Pieces[0].y}), (std::vector<int>{0, 0}));
      EXPECT_TRUE(PieceFits(0));
      EXPECT_TRUE(HintUsed);
      ExpectConsistentBoard();
    });
    // The second hint puts the I down and lays the L, which solves the figure.
    HeadlessQueueKeys({c.hint, KeyEnter, KeyEnter});
    GameScreen(Solve);
    EXPECT_EQ(HeadlessQueuedItems(), 0u);
    HeadlessClearKeys();
    EXPECT_TRUE(GameSolved);
    EXPECT_TRUE(LastSolveResult.hinted);
    EXPECT_EQ(SolvedFlag(CurrentPlayer, 2, 0), solvedBefore);
    EXPECT_EQ(+CurrentPlayer.iq, iqBefore);
    EXPECT_EQ(File("PLAYERS.KDB"), players);
    EXPECT_EQ(File("PIC02.KDB"), figures);
  }
}

// On a board where every piece of the answer lies in its place but one, the hint lays
// that one; composing has no answer and ignores the key.
TEST_F(SolveTest, AHintOnTheDefaultFigureAndWhileComposing) {
  LoadDefaultFigure();
  Keys keys = SolveDefaultFigureKeys();
  // Every piece but the last laid by hand; the last by the hint.
  size_t lastTake = keys.size();
  while (lastTake > 0 && keys[lastTake - 1] != KeyInsert) --lastTake;
  ASSERT_GT(lastTake, 0u);
  HeadlessQueueKeys(Keys(keys.begin(), keys.begin() + long(lastTake) - 1) + Keys{KeyF2});
  HeadlessQueueKeys({KeyEnter, KeyEnter});
  GameScreen(Solve);
  EXPECT_EQ(HeadlessQueuedItems(), 0u);
  HeadlessClearKeys();
  EXPECT_TRUE(GameSolved);
  EXPECT_TRUE(LastSolveResult.hinted);

  HeadlessQueueKeys({KeyF2, 'h', KeyEsc, KeyEnter});
  GameScreen(Compose);
  EXPECT_EQ(HeadlessQueuedItems(), 0u);
  HeadlessClearKeys();
  EXPECT_EQ(PiecesOnBoard, 0);
}

}  // namespace
