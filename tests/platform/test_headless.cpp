// Input items of the headless back end, its virtual clock and its screenshots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

// Feeds scripted input to the headless back end and checks when each item takes effect, along with
// the virtual clock and screenshots. Keys, bursts, waits, clock settings and shots share one queue
// and are taken in order as the program asks for keys. Time is counted in microseconds and moves
// only through reads, polls, retraces and explicit advances, so exact durations can be expected.
constexpr int64_t Second = 1000000;

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue outlives a test, so leftovers are dropped both before and after.
    HeadlessClearKeys();
    HeadlessSetClock(2024, 1, 15, 12, 0, 0);
  }
  void TearDown() override { HeadlessClearKeys(); }
};

// Stops at the first moment no key is waiting, so a queued wait would end it before the keys
// behind it.
std::vector<KeyCode> ReadAll() {
  std::vector<KeyCode> out;
  while (KeyWaiting()) out.push_back(ReadKeyCode());
  return out;
}

TEST_F(Headless, BurstFillsTheBufferAndDropsWhatDoesNotFit) {
  std::vector<KeyCode> burst;
  for (int i = 0; i < 20; ++i) burst.push_back(KeyCode('a' + i));
  HeadlessQueueBurst(burst);
  HeadlessQueueBurst({KeyLeft, KeyRight});
  // Of 20 keys, 'a' to 'o' fill the 15 places and the last five are lost.
  std::vector<KeyCode> first(burst.begin(), burst.begin() + 15);
  first.push_back(KeyLeft);  // the next burst comes once the buffer has run empty
  first.push_back(KeyRight);
  EXPECT_EQ(ReadAll(), first);
}

TEST_F(Headless, QueuedKeysAreFedOneByOneAndNeverDropped) {
  std::vector<KeyCode> keys;
  // More keys than the buffer holds, alternating digits with an extended key.
  for (int i = 0; i < 40; ++i) keys.push_back(KeyCode(i % 2 ? KeyUp : '0' + i % 10));
  HeadlessQueueKeys(keys);
  EXPECT_EQ(ReadAll(), keys);
}

TEST_F(Headless, WaitHoldsBackLaterItemsUntilItsTimeHasPassed) {
  HeadlessQueueKeys({'a'});
  HeadlessQueueWait(2 * Second);
  HeadlessQueueKeys({'b'});
  EXPECT_EQ(ReadKeyCode(), 'a');
  int64_t start = HeadlessNow();
  EXPECT_EQ(ReadKeyCode(), 'b') << "a read waits the whole time";
  EXPECT_EQ(HeadlessNow() - start, 2 * Second);
  // Time passing by retraces counts towards a wait as well.
  HeadlessQueueWait(Second);
  HeadlessQueueKeys({'c'});
  start = HeadlessNow();
  int steps = 0;
  while (!KeyWaiting()) {
    WaitRetrace();
    ASSERT_LT(++steps, 1000);
  }
  // A second is 60 retraces. Were KeyWaiting passing most of the time itself, far fewer steps
  // would be counted.
  EXPECT_GE(steps, 55);
  EXPECT_EQ(HeadlessNow() - start, Second);
  EXPECT_EQ(ReadKeyCode(), 'c');
}

// No screen is open here, so KeyWaiting must move the clock itself or a polling loop would never
// end.
TEST_F(Headless, PollingBeforeGraphicsStartLetsTimePass) {
  int64_t start = HeadlessNow();
  int polls = 0;
  while (HeadlessNow() - start < Second) {
    ASSERT_FALSE(KeyWaiting());
    ASSERT_LT(++polls, 1000);
  }
}

TEST_F(Headless, SettingTheClockBackDoesNotStopTheFrames) {
  HeadlessSetClock(2024, 1, 15, 23, 0, 0);
  WaitRetrace();
  // Fifteen hours back: a next frame still due at the old time would make WaitRetrace cross all of
  // them.
  HeadlessSetClock(2024, 1, 15, 8, 0, 0);
  uint64_t frames = HeadlessFrameCount();
  int64_t start = HeadlessNow();
  for (int i = 0; i < 30; ++i) WaitRetrace();
  EXPECT_EQ(HeadlessFrameCount() - frames, 30u);
  EXPECT_EQ(HeadlessNow() - start, Second / 2);
}

TEST_F(Headless, ClockGivesTimeOfDayAndDateAcrossMidnight) {
  HeadlessQueueClock(2023, 12, 31, 23, 59, 59);
  // Nothing reads a key in this test, so the queued clock is applied explicitly.
  HeadlessApplyLeadingClocks();
  uint16_t h, m, s, hs, y, mo, d, dow;
  HeadlessAdvanceClock(Second / 2 + 70000);
  GetTime(h, m, s, hs);
  GetDate(y, mo, d, dow);
  // 0.57 seconds past 23:59:59 reads as 57 hundredths; another half second makes 1.07, so midnight
  // passes with 7 left. Weekdays count from Sunday as 0.
  EXPECT_EQ((std::vector<int>{h, m, s, hs}), (std::vector<int>{23, 59, 59, 57}));
  EXPECT_EQ((std::vector<int>{y, mo, d, dow}), (std::vector<int>{2023, 12, 31, 0}));
  HeadlessAdvanceClock(Second / 2);
  GetTime(h, m, s, hs);
  GetDate(y, mo, d, dow);
  EXPECT_EQ((std::vector<int>{h, m, s, hs}), (std::vector<int>{0, 0, 0, 7}));
  EXPECT_EQ((std::vector<int>{y, mo, d, dow}), (std::vector<int>{2024, 1, 1, 1}));
}

TEST_F(Headless, ClockItemIsAppliedWhenReached) {
  HeadlessQueueKeys({'x'});
  HeadlessQueueClock(2025, 2, 28, 8, 30, 0);
  HeadlessQueueKeys({'y'});
  EXPECT_EQ(ReadKeyCode(), 'x');
  uint16_t y, mo, d, dow;
  GetDate(y, mo, d, dow);
  // Still the day set by SetUp.
  EXPECT_EQ(d, 15) << "not yet reached";
  EXPECT_EQ(ReadKeyCode(), 'y');
  GetDate(y, mo, d, dow);
  EXPECT_EQ((std::vector<int>{y, mo, d, dow}), (std::vector<int>{2025, 2, 28, 5}));
}

TEST_F(Headless, ShotItemWritesThePaletteView) {
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  SetFillStyle(SolidFill, 14);
  Bar(0, 0, 319, 239);
  std::string path = testing::TempDir() + "kv_headless_shot.png";
  // A file left by an earlier run would otherwise satisfy the check.
  std::remove(path.c_str());
  HeadlessQueueShot(path, "test");
  // The key stands behind the shot, so reading it forces the shot to be taken first.
  HeadlessQueueKeys({KeyEsc});
  EXPECT_EQ(ReadKeyCode(), KeyEsc);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Larger than three bytes for each of the 640 by 480 pixels, so the image data is not
  // compressed.
  EXPECT_GT(st.st_size, 640 * 480 * 3);
  std::remove(path.c_str());
  CloseGraph();
}

}  // namespace
