// Text input fields: every editing key with the caret and scroll invariants checked
// after each key, and the box, text, mask, arrows, caret and label on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/video.h"
#include "tests/ui/test_window_support.h"
#include "ui/inputfield.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

using InputFieldTest = ToolkitScreen;

// One key per byte of the text. The cast to uint8_t comes before KeyCode because char may be
// signed: without it a byte such as 0xF1 could become a negative number instead of key 241.
std::vector<KeyCode> Typed(std::string_view text) {
  std::vector<KeyCode> keys;
  for (char c : text) keys.push_back(KeyCode(uint8_t(c)));
  return keys;
}

// Takes the left list by value, so the caller's list stays intact and sums can be chained from
// left to right, as in typed text + Home + five times Right.
std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The parentheses pick the vector constructor that takes a count and a value. With braces the two
// arguments would be read as a list of two keys.
std::vector<KeyCode> Repeat(KeyCode key, int n) { return std::vector<KeyCode>(size_t(n), key); }

// The controls form a ring, and the tests call this while the focus is still on the window's first
// control, so the one before it is the control added last. The cast checks nothing: the last
// control added has to be an input field.
InputFieldRecord& LastField() {
  return *static_cast<InputFieldRecord*>(CurrentWindow->focus->previous->control);
}

// The invariants that hold after every key, used or not.
void ExpectInvariants(const InputFieldRecord& f, const std::string& where) {
  // Positions count from 1. The caret may stand one past the text, but not past maxLength, so a
  // full text keeps it on the last character. With width 5 and "abcdefgh", a limit of 10 allows
  // cursor 9, and first is then 5, because 5 + 5 - 1 = 9. A limit of 8 stops the cursor at 8, and
  // first is then 4.
  const int length = int(f.text->size());
  EXPECT_LE(length, f.maxLength) << where;
  EXPECT_GE(f.cursor, 1) << where;
  EXPECT_LE(f.cursor, std::min(length + 1, int(f.maxLength))) << where;
  EXPECT_LE(f.first, f.cursor) << where;
  EXPECT_LE(f.cursor, f.first + f.width - 1) << where;
  // No cell beyond the end plus one is visible while characters before first are hidden.
  if (f.first > 1) {
    // The end of the box may reach length + 1 and no further once the text is scrolled. With width
    // 5 and seven characters first can be 4 at most, since 4 + 5 - 1 = 8. A larger value would
    // waste cells on blanks while hiding text on the left.
    EXPECT_LE(f.first + f.width - 1, length + 1) << where;
  }
}

// One row of the key table: the size of a new field, the keys given to it, and the state expected
// after the last key. cursor and first count from 1, and lastUsed says whether the field consumed
// the last key.
struct KeyCase {
  const char* name;
  uint8_t width, maxLength;
  std::vector<KeyCode> keys;  // applied in order; the last one is the key under test
  std::string text;
  int cursor, first;
  bool lastUsed;
};

// Each case starts with a new window and an empty field, so the keys alone lead to the expected
// state and a case can be added or moved without affecting the others. The invariants are checked
// after every key, including the ones that only prepare the state under test.
TEST_F(InputFieldTest, EditingKeys) {
  const std::string ten = "abcdefghij";
  // To work out a scrolled row, move the caret first and then apply the two scroll limits. In "Del
  // in a scrolled text" eight characters put the caret at 9 with first 5, and three Lefts bring it
  // to 6. Del removes "f", leaving seven characters, so the box may end at position 8 at most and
  // first drops to 4.
  const KeyCase cases[] = {
      {"typing appends", 10, 10, Typed("abc"), "abc", 4, 1, true},
      {"Home", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyHome}, "abc", 1, 1, true},
      {"typing at Home inserts", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyHome, 'x'}, "xabc",
       2, 1, true},
      {"Left", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyLeft}, "abc", 3, 1, true},
      {"Left at the start", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyHome, KeyLeft}, "abc", 1,
       1, true},
      {"typing in the middle", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyLeft, 'x'}, "abxc", 4,
       1, true},
      {"Right", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyHome, KeyRight}, "abc", 2, 1, true},
      {"Right after the end", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyRight}, "abc", 4, 1,
       true},
      {"End", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyHome, KeyEnd}, "abc", 4, 1, true},
      {"End of an empty text", 10, 10, {KeyEnd}, "", 1, 1, true},
      {"Backspace at the end", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyBackspace}, "ab", 3,
       1, true},
      {"Backspace in the middle", 10, 10,
       Typed("abc") + std::vector<KeyCode>{KeyLeft, KeyBackspace}, "ac", 2, 1, true},
      {"Backspace at position 1 deletes the first character", 10, 10,
       Typed("abc") + std::vector<KeyCode>{KeyHome, KeyBackspace}, "bc", 1, 1, true},
      {"Backspace on an empty text", 10, 10, {KeyBackspace}, "", 1, 1, true},
      {"Del", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyHome, KeyDelete}, "bc", 1, 1, true},
      {"Del after the end", 10, 10, Typed("abc") + std::vector<KeyCode>{KeyDelete}, "abc", 4, 1,
       true},
      {"full text: the caret stays under the last character", 10, 10, Typed(ten), ten, 10, 1, true},
      {"full text: Right stops at the last character", 10, 10,
       Typed(ten) + std::vector<KeyCode>{KeyRight}, ten, 10, 1, true},
      {"full text: End", 10, 10, Typed(ten) + std::vector<KeyCode>{KeyHome, KeyEnd}, ten, 10, 1,
       true},
      {"full text: typing is used and ignored", 10, 10, Typed(ten) + std::vector<KeyCode>{'z'}, ten,
       10, 1, true},
      {"full text: typing at Home is ignored", 10, 10,
       Typed(ten) + std::vector<KeyCode>{KeyHome, 'z'}, ten, 1, 1, true},
      {"full text: Right from the middle", 10, 10,
       Typed(ten) + std::vector<KeyCode>{KeyLeft, KeyRight}, ten, 10, 1, true},
      // Backspace takes the last character of a full text, and the next one typed
      // replaces it: the caret under it stands for the end.
      {"full text: Backspace takes the last character", 10, 10,
       Typed(ten) + std::vector<KeyCode>{KeyBackspace}, "abcdefghi", 10, 1, true},
      {"full text: Backspace, then a character replaces the last one", 10, 10,
       Typed(ten) + std::vector<KeyCode>{KeyBackspace, 'z'}, "abcdefghiz", 10, 1, true},
      {"full text: Backspace twice", 10, 10, Typed(ten) + Repeat(KeyBackspace, 2), "abcdefgh", 9, 1,
       true},
      {"full text: Backspace after End", 10, 10,
       Typed(ten) + std::vector<KeyCode>{KeyHome, KeyEnd, KeyBackspace, 'z'}, "abcdefghiz", 10, 1,
       true},
      {"full text: Backspace in the middle takes the one before the caret", 10, 10,
       Typed(ten) + std::vector<KeyCode>{KeyLeft, KeyBackspace}, "abcdefgij", 8, 1, true},
      {"full text of one: Backspace empties it", 1, 1, std::vector<KeyCode>{'a', KeyBackspace, 'b'},
       "b", 1, 1, true},
      {"W5 max 8, full: Backspace, then a character", 5, 8,
       Typed("abcdefgh") + std::vector<KeyCode>{KeyBackspace, 'z'}, "abcdefgz", 8, 4, true},
      {"full text: Del under the last character", 3, 3,
       Typed("abc") + std::vector<KeyCode>{KeyDelete}, "ab", 3, 1, true},
      {"last character fills the text", 3, 3, Typed("ab") + std::vector<KeyCode>{'c'}, "abc", 3, 1,
       true},
      // The fonts draw nothing for code page 866's box-drawing characters and its signs
      // from F2h on: such a character is used and not typed.
      {"highest character with a glyph, \"ё\"", 10, 10, {0xF1}, "\xF1", 2, 1, true},
      {"\"Ё\"", 10, 10, {0xF0}, "\xF0", 2, 1, true},
      {"\"я\"", 10, 10, {0xEF}, "\xEF", 2, 1, true},
      {"\"п\" before the box-drawing block", 10, 10, {0xAF}, "\xAF", 2, 1, true},
      {"\"р\" after it", 10, 10, {0xE0}, "\xE0", 2, 1, true},
      {"\"░\", the first without a glyph", 10, 10, Typed("ab") + std::vector<KeyCode>{0xB0}, "ab",
       3, 1, true},
      {"\"╬\"", 10, 10, Typed("ab") + std::vector<KeyCode>{0xCE}, "ab", 3, 1, true},
      {"\"▀\", the last of the block", 10, 10, Typed("ab") + std::vector<KeyCode>{0xDF}, "ab", 3, 1,
       true},
      {"\"Є\"", 10, 10, Typed("ab") + std::vector<KeyCode>{0xF2}, "ab", 3, 1, true},
      {"\"°\"", 10, 10, Typed("ab") + std::vector<KeyCode>{0xF8}, "ab", 3, 1, true},
      {"\"№\"", 10, 10, Typed("ab") + std::vector<KeyCode>{0xFC}, "ab", 3, 1, true},
      {"the highest character, a blank no-break space", 10, 10, {255}, "", 1, 1, true},
      {"in the middle of a text", 10, 10, Typed("ab") + std::vector<KeyCode>{KeyLeft, 0xFC, 'x'},
       "axb", 3, 1, true},
      {"space", 10, 10, {' '}, " ", 2, 1, true},
      {"control character 31 is not used", 10, 10, Typed("ab") + std::vector<KeyCode>{31}, "ab", 3,
       1, false},
      {"Tab is not used", 10, 10, Typed("ab") + std::vector<KeyCode>{KeyTab}, "ab", 3, 1, false},
      {"Shift+Tab is not used", 10, 10, Typed("ab") + std::vector<KeyCode>{KeyShiftTab}, "ab", 3, 1,
       false},
      {"Enter is not used", 10, 10, Typed("ab") + std::vector<KeyCode>{KeyEnter}, "ab", 3, 1,
       false},
      {"Esc is not used", 10, 10, Typed("ab") + std::vector<KeyCode>{KeyEsc}, "ab", 3, 1, false},
      {"Up is not used", 10, 10, Typed("ab") + std::vector<KeyCode>{KeyUp}, "ab", 3, 1, false},
      {"Insert is not used", 10, 10, Typed("ab") + std::vector<KeyCode>{KeyInsert}, "ab", 3, 1,
       false},
      {"PgDn is not used", 10, 10, Typed("ab") + std::vector<KeyCode>{KeyPgDn}, "ab", 3, 1, false},
      {"code 256 is not used", 10, 10, {256}, "", 1, 1, false},

      // Scrolling, W = 5.
      {"W5: typing past the box scrolls", 5, 10, Typed("abcdef"), "abcdef", 7, 3, true},
      {"W5 max 8: a full text leaves the caret on the last character", 5, 8, Typed("abcdefgh"),
       "abcdefgh", 8, 4, true},
      {"W5 max 8: End", 5, 8, Typed("abcdefgh") + std::vector<KeyCode>{KeyHome, KeyEnd}, "abcdefgh",
       8, 4, true},
      {"W5 max 8: Home", 5, 8, Typed("abcdefgh") + std::vector<KeyCode>{KeyEnd, KeyHome},
       "abcdefgh", 1, 1, true},
      {"W5: Right past the box scrolls", 5, 10,
       Typed("abcdefgh") + std::vector<KeyCode>{KeyHome} + Repeat(KeyRight, 5), "abcdefgh", 6, 2,
       true},
      {"W5: Left before the box scrolls back", 5, 10, Typed("abcdefgh") + Repeat(KeyLeft, 5),
       "abcdefgh", 4, 4, true},
      {"W5: Backspace from the end scrolls back", 5, 10,
       Typed("abcdefgh") + std::vector<KeyCode>{KeyBackspace}, "abcdefg", 8, 4, true},
      {"W5: Backspace down to the box width", 5, 10, Typed("abcdefgh") + Repeat(KeyBackspace, 3),
       "abcde", 6, 2, true},
      {"W5: Backspace below the box width", 5, 10, Typed("abcdefgh") + Repeat(KeyBackspace, 5),
       "abc", 4, 1, true},
      {"W5: Del in a scrolled text scrolls back", 5, 10,
       Typed("abcdefgh") + Repeat(KeyLeft, 3) + std::vector<KeyCode>{KeyDelete}, "abcdegh", 6, 4,
       true},
      {"W5: End of a text longer than the box", 5, 10,
       Typed("abcdefgh") + std::vector<KeyCode>{KeyHome, KeyEnd}, "abcdefgh", 9, 5, true},
      {"W5: an unused key leaves first as it is", 5, 10,
       Typed("abcdefgh") + Repeat(KeyLeft, 5) + std::vector<KeyCode>{KeyTab}, "abcdefgh", 4, 4,
       false},
      {"W1: every character scrolls", 1, 4, Typed("abc"), "abc", 4, 4, true},
      {"W1: Home", 1, 4, Typed("abc") + std::vector<KeyCode>{KeyHome}, "abc", 1, 1, true},
  };
  for (const KeyCase& c : cases) {
    OpenWindow(100, 80, 400, 200, "Поле"_866);
    // The old content shows that a new field starts empty: if it were kept, it would turn up in
    // the final comparison of the text.
    std::string text = "left over";
    AddInputField(60, 60, text, c.width, c.maxLength, 10, 60, "Имя"_866, false, '*');
    InputFieldRecord& field = LastField();
    ExpectInvariants(field, std::string(c.name) + ", new field");
    bool used = false;
    for (size_t k = 0; k < c.keys.size(); ++k) {
      // EditInputField reports through its argument: it sets a used key to 0 and leaves an unused
      // one alone. It therefore gets a copy, and the original in c.keys stays available for the
      // comparison.
      KeyCode key = c.keys[k];
      EditInputField(field, key);
      // Overwritten for each key, so after the loop it describes the last one, which is what
      // lastUsed is compared with.
      used = key == 0;
      if (!used) {
        EXPECT_EQ(key, c.keys[k]) << c.name << ": an unused key is left as it was";
      }
      // The invariants are read only after both the edit and the redraw. The test thus fixes the
      // state after the pair of calls, not which of the two moves first.
      DrawInputField(field, true, false);
      ExpectInvariants(field, std::string(c.name) + ", key " + std::to_string(k + 1));
    }
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(field.cursor, c.cursor) << c.name;
    EXPECT_EQ(field.first, c.first) << c.name;
    EXPECT_EQ(used, c.lastUsed) << c.name;
    // Closing the window here gives the next case a window of its own, in which LastField finds
    // that case's field.
    CloseWindow();
  }
}

// Both strings hold text beforehand, so finding them empty proves that adding a field clears the
// caller's string. The record keeps a pointer to that string, which is why addresses are compared
// and not contents.
TEST_F(InputFieldTest, NewFieldIsEmptyAndLinked) {
  OpenWindow(100, 80, 400, 200, "Поле"_866);
  std::string name("Старое имя"_866);
  std::string password = "secret";
  AddInputField(60, 60, name, 12, 12, 10, 40, "Имя"_866, false, '*');
  AddInputField(60, 100, password, 10, 10, 10, 80, "Пароль"_866, true, '*');
  EXPECT_EQ(name, "");
  EXPECT_EQ(password, "");
  ASSERT_EQ(CurrentWindow->controlCount, 2);
  const ControlNode* first = CurrentWindow->focus;
  EXPECT_EQ(first->kind, InputFieldControl);
  EXPECT_EQ(static_cast<InputFieldRecord*>(first->control)->text, &name);
  // With two controls the ring closes after two steps, and the neighbour is the same in both
  // directions. The focus is still on the field added first.
  EXPECT_EQ(first->next->next, first);
  EXPECT_EQ(first->previous, first->next);
  const InputFieldRecord& second = *static_cast<InputFieldRecord*>(first->next->control);
  EXPECT_EQ(second.text, &password);
  EXPECT_EQ(second.label, "Пароль"_866);
  EXPECT_TRUE(second.masked);
  EXPECT_EQ(second.cursor, 1);
  EXPECT_EQ(second.first, 1);
  CloseWindow();
}

// Runs the fields through the real dialog loop instead of calling EditInputField directly. Tab and
// Enter are keys a field does not use, so they are left for the dialog: Tab moves to the password,
// and Enter ends the dialog with the button's number, 7.
TEST_F(InputFieldTest, DialogEditsTheCallersTexts) {
  OpenWindow(100, 80, 400, 200, "Поле"_866);
  std::string name, password;
  AddInputField(60, 40, name, 12, 12, 10, 40, "Имя"_866, false, '*');
  AddInputField(60, 80, password, 10, 10, 10, 80, "Пароль"_866, true, '*');
  AddButton(20, 150, 80, 20, nullptr, "\x03OK", 7, true);
  // All the keys are queued before RunDialog starts. In the second field "pw" leaves the caret at
  // 3, Left moves it to 2, and "x" goes in before "w", giving "pxw".
  Keys(Typed("Ann") + std::vector<KeyCode>{KeyTab} + Typed("pw") +
       std::vector<KeyCode>{KeyLeft, 'x', KeyEnter});
  EXPECT_EQ(RunDialog(), 7);
  CloseWindow();
  // Read after the window is closed: the edits went into the caller's own strings, so nothing has
  // to be copied back.
  EXPECT_EQ(name, "Ann");
  EXPECT_EQ(password, "pxw");
}

// Screen checks: G = 14, the field's first cell at window (60, 60), W cells.
class FieldPixels : public ToolkitScreen {
 protected:
  // wx and wy place the window on the screen, and fx and fy place the field inside the window.
  // AddInputField takes the second pair, while reads from a captured screen need the sums, here X
  // = 160 and Y = 140.
  static constexpr int wx = 100, wy = 80, fx = 60, fy = 60;
  static constexpr int X = wx + fx, Y = wy + fy;  // absolute first cell

  void SetUp() override {
    ToolkitScreen::SetUp();
    // The scheme is chosen before the window opens, so the window, the fields and the later
    // GetColourSlot lookups all use the same colours. The checks identify a part by its slot's
    // colour, so two slots they tell apart must not share one.
    SetColourScheme(DistinctColourScheme);
    OpenWindow(wx, wy, 400, 200, "Поле"_866);
  }
  // The cells as they must look: the text drawn alone, then the caret XORed in.
  static Screen ExpectedCells(std::string_view shown, uint8_t textSlot, int caretCell) {
    // This wipes the real screen, so a test must take its copy of the field before calling here.
    // The expected cells are then drawn at the window's origin, which is (wx, wy) on the screen,
    // and not at the field's own place.
    std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, 0);
    DrawText(0, 0, shown, CurrentFont, GetColourSlot(textSlot), GetColourSlot(16));
    // The caret is the bottom two of the 14 rows, one cell wide. XOR with slot 20 turns a
    // background pixel into slot 16 ^ slot 20, and a focused text pixel, itself slot 20, into 0. A
    // negative caretCell means no caret.
    if (caretCell >= 0)
      for (int r = 12; r < 14; ++r)
        for (int c = 0; c < 8; ++c)
          ScreenPixel(wx + 8 * caretCell + c, wy + r) ^= GetColourSlot(20);
    return TakeScreen();
  }
  // Compares two places: the field's cells at (X, Y) in screen with the model cells at (wx, wy) in
  // expected. Mismatches are counted first, so a wrong field gives one failure with a total
  // instead of up to 1120 separate ones for ten cells.
  static void ExpectCells(const Screen& screen, const Screen& expected, int cells,
                          const std::string& what) {
    int wrong = 0;
    for (int r = 0; r < 14; ++r)
      for (int c = 0; c < 8 * cells; ++c)
        wrong += screen[size_t((Y + r) * ScreenWidth + X + c)] !=
                 expected[size_t((wy + r) * ScreenWidth + wx + c)];
    EXPECT_EQ(wrong, 0) << what;
  }
  // The 4 x 7 area of a scroll arrow: the triangle outline in slot 21, the rest slot 16.
  static void ExpectArrow(const Screen& screen, bool left, bool shown, const std::string& what) {
    // With the constants above the middle row is 146. The left arrow covers columns 154 to 157 and
    // the right one 202 to 205, each two pixels away from the cells at 160 to 199 and inside the
    // 8-pixel margin of the box.
    const int my = Y + 14 / 2 - 1;
    const int x0 = left ? X - 6 : X + 8 * 5 + 2;  // W = 5 in the arrow cases
    int wrong = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = 0; dx < 4; ++dx) {
        // Distance from the tip: the tip is the left column for a left arrow.
        const int fromTip = left ? dx : 3 - dx;
        // The far column is the upright side, all seven rows of it. The slanted sides move one
        // column away from the tip for each row away from the middle, so dy = -2 and dy = 2 both
        // mark column 2. That makes 12 outline pixels out of 28.
        const bool outline = fromTip == 3 || fromTip == std::abs(dy);
        // A hidden arrow is checked too: all 28 pixels must then be background, so an arrow left
        // over from an earlier draw fails the test.
        const uint8_t slot = shown && outline ? 21 : 16;
        wrong += screen[size_t((my + dy) * ScreenWidth + x0 + dx)] != GetColourSlot(slot);
      }
    EXPECT_EQ(wrong, 0) << what;
  }
};

TEST_F(FieldPixels, SunkenBoxAndLabel) {
  std::string text;
  AddInputField(fx, fy, text, 10, 10, 10, 20, "Имя"_866, false, '*');
  const Screen screen = TakeScreen();
  // With ten cells R is 240. The inside of the box runs from 152 to 247 across and from 139 to 154
  // down, and its edges are one pixel outside that. The top and left edges stop short of the two
  // corners they would share with the right and bottom edges, so those corners keep the colour
  // around the box.
  const int R = X + 8 * 10;  // right of the last cell
  ExpectSpots(screen,
              {
                  {"box top-left inside", X - 8, Y - 1, 16},
                  {"box bottom-right inside", R + 7, Y + 14, 16},
                  {"top edge", X - 9, Y - 2, 18},
                  {"top edge, right end", R + 7, Y - 2, 18},
                  {"left edge", X - 9, Y + 14, 18},
                  {"bottom edge", X - 8, Y + 15, 17},
                  {"bottom edge, right end", R + 8, Y + 15, 17},
                  {"right edge", R + 8, Y - 1, 17},
                  {"outside the top-right corner", R + 8, Y - 2, 1},
                  {"outside the bottom-left corner", X - 9, Y + 15, 1},
              },
              "box");
  // The arguments are evaluated before the comparison, and ExpectedCells erases the screen. That
  // does no harm here, because screen is already a copy and the label check below redraws the
  // field first.
  ExpectCells(screen, ExpectedCells(std::string(10, ' '), 19, -1), 10, "empty cells");

  // The label in slot 22, or 23 while focused.
  for (bool focused : {false, true}) {
    DrawInputField(LastField(), focused, false);
    const Screen s = TakeScreen();
    // Counts label-coloured pixels in the 24 x 14 area of three letters at window (10, 20). A
    // minimum is enough to show which slot was used, and it does not tie the test to the exact
    // shapes of the glyphs.
    int labelPixels = 0;
    for (int r = 0; r < 14; ++r)
      for (int c = 0; c < 24; ++c)
        labelPixels += s[size_t((wy + 20 + r) * ScreenWidth + wx + 10 + c)] ==
                       GetColourSlot(focused ? 23 : 22);
    EXPECT_GT(labelPixels, 20) << (focused ? "focused" : "not focused");
  }
}

TEST_F(FieldPixels, TextMaskAndCaret) {
  struct Case {
    const char* name;
    bool masked;
    bool focused;
    std::vector<KeyCode> keys;
    std::string shown;
    int caretCell;
  };
  // shown is padded to all ten cells, so the blanks after the text are compared as well. caretCell
  // counts from 0 and equals cursor - first: six characters and two Lefts put the cursor at 5,
  // which is cell 4, and a full field of ten stops at cell 9.
  const Case cases[] = {
      {"plain, not focused", false, false, Typed("Kvadro"), "Kvadro    ", -1},
      {"plain, focused", false, true, Typed("Kvadro"), "Kvadro    ", 6},
      {"caret under a character", false, true, Typed("Kvadro") + Repeat(KeyLeft, 2), "Kvadro    ",
       4},
      {"masked: six stars and spaces", true, true, Typed("secret"), "******    ", 6},
      {"masked, not focused", true, false, Typed("secret"), "******    ", -1},
      {"masked, full: caret on the last star", true, true, Typed("0123456789"), "**********", 9},
      {"shorter again: the old cells are blank", false, true,
       Typed("abcdefgh") + Repeat(KeyBackspace, 5), "abc       ", 3},
  };
  for (const Case& c : cases) {
    std::string text;
    // The cases share one window, and each adds its field at the same place. LastField then
    // returns the newest of them.
    AddInputField(fx, fy, text, 10, 10, 10, 20, "Пароль"_866, c.masked, '*');
    InputFieldRecord& field = LastField();
    for (KeyCode k : c.keys) {
      EditInputField(field, k);
      // Drawing after every key leaves the earlier, longer text on the screen. The last case
      // depends on this: after five Backspaces the old letters must really have been painted over.
      DrawInputField(field, true, false);
    }
    // The keys were drawn with the focus on, so a case without focus also checks that this last
    // draw removes the caret and returns the text to slot 19.
    DrawInputField(field, c.focused, false);
    const Screen screen = TakeScreen();
    ExpectCells(screen, ExpectedCells(c.shown, c.focused ? 20 : 19, c.caretCell), 10, c.name);
  }
}

TEST_F(FieldPixels, ScrollArrows) {
  struct Case {
    const char* name;
    bool masked;
    std::vector<KeyCode> keys;
    std::string shown;
    int caretCell;
    bool left, right;
  };
  const std::vector<KeyCode> full = Typed("abcdefgh");
  // An arrow is expected on the side where characters are hidden: left when first is above 1,
  // right when the text goes on past first + 4. Home and six Rights put the cursor at 7 and first
  // at 3, so "cdefg" is visible with "ab" hidden before it and "h" after it, and both arrows show.
  const Case cases[] = {
      {"full, End: left arrow only", false, full + std::vector<KeyCode>{KeyEnd}, "defgh", 4, true,
       false},
      {"then Home: right arrow only", false, full + std::vector<KeyCode>{KeyEnd, KeyHome}, "abcde",
       0, false, true},
      {"in the middle: both", false, full + std::vector<KeyCode>{KeyHome} + Repeat(KeyRight, 6),
       "cdefg", 4, true, true},
      {"masked, End", true, full + std::vector<KeyCode>{KeyEnd}, "*****", 4, true, false},
      {"masked, Home", true, full + std::vector<KeyCode>{KeyEnd, KeyHome}, "*****", 0, false, true},
      {"W characters, caret after them: scrolled by one", false, Typed("abcde"), "bcde ", 4, true,
       false},
      {"then Home: no arrow", false, Typed("abcde") + std::vector<KeyCode>{KeyHome}, "abcde", 0,
       false, false},
      // The first Backspace takes the full text's last character.
      {"shorter than W after scrolling: no arrow", false, full + Repeat(KeyBackspace, 4), "abcd ",
       4, false, false},
  };
  for (const Case& c : cases) {
    std::string text;
    AddInputField(fx, fy, text, 5, 8, 10, 20, "Имя"_866, c.masked, '*');
    InputFieldRecord& field = LastField();
    for (KeyCode k : c.keys) {
      EditInputField(field, k);
      DrawInputField(field, true, false);
    }
    const Screen screen = TakeScreen();
    ExpectCells(screen, ExpectedCells(c.shown, 20, c.caretCell), 5, c.name);
    // The last argument but one is what the case expects, so each case checks both sides, the
    // absent arrows included.
    ExpectArrow(screen, true, c.left, std::string(c.name) + ", left arrow");
    ExpectArrow(screen, false, c.right, std::string(c.name) + ", right arrow");
  }
}

TEST_F(FieldPixels, ScrolledToTheCellAfterTheEnd) {
  // Ten allowed, five shown: after eight characters the caret is in the cell after the
  // end, so four characters and one blank cell with the caret are visible.
  std::string text;
  AddInputField(fx, fy, text, 5, 10, 10, 20, "Имя"_866, true, '*');
  InputFieldRecord& field = LastField();
  for (KeyCode k : Typed("abcdefgh")) {
    EditInputField(field, k);
    DrawInputField(field, true, false);
  }
  // The cursor is at 9, one past the eight characters, and 9 - 5 + 1 = 5 makes it the last visible
  // cell. The limit of 10 is what leaves room for this position: with the limit of 8 in
  // ScrollArrows the caret stays on the eighth character and first is 4.
  EXPECT_EQ(field.first, 5);
  const Screen screen = TakeScreen();
  ExpectCells(screen, ExpectedCells("**** ", 20, 4), 5, "masked, caret after the end");
  ExpectArrow(screen, true, true, "left arrow");
  ExpectArrow(screen, false, false, "right arrow");
}

TEST_F(FieldPixels, FocusMovesBetweenFields) {
  std::string a, b;
  AddInputField(fx, fy, a, 5, 8, 10, 20, "Имя"_866, false, '*');
  AddInputField(fx, fy + 40, b, 5, 8, 10, 100, "Пароль"_866, false, '*');
  // "ab" goes to the first field, Tab moves on, "c" goes to the second field, and Esc ends the
  // dialog with 1. No draw function is called by the test, so the colours and carets checked below
  // come from the dialog loop itself.
  Keys(Typed("ab") + std::vector<KeyCode>{KeyTab, 'c', KeyEsc});
  EXPECT_EQ(RunDialog(), 1);
  const Screen screen = TakeScreen();
  // The first field lost the focus: plain colours and no caret.
  ExpectCells(screen, ExpectedCells("ab   ", 19, -1), 5, "first field");
  // After "c" the caret is under the second, still blank cell. Row 13 is the lower caret row, and
  // with no glyph there all eight pixels must be the background XORed with slot 20.
  int caretInSecond = 0;
  for (int c = 0; c < 8; ++c)
    caretInSecond += screen[size_t((Y + 40 + 13) * ScreenWidth + X + 8 + c)] ==
                     (GetColourSlot(16) ^ GetColourSlot(20));
  EXPECT_EQ(caretInSecond, 8) << "caret under the second cell of the second field";
  EXPECT_EQ(a, "ab");
  EXPECT_EQ(b, "c");
}

}  // namespace
