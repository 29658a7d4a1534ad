// Windows: the frame, the title, the close box, the saved background, the origin and
// viewport of the window stack, buttons with their focus rings, and the dialog loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/pointer.h"
#include "platform/video.h"
#include "tests/ui/test_window_support.h"
#include "ui/image.h"
#include "ui/inputfield.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

using WindowTest = ToolkitScreen;

struct CloseBoxCase {
  const char* name;
  bool builtIn;  // the toolkit's 16 x 16 picture, or the program's BTNCLOSE
  int titleBarHeight;
  int titleRow;
};

void PrintTo(const CloseBoxCase& c, std::ostream* os) { *os << c.name; }

class WindowFrame : public ToolkitScreen, public ::testing::WithParamInterface<CloseBoxCase> {};

// The rows of the title bar's fill, counted down the bar's left column.
int MeasuredTitleBarHeight(const Screen& screen, int x, int y) {
  int rows = 0;
  while (screen[size_t((y + rows) * ScreenWidth + x + 1)] == GetColourSlot(6)) ++rows;
  return rows + 2;  // the fill leaves the bar's bevel row and the groove row below it
}

TEST_P(WindowFrame, FrameTitleAndCloseBox) {
  const CloseBoxCase& c = GetParam();
  const Image4* closeBox = c.builtIn ? DefaultCloseBoxPicture : ImagePointer(BTNCLOSE);
  SetWindowPicture(255, closeBox);
  SetColourScheme(DistinctColourScheme);
  const int x = 100, y = 80, w = 200, h = 150;
  const int iw = ImageWidth(closeBox);
  const std::string_view title = "Окно"_866;

  // Where the title's glyph pixels must be: the text drawn alone on a blank screen.
  std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, 0);
  const int tx = (w - iw - 8 * int(title.size()) - 3) / 2;
  DrawText(int16_t(x + tx), int16_t(y + c.titleRow), title, CurrentFont, 9, 255);
  const Screen titleOnly = TakeScreen();

  FillScreenWithNoise();
  OpenWindow(x, y, w, h, title);
  const Screen screen = TakeScreen();

  EXPECT_EQ(MeasuredTitleBarHeight(screen, x, y), c.titleBarHeight);
  ExpectSpots(screen, FrameSpots(x, y, w, h, iw, c.titleBarHeight), c.name);
  ExpectPicture(screen, x + w - iw + 1, y - 1, closeBox);
  // Between the picture and the bottom of the close box's hole the box is black.
  for (int row = y - 1 + ImageHeight(closeBox); row <= y + c.titleBarHeight - 2; ++row)
    EXPECT_EQ(int(screen[size_t(row * ScreenWidth + x + w - 1)]), 0) << "row " << row;

  // The title bar's fill holds the title's pixels in slot 9 and nothing else.
  int titlePixels = 0, wrong = 0;
  for (int py = y; py <= y + c.titleBarHeight - 3; ++py)
    for (int px = x; px <= x + w - iw - 4; ++px) {
      const bool glyph = titleOnly[size_t(py * ScreenWidth + px)] == 9;
      titlePixels += glyph;
      wrong += screen[size_t(py * ScreenWidth + px)] != (glyph ? 9 : 6);
    }
  EXPECT_GT(titlePixels, 20);
  EXPECT_EQ(wrong, 0) << "title bar pixels out of place";
}

INSTANTIATE_TEST_SUITE_P(CloseBoxes, WindowFrame,
                         ::testing::Values(CloseBoxCase{"BTNCLOSE", false, 19, 1},
                                           CloseBoxCase{"built-in close box", true, 16, 0}),
                         [](const auto& info) {
                           return info.param.builtIn ? "BuiltIn" : "Btnclose";
                         });

TEST_F(WindowTest, BuiltInCloseBoxIsTheToolkitsOwnPicture) {
  SetWindowPicture(255, DefaultCloseBoxPicture);
  EXPECT_EQ(CloseBoxPicture, DefaultCloseBoxPicture);
  EXPECT_EQ(ImageWidth(CloseBoxPicture), 16);
  EXPECT_EQ(ImageHeight(CloseBoxPicture), 16);
  // First row FFFFFFFFFFFFFFF7, last row 7888888888888888.
  EXPECT_EQ(CloseBoxPicture[4], 0xFF);
  EXPECT_EQ(CloseBoxPicture[4 + 7], 0xF7);
  EXPECT_EQ(CloseBoxPicture[4 + 15 * 8], 0x78);
  EXPECT_EQ(CloseBoxPicture[4 + 15 * 8 + 7], 0x88);
  SetWindowPicture(3, ImagePointer(BTNCLOSE));  // only 255 names the close box
  EXPECT_EQ(CloseBoxPicture, DefaultCloseBoxPicture);
}

// Each case opens some windows (with controls in them), then closes them one by one;
// after each close the screen must be exactly what it was before the matching open.
struct StackCase {
  const char* name;
  std::vector<std::vector<int>> windows;  // x, y, width, height
};

TEST_F(WindowTest, ClosingRestoresTheScreenExactly) {
  const StackCase cases[] = {
      {"one window", {{100, 80, 200, 150}}},
      {"frame touching the screen's corner", {{4, 4, 120, 60}}},
      {"frame touching the far corner", {{516, 416, 120, 60}}},
      {"two overlapping windows", {{100, 80, 300, 200}, {250, 150, 200, 150}}},
      {"three nested windows", {{50, 50, 500, 380}, {100, 100, 300, 200}, {150, 150, 100, 60}}},
  };
  for (const StackCase& c : cases) {
    FillScreenWithNoise();
    std::vector<Screen> before;
    std::string texts[3];
    for (const auto& r : c.windows) {
      before.push_back(TakeScreen());
      OpenWindow(int16_t(r[0]), int16_t(r[1]), int16_t(r[2]), int16_t(r[3]), "Тест"_866);
      EXPECT_NE(TakeScreen(), before.back()) << c.name;
      // Some controls too: closing frees them and repaints nothing of them.
      AddButton(6, 26, 30, 16, nullptr, "\x03OK", 5, false);
      AddInputField(50, 36, texts[before.size() - 1], 3, 8, 2, 45, "Имя"_866, false, '*');
    }
    while (!before.empty()) {
      CloseWindow();
      EXPECT_EQ(TakeScreen(), before.back()) << c.name << ", closing window " << before.size();
      before.pop_back();
    }
    EXPECT_EQ(CurrentWindow, nullptr);
  }
}

// Fills everything the graphics driver lets through with colour 9 and reports the
// rectangle that changed, so the viewport and its clipping show on the screen.
std::vector<int> ChangedByHugeBar() {
  std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, 0);
  SetFillStyle(SolidFill, 9);
  Bar(-1000, -1000, 2000, 2000);
  int x1 = ScreenWidth, y1 = ScreenHeight, x2 = -1, y2 = -1, count = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (ScreenPixel(x, y) == 9) {
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        ++count;
      }
  const bool solid = count == (x2 - x1 + 1) * (y2 - y1 + 1);
  return {x1, y1, x2, y2, solid};
}

TEST_F(WindowTest, OriginAndViewPortFollowTheStack) {
  EXPECT_EQ(ChangedByHugeBar(), (std::vector<int>{0, 0, 639, 479, 1}));
  OpenWindow(100, 60, 300, 200, "Нижнее"_866);
  EXPECT_EQ(OriginX, 100);
  EXPECT_EQ(OriginY, 60);
  EXPECT_EQ(ChangedByHugeBar(), (std::vector<int>{100, 60, 399, 259, 1}));
  OpenWindow(250, 150, 200, 150, "Верхнее"_866);
  EXPECT_EQ(ChangedByHugeBar(), (std::vector<int>{250, 150, 449, 299, 1}));
  CloseWindow();
  EXPECT_EQ(OriginX, 100);
  EXPECT_EQ(OriginY, 60);
  EXPECT_EQ(ChangedByHugeBar(), (std::vector<int>{100, 60, 399, 259, 1}));

  // Text at (0, 0) now lands in the lower window's corner, and only there.
  std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, 0);
  DrawText(0, 0, "Ж"_866, CurrentFont, 15, 1);
  int wrong = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      const bool inCell = x >= 100 && x < 108 && y >= 60 && y < 60 + GlyphHeight;
      wrong += inCell != (ScreenPixel(x, y) != 0);
    }
  EXPECT_EQ(wrong, 0) << "pixels outside the cell at (100, 60) changed, or inside it not";

  CloseWindow();
  EXPECT_EQ(OriginX, 0);
  EXPECT_EQ(OriginY, 0);
  EXPECT_EQ(ChangedByHugeBar(), (std::vector<int>{0, 0, 639, 479, 1}));

  // With no window open, closing only resets the viewport.
  SetViewPort(10, 10, 20, 20, true);
  CloseWindow();
  EXPECT_EQ(CurrentWindow, nullptr);
  EXPECT_EQ(ChangedByHugeBar(), (std::vector<int>{0, 0, 639, 479, 1}));
}

TEST_F(WindowTest, ButtonsFocusedAndNot) {
  SetColourScheme(DistinctColourScheme);
  const int wx = 100, wy = 80;
  OpenWindow(wx, wy, 300, 200, "Кнопки"_866);
  AddButton(20, 40, 80, 24, nullptr, "\x03Один"_866, 2, false);
  AddButton(150, 40, 80, 24, nullptr, "\x03Два"_866, 3, false);
  ExpectSpots(TakeScreen(), ButtonSpots(wx + 20, wy + 40, 80, 24, false), "first, as added");
  ExpectSpots(TakeScreen(), ButtonSpots(wx + 150, wy + 40, 80, 24, false), "second, as added");

  struct Step {
    std::vector<KeyCode> keys;
    bool firstFocused;
    int16_t result;
  };
  const Step steps[] = {
      {{KeyEsc}, true, 1},
      {{KeyTab, KeyEsc}, false, 1},
      {{KeyTab, KeyEnter}, true, 2},  // the focus stays where the last run left it
      {{KeyShiftTab, KeyEnter}, false, 3},
      {{KeyShiftTab, KeyEnter}, true, 2},
  };
  for (const Step& s : steps) {
    Keys(s.keys);
    EXPECT_EQ(RunDialog(), s.result);
    const Screen screen = TakeScreen();
    ExpectSpots(screen, ButtonSpots(wx + 20, wy + 40, 80, 24, s.firstFocused), "first");
    ExpectSpots(screen, ButtonSpots(wx + 150, wy + 40, 80, 24, !s.firstFocused), "second");
  }
}

// Pixels of each colour inside a button's face.
int FaceCount(const Screen& screen, int x, int y, int w, int h, uint8_t colour) {
  int n = 0;
  for (int py = y; py < y + h; ++py)
    for (int px = x; px < x + w; ++px) n += screen[size_t(py * ScreenWidth + px)] == colour;
  return n;
}

TEST_F(WindowTest, ButtonTextColour) {
  SetColourScheme(DistinctColourScheme);
  const int wx = 100, wy = 80;
  struct Case {
    const char* name;
    bool fieldFirst;  // an input field was added before the button, so it has the focus
    bool isDefault;
    bool drawFocused;
    uint8_t slot;
  };
  const Case cases[] = {
      {"plain button", false, false, false, 14},
      {"focused button", false, false, true, 15},
      {"default button, a button has the focus", false, true, false, 14},
      {"default button, a field has the focus", true, true, false, 15},
      {"plain button, a field has the focus", true, false, false, 14},
  };
  for (const Case& c : cases) {
    OpenWindow(wx, wy, 300, 200, "Цвет"_866);
    std::string text;
    if (c.fieldFirst) AddInputField(30, 100, text, 10, 10, 30, 80, "Имя"_866, false, '*');
    AddButton(20, 40, 80, 24, nullptr, "\x03Вперед !"_866, 0, c.isDefault);
    const ButtonRecord& button =
        *static_cast<ButtonRecord*>(CurrentWindow->focus->previous->control);
    if (c.drawFocused) DrawButton(button, true);
    const Screen screen = TakeScreen();
    const uint8_t other = c.slot == 14 ? 15 : 14;
    EXPECT_GT(FaceCount(screen, wx + 20, wy + 40, 80, 24, GetColourSlot(c.slot)), 30) << c.name;
    EXPECT_EQ(FaceCount(screen, wx + 20, wy + 40, 80, 24, GetColourSlot(other)), 0) << c.name;
    EXPECT_EQ(GetColourSlot(2), 2) << c.name << ": the dialog text slot is put back";
    CloseWindow();
  }

  // Once the focus has visited a default button and moved on, the button was redrawn
  // while it still held the focus, so it shows the plain text colour.
  OpenWindow(wx, wy, 300, 200, "Цвет"_866);
  std::string text;
  AddInputField(30, 100, text, 10, 10, 30, 80, "Имя"_866, false, '*');
  AddButton(20, 40, 80, 24, nullptr, "\x03Вперед !"_866, 0, true);
  Keys({KeyTab, KeyTab, KeyEsc});
  EXPECT_EQ(RunDialog(), 1);
  const Screen screen = TakeScreen();
  EXPECT_GT(FaceCount(screen, wx + 20, wy + 40, 80, 24, GetColourSlot(14)), 30);
  EXPECT_EQ(FaceCount(screen, wx + 20, wy + 40, 80, 24, GetColourSlot(15)), 0);
}

TEST_F(WindowTest, ButtonIconAndTextBox) {
  SetColourScheme(DistinctColourScheme);
  const int wx = 100, wy = 80, X = 20, Y = 40, W = 120, H = 30;
  OpenWindow(wx, wy, 300, 200, "Значок"_866);
  AddButton(X, Y, W, H, DefaultCloseBoxPicture, "ABC", 0, false);
  const Screen screen = TakeScreen();
  // The icon at the left end, centred in height; the text starts one pixel right of it.
  ExpectPicture(screen, wx + X + 1, wy + Y + (H - 16) / 2, DefaultCloseBoxPicture);

  std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, 0);
  DrawText(int16_t(X + 1 + 17), int16_t(Y + 1), "ABC", CurrentFont, 14, 255);  // in the window
  const Screen textOnly = TakeScreen();
  int textPixels = 0, wrong = 0;
  for (int py = wy + Y; py < wy + Y + H; ++py)
    for (int px = wx + X + 18; px < wx + X + W; ++px) {
      const bool glyph = textOnly[size_t(py * ScreenWidth + px)] == 14;
      textPixels += glyph;
      wrong += glyph != (screen[size_t(py * ScreenWidth + px)] == 14);
    }
  EXPECT_GT(textPixels, 20);
  EXPECT_EQ(wrong, 0);
}

// A control list: B<code> a button, D<code> a default button, F an input field.
struct DialogCase {
  const char* controls;
  std::vector<KeyCode> keys;
  int16_t result;
};

TEST_F(WindowTest, DialogKeys) {
  const DialogCase cases[] = {
      {"B5 B7 B9", {KeyEnter}, 5},
      {"B5 B7 B9", {KeyTab, KeyEnter}, 7},
      {"B5 B7 B9", {KeyTab, KeyTab, KeyTab, KeyEnter}, 5},
      {"B5 B7 B9", {KeyShiftTab, KeyEnter}, 9},
      {"B5 B7 B9", {KeyShiftTab, KeyShiftTab, KeyTab, KeyEnter}, 9},
      {"B5 B7 B9", {KeyEsc}, 1},
      {"B5 B7 B9", {'a', KeyHome, KeyDown, KeyBackspace, KeyEnter}, 5},
      {"B5", {KeyTab, KeyShiftTab, KeyEnter}, 5},
      {"F D3 B4", {KeyEnter}, 3},
      {"F D3 B4", {'x', 'y', KeyEnter}, 3},
      {"F D3 B4", {KeyTab, KeyEnter}, 3},
      {"F D3 B4", {KeyTab, KeyTab, KeyEnter}, 4},
      {"F D3 B4", {KeyShiftTab, KeyEnter}, 4},
      {"F D3 B4", {KeyTab, KeyTab, KeyTab, KeyEnter}, 3},
      {"F D3 B4", {KeyEsc}, 1},
      {"F B6", {KeyEnter}, 0},
      {"F D2 D8", {KeyEnter}, 8},
      {"F F D2", {KeyTab, KeyEnter}, 2},
  };
  for (const DialogCase& c : cases) {
    OpenWindow(100, 80, 400, 300, "Диалог"_866);
    std::string texts[4];
    int fields = 0, bx = 10;
    for (std::string_view rest = c.controls; !rest.empty();) {
      const size_t end = rest.find(' ');
      const std::string_view item = rest.substr(0, end);
      rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
      if (item == "F") {
        AddInputField(20, int16_t(40 + 30 * fields), texts[fields], 10, 10, 120,
                      int16_t(40 + 30 * fields), "Поле"_866, false, '*');
        ++fields;
      } else {
        AddButton(int16_t(bx), 250, 60, 20, nullptr, "\x03OK",
                  int16_t(std::stoi(std::string(item.substr(1)))), item[0] == 'D');
        bx += 80;
      }
    }
    Keys(c.keys);
    EXPECT_EQ(RunDialog(), c.result) << c.controls << ", key count " << c.keys.size();
    CloseWindow();
  }
}

// F1 in a dialog with keys to show: the help window comes and goes, and the screen and
// the drawing state are as before. Without help text F1 does nothing.
TEST_F(WindowTest, F1ShowsTheHelpAndGivesEverythingBack) {
  for (const bool withHelp : {true, false}) {
    SCOPED_TRACE(withHelp ? "with help" : "without help");
    FillScreenWithNoise();
    // As the menu does it: a small window for the buttons, the whole screen to draw on.
    OpenWindow(10, 10, 50, 50, "");
    if (withHelp) SetWindowHelp("\x03Клавиши\r\rEnter  дальше\r"_866);
    SetViewPort(10, 10, 629, 469, false);
    AddButton(35, 100, 60, 20, nullptr, "\x03OK", 7, false);
    Screen before, during, after;
    std::vector<int> stateBefore, stateAfter;
    auto state = [] {
      int x1, y1, x2, y2, pattern, fill;
      bool clip;
      GetViewSettings(x1, y1, x2, y2, clip);
      GetFillSettings(pattern, fill);
      return std::vector<int>{x1, y1, x2, y2, clip, pattern, fill, GetColor(), OriginX, OriginY};
    };
    int reads = 0;
    OnKeyRead([&] {
      ++reads;
      if (reads == 1) {
        before = TakeScreen();
        // Colours no drawing of the dialog leaves behind.
        SetColor(5);
        SetFillStyle(SolidFill, 6);
        stateBefore = state();
      }
      if (reads == 2 && withHelp) during = TakeScreen();
      if (reads == (withHelp ? 3 : 2)) {
        after = TakeScreen();
        stateAfter = state();
      }
    });
    Keys(withHelp ? std::vector<KeyCode>{KeyF1, KeyEsc, KeyEnter}
                  : std::vector<KeyCode>{KeyF1, KeyEnter});
    EXPECT_EQ(RunDialog(), 7);
    OnKeyRead(nullptr);
    if (withHelp) {
      EXPECT_TRUE(during != before);
    }
    EXPECT_TRUE(after == before);
    EXPECT_EQ(stateAfter, stateBefore);
    EXPECT_EQ(stateBefore, (std::vector<int>{10, 10, 629, 469, false, SolidFill, 6, 5, 10, 10}));
    CloseWindow();
  }
}

}  // namespace

namespace {

PointerEvent Press(int x, int y, PointerButton button = PointerButton::Left, bool touch = false) {
  PointerEvent e;
  e.kind = PointerKind::Press;
  e.button = button;
  e.touch = touch;
  e.x = int16_t(x);
  e.y = int16_t(y);
  return e;
}

// A click on a button presses it, on a field gives it the focus for the keys that follow,
// on the close box is Esc; clicks on nothing, other buttons and moves do nothing.
TEST_F(WindowTest, ClicksPressButtonsFocusFieldsAndTheCloseBoxIsEsc) {
  const int wx = 100, wy = 80;
  struct Case {
    const char* name;
    std::vector<PointerEvent> pointer;
    std::vector<KeyCode> keys;  // after the pointer
    int16_t result;
    std::string first, second;  // the fields' texts
  };
  PointerEvent move = Press(wx + 40, wy + 250);
  move.kind = PointerKind::Move;
  const Case cases[] = {
      {"the second button", {Press(wx + 110, wy + 255)}, {}, 5, "", ""},
      {"a finger on the first",
       {Press(wx + 20, wy + 252, PointerButton::Left, true)},
       {},
       4,
       "",
       ""},
      {"the close box", {Press(wx + 400 - 4, wy + 3)}, {}, 1, "", ""},
      {"the second field, then typing and Enter",
       {Press(wx + 40, wy + 75)},
       {'a', KeyEnter},
       4,
       "",
       "a"},
      {"nothing, a right click, a move, the title",
       {Press(wx + 300, wy + 150), Press(wx + 110, wy + 255, PointerButton::Right), move,
        Press(wx + 150, wy + 3)},
       {'b', KeyEnter},
       4,
       "b",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWindow(wx, wy, 400, 300, "Диалог"_866);
    std::string first, second;
    AddInputField(20, 40, first, 10, 10, 120, 40, "Поле"_866, false, '*');
    AddInputField(20, 70, second, 10, 10, 120, 70, "Поле"_866, false, '*');
    AddButton(10, 250, 60, 20, nullptr, "\x03OK", 4, true);
    AddButton(90, 250, 60, 20, nullptr, "\x03Нет"_866, 5, false);
    HeadlessQueuePointer(c.pointer);
    Keys(c.keys);
    EXPECT_EQ(RunDialog(), c.result);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    CloseWindow();
    HeadlessClearKeys();
  }
}

// The pointer's side knows where the input fields of the window on top are, exactly where
// a press gives one of them the focus: the form's fields while it is on top, none under a
// message box, none with no window.
TEST_F(WindowTest, TheFieldsOfTheWindowOnTopAreWhereAPressFocusesThem) {
  const int wx = 100, wy = 80, g = GlyphHeight;
  std::string first, second;
  auto open = [&] {
    OpenWindow(wx, wy, 400, 300, "Диалог"_866);
    AddButton(10, 250, 60, 20, nullptr, "\x03OK", 4, true);  // the focus starts here
    AddInputField(20, 40, first, 10, 10, 120, 40, "Поле"_866, false, '*');
    AddInputField(200, 70, second, 5, 5, 120, 70, "Поле"_866, true, '*');
  };
  struct Point {
    int x, y;  // in the window
    bool field;
  };
  // Each field's box runs from 8 pixels left of its first cell to 7 right of its last,
  // from 3 rows above its cells to 2 below them.
  const Point points[] = {
      {12, 37, true},      {107, 37, true},      {12, 42 + g, true},  {107, 42 + g, true},
      {60, 45, true},      {11, 37, false},      {12, 36, false},     {108, 50, false},
      {50, 43 + g, false}, {192, 67, true},      {247, 72 + g, true}, {191, 67, false},
      {248, 70, false},    {220, 73 + g, false}, {220, 66, false},    {130, 45, false},
      {20, 255, false},    {396, 3, false},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
    open();
    EXPECT_EQ(TextFieldAt(wx + p.x, wy + p.y), p.field);
    // A press there, a character and Enter: the character lands in a field only when the
    // press gave a field the focus.
    HeadlessQueuePointer({Press(wx + p.x, wy + p.y, PointerButton::Left, true)});
    Keys({'x', KeyEnter});
    RunDialog();
    EXPECT_EQ(first + second == "x", p.field);
    CloseWindow();
    HeadlessClearKeys();
  }

  open();
  EXPECT_TRUE(TextFieldAt(wx + 60, wy + 45));
  OpenWindow(150, 150, 200, 100, "Сообщение"_866);
  AddButton(10, 60, 60, 20, nullptr, "\x03OK", 4, true);
  EXPECT_FALSE(TextFieldAt(wx + 60, wy + 45));
  CloseWindow();
  EXPECT_TRUE(TextFieldAt(wx + 60, wy + 45));
  EXPECT_TRUE(TextFieldAt(wx + 220, wy + 75));
  CloseWindow();
  EXPECT_FALSE(TextFieldAt(wx + 60, wy + 45));
  EXPECT_FALSE(TextFieldAt(wx + 220, wy + 75));
}

}  // namespace
