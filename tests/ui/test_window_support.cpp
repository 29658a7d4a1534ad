/*
 * Gives the window tests a known screen to draw on and ways to check what was drawn there. The
 * fixture opens the graphics, sets the program's look and fills the screen with noise, then undoes
 * this after the test. A test copies video memory, gets a list of expected spots for a frame or a
 * button, and has the two compared through the colour scheme in force at that moment. A shared
 * listener lets a test act at the point where a dialog is about to read a key.
 */
#include "tests/ui/test_window_support.h"

#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {
// The function-local static is built on first use, so registering and calling reach the same
// object whatever the order of static initialisation.
std::function<void()>& Listener() {
  static std::function<void()> listener;
  return listener;
}
}  // namespace

// The link step routes the toolkit's calls of ReadKeyCode here (see CMakeLists.txt).
extern "C" KeyCode __real__Z11ReadKeyCodev();
// The name carries the mangled form of ReadKeyCode(), so a change to that function's name or
// parameters changes the symbol to wrap. The listener runs before the real read: with F1, Esc and
// Enter queued, its first call sees the screen before F1 has acted.
extern "C" KeyCode __wrap__Z11ReadKeyCodev() {
  // Calling an empty std::function throws, hence the test first.
  if (Listener()) Listener()();
  return __real__Z11ReadKeyCodev();
}

// Replaces the previous listener; nullptr makes it empty and so turns the hook off.
void OnKeyRead(std::function<void()> listener) { Listener() = std::move(listener); }

// A copy, so later drawing leaves it alone. Pixel (x, y) is at index y * ScreenWidth + x.
Screen TakeScreen() { return Screen(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight); }

uint8_t Pixel(int x, int y) { return ScreenPixel(x, y); }

// The fixed seed gives the same noise on each call, starting with colour 12. On an uneven
// background, a pixel restored wrongly or shifted is likely to show, where a flat fill would hide
// it.
void FillScreenWithNoise() {
  uint32_t state = 12345;
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 19, because the low bits of such a generator repeat after a few steps.
    VideoMemory()[i] = uint8_t((state >> 16) & 15);
  }
}

void ShowProgramPalette() {
  for (int i = 0; i < 16; ++i) {
    // Points colour i at DAC register i, so that the RGB values set next belong to the colour
    // shown; the usual VGA mapping sends some colours to other registers.
    SetPalette(i, i);
    SetRGBPalette(i, ProgramPalette[3 * i], ProgramPalette[3 * i + 1], ProgramPalette[3 * i + 2]);
  }
}

// Reads the program's own table, whatever scheme is set at the time.
uint8_t Slot(uint8_t slot) { return ProgramColourScheme[slot]; }

void ToolkitScreen::SetUp() {
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  // InitGraph reports failure as a negative driver. A fatal failure here keeps the test body from
  // running.
  ASSERT_GE(driver, 0);
  HeadlessClearKeys();
  SetColourScheme(ProgramColourScheme);
  SetFont(Font8x14, 14);
  SetWindowPicture(255, ImagePointer(BTNCLOSE));
  FillScreenWithNoise();
}

void ToolkitScreen::TearDown() {
  // Comes first because a listener may refer to locals of the test body, which no longer exist.
  OnKeyRead(nullptr);
  while (CurrentWindow != nullptr) CloseWindow();
  SetWindowPicture(255, DefaultCloseBoxPicture);
  SetColourScheme(DefaultColourScheme);
  SetFont(DefaultFont8x14, 14);
  HeadlessClearKeys();
  CloseGraph();
}

void ToolkitScreen::Keys(const std::vector<KeyCode>& keys) { HeadlessQueueKeys(keys); }

// Slots 1 to 15 hold their own numbers, so drawing with the wrong one of them gives a wrong
// colour. From slot 16 on the values repeat.
const uint8_t DistinctColourScheme[24] = {23, 1,  2,  3,  4, 5, 6, 7, 8, 9, 10, 11,
                                          12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6,  7};

// Slots are looked up now, so the scheme used for drawing must still be set. Spots must lie on the
// screen, as the index is not checked.
void ExpectSpots(const Screen& screen, const std::vector<Spot>& spots, const std::string& where) {
  for (const Spot& s : spots)
    EXPECT_EQ(int(screen[size_t(s.y * ScreenWidth + s.x)]), int(GetColourSlot(s.slot)))
        << where << ": " << s.what << " at (" << s.x << ", " << s.y << "), slot " << int(s.slot);
}

// x, y, w and h give the window's inside; the frame reaches 4 pixels beyond it. With y = 80 and tb
// = 19 the title fill ends at row 96, the ridge is row 99 and the client area starts at row 102.
// The fixed offsets 10 and 50 need a window large enough to hold them.
std::vector<Spot> FrameSpots(int x, int y, int w, int h, int iw, int tb) {
  const int t = x + w - iw;  // left edge of the close box's groove
  return {
      {"outer bevel top, light", x + 10, y - 4, 4},
      {"outer bevel left, light", x - 4, y + 50, 4},
      {"outer bevel bottom, dark", x + 10, y + h + 3, 5},
      {"outer bevel right, dark", x + w + 3, y + 50, 5},
      {"outer bevel bottom-left corner", x - 4, y + h + 3, 3},
      {"outer bevel top-right corner", x + w + 3, y - 4, 3},
      {"ridge top", x + 10, y - 3, 3},
      {"ridge left", x - 3, y + 50, 3},
      {"ridge right", x + w + 2, y + 50, 3},
      {"ridge bottom", x + 10, y + h + 2, 3},
      {"ridge under the title bar", x + 10, y + tb, 3},
      {"groove over the title bar, dark", x + 10, y - 2, 5},
      {"groove left of the title bar, dark", x - 2, y + 5, 5},
      {"groove under the title bar, light", x + 10, y + tb - 1, 4},
      {"title bar bevel top", x + 10, y - 1, 7},
      {"title bar bevel left", x - 1, y + 5, 7},
      {"title bar bevel bottom", x + 10, y + tb - 2, 8},
      {"title bar bevel right", t - 3, y + 5, 8},
      {"title bar bevel cut corner", t - 3, y - 1, 6},
      {"title bar fill", x + 1, y + 1, 6},
      {"title bar fill, last row", x + 1, y + tb - 3, 6},
      {"close box groove left, dark", t, y + 5, 5},
      {"close box groove right, light", x + w + 1, y + 5, 4},
      {"close box groove top, dark", x + w - 5, y - 2, 5},
      {"close box groove bottom, light", x + w - 5, y + tb - 1, 4},
      {"client groove top, dark", x + 10, y + tb + 1, 5},
      {"client groove top, light", x + 10, y + tb + 2, 4},
      {"client groove left, dark", x - 2, y + 50, 5},
      {"client groove left, light", x - 1, y + 50, 4},
      {"client groove right, dark", x + w, y + 50, 5},
      {"client groove right, light", x + w + 1, y + 50, 4},
      {"client groove bottom, dark", x + 10, y + h, 5},
      {"client groove bottom, light", x + 10, y + h + 1, 4},
      {"client top-left", x, y + tb + 3, 1},
      {"client bottom-right", x + w - 1, y + h - 1, 1},
  };
}

// X and Y are screen coordinates of the face. Spots of slot 1 expect the bare window around the
// button, so a ring left behind after the focus moves is caught. For Y = 120, row 117 is slot 13
// either way, but row 116 is slot 13 only with the focus.
std::vector<Spot> ButtonSpots(int X, int Y, int W, int H, bool focused) {
  std::vector<Spot> spots = {
      {"face", X + 1, Y + H - 2, 10},
      {"face top-left, light", X, Y, 11},
      {"face top-right, light", X + W - 1, Y, 11},
      {"face bottom-left, light", X, Y + H - 1, 11},
      {"face bottom-right, dark", X + W - 1, Y + H - 1, 12},
      {"bevel top, light", X + 5, Y - 2, 11},
      {"bevel top inner, light", X + 5, Y - 1, 11},
      {"bevel left, light", X - 2, Y + 5, 11},
      {"bevel left inner, light", X - 1, Y + 5, 11},
      {"bevel bottom inner, dark", X + 5, Y + H, 12},
      {"bevel bottom, dark", X + 5, Y + H + 1, 12},
      {"bevel right inner, dark", X + W, Y + 5, 12},
      {"bevel right, dark", X + W + 1, Y + 5, 12},
      {"bevel corner top-right", X + W, Y - 1, 10},
      {"bevel corner bottom-left", X - 1, Y + H, 10},
      {"outline corner", X - 2, Y - 2, 13},
      {"outline corner", X + W + 1, Y + H + 1, 13},
  };
  if (focused) {
    spots.insert(spots.end(), {
                                  {"focus ring top", X + 5, Y - 3, 13},
                                  {"focus ring top, outer", X + 5, Y - 4, 13},
                                  {"focus ring left", X - 3, Y + 5, 13},
                                  {"focus ring left, outer", X - 4, Y + 5, 13},
                                  {"focus ring bottom, outer", X + 5, Y + H + 3, 13},
                                  {"focus ring right, outer", X + W + 3, Y + 5, 13},
                                  {"focus ring corner", X - 3, Y - 4, 13},
                                  {"focus ring corner", X - 4, Y - 3, 13},
                                  {"focus ring cut corner", X - 4, Y - 4, 1},
                                  {"focus ring cut corner", X + W + 3, Y + H + 3, 1},
                              });
  } else {
    spots.insert(spots.end(), {
                                  {"outline top", X + 5, Y - 3, 13},
                                  {"no ring top", X + 5, Y - 4, 1},
                                  {"outline left", X - 3, Y + 5, 13},
                                  {"no ring left", X - 4, Y + 5, 1},
                                  {"outline bottom", X + 5, Y + H + 2, 13},
                                  {"no ring bottom", X + 5, Y + H + 3, 1},
                                  {"outline right", X + W + 2, Y + 5, 13},
                                  {"no ring right", X + W + 3, Y + 5, 1},
                                  {"outline cut corner", X - 3, Y - 1, 13},
                                  {"outline cut corner", X - 1, Y - 3, 13},
                                  {"outline cut corner, outside", X - 3, Y - 3, 1},
                                  {"outline cut corner, outside", X - 3, Y - 2, 1},
                                  {"outline cut corner, outside", X - 2, Y - 3, 1},
                                  {"outline cut corner, outside", X - 4, Y - 4, 1},
                              });
  }
  return spots;
}

// Compares raw colour numbers, not scheme slots, and counts the differences to give one failure
// per picture.
void ExpectPicture(const Screen& screen, int x, int y, const uint8_t* picture) {
  // Two pixels share a byte and an odd width rounds up: 16 pixels take 8 bytes, 5 take 3.
  const int w = ImageWidth(picture), h = ImageHeight(picture), rowBytes = (w + 1) / 2;
  int wrong = 0;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      // Pixel data follows a 4-byte header; in a 16-pixel-wide picture row 15 starts at byte 124.
      const uint8_t byte = picture[4 + r * rowBytes + c / 2];
      // The high half is the left pixel: 0xF7 is colour 15, then 7.
      const int colour = c % 2 == 0 ? byte >> 4 : byte & 15;
      if (screen[size_t((y + r) * ScreenWidth + x + c)] != colour) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << "pixels that differ from the picture at (" << x << ", " << y << ")";
}
