// The message box and the confirmation box: their size and place on the screen, their
// keys, and the screen they leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/video.h"
#include "tests/ui/test_window_support.h"
#include "ui/boxes.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

using BoxTest = ToolkitScreen;

const std::string NameMissing = std::string("\r\x03") + std::string("Введите имя !"_866) + "\r\r";
const std::string Continue = std::string("\r ") + std::string("Продолжить"_866) + " \r\r";
const std::string BackToMenu = "\x03" + std::string("Вы хотите вернуться в главное меню ?"_866);
const std::string Yes = "\x03" + std::string("Да"_866);
const std::string No = "\x03" + std::string("Нет"_866);

// Checks that nothing outside the frame's rectangle differs from the screen before.
void ExpectOnlyInside(const Screen& before, const Screen& during, int x, int y, int w, int h) {
  int outside = 0, inside = 0;
  for (int py = 0; py < ScreenHeight; ++py)
    for (int px = 0; px < ScreenWidth; ++px) {
      const bool in = px >= x - 4 && px <= x + w + 3 && py >= y - 4 && py <= y + h + 3;
      const size_t i = size_t(py * ScreenWidth + px);
      if (!in) outside += before[i] != during[i];
      if (in) inside += before[i] != during[i];
    }
  EXPECT_EQ(outside, 0) << "pixels changed outside the frame";
  EXPECT_GT(inside, (w + 8) * (h + 8) * 3 / 4) << "the frame's rectangle is mostly repainted";
}

// The dialog text's glyph pixels must be exactly those of the text drawn alone at (x, y).
void ExpectTextAt(const Screen& screen, int x, int y, std::string_view line, int boxX, int boxY,
                  int boxW, int boxH) {
  std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, 0);
  DrawText(int16_t(x), int16_t(y), line, CurrentFont, 15, 255);
  const Screen alone = TakeScreen();
  int glyph = 0, wrong = 0;
  for (int py = boxY; py < boxY + boxH; ++py)
    for (int px = boxX; px < boxX + boxW; ++px) {
      const size_t i = size_t(py * ScreenWidth + px);
      glyph += alone[i] == 15;
      wrong += (alone[i] == 15) != (screen[i] == GetColourSlot(2));
    }
  EXPECT_GT(glyph, 50);
  EXPECT_EQ(wrong, 0) << "text pixels out of place";
}

TEST_F(BoxTest, MessageBoxSizeAndPlace) {
  SetColourScheme(DistinctColourScheme);
  const Screen before = TakeScreen();
  std::vector<Screen> seen;
  OnKeyRead([&] { seen.push_back(TakeScreen()); });
  Keys({KeyEnter});
  MessageBox(NameMissing, nullptr, Continue);
  const Screen after = TakeScreen();
  ASSERT_EQ(seen.size(), 1u);
  const Screen& during = seen[0];

  const int x = 254, y = 162, w = 132, h = 155;
  ExpectOnlyInside(before, during, x, y, w, h);
  ExpectSpots(during, FrameSpots(x, y, w, h, 19, 19), "message box");
  ExpectPicture(during, x + w - 19 + 1, y - 1, ImagePointer(BTNCLOSE));
  // The text box at (10, 29), 112 x 42: its centred middle line of 13 characters starts
  // (112 - 104) / 2 pixels in, one line down.
  ExpectTextAt(during, x + 10 + 4, y + 29 + 14, "Введите имя !"_866, x + 10, y + 29, 112, 42);
  // The button at (16, 95), 100 x 46, with the focus ring while it waits.
  ExpectSpots(during, ButtonSpots(x + 16, y + 95, 100, 46, true), "button");
  ExpectSpots(during, {{"client right of the button", x + 16 + 100 + 5, y + 100, 1}}, "");

  EXPECT_EQ(after, before);
  EXPECT_EQ(CurrentWindow, nullptr);
}

TEST_F(BoxTest, MessageBoxUsesTheCloseBoxHeight) {
  SetWindowPicture(255, DefaultCloseBoxPicture);  // 16 rows instead of 19
  SetColourScheme(DistinctColourScheme);
  const Screen before = TakeScreen();
  std::vector<Screen> seen;
  OnKeyRead([&] { seen.push_back(TakeScreen()); });
  Keys({KeyEsc});
  MessageBox(NameMissing, nullptr, Continue);
  ASSERT_EQ(seen.size(), 1u);
  const int x = 254, y = 164, w = 132, h = 152;
  ExpectOnlyInside(before, seen[0], x, y, w, h);
  ExpectSpots(seen[0], FrameSpots(x, y, w, h, 16, 16), "message box");
  ExpectSpots(seen[0], ButtonSpots(x + 16, y + 92, 100, 46, true), "button");
  EXPECT_EQ(TakeScreen(), before);
}

TEST_F(BoxTest, MessageBoxWithIcon) {
  SetColourScheme(DistinctColourScheme);
  std::vector<Screen> seen;
  OnKeyRead([&] { seen.push_back(TakeScreen()); });
  Keys({KeyEnter});
  // A 16 x 16 icon: the button is 17 + 100 = 117 wide and 46 high; the window 145 wide.
  MessageBox(NameMissing, DefaultCloseBoxPicture, Continue);
  ASSERT_EQ(seen.size(), 1u);
  const int x = (640 - 145) / 2, y = 162, bx = x + (145 - 117) / 2, by = y + 95;
  ExpectSpots(seen[0], FrameSpots(x, y, 145, 155, 19, 19), "message box");
  ExpectSpots(seen[0], ButtonSpots(bx, by, 117, 46, true), "button");
  ExpectPicture(seen[0], bx + 1, by + (46 - 16) / 2, DefaultCloseBoxPicture);
}

TEST_F(BoxTest, MessageBoxKeys) {
  struct Case {
    std::vector<KeyCode> keys;
    size_t reads;
  };
  const Case cases[] = {
      {{KeyEnter}, 1}, {{KeyEsc}, 1}, {{KeyTab, KeyEnter}, 2}, {{'x', KeyShiftTab, KeyEsc}, 3}};
  SetColourScheme(DistinctColourScheme);
  for (const Case& c : cases) {
    const Screen before = TakeScreen();
    std::vector<Screen> seen;
    OnKeyRead([&] { seen.push_back(TakeScreen()); });
    Keys(c.keys);
    MessageBox(NameMissing, nullptr, Continue);
    EXPECT_EQ(seen.size(), c.reads);
    // Tab only moves the focus ring round the single button: it stays on it.
    for (const Screen& s : seen) ExpectSpots(s, ButtonSpots(270, 257, 100, 46, true), "button");
    EXPECT_EQ(TakeScreen(), before);
  }
}

TEST_F(BoxTest, ConfirmBoxSizeAndPlace) {
  SetColourScheme(DistinctColourScheme);
  const Screen before = TakeScreen();
  std::vector<Screen> seen;
  OnKeyRead([&] { seen.push_back(TakeScreen()); });
  Keys({KeyTab, KeyEnter});
  EXPECT_FALSE(ConfirmBox(BackToMenu, nullptr, nullptr, Yes, No));
  const Screen after = TakeScreen();
  ASSERT_EQ(seen.size(), 2u);

  const int x = 162, y = 190, w = 316, h = 99;
  ExpectOnlyInside(before, seen[0], x, y, w, h);
  ExpectSpots(seen[0], FrameSpots(x, y, w, h, 19, 19), "confirmation box");
  // The centring mark counts in the measured width but is not drawn: 4 pixels in.
  ExpectTextAt(seen[0], x + 10 + 4, y + 29, "Вы хотите вернуться в главное меню ?"_866, x + 10,
               y + 29, 296, 14);
  ExpectSpots(seen[0], ButtonSpots(x + 113, y + 67, 36, 18, true), "yes, focused first");
  ExpectSpots(seen[0], ButtonSpots(x + 167, y + 67, 36, 18, false), "no");
  ExpectSpots(seen[1], ButtonSpots(x + 113, y + 67, 36, 18, false), "yes, after Tab");
  ExpectSpots(seen[1], ButtonSpots(x + 167, y + 67, 36, 18, true), "no, after Tab");
  EXPECT_EQ(after, before);
}

TEST_F(BoxTest, ConfirmBoxAnswers) {
  struct Case {
    std::vector<KeyCode> keys;
    bool answer;
  };
  const Case cases[] = {
      {{KeyEnter}, true},
      {{KeyTab, KeyEnter}, false},
      {{KeyEsc}, false},
      {{KeyTab, KeyTab, KeyEnter}, true},
      {{KeyShiftTab, KeyEnter}, false},
      {{KeyTab, KeyEsc}, false},
      {{'y', KeyEnter}, true},
  };
  for (const Case& c : cases) {
    const Screen before = TakeScreen();
    Keys(c.keys);
    EXPECT_EQ(ConfirmBox(BackToMenu, nullptr, nullptr, Yes, No), c.answer)
        << "keys " << c.keys.size() << " first " << c.keys[0];
    EXPECT_EQ(TakeScreen(), before);
  }
}

TEST_F(BoxTest, BoxOverAWindowLeavesTheWindowCurrent) {
  OpenWindow(50, 40, 540, 400, "Окно"_866);
  const Screen before = TakeScreen();
  Keys({KeyEnter});
  EXPECT_TRUE(ConfirmBox(BackToMenu, nullptr, nullptr, Yes, No));
  Keys({KeyEsc});
  MessageBox(NameMissing, nullptr, Continue);
  EXPECT_EQ(TakeScreen(), before);
  EXPECT_EQ(OriginX, 50);
  EXPECT_EQ(OriginY, 40);
  ASSERT_NE(CurrentWindow, nullptr);
  EXPECT_EQ(CurrentWindow->x, 50);
}

}  // namespace

namespace {

// WithRetry: the step runs again for every "Повтор" and the loop ends at the first success
// or at "Отмена"; the message is asked for once per failure, just before its box.
TEST_F(BoxTest, WithRetryRunsTheStepUntilItSucceedsOrThePlayerGivesUp) {
  struct Case {
    int failures;  // the step fails this many times, then succeeds
    std::vector<KeyCode> keys;
    bool result;
    int steps, messages;
  };
  const Case cases[] = {
      {0, {}, true, 1, 0},
      {1, {KeyEnter}, true, 2, 1},
      {2, {KeyEnter, KeyEnter}, true, 3, 2},
      {1, {KeyEsc}, false, 1, 1},
      {3, {KeyEnter, KeyTab, KeyEnter}, false, 2, 2},
  };
  for (const Case& c : cases) {
    const Screen before = TakeScreen();
    Keys(c.keys);
    int steps = 0, messages = 0;
    const bool result = WithRetry([&] { return ++steps > c.failures; },
                                  [&] {
                                    ++messages;
                                    return std::string("\x03Ошибка чтения файла"_866);
                                  });
    EXPECT_EQ(result, c.result) << c.failures << " failures, " << c.keys.size() << " keys";
    EXPECT_EQ(steps, c.steps) << c.failures << " failures, " << c.keys.size() << " keys";
    EXPECT_EQ(messages, c.messages) << c.failures << " failures, " << c.keys.size() << " keys";
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(TakeScreen(), before);
  }
}

}  // namespace
