// The runner's script: what each line feeds the program, and how bad lines and a script
// that runs out end the run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/frame.h"
#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "tests/support/scenario.h"
#include "tools/headless_script.h"

namespace {

// Virtual time is counted in microseconds, so a script's `wait 2.5` shows up in these tests as
// 2500000.
constexpr int64_t Second = 1000000;

// Key queue and virtual clock are reached through free functions and outlive a test, so keys are
// cleared on both sides of each test and the clock restarts from one fixed moment. Without that,
// unread keys of a failed test would reach the next one.
class Script : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessClearKeys();
    HeadlessSetClock(2024, 1, 15, 12, 0, 0);
  }
  void TearDown() override { HeadlessClearKeys(); }
  // Feeds text to the parser under the name s.txt, which is why refusals are expected to begin
  // with "s.txt:LINE: ". A caller's error string is overwritten on success too.
  static bool Queue(const std::string& text, std::string* error = nullptr) {
    std::istringstream in(text);
    std::string e;
    bool ok = QueueScript(in, "s.txt", e);
    if (error) *error = e;
    return ok;
  }
};

// Drains keys only while one is ready now. It would stop early at a pending `wait`, during which
// KeyWaiting is false, so it suits scripts without waits.
std::vector<KeyCode> ReadWaiting() {
  std::vector<KeyCode> out;
  while (KeyWaiting()) out.push_back(ReadKeyCode());
  return out;
}

TEST_F(Script, KeyLinesGiveNamedAndNumberedKeys) {
  ASSERT_TRUE(
      Queue("# every name\n"
            "key Tab ShiftTab Enter Esc Backspace Home End PgUp\n"
            "\n"
            "key PgDn Up Down Left Right Ins Del\n"
            "key 65 327 Down*3\r\n"));
  // Blank lines, # lines and a trailing carriage return add no keys. A number is taken as the key
  // code itself: 327 comes back as KeyHome, 65 as plain 65.
  EXPECT_EQ(ReadWaiting(),
            (std::vector<KeyCode>{KeyTab,  KeyShiftTab, KeyEnter, KeyEsc,    KeyBackspace,
                                  KeyHome, KeyEnd,      KeyPgUp,  KeyPgDn,   KeyUp,
                                  KeyDown, KeyLeft,     KeyRight, KeyInsert, KeyDelete,
                                  65,      KeyHome,     KeyDown,  KeyDown,   KeyDown}));
}

TEST_F(Script, KeysOfOneLineShareTheFifteenKeyBuffer) {
  // Of the 20 Downs 15 fit and 5 are lost. Esc still arrives because its line is fed only after
  // the earlier keys have been read; put on the same line it would find the buffer full.
  ASSERT_TRUE(Queue("key Down*20\nkey Esc\n"));
  std::vector<KeyCode> expected(15, KeyDown);
  expected.push_back(KeyEsc);
  EXPECT_EQ(ReadWaiting(), expected);
}

TEST_F(Script, TypeGivesCp866CharactersOneAfterAnother) {
  // The text has 24 characters, more than the 15 keys one `key` line can deliver, so it also shows
  // that `type` loses nothing to the buffer limit.
  ASSERT_TRUE(Queue("type Жёлтый кот 1234567890 ok\n"));
  std::string typed;
  while (KeyWaiting()) typed += char(ReadKeyCode());
  EXPECT_EQ(typed, Utf8ToCp866("Жёлтый кот 1234567890 ok"));
}

TEST_F(Script, WaitLetsVirtualTimePassBeforeTheNextLine) {
  ASSERT_TRUE(Queue("key Enter\nwait 2.5\nkey Esc\nwait 0.25\nkey Tab\n"));
  EXPECT_EQ(ReadKeyCode(), KeyEnter);
  int64_t start = HeadlessNow();
  // Polling does not skip the wait, while the blocking read below runs the virtual clock forward
  // to its end. The exact 2500000 also shows that the poll adds no time of its own.
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(ReadKeyCode(), KeyEsc);
  EXPECT_EQ(HeadlessNow() - start, 2500000);
  start = HeadlessNow();
  EXPECT_EQ(ReadKeyCode(), KeyTab);
  EXPECT_EQ(HeadlessNow() - start, Second / 4);
}

TEST_F(Script, ClockLinesSetDateAndTime) {
  ASSERT_TRUE(Queue("clock 2030-06-01 09:15:30\nkey Enter\nclock 2031-12-31 23:59:59\nkey Esc\n"));
  // Applies the clock line at the head of the script before any key is read. The second clock line
  // stands behind Enter, so its date is seen only once reading has gone past that key.
  HeadlessApplyLeadingClocks();
  uint16_t h, m, s, hs, y, mo, d, dow;
  GetTime(h, m, s, hs);
  GetDate(y, mo, d, dow);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, m, s}), (std::vector<int>{2030, 6, 1, 9, 15, 30}));
  EXPECT_EQ(ReadKeyCode(), KeyEnter);
  EXPECT_EQ(ReadKeyCode(), KeyEsc);
  GetDate(y, mo, d, dow);
  EXPECT_EQ((std::vector<int>{y, mo, d}), (std::vector<int>{2031, 12, 31}));
}

TEST_F(Script, ShotIsTakenWhenTheProgramNextAsksForInput) {
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  TempDir dir;
  ASSERT_TRUE(Queue("shot " + dir.File("a.png") + "\nkey Enter\n"));
  // The bar is drawn after the shot was queued, yet must be in the picture: the shot waits for the
  // read below. The bar covers 10 to 19, so (15, 15) is inside it and (25, 15) is background.
  SetFillStyle(SolidFill, 14);
  Bar(10, 10, 19, 19);
  EXPECT_EQ(ReadKeyCode(), KeyEnter);
  Screenshot shot;
  ASSERT_TRUE(ReadScreenshot(dir.File("a.png"), shot));
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
  EXPECT_EQ(shot.At(15, 15), 0xFFFF55u) << "yellow in the power-on palette";
  EXPECT_EQ(shot.At(25, 15), 0x000000u);
  CloseGraph();
}

// A held key: pressed at once, then repeated after half a second, 30 times a second,
// while time passes, even while the program animates and reads nothing; a repeat is
// dropped while one of the same key waits. The next line comes after the release.
TEST_F(Script, HoldRepeatsAKeyAsTimePasses) {
  ASSERT_TRUE(Queue("hold Right 1\nkey Esc\n"));
  const int64_t start = HeadlessNow();
  EXPECT_EQ(ReadKeyCode(), KeyRight);
  EXPECT_EQ(ReadKeyCode(), KeyRight) << "the first repeat";
  EXPECT_EQ(HeadlessNow() - start, Second / 2);
  // An animation of 20 frames: repeats arrive, one of them waits.
  for (int i = 0; i < 20; ++i) WaitRetrace();
  // About ten repeats fall due during the animation, but only one may wait, so this read returns
  // at once, still within the first second. Were they all kept, the count below would go far over
  // its limit.
  EXPECT_EQ(ReadKeyCode(), KeyRight);
  EXPECT_LT(HeadlessNow() - start, Second);
  int repeats = 0;
  KeyCode k;
  while ((k = ReadKeyCode()) == KeyRight) ++repeats;
  EXPECT_EQ(k, KeyEsc);
  EXPECT_GE(HeadlessNow() - start, Second) << "Esc after the release";
  // Half a second of delay and a third of a second of animation leave 1/6 s of the hold; at 30 a
  // second that is 5 repeats, give or take one at the edges.
  EXPECT_GE(repeats, 4) << "a sixth of a second of repeats";
  EXPECT_LE(repeats, 6);
}

TEST_F(Script, StampWritesTheVirtualTime) {
  TempDir dir;
  ASSERT_TRUE(Queue("wait 1.25\nstamp " + dir.File("t.txt") + "\nkey Enter\n"));
  const int64_t before = SteadyMicroseconds();
  EXPECT_EQ(ReadKeyCode(), KeyEnter);
  const std::vector<uint8_t> bytes = ReadFileBytes(dir.File("t.txt"));
  const double stamped = std::stod(std::string(bytes.begin(), bytes.end()));
  // The file holds seconds as text, on the same clock as SteadyMicroseconds, and may differ by one
  // microsecond at most from rounding.
  EXPECT_NEAR(stamped, double(before) / Second + 1.25, 1e-6);
}

TEST_F(Script, BadLinesAreRefusedNamingTheLine) {
  const char* bad[] = {
      "key",
      "key Foo",
      "key 0",
      "key 512",
      "key Tab*0",
      "key Tab*x",
      "type",
      "type €",
      "wait",
      "wait -1",
      "wait 1e3",
      "wait 1.",
      "wait 2 3",
      "shot",
      "shot a.png b.png",
      "clock 2024-01-01",
      "clock 2024-02-30 10:00:00",
      "clock 2023-02-29 10:00:00",
      "clock 2024-01-01 24:00:00",
      "hold Right",
      "hold Foo 1",
      "hold Right x",
      "stamp",
      "stamp a.txt b.txt",
      "press Enter",
  };
  for (const char* line : bad) {
    std::string error;
    // The comment and the blank line count, so the bad line is the third. The good line after it
    // must not be queued either.
    EXPECT_FALSE(Queue("# start\n\n" + std::string(line) + "\nkey Enter\n", &error)) << line;
    EXPECT_EQ(error.rfind("s.txt:3: ", 0), 0u) << line << " -> " << error;
    EXPECT_EQ(HeadlessQueuedItems(), 0u) << "nothing of a bad script is queued";
  }
  // The accepted neighbours of refused lines: 29 February exists in 2024 but not in 2023, and a
  // wait may be as short as one microsecond.
  EXPECT_TRUE(Queue("clock 2024-02-29 10:00:00\nwait 0.000001\n"));
}

// The pointer's words: each gives the events a player's mouse or finger would, in
// screen pixels; a wheel turns where the mouse was last put.
TEST_F(Script, PointerLinesGiveMouseAndFingerEvents) {
  using K = PointerKind;
  using B = PointerButton;
  struct Seen {
    K kind;
    B button;
    bool touch;
    int x, y, wheel;
    bool operator==(const Seen&) const = default;
  };
  ASSERT_TRUE(
      Queue("move 10 20\nwheel -2\nclick 639 479 right\ndrag 1 2 3 4\nwheel 3\n"
            "tap 5 6\ntap2 7 8\nswipe 9 10 11 12\n"));
  std::vector<Seen> seen;
  for (PointerEvent e; TakePointerEvent(e);)
    seen.push_back({e.kind, e.button, e.touch, e.x, e.y, e.wheel});
  // A mouse click or drag first moves to its place, while a finger presses without a move. `tap2`
  // is reported as the right button with touch set. The last wheel turns at 3, 4, where the drag
  // ended.
  const std::vector<Seen> expected = {
      {K::Move, B::None, false, 10, 20, 0},       {K::Wheel, B::None, false, 10, 20, -2},
      {K::Move, B::None, false, 639, 479, 0},     {K::Press, B::Right, false, 639, 479, 0},
      {K::Release, B::Right, false, 639, 479, 0}, {K::Move, B::None, false, 1, 2, 0},
      {K::Press, B::Left, false, 1, 2, 0},        {K::Move, B::None, false, 3, 4, 0},
      {K::Release, B::Left, false, 3, 4, 0},      {K::Wheel, B::None, false, 3, 4, 3},
      {K::Press, B::Left, true, 5, 6, 0},         {K::Release, B::Left, true, 5, 6, 0},
      {K::Press, B::Right, true, 7, 8, 0},        {K::Release, B::Right, true, 7, 8, 0},
      {K::Press, B::Left, true, 9, 10, 0},        {K::Move, B::None, true, 11, 12, 0},
      {K::Release, B::Left, true, 11, 12, 0},
  };
  EXPECT_TRUE(seen == expected) << seen.size() << " events";

  // Edges of the ranges: 639 and 479 were accepted above, 640 and 480 are not, and a wheel turn
  // can be neither 0 nor 101.
  const char* bad[] = {"move",      "move 1",      "move 640 0",     "move 0 480",
                       "move -1 0", "click 1 2 3", "click 1 2 up",   "drag 1 2 3",
                       "wheel",     "wheel 0",     "wheel 101",      "wheel x",
                       "tap 1",     "tap2 1 2 3",  "swipe 1 2 3 4 5"};
  for (const char* line : bad) {
    std::string error;
    EXPECT_FALSE(Queue(std::string(line) + "\n", &error)) << line;
    EXPECT_EQ(error.rfind("s.txt:1: ", 0), 0u) << line << " -> " << error;
  }
}

// A screen that reads keys alone lets pointer events go: they never stand between it and
// the keys that follow.
TEST_F(Script, KeyReadsLetPointerEventsGo) {
  ASSERT_TRUE(Queue("click 5 5\nkey Enter\nclick 6 6\nkey Esc\n"));
  EXPECT_EQ(ReadKeyCode(), KeyEnter);
  // The second click is next in the script here, so the poll itself has to drop it to see Esc
  // behind it.
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyCode(), KeyEsc);
  PointerEvent e;
  EXPECT_FALSE(TakePointerEvent(e));
}

using ScriptDeath = Script;

TEST_F(ScriptDeath, RunningOutEndsTheProgramWithStatusThree) {
  // EXPECT_EXIT runs the block in a child process, so the exit-on-empty setting does not reach
  // later tests. The second read is the one that finds the script empty.
  EXPECT_EXIT(
      {
        HeadlessExitWhenInputRunsOut(3);
        Queue("key Enter\n");
        ReadKeyCode();
        ReadKeyCode();
      },
      testing::ExitedWithCode(3), "script ended");
  // A program that only polls must end too: the loop has no exit of its own, so polling has to get
  // past the wait and then notice the end.
  EXPECT_EXIT(
      {
        HeadlessExitWhenInputRunsOut(3);
        Queue("wait 1\n");
        for (;;) KeyWaiting();
      },
      testing::ExitedWithCode(3), "script ended");
}

// The runner itself: its exit status for a bad script and for one that runs out.
struct RunnerRun {
  int status;
  std::string output;  // standard output and error together
};

RunnerRun RunRunner(const TempDir& dir, const std::string& script) {
  std::vector<uint8_t> bytes(script.begin(), script.end());
  WriteFileBytes(dir.File("s.txt"), bytes);
  RunResult r = RunCommand(std::string("'") + KV_HEADLESS_RUNNER + "' '" + dir.path + "' '" +
                           dir.File("s.txt") + "' 2>&1");
  return RunnerRun{r.status, r.output};
}

TEST(Runner, BadScriptEndsWithStatusTwoNamingTheLine) {
  TempDir dir;
  RunnerRun run = RunRunner(dir, "key Enter\nwait x\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("s.txt:2: wait needs a number of seconds"), std::string::npos)
      << run.output;
  // A missing file reads as zero bytes. The first line is valid, so an absent players file shows
  // that the whole script is checked before the program starts.
  EXPECT_EQ(ReadFileBytes(dir.File("PLAYERS.KDB")).size(), 0u) << "the program never started";
}

TEST(Runner, ScriptRunningOutBeforeTheProgramEndsGivesStatusThree) {
  TempDir dir;
  // The first screen waits for keys; the script gives it time, a screenshot and no key.
  RunnerRun run = RunRunner(dir, "wait 1.5\nshot " + dir.File("first.png") + "\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("script ended"), std::string::npos) << run.output;
  Screenshot shot;
  // The shot is written although the run ends with status 3, so such a script can still be used to
  // look at a screen.
  EXPECT_TRUE(ReadScreenshot(dir.File("first.png"), shot));
}

}  // namespace
