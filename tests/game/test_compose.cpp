// Composing: leaving, storing a new figure centred with its rating and answer, refusing
// duplicates in any turn or mirror image, and the database's failures on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "game/gameflow.h"
#include "game/gamescreen.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "puzzle/board.h"
#include "tests/game/game_support.h"

namespace {

const Keys Take = Keys{KeyInsert, KeyEnter} + ToCorner();
const Keys LeaveAndStore = {KeyEsc, KeyEnter, KeyEnter};
// After a refused duplicate the game is back on the board: the message closed, then left
// without storing.
const Keys CloseAndLeave = {KeyEnter, KeyEsc, KeyEnter, KeyTab, KeyEnter};

// I upright at (3, 2) and L lying at (4, 2) with its foot under its left end: a 5 x 5
// corner off the centre.
const Keys Corner = Take + Keys{KeyHome} + Repeat(KeyRight, 3) + Repeat(KeyDown, 2) + Take +
                    Keys{KeyEnd, KeyHome, KeyHome} + Repeat(KeyRight, 4) + Repeat(KeyDown, 2);

// The corner once stored: centred, with one free column and row more on the right and
// at the bottom (7 free columns left, 8 right; 7 rows above, 8 below).
FigureRecord StoredCorner() {
  FigureRecord f{};
  for (int i = 0; i < 5; ++i) {
    SetCell(f.cells, 7, 7 + i);
    SetCell(f.cells, 7 + i, 7);
  }
  SetCell(f.cells, 8, 8);
  f.pieceCount = 2;
  for (int p = 0; p < 12; ++p) f.solution[p] = NoPlacement;
  f.solution[0] = 160 * 7 + 8 * 7 + 1;  // I at (7, 7), turned once
  f.solution[1] = 160 * 7 + 8 * 8 + 6;  // L at (8, 7), turned twice and flipped
  f.author.Set("Тестер"_866);
  f.iq = 28;  // 14 * 2 * 20 / perimeter 20
  return f;
}

std::vector<uint8_t> Bytes(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ComposeTest : public GameTest {
 protected:
  // Composes with the keys, then leaves and stores; `after` answers what comes next.
  void ComposeAndStore(const Keys& keys, const Keys& after = {}) {
    HeadlessQueueKeys(keys + LeaveAndStore + after);
    GameScreen(Compose);
    EXPECT_EQ(HeadlessQueuedItems(), 0u) << "keys left over";
    HeadlessClearKeys();
  }
  // Composes with the keys, leaves and asks to store; the message that follows is
  // photographed into `shot`, then `answers` are typed (Enter closes the message).
  void ComposeAndStoreRefused(const Keys& keys, const std::string& shot,
                              const Keys& answers = CloseAndLeave) {
    HeadlessQueueKeys(keys + LeaveAndStore);
    HeadlessQueueShot(shot, "test");
    HeadlessQueueKeys(answers);
    GameScreen(Compose);
    EXPECT_EQ(HeadlessQueuedItems(), 0u);
    HeadlessClearKeys();
  }
  bool Grey(const std::string& shot) {
    Screenshot s;
    if (!ReadScreenshot(shot, s)) return false;
    int grey = 0;
    for (int y = 230; y < 250; ++y) {
      for (int x = 300; x < 340; ++x) grey += s.At(x, y) == 0xAAAAAA;
    }
    return grey > 400;
  }
};

TEST_F(ComposeTest, StoresTheFigureCentredWithItsAnswer) {
  ComposeAndStore(Corner);

  const FigureRecord expected = StoredCorner();
  std::vector<uint8_t> file = Bytes(DbHeader, 30);
  file.push_back(1);
  file.push_back(0);
  const std::vector<uint8_t> record = Bytes(&expected, sizeof expected);
  file.insert(file.end(), record.begin(), record.end());
  EXPECT_EQ(File("PIC02.KDB"), file);

  // The index holds the new list: one figure of IQ 28, record 0.
  const std::vector<uint8_t> index = File("PICINDEX.KDB");
  ASSERT_EQ(index.size(), 45108u);
  EXPECT_EQ(std::vector<uint8_t>(index.begin() + 30, index.begin() + 36),
            (std::vector<uint8_t>{1, 0, 28, 0, 0, 0}));

  // The author has solved it: flag of record 0 for two pieces, in slot 0's tail.
  const std::vector<uint8_t> players = File("PLAYERS.KDB");
  EXPECT_EQ(players[220 + 30 - 19], 0x80);
  EXPECT_TRUE(SolvedFlag(CurrentPlayer, 2, 0));

  // The stored answer lays the pieces exactly as the board showed them after centring.
  for (int p = 0; p < 2; ++p) {
    const PieceState shown = Pieces[p];
    DecodePlacement(expected.solution[p], PieceId(p));
    ShapePiece(PieceId(p));
    EXPECT_EQ((std::vector<int>{shown.x, shown.y, shown.rotation, shown.flip}),
              (std::vector<int>{Pieces[p].x, Pieces[p].y, Pieces[p].rotation, Pieces[p].flip}));
  }
  CellBitmap answer{};
  for (int p = 0; p < 2; ++p) {
    for (const PieceCell& c : Pieces[p].cells)
      SetCell(answer, Pieces[p].x + c.dx, Pieces[p].y + c.dy);
  }
  EXPECT_TRUE(SameBitmap(answer, expected.cells));
}

TEST_F(ComposeTest, TheSameFigureTurnedMirroredOrShiftedIsRefused) {
  ComposeAndStore(Corner);
  const std::vector<uint8_t> stored = File("PIC02.KDB");
  struct Case {
    const char* name;
    Keys keys;
  } cases[] = {
      {"shifted", Take + Keys{KeyHome} + Repeat(KeyRight, 10) + Repeat(KeyDown, 5) + Take +
                      Keys{KeyEnd, KeyHome, KeyHome} + Repeat(KeyRight, 11) + Repeat(KeyDown, 5)},
      {"mirrored", Take + Keys{KeyHome} + Repeat(KeyRight, 4) + Take},
      {"turned", Take + Take + Keys{KeyEnd, KeyHome} + Repeat(KeyRight, 3) + Keys{KeyDown}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shot = dir.File(std::string(c.name) + ".png");
    ComposeAndStoreRefused(c.keys, shot);
    EXPECT_TRUE(Grey(shot)) << "no message";
    EXPECT_EQ(File("PIC02.KDB"), stored);
  }

  // A figure of the same rating that is not congruent is compared and stored.
  // I lying at the top, V hanging from its fourth and fifth cells.
  const Keys other = Take + Keys{KeyInsert, KeyDown, KeyDown, KeyDown, KeyEnter} + ToCorner() +
                     Repeat(KeyRight, 3) + Keys{KeyDown};
  ComposeAndStore(other);
  EXPECT_EQ(ListCount(2), 2);
  EXPECT_EQ(File("PIC02.KDB").size(), 32u + 2 * 250);
  EXPECT_EQ(File("PIC02.KDB")[32 + 250 + 98], 28);
}

// A refused duplicate is no reason to lose the composition: the board, the piece list and
// the floating piece are as they were before Esc, off the centre as they were laid, and the
// next store of a changed figure goes through.
TEST_F(ComposeTest, ARefusedDuplicateLeavesTheCompositionOnTheBoard) {
  ComposeAndStore(Corner);
  // The corner again, shifted: the L floats at (6, 5) over the I's foot row.
  const Keys shifted = Take + Keys{KeyHome} + Repeat(KeyRight, 5) + Repeat(KeyDown, 5) + Take +
                       Keys{KeyEnd, KeyHome, KeyHome} + Repeat(KeyRight, 6) + Repeat(KeyDown, 5);
  std::vector<uint8_t> before, after;
  std::vector<PieceState> piecesBefore;
  HeadlessQueueKeys(shifted);
  HeadlessQueueCall([&] {
    before = ScreenBlock(0, 0, 639, 479);
    piecesBefore.assign(Pieces, Pieces + 12);
  });
  HeadlessQueueKeys(LeaveAndStore + Keys{KeyEnter});
  HeadlessQueueCall([&] {
    after = ScreenBlock(0, 0, 639, 479);
    EXPECT_EQ(CurrentPiece, 1);
    EXPECT_EQ(PiecesInUse(), (std::vector<int>{0, 1}));
    for (int p = 0; p < 12; ++p) {
      EXPECT_EQ(Pieces[p].x, piecesBefore[size_t(p)].x) << p;
      EXPECT_EQ(Pieces[p].y, piecesBefore[size_t(p)].y) << p;
    }
    ExpectConsistentBoard();
  });
  // Changed (the floating L moved on) it is a new figure and is stored.
  HeadlessQueueKeys(Repeat(KeyRight, 2) + LeaveAndStore);
  GameScreen(Compose);
  EXPECT_EQ(HeadlessQueuedItems(), 0u);
  HeadlessClearKeys();
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_TRUE(before == after) << "the screen differs from the one before Esc";
  EXPECT_EQ(ListCount(2), 2);
}

// Start-up takes the index on trust; an index whose IQ for the stored corner is wrong
// must not let the corner in a second time.
TEST_F(ComposeTest, AWrongIqInTheIndexHidesNoDuplicate) {
  ComposeAndStore(Corner);
  const std::vector<uint8_t> stored = File("PIC02.KDB");
  std::vector<uint8_t> index = File("PICINDEX.KDB");
  ASSERT_EQ(index[32] | index[33] << 8, 28);  // the first entry of the list of two pieces
  index[32] = 29;
  ASSERT_TRUE(WriteFileBytes(dir.File("PICINDEX.KDB"), index));
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  ASSERT_EQ(FigureLists[2].entries[0].iq, 29);  // taken as it is
  const std::string shot = dir.File("duplicate.png");
  ComposeAndStoreRefused(Corner, shot);
  EXPECT_TRUE(Grey(shot)) << "no message";
  EXPECT_EQ(File("PIC02.KDB"), stored);
  // The search mended the index on its way.
  EXPECT_EQ(FigureLists[2].entries[0].iq, 28);
  EXPECT_EQ(File("PICINDEX.KDB")[32], 28);
}

TEST_F(ComposeTest, LeavingWithoutStoring) {
  struct Case {
    const char* name;
    Keys keys;
    size_t left;  // keys the game should not have read
  } cases[] = {
      {"no piece: no question about storing", {KeyEsc, KeyEnter, KeyEnter}, 1},
      {"one piece: no question about storing", Take + Keys{KeyEsc, KeyEnter, KeyEnter}, 1},
      {"two pieces, not stored", Corner + Keys{KeyEsc, KeyEnter, KeyTab, KeyEnter, KeyEnter}, 1},
      {"staying on", Corner + Keys{KeyEsc, KeyTab, KeyEnter, KeyDelete, KeyEsc, KeyEnter, KeyEnter},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessQueueKeys(c.keys);
    GameScreen(Compose);
    EXPECT_EQ(HeadlessQueuedItems(), c.left);
    HeadlessClearKeys();
    EXPECT_FALSE(FindFile(dir.File("PIC02.KDB")));
  }
  EXPECT_EQ(PiecesInUse(), (std::vector<int>{0}));  // the L was returned while staying on
}

// A floating piece over another would store a figure with cancelled cells that nobody can
// solve: storing is refused with a message and the game goes on.
TEST_F(ComposeTest, AnOverlappingPieceIsNotStored) {
  const std::string shot = dir.File("overlap.png");
  ComposeAndStoreRefused(Take + Take, shot, Keys{KeyEnter} + Repeat(KeyDown, 2) + LeaveAndStore);
  EXPECT_TRUE(Grey(shot));
  ASSERT_EQ(ListCount(2), 1);
  FigureRecord f{};
  ReadFigure(2, 0, f);
  int cells = 0;
  for (int j = 0; j < 20; ++j) {
    for (int i = 0; i < 20; ++i) cells += CellSet(f.cells, i, j);
  }
  EXPECT_EQ(cells, 10);
}

// A read given up during the duplicate search stores nothing and claims no duplicate;
// "Повтор" reads again and finds it.
TEST_F(ComposeTest, DuplicateSearchWithAFailedRead) {
  ComposeAndStore(Corner);
  const std::vector<uint8_t> stored = File("PIC02.KDB"), players = File("PLAYERS.KDB");
  const Keys shifted = Take + Keys{KeyHome} + Repeat(KeyRight, 5) + Take +
                       Keys{KeyEnd, KeyHome, KeyHome} + Repeat(KeyRight, 6);
  struct Case {
    const char* name;
    Keys answers;  // to the retry question, then to a message if one comes
    size_t left;   // a message not shown leaves its key unread
  } cases[] = {{"given up", {KeyEsc, KeyEnter}, 1},
               {"retried: the duplicate refused, then left", Keys{KeyEnter} + CloseAndLeave, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFileFaults();
    InjectFileFault(FileCall::Open, 1, FileFault::Fail);
    HeadlessQueueKeys(shifted + LeaveAndStore + c.answers);
    GameScreen(Compose);
    ResetFileFaults();
    EXPECT_EQ(HeadlessQueuedItems(), c.left);
    HeadlessClearKeys();
    EXPECT_EQ(File("PIC02.KDB"), stored);
    EXPECT_EQ(File("PLAYERS.KDB"), players);
  }
}

// The database refuses an append to a figure file it cannot use, and a full list takes
// no more: the question (or, for a full list, a message with only «Отмена», since a
// retry could never succeed) shows why, and nothing is stored or flagged.
TEST_F(ComposeTest, AppendRefusedByTheDatabase) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    Keys answers;
  } cases[] = {{"damaged header", {}, {KeyEnter, KeyEsc}},  // "Повтор" once, then "Отмена"
               {"full list", {}, {KeyEnter}}};
  cases[0].file = Concat(Bytes(DbHeader, 30), {0, 0});
  cases[0].file[3] ^= 0xFF;
  FigureRecord filler{};
  filler.pieceCount = 2;
  filler.iq = 10;
  cases[1].file = Concat(Bytes(DbHeader, 30), {0, 4});  // 1024 records
  for (int r = 0; r < 1024; ++r)
    cases[1].file = Concat(cases[1].file, Bytes(&filler, sizeof filler));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(dir.File("PIC02.KDB"), c.file));
    OpenDatabase();
    ASSERT_EQ(DbError, 0);
    const std::vector<uint8_t> players = File("PLAYERS.KDB");
    const std::string shot = dir.File("refused.png");
    ComposeAndStoreRefused(Corner, shot, c.answers);
    std::filesystem::copy_file(
        shot, std::string("refused-") + (c.answers.size() == 1 ? "full" : "damaged") + ".png",
        std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(Grey(shot));
    EXPECT_EQ(File("PIC02.KDB"), c.file);
    EXPECT_EQ(File("PLAYERS.KDB"), players);
    EXPECT_FALSE(SolvedFlag(CurrentPlayer, 2, 0));
    EXPECT_FALSE(SolvedFlag(CurrentPlayer, 2, 1023));
  }
}

// The composing loop refreshes the thumbnail at every turn, mostly with nothing changed:
// then nothing is written, so an idle composing screen costs nothing to show.
TEST_F(ComposeTest, TheThumbnailIsRedrawnOnlyWhenItsFigureChanges) {
  Board = CellBitmap{};
  CurrentPiece = NoPiece;
  DrawThumbnail(Board);
  TakeVideoChanges();
  RefreshThumbnail();
  EXPECT_TRUE(TakeVideoChanges().pixels.Empty());

  SetCell(Board, 3, 4);
  RefreshThumbnail();
  const ScreenRect written = TakeVideoChanges().pixels;
  EXPECT_FALSE(written.Empty());
  const std::vector<uint8_t> refreshed = ScreenBlock(5, 68, 104, 167);
  DrawThumbnail(Board);
  EXPECT_EQ(ScreenBlock(5, 68, 104, 167), refreshed) << "not what a full redraw shows";
  TakeVideoChanges();
  RefreshThumbnail();
  EXPECT_TRUE(TakeVideoChanges().pixels.Empty());
}

}  // namespace
