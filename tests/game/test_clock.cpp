// The solving clock: its text, the blinking colon, midnight, when it is drawn, and the
// break reminder after an hour.
#include <gtest/gtest.h>

#include <algorithm>

#include "db/figures.h"
#include "game/clock.h"
#include "game/gamescreen.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "puzzle/board.h"
#include "tests/game/game_support.h"
#include "ui/text.h"

namespace {

constexpr int64_t Second = 1000000;

// "01:05" in clock glyphs: digits and the colon shifted by 128, blanks kept.
std::string Glyphs(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c != ' ') c = char(uint8_t(c) + 128);
  }
  return out;
}

// Whether the clock's place on the screen shows this text in Font8x14, 14 on 0.
::testing::AssertionResult ScreenShowsClock(const std::string& glyphs) {
  for (size_t k = 0; k < glyphs.size(); ++k) {
    for (int row = 0; row < 14; ++row) {
      const uint8_t bits = Font8x14[uint8_t(glyphs[k]) * 14 + row];
      for (int col = 0; col < 8; ++col) {
        const int expected = (bits & (0x80 >> col)) ? 14 : 0;
        const int x = ClockX + 8 * int(k) + col, y = ClockY + row;
        if (ScreenPixel(x, y) != expected) {
          return ::testing::AssertionFailure()
                 << "pixel (" << x << ", " << y << ") is " << int(ScreenPixel(x, y));
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

using ClockTest = GameTest;

TEST_F(ClockTest, TextAfterElapsedTime) {
  struct Case {
    int64_t micro;  // after a start at a whole second
    const char* text;
  } cases[] = {
      {0, "00:00"},
      {65 * Second, "01:05"},
      {65 * Second + 290000, "01:05"},  // the colon is lit for the first 30 hundredths
      {65 * Second + 300000, "01 05"},
      {65 * Second + 990000, "01 05"},
      {600 * Second + 500000, "10 00"},
      {3599 * Second, "59:59"},
      {6000 * Second, "100: "},  // three-digit minutes push the seconds out of the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HeadlessSetClock(2026, 3, 2, 9, 30, 0);
    HeadlessAdvanceClock(Second - SteadyMicroseconds() % Second);
    StartClock();
    HeadlessAdvanceClock(c.micro);
    UpdateClock();
    EXPECT_EQ(ClockText, Glyphs(c.text));
    EXPECT_EQ(ElapsedSeconds, c.micro / Second);
  }
}

TEST_F(ClockTest, CountsOnPastMidnight) {
  struct Case {
    int hour, minute, second;
    int64_t micro;
    int elapsed;
  } cases[] = {
      {23, 40, 0, 30 * 60 * Second, 1800},
      {23, 59, 59, 2 * Second, 2},
      {23, 0, 0, 3600 * Second, 3600},
  };
  for (const Case& c : cases) {
    HeadlessSetClock(2026, 3, 2, c.hour, c.minute, c.second);
    StartClock();
    // Read the clock every few seconds on the way, as the game does.
    for (int64_t t = 0; t < c.micro; t += 7 * Second) {
      HeadlessAdvanceClock(std::min<int64_t>(7 * Second, c.micro - t));
      UpdateClock();
    }
    EXPECT_EQ(ElapsedSeconds, c.elapsed) << c.hour << ":" << c.minute;
  }
}

TEST_F(ClockTest, DrawnOnlyWhenTheTextChanges) {
  HeadlessSetClock(2026, 3, 2, 10, 0, 0);
  StartClock();
  HeadlessAdvanceClock(65 * Second);
  UpdateClock();
  EXPECT_TRUE(ScreenShowsClock(Glyphs("01:05")));

  // Paint over the clock: an update with the same text must not draw it again.
  for (int y = ClockY; y < ClockY + 14; ++y) {
    for (int x = ClockX; x < ClockX + 40; ++x) ScreenPixel(x, y) = 5;
  }
  HeadlessAdvanceClock(100000);
  UpdateClock();
  EXPECT_EQ(ScreenPixel(ClockX, ClockY), 5);
  HeadlessAdvanceClock(250000);  // the colon goes dark
  UpdateClock();
  EXPECT_TRUE(ScreenShowsClock(Glyphs("01 05")));
}

// A second game shows the last game's clock until the first update replaces it.
TEST_F(ClockTest, ANewGameStartsWithTheLastText) {
  LoadDefaultFigure();
  ClockText = Glyphs("07:42");
  const std::string shot = dir.File("start.png");
  HeadlessQueueShot(shot, "test");
  HeadlessQueueWait(Second);
  PlaySolve({});
  Screenshot s;
  ASSERT_TRUE(ReadScreenshot(shot, s));
  // Colour 14 is (21, 63, 21) on the DAC scale.
  const uint32_t green = 0x55FF55;
  int lit = 0;
  for (int row = 0; row < 14; ++row) {
    const uint8_t bits = Font8x14[0xB7 * 14 + row];  // the 7 in the second cell
    for (int col = 0; col < 8; ++col) {
      const bool on = (bits & (0x80 >> col)) != 0;
      EXPECT_EQ(s.At(ClockX + 8 + col, ClockY + row) == green, on);
      lit += on;
    }
  }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(ClockText.substr(0, 2), Glyphs("00"));
}

TEST_F(ClockTest, NextChangeIsTheColonOrTheNextSecond) {
  struct Case {
    int64_t micro;  // into a second, at the last reading
    int64_t next;   // from the start of that second
  } cases[] = {
      {0, 300000},      {1, 300000},      {299999, 300000},
      {300000, Second}, {650000, Second}, {Second - 1, Second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.micro);
    HeadlessSetClock(2026, 3, 2, 9, 30, 0);
    HeadlessAdvanceClock(Second - SteadyMicroseconds() % Second);
    StartClock();
    const int64_t second = SteadyMicroseconds() + 4 * Second;
    HeadlessAdvanceClock(4 * Second + c.micro);
    UpdateClock();
    const std::string text = ClockText;
    EXPECT_EQ(NextClockChange(), second + c.next);
    // Just before that moment the text is the same, at it the text changes.
    HeadlessAdvanceClock(second + c.next - 1 - SteadyMicroseconds());
    UpdateClock();
    EXPECT_EQ(ClockText, text);
    HeadlessAdvanceClock(1);
    UpdateClock();
    EXPECT_NE(ClockText, text);
  }
}

// Left alone, the solving screen shows each change of the clock once, whether its idle
// key tests wake at every display frame (the runner's virtual clock) or sleep until the
// next change (the window and the page): then it wakes twice a second.
TEST_F(ClockTest, SolvingScreenWakesOnlyForTheClock) {
  for (bool sleep : {false, true}) {
    SCOPED_TRACE(sleep ? "sleeping until the change" : "waking every frame");
    LoadDefaultFigure();
    HeadlessSetClock(2026, 3, 2, 10, 0, 0);
    HeadlessSleepWhileQuiet(sleep);
    uint64_t frames = 0, shows = 0;
    std::string text;
    HeadlessQueueWait(2 * Second);  // past the fade and the first redraws
    HeadlessQueueCall([&] {
      frames = HeadlessFrameCount();
      shows = HeadlessShowCount();
    });
    HeadlessQueueWait(10 * Second);
    HeadlessQueueCall([&] {
      frames = HeadlessFrameCount() - frames;
      shows = HeadlessShowCount() - shows;
    });
    PlaySolve({});
    HeadlessSleepWhileQuiet(false);
    // 10 s: 10 new seconds and 10 colons going out.
    EXPECT_GE(shows, 19u);
    EXPECT_LE(shows, 21u);
    if (sleep) {
      EXPECT_LE(frames, 22u);
    } else {
      EXPECT_GE(frames, 600u);
    }
  }
}

// One second past the hour, with no key pressed, the game suggests a break once and
// ends; nothing is recorded.
TEST_F(ClockTest, BreakReminderAfterAnHour) {
  struct Case {
    const char* name;
    int hour, minute;
  } cases[] = {{"noon", 12, 0}, {"across midnight", 23, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadDefaultFigure();
    const std::vector<uint8_t> players = File("PLAYERS.KDB"), figures = File("PIC12.KDB");
    HeadlessSetClock(2026, 3, 2, c.hour, c.minute, 0);
    HeadlessQueueWait(3601 * Second);
    const std::string shot = dir.File("reminder.png");
    HeadlessQueueShot(shot, "test");
    // The first Enter closes the reminder; a second one would be read only by another.
    HeadlessQueueKeys({KeyEnter, KeyEnter});
    GameScreen(Solve);
    EXPECT_EQ(ElapsedSeconds, 3601);
    EXPECT_EQ(HeadlessQueuedItems(), 1u) << "the reminder was not shown exactly once";
    HeadlessClearKeys();
    uint16_t h, m, sec, hs;
    GetTime(h, m, sec, hs);
    EXPECT_EQ(h * 60 + m, (c.hour * 60 + c.minute + 60) % 1440);

    Screenshot s;
    ASSERT_TRUE(ReadScreenshot(shot, s));
    // The message box's grey face covers the middle of the black board.
    int grey = 0;
    for (int y = 230; y < 250; ++y) {
      for (int x = 300; x < 340; ++x) grey += s.At(x, y) == 0xAAAAAA;
    }
    EXPECT_GT(grey, 400);
    EXPECT_EQ(File("PLAYERS.KDB"), players);
    EXPECT_EQ(File("PIC12.KDB"), figures);
  }
}

}  // namespace
