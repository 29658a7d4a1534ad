// A long, seeded random walk of keys and pointer events through the whole program on the headless
// screen. Every key the program reads is a chance to check the board and the piece list; at the end
// the database must still pass start-up's checks unchanged, and no screen it came to asked for a
// text with no translation (the walk is made in Russian and, as en.*, in English).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "game/piecelist.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "puzzle/board.h"
#include "shell/program.h"
#include "tests/support/scenario.h"
#include "ui/window.h"

extern "C" KeyCode __real__Z11ReadKeyCodev();
extern "C" bool __real__Z10KeyWaitingv();

namespace {

struct Walk {
  std::mt19937 random;
  long keysLeft = 0;     // random keys still to give in this run
  long keysGiven = 0;    // over all runs
  long checks = 0;       // invariant checks made
  bool leaving = false;  // out of keys: Esc or Enter until the program ends
  std::vector<std::string> failures;
} walk;

bool active = false;

void Fail(const std::string& what) {
  if (walk.failures.size() < 20)
    walk.failures.push_back(what + " after " + std::to_string(walk.keysGiven) + " keys");
}

// Every piece is in exactly one place, the list is in index order, and the count, the
// current piece and the positions agree.
void CheckPieces(bool withBoard) {
  // Before the first game screen the list and the pieces are still blank.
  static bool gameSeen = false;
  gameSeen |= PieceList.count + PiecesOnBoard == 12;
  if (!gameSeen) return;
  ++walk.checks;
  int inUse = 0;
  bool inList[12] = {};
  for (int k = 0; k < PieceList.count; ++k) {
    if (PieceList.count > 12 || PieceList.pieces[k] > 11) return Fail("list entry out of range");
    if (k > 0 && PieceList.pieces[k] <= PieceList.pieces[k - 1]) Fail("list not in index order");
    inList[PieceList.pieces[k]] = true;
  }
  for (int p = 0; p < 12; ++p) {
    const PieceState& s = Pieces[p];
    if (s.inUse) ++inUse;
    if (bool(s.inUse) == inList[p])
      Fail("piece " + std::to_string(p) + " in both or neither place");
    if (s.x + s.width > 20 || s.y + s.height > 20)
      Fail("piece " + std::to_string(p) + " off the board");
  }
  if (inUse != PiecesOnBoard) Fail("PiecesOnBoard differs from the pieces in use");
  if (PieceList.count != 12 - PiecesOnBoard) Fail("list size differs from the pieces left");
  // With pieces on the board one of them is current. With none, there is no current
  // piece, except while the list is open after the last piece went back into it.
  if (PiecesOnBoard > 0 && (CurrentPiece > 11 || !Pieces[CurrentPiece].inUse))
    Fail("no current piece among the pieces in use");
  if (PiecesOnBoard == 0 && CurrentPiece != NoPiece &&
      (CurrentPiece > 11 || Pieces[CurrentPiece].inUse || PieceList.count != 12))
    Fail("a current piece with no piece on the board");
  if (!withBoard || PiecesOnBoard == 0) return;
  // Board holds the put-down pieces; the current one floats, or has just been put down
  // (while the list is open or the solved figure glows).
  CellBitmap others{};
  for (int p = 0; p < 12; ++p)
    if (Pieces[p].inUse && p != CurrentPiece)
      for (const PieceCell& c : Pieces[p].cells)
        ToggleCell(others, Pieces[p].x + c.dx, Pieces[p].y + c.dy);
  CellBitmap all = others;
  for (const PieceCell& c : Pieces[CurrentPiece].cells)
    ToggleCell(all, Pieces[CurrentPiece].x + c.dx, Pieces[CurrentPiece].y + c.dy);
  if (Board != others && Board != all) Fail("Board is not the union of the pieces put down");
}

KeyCode RandomKey() {
  static const KeyCode keys[] = {KeyInsert, KeyInsert, KeyInsert, KeyInsert, KeyDelete, KeyDelete,
                                 KeyUp, KeyUp, KeyDown, KeyDown, KeyLeft, KeyLeft, KeyRight,
                                 KeyRight, KeyHome, KeyPgUp, KeyEnd, KeyPgDn, KeyTab, KeyTab,
                                 KeyTab, KeyShiftTab, KeyEnter, KeyEnter, KeyEnter, KeyEnter,
                                 KeyEsc, KeyBackspace, 'a', '1', 0x80, ' ',
                                 // The laptop letters (Latin and Cyrillic) and the key help.
                                 'q', 'E', 'f', 0xE6 /* ц */, 's', 0x8A /* К */, KeyF1};
  return keys[walk.random() % (sizeof keys / sizeof keys[0])];
}

// A mouse or finger action anywhere on the screen, mostly over the board and the list:
// a click with any button, a drag, a wheel notch or three, a tap, two fingers, a swipe.
std::vector<PointerEvent> RandomPointer() {
  auto point = [](PointerEvent& e) {
    const bool board = walk.random() % 4 != 0;
    e.x = int16_t(board ? 100 + walk.random() % 540 : walk.random() % 640);
    e.y = int16_t(board ? 60 + walk.random() % 420 : walk.random() % 480);
  };
  PointerEvent a, b;
  point(a);
  point(b);
  const int kind = int(walk.random() % 6);
  a.touch = b.touch = kind >= 3;
  const PointerButton button = PointerButton(1 + walk.random() % 3);
  auto with = [](PointerEvent e, PointerKind k, PointerButton bt = PointerButton::None) {
    e.kind = k;
    e.button = bt;
    return e;
  };
  switch (kind) {
    case 0:
      return {with(a, PointerKind::Move), with(a, PointerKind::Press, button),
              with(a, PointerKind::Release, button)};
    case 1:
      return {with(a, PointerKind::Move), with(a, PointerKind::Press, PointerButton::Left),
              with(b, PointerKind::Move), with(b, PointerKind::Release, PointerButton::Left)};
    case 2: {
      PointerEvent w = with(a, PointerKind::Wheel);
      w.wheel = int16_t(int(walk.random() % 7) - 3);
      return {with(a, PointerKind::Move), w};
    }
    case 3:
      return {with(a, PointerKind::Press, PointerButton::Left),
              with(a, PointerKind::Release, PointerButton::Left)};
    case 4:
      return {with(a, PointerKind::Press, PointerButton::Right),
              with(a, PointerKind::Release, PointerButton::Right)};
    default:
      return {with(a, PointerKind::Press, PointerButton::Left), with(b, PointerKind::Move),
              with(b, PointerKind::Release, PointerButton::Left)};
  }
}

// Keeps one input item queued: random keys, now and then a pause, and once the run's
// keys are used up, Esc or Enter, which leave every screen sooner or later.
void TopUp() {
  if (!active || HeadlessQueuedItems() > 0) return;
  if (walk.leaving) {
    // Chosen at random, so that no screen can catch the walk in a fixed cycle.
    HeadlessQueueKeys({walk.random() % 2 ? KeyEsc : KeyEnter});
    return;
  }
  if (walk.keysLeft-- <= 0) {
    walk.leaving = true;
    return TopUp();
  }
  ++walk.keysGiven;
  if (walk.random() % 40 == 0) HeadlessQueueWait(int64_t(walk.random() % 3000000));
  // A screen that reads keys alone lets a pointer event go, so a key always follows one.
  if (walk.random() % 6 == 0) HeadlessQueuePointer(RandomPointer());
  HeadlessQueueKeys({RandomKey()});
}

}  // namespace

extern "C" KeyCode __wrap__Z11ReadKeyCodev() {
  TopUp();
  if (active) CheckPieces(CurrentWindow == nullptr);
  return __real__Z11ReadKeyCodev();
}

extern "C" bool __wrap__Z10KeyWaitingv() {
  TopUp();
  return __real__Z10KeyWaitingv();
}

// The screens that take the pointer as well as keys.
extern "C" bool __real__Z12InputWaitingv();
extern "C" InputEvent __real__Z9ReadInputv();

extern "C" bool __wrap__Z12InputWaitingv() {
  TopUp();
  return __real__Z12InputWaitingv();
}

extern "C" InputEvent __wrap__Z9ReadInputv() {
  TopUp();
  if (active) CheckPieces(CurrentWindow == nullptr);
  return __real__Z9ReadInputv();
}

namespace {

std::vector<KeyCode> Typed(const char* utf8) {
  std::vector<KeyCode> keys;
  for (char c : Utf8ToCp866(utf8)) keys.push_back(KeyCode(uint8_t(c)));
  return keys;
}

// Logs in the walker: through the registration form until the first save has put the
// walker into the players file, then through the password window.
void QueueLogin() {
  bool known = false;
  for (const PlayerEntry& e : PlayerTable) known |= e.name.Str() == "Walker";
  std::vector<KeyCode> keys;
  if (known) {
    // The walker is the only listed player, and the first row has the focus.
    keys = {KeyEnter};
    for (KeyCode k : Typed("pw")) keys.push_back(k);
    keys.push_back(KeyEnter);
  } else {
    keys = {KeyShiftTab, KeyEnter};  // the new-player row is the last control
    for (KeyCode k : Typed("Walker")) keys.push_back(k);
    keys.push_back(KeyTab);
    for (KeyCode k : Typed("pw")) keys.push_back(k);
    keys.push_back(KeyTab);
    for (KeyCode k : Typed("pw")) keys.push_back(k);
    keys.push_back(KeyEnter);
  }
  HeadlessQueueKeys(keys);
}

TEST(RandomWalk, ThousandsOfKeysLeaveTheProgramAndTheDatabaseSound) {
  TempDir dir;
  // In the scenario language: the screens the walk comes to ask only for translated texts.
  ASSERT_TRUE(SetLanguage(ScenarioLanguage()));
  SetExecutablePath(dir.File("kvadrello"));
  HeadlessClearKeys();
  HeadlessSetClock(2026, 12, 22, 9, 0, 0);
  walk.random.seed(20261222);
  // The program ends now and then (Esc in the main menu); it is started again until the
  // walk has given all its keys.
  const long totalKeys = 8000;
  int run = 0;
  for (; walk.keysGiven < totalKeys; ++run) {
    OpenDatabase();  // only to know whether the walker is saved yet
    ASSERT_EQ(DbError, 0);
    QueueLogin();
    walk.keysLeft = totalKeys - walk.keysGiven;
    walk.leaving = false;
    active = true;
    KvadrelloMain();
    active = false;
    HeadlessClearKeys();
    ASSERT_EQ(CurrentWindow, nullptr) << "run " << run << " left a window open";
  }
  for (const std::string& f : walk.failures) ADD_FAILURE() << f;
  for (const std::string& text : UntranslatedTexts())
    ADD_FAILURE() << "no translation into " << ScenarioLanguage() << ": " << text;
  int stored = 0;
  for (int n = 2; n <= 12; ++n) stored += ListCount(uint8_t(n));
  std::printf("walk: %ld keys, %d runs, %ld checks, %d figures in the database\n", walk.keysGiven,
              run, walk.checks, stored);
  EXPECT_GT(run, 1);
  EXPECT_GT(walk.checks, 1000);

  // The database passes start-up's checks: nothing is created or rebuilt, no figure file
  // is unusable, and the index on disk is the one the figure files give.
  std::vector<uint8_t> index = ReadFileBytes(dir.File("PICINDEX.KDB"));
  std::vector<uint8_t> players = ReadFileBytes(dir.File("PLAYERS.KDB"));
  OpenDatabase();
  EXPECT_EQ(DbError, 0);
  for (int n = 2; n <= 12; ++n) EXPECT_GE(FigureLists[n].state, 0) << "pieces " << n;
  EXPECT_EQ(ReadFileBytes(dir.File("PICINDEX.KDB")), index);
  EXPECT_EQ(ReadFileBytes(dir.File("PLAYERS.KDB")), players);
  RebuildIndex();
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("PICINDEX.KDB")), index) << "index differs from a rebuilt one";
}

}  // namespace
