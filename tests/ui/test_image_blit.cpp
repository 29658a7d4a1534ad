// The blitter, the transforms and the screen block copy, on the headless screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video.h"
#include "tests/ui/test_image_support.h"
#include "ui/image.h"

namespace {

class Blit : public ::testing::Test {
 protected:
  void SetUp() override {
    OriginX = OriginY = 0;
    FillScreenWithNoise();
  }
  void TearDown() override { OriginX = OriginY = 0; }
};

// Every colour in every row, in runs long enough for whole-row fast paths and their tails.
uint8_t Rainbow(int x, int y) { return uint8_t((x + 3 * y) % 16); }

// What a blit of picture at absolute (X, Y) must leave on a screen that was before.
Screen Expected(const Screen& before, const Pixels& picture, int X, int Y, uint8_t key,
                ColourTransform transform) {
  Screen s = before;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t c = picture.At(x, y);
      if (c == key) continue;
      s[size_t((Y + y) * ScreenWidth + X + x)] = transform ? transform(c) : c;
    }
  return s;
}

void ExpectScreen(const Screen& want, const std::string& what) {
  const Screen got = TakeScreen();
  int wrong = 0;
  for (int y = 0; y < ScreenHeight && wrong < 5; ++y)
    for (int x = 0; x < ScreenWidth && wrong < 5; ++x)
      if (ScreenAt(got, x, y) != ScreenAt(want, x, y)) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is "
                      << int(ScreenAt(got, x, y)) << ", wanted " << int(ScreenAt(want, x, y));
        ++wrong;
      }
}

TEST_F(Blit, KeyColoursLeaveExactlyThePixelsOfThatStoredColour) {
  struct Case {
    int width, height, x, y;
    uint8_t key;
  };
  // widths odd and even, short and longer than 32 pixels; x on and off byte columns
  const Case cases[] = {
      {19, 5, 101, 50, 255}, {19, 5, 3, 7, 0},          {75, 4, 0, 0, 15},    {75, 4, 13, 200, 255},
      {64, 3, 8, 100, 7},    {33, 6, 621 - 16, 470, 0}, {1, 1, 639, 479, 16}, {2, 9, 5, 300, 15},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                             std::to_string(c.x) + " key " + std::to_string(c.key);
    FillScreenWithNoise(uint32_t(c.x + c.key));
    const std::vector<uint8_t> image = MakeImage4(c.width, c.height, Rainbow);
    const Screen before = TakeScreen();
    BlitImage4(int16_t(c.x), int16_t(c.y), image.data(), c.key);
    ExpectScreen(Expected(before, Decode(image.data()), c.x, c.y, c.key, nullptr), what);
  }
}

TEST_F(Blit, OddWidthDrawsItsPixelsAndNotThePaddingNibble) {
  // BTNCLOSE is 19 wide: the 20th column of the screen stays as it was
  const Pixels close = Decode(BTNCLOSE);
  ASSERT_EQ(close.width, 19);
  const Screen before = TakeScreen();
  DrawImage(200, 100, BTNCLOSE, 255);
  ExpectScreen(Expected(before, close, 200, 100, 255, nullptr), "BTNCLOSE");
  // a padding nibble is 0, so a screen of colour 9 shows any stray write at once
  ClearScreen(9);
  DrawImage(200, 100, BTNCLOSE, 255);
  for (int y = 100; y < 119; ++y) EXPECT_EQ(ScreenPixel(219, y), 9) << "row " << y;
}

TEST_F(Blit, TransformsRecolourTheBlueRampAndNothingElse) {
  struct Case {
    const char* name;
    ColourTransform transform;
    uint8_t mapped[16];
  };
  const Case cases[] = {
      {"lighten", TransformLighten, {0, 1, 2, 3, 5, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"to red", TransformToRed, {0, 1, 2, 3, 8, 9, 10, 11, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"to bright red",
       TransformToBrightRed,
       {0, 1, 2, 3, 9, 10, 11, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    for (uint8_t colour = 0; colour < 16; ++colour)
      EXPECT_EQ(c.transform(colour), c.mapped[colour]) << c.name << " of " << int(colour);
    // and the blitter writes what the transform gives, at every position of a row
    const std::vector<uint8_t> image = MakeImage4(37, 3, Rainbow);
    const Screen before = TakeScreen();
    BlitImage4(45, 60, image.data(), 255, c.transform);
    ExpectScreen(Expected(before, Decode(image.data()), 45, 60, 255, c.transform), c.name);
  }
}

TEST_F(Blit, KeyIsComparedBeforeTheTransform) {
  // stored 4 is the key: left alone although the transform would make it 8; stored 5
  // becomes 9, and no pixel of another colour turns into the key's look
  const std::vector<uint8_t> image =
      MakeImage4(21, 2, [](int x, int) { return uint8_t(x % 2 ? 4 : 5); });
  ClearScreen(2);
  BlitImage4(10, 10, image.data(), 4, TransformToRed);
  for (int x = 10; x < 31; ++x) EXPECT_EQ(ScreenPixel(x, 10), (x - 10) % 2 ? 2 : 9) << x;
  // a transform that maps a colour onto the key does not make it transparent
  ClearScreen(2);
  BlitImage4(10, 10, image.data(), 5, TransformLighten);
  for (int x = 10; x < 31; ++x) EXPECT_EQ(ScreenPixel(x, 11), (x - 10) % 2 ? 5 : 2) << x;
}

TEST_F(Blit, OriginMovesBlitsButNotCopies) {
  const std::vector<uint8_t> image = MakeImage4(9, 4, Rainbow);
  OriginX = 10;
  OriginY = 20;
  Screen before = TakeScreen();
  BlitImage4(-7, 5, image.data(), 255);  // relative coordinates may be negative
  ExpectScreen(Expected(before, Decode(image.data()), 3, 25, 255, nullptr), "blit at origin");

  // the copy takes absolute coordinates whatever the origin
  before = TakeScreen();
  CopyScreenBlock(80, 100, 16, 3, 160, 200);
  Screen want = before;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 16; ++x)
      want[size_t((200 + y) * ScreenWidth + 160 + x)] = ScreenAt(before, 80 + x, 100 + y);
  ExpectScreen(want, "copy with an origin set");
}

// The screen after copying a rectangle with the copy's rules: whole byte columns, taken
// from the screen as it was before the copy.
Screen Copied(const Screen& before, int srcX, int srcY, int width, int height, int dstX, int dstY) {
  Screen s = before;
  const int sx = srcX / 8 * 8, dx = dstX / 8 * 8, w = width / 8 * 8;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < w; ++x)
      s[size_t((dstY + y) * ScreenWidth + dx + x)] = ScreenAt(before, sx + x, srcY + y);
  return s;
}

TEST_F(Blit, CopyScreenBlockMovesWholeByteColumnsOverlapSafe) {
  struct Case {
    const char* what;
    int srcX, srcY, width, height, dstX, dstY;
  };
  const Case cases[] = {
      {"right by one column onto itself", 64, 100, 80, 30, 72, 100},
      {"left by one column onto itself", 72, 100, 80, 30, 64, 100},
      {"up by one row", 512, 61, 112, 237, 512, 60},
      {"up by eight rows, the panel wipe", 512, 68, 112, 237, 512, 60},
      {"down by one row", 32, 330, 576, 79, 32, 331},
      {"diagonally, down and left", 100, 200, 200, 50, 92, 201},
      {"low bits of x and width ignored", 13, 5, 21, 4, 37, 300},
      {"the whole screen onto itself", 0, 0, 640, 480, 0, 0},
      {"narrower than a column: nothing", 40, 40, 7, 10, 80, 80},
  };
  for (const Case& c : cases) {
    FillScreenWithNoise(uint32_t(c.srcX * 7 + c.dstY));
    const Screen before = TakeScreen();
    CopyScreenBlock(uint16_t(c.srcX), uint16_t(c.srcY), uint16_t(c.width), uint16_t(c.height),
                    uint16_t(c.dstX), uint16_t(c.dstY));
    ExpectScreen(Copied(before, c.srcX, c.srcY, c.width, c.height, c.dstX, c.dstY), c.what);
  }
}

}  // namespace
