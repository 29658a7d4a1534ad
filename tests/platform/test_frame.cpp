// When the screen is shown and how time passes under the headless back end.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

constexpr int64_t Second = 1000000;

class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessClearKeys();
    int driver = VGA, mode = VGAHi;
    InitGraph(driver, mode, "");
    HeadlessSetClock(2024, 1, 15, 12, 0, 0);
  }
  void TearDown() override {
    HeadlessClearKeys();
    CloseGraph();
  }
};

TEST_F(Frames, SixtyRetracesAreOneSecondAndShowChangedFrames) {
  WaitRetrace();  // to the start of a frame
  int64_t start = HeadlessNow();
  uint64_t frames = HeadlessFrameCount(), shows = HeadlessShowCount();
  for (int i = 0; i < 60; ++i) {
    PutPixel(i, 0, 3);
    WaitRetrace();
  }
  EXPECT_EQ(HeadlessNow() - start, Second);
  EXPECT_EQ(HeadlessFrameCount() - frames, 60u);
  EXPECT_EQ(HeadlessShowCount() - shows, 60u);
  // An unchanged frame is not shown again, but the retrace still waits.
  WaitRetrace();
  EXPECT_EQ(HeadlessShowCount() - shows, 60u);
  EXPECT_EQ(HeadlessFrameCount() - frames, 61u);
}

TEST_F(Frames, PollingAnUnchangedScreenWaitsAFramePerTest) {
  KeyWaiting();
  WaitRetrace();
  int64_t start = HeadlessNow();
  int polls = 0;
  while (HeadlessNow() - start < Second) {
    ASSERT_FALSE(KeyWaiting());
    ASSERT_LT(++polls, 1000) << "KeyWaiting spins without letting time pass";
  }
  EXPECT_EQ(polls, 61);  // the first test right after a retrace does not wait
}

TEST_F(Frames, AnimationPacedByRetraceKeepsOneStepPerFrame) {
  WaitRetrace();
  int64_t start = HeadlessNow();
  for (int step = 0; step < 31 && !KeyWaiting(); ++step) {
    PutPixel(step, 5, 2);
    WaitRetrace();
  }
  EXPECT_EQ(HeadlessNow() - start, (31 * Second + 59) / 60);
}

TEST_F(Frames, DrawingBetweenKeyTestsIsNotSlowedAndIsShownOncePerFrame) {
  PutPixel(0, 9, 4);
  WaitRetrace();
  uint64_t shows = HeadlessShowCount();
  int64_t start = HeadlessNow();
  for (int i = 0; i < 200; ++i) {
    PutPixel(i, 9, 4);
    ASSERT_FALSE(KeyWaiting());
  }
  EXPECT_EQ(HeadlessNow(), start) << "a changing screen never idles";
  // Shown once in the new frame that the retrace waited for, then not until the next.
  EXPECT_EQ(HeadlessShowCount(), shows + 1);
  HeadlessAdvanceClock(Second / 60 + 1);
  PutPixel(300, 9, 4);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(HeadlessShowCount(), shows + 2);
}

// A change made once and then left alone is shown at the next frame; the loop idles
// meanwhile instead of spinning.
TEST_F(Frames, ChangeLeftAloneIsShownAtTheNextFrameWhileTheLoopIdles) {
  PutPixel(0, 2, 1);
  WaitRetrace();
  uint64_t shows = HeadlessShowCount();
  PutPixel(7, 7, 12);
  int64_t start = HeadlessNow();
  int polls = 0;
  while (HeadlessShowCount() == shows) {
    ASSERT_FALSE(KeyWaiting());
    ASSERT_LT(++polls, 10);
  }
  EXPECT_LE(HeadlessNow() - start, Second / 60 + 1);
}

// The composing loop draws its thumbnail again at every key test: drawing what is already
// there is no change, so the loop still idles a frame per test.
TEST_F(Frames, RedrawingTheSamePixelsIsNoChange) {
  SetFillStyle(SolidFill, 6);
  Bar(200, 100, 260, 150);
  WaitRetrace();
  KeyWaiting();
  uint64_t shows = HeadlessShowCount();
  int64_t start = HeadlessNow();
  for (int i = 0; i < 30; ++i) {
    Bar(200, 100, 260, 150);
    ASSERT_FALSE(KeyWaiting());
  }
  EXPECT_GE(HeadlessNow() - start, 29 * Second / 60);
  EXPECT_LE(HeadlessNow() - start, 31 * Second / 60);
  EXPECT_EQ(HeadlessShowCount(), shows);
  // A real change among the same pixels is shown and keeps the loop from idling once.
  Bar(200, 100, 260, 150);
  PutPixel(230, 120, 1);
  int64_t before = HeadlessNow();
  ASSERT_FALSE(KeyWaiting());
  EXPECT_EQ(HeadlessNow(), before);
  EXPECT_EQ(HeadlessShowCount(), shows + 1);
}

TEST_F(Frames, ReadKeyCodeShowsTheScreenFirst) {
  WaitRetrace();
  uint64_t shows = HeadlessShowCount();
  PutPixel(1, 1, 9);
  HeadlessQueueKeys({KeyEnter});
  EXPECT_EQ(ReadKeyCode(), KeyEnter);
  EXPECT_EQ(HeadlessShowCount(), shows + 1);
}

TEST_F(Frames, KeyArrivingWhilePollingStaysForTheRead) {
  HeadlessQueueWait(Second / 2);
  HeadlessQueueKeys({KeyPgDn});
  int64_t start = HeadlessNow();
  int polls = 0;
  while (!KeyWaiting()) ASSERT_LT(++polls, 1000);
  EXPECT_GE(HeadlessNow() - start, Second / 2);
  EXPECT_LT(HeadlessNow() - start, Second / 2 + Second / 30);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyCode(), KeyPgDn);
}

// A loop that names the moment its screen next changes sleeps until then, or until a key,
// in one wait; the moment holds for one key test, and a screen that did change is never
// put to sleep. With the runner's frame-by-frame clock the moment is not used.
TEST_F(Frames, QuietLoopSleepsUntilTheMomentItNamed) {
  struct Case {
    const char* name;
    bool sleep;        // the back end sleeps while quiet
    int64_t quiet;     // from now, or NoChangeUntilKey
    int64_t keyAfter;  // a key comes after this long (0: none)
    bool drawn;        // the loop drew something before the test
    int64_t slept;     // how far the clock moved in the one key test
    bool key;
  } cases[] = {
      {"until the moment", true, Second / 2, 0, false, Second / 2, false},
      {"a key first", true, Second / 2, Second / 5, false, Second / 5, true},
      {"until a key", true, NoChangeUntilKey, 3 * Second, false, 3 * Second, true},
      {"a moment already past", true, -Second, 0, false, Second / 60, false},
      {"a changed screen", true, Second / 2, 0, true, 0, false},
      {"frame by frame", false, Second / 2, 0, false, Second / 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessClearKeys();
    HeadlessSleepWhileQuiet(c.sleep);
    WaitRetrace();
    KeyWaiting();  // at a frame's start, the retrace's test done
    if (c.keyAfter > 0) {
      HeadlessQueueWait(c.keyAfter);
      HeadlessQueueKeys({KeyF1});
    }
    if (c.drawn) PutPixel(3, 3, GetPixel(3, 3) == 1 ? 2 : 1);
    int64_t start = HeadlessNow();
    NothingChangesBefore(c.quiet == NoChangeUntilKey ? c.quiet : SteadyMicroseconds() + c.quiet);
    EXPECT_EQ(KeyWaiting(), c.key);
    EXPECT_NEAR(HeadlessNow() - start, c.slept, 1);
    if (c.key) {
      EXPECT_EQ(ReadKeyCode(), KeyF1);
    }
    // Said for one test only: the next idle one waits a frame.
    start = HeadlessNow();
    EXPECT_FALSE(KeyWaiting());
    EXPECT_LE(HeadlessNow() - start, Second / 60 + 1);
  }
  HeadlessSleepWhileQuiet(false);
}

// A change drawn in the frame of the last showing is shown at the next frame, even by a
// loop that said nothing changes before a key.
TEST_F(Frames, QuietLoopShowsItsLastChangeFirst) {
  HeadlessSleepWhileQuiet(true);
  WaitRetrace();
  PutPixel(7, 7, GetPixel(7, 7) == 1 ? 2 : 1);
  EXPECT_FALSE(KeyWaiting());  // shown: a frame began since the retrace's showing
  uint64_t shows = HeadlessShowCount();
  PutPixel(8, 7, GetPixel(8, 7) == 1 ? 2 : 1);
  EXPECT_FALSE(KeyWaiting());  // changed, in the same frame: not shown yet
  const int64_t start = HeadlessNow();
  NothingChangesBefore(NoChangeUntilKey);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_LE(HeadlessNow() - start, Second / 60 + 1);
  HeadlessQueueKeys({KeyEsc});
  NothingChangesBefore(NoChangeUntilKey);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(HeadlessShowCount(), shows + 1);
  EXPECT_EQ(ReadKeyCode(), KeyEsc);
  HeadlessSleepWhileQuiet(false);
}

}  // namespace
