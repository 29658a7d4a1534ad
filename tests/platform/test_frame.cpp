// When the screen is shown and how time passes under the headless back end.
#include <gtest/gtest.h>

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

}  // namespace
