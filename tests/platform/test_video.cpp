// Power-on palette and DAC, and how the palette shows the screen.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scale.h"
#include "platform/video.h"

namespace {

std::vector<int> Dac(int i) {
  uint8_t r, g, b;
  ReadDacRegister(i, r, g, b);
  return {r, g, b};
}

TEST(Video, PowerOnPaletteRegistersAreTheEgaOnes) {
  ResetVideo();
  const int expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ReadPaletteRegister(i), expected[i]) << i;
}

TEST(Video, PowerOnDacShowsTheSixteenClassicColours) {
  ResetVideo();
  // Colour i through its palette register.
  const int colours[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                              {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                              {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                              {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) {
    const int* c = colours[i];
    EXPECT_EQ(Dac(ReadPaletteRegister(i)), (std::vector<int>{c[0], c[1], c[2]})) << i;
  }
  // Beyond the 64 EGA colours the 256-colour table: hue rings, then black.
  EXPECT_EQ(Dac(64), (std::vector<int>{63, 31, 31}));
  EXPECT_EQ(Dac(104), (std::vector<int>{0, 0, 28}));
  EXPECT_EQ(Dac(247), (std::vector<int>{11, 12, 16}));
  EXPECT_EQ(Dac(255), (std::vector<int>{0, 0, 0}));
}

TEST(Video, RegistersKeepSixBits) {
  ResetVideo();
  WritePaletteRegister(3, 0xC5);
  WriteDacRegister(7, 64, 127, 255);
  EXPECT_EQ(ReadPaletteRegister(3), 5);
  EXPECT_EQ(Dac(7), (std::vector<int>{0, 63, 63}));
}

TEST(Video, RenderScreenScalesSixBitValuesAndFollowsThePalette) {
  ResetVideo();
  struct Case {
    uint8_t v, shown;
  };
  const Case cases[] = {{0, 0}, {1, 4}, {21, 85}, {31, 125}, {32, 130}, {42, 170}, {63, 255}};
  for (const Case& c : cases) {
    WritePaletteRegister(2, 40);
    WriteDacRegister(40, c.v, 63, 0);
    ScreenPixel(5, 7) = 2;
    std::vector<uint32_t> rgb(ScreenWidth * ScreenHeight);
    RenderScreen(rgb.data());
    EXPECT_EQ(rgb[7 * ScreenWidth + 5], 0xFF000000u | uint32_t(c.shown) << 16 | 0xFF00u)
        << int(c.v);
    EXPECT_EQ(rgb[0], 0xFF000000u);
  }
}

TEST(Video, SnapshotSeesPixelPaletteAndDacChanges) {
  ResetVideo();
  static VideoSnapshot shot;
  SnapshotVideo(shot);
  EXPECT_FALSE(VideoDiffers(shot));
  ScreenPixel(639, 479) = 1;
  EXPECT_TRUE(VideoDiffers(shot));
  SnapshotVideo(shot);
  WritePaletteRegister(15, 0);
  EXPECT_TRUE(VideoDiffers(shot));
  SnapshotVideo(shot);
  WriteDacRegister(0, 1, 0, 0);
  EXPECT_TRUE(VideoDiffers(shot));
}

// The window's path: any rectangle, at any scale, must give what a pixel-by-pixel
// enlargement gives, and touch nothing outside its squares.
TEST(Video, ScaleRectEnlargesExactlyTheRectangle) {
  ResetVideo();
  // Indices with stray high bits too (only the low four count).
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
    VideoMemory()[i] = uint8_t(i * 7 % 19 + (i % 5 == 0 ? 144 : 0));
  // Each byte of a colour different, so that bytes swapped between pixels or channels show.
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = uint32_t(i) | uint32_t(i * 3 + 1) << 8 | uint32_t(255 - i * 5) << 16 |
                 uint32_t(0x80 + i) << 24;
  struct Case {
    ScreenRect rect;
    int scale;
  } cases[] = {
      {WholeScreen, 1},       {WholeScreen, 2},           {{3, 5, 3, 5}, 2},
      {{101, 7, 228, 9}, 1},  {{101, 7, 229, 9}, 2},      {{0, 470, 639, 479}, 3},
      {{600, 0, 639, 30}, 2}, {{64, 64, 64 + 63, 65}, 2}, {{9, 9, 20, 12}, 1},
      {WholeScreen, 3},       {{181, 101, 200, 120}, 2},  {{7, 1, 22, 2}, 1},
      {{7, 1, 23, 2}, 3},     {{620, 478, 639, 479}, 4},  {{1, 1, 31, 1}, 2},
  };
  // With the processor's byte shuffle where it has one, and with the plain tables.
  for (bool plain : {false, true})
    for (const Case& c : cases) {
      ScalePlainOnly = plain;
      SCOPED_TRACE(testing::Message() << c.rect.x1 << "," << c.rect.y1 << " - " << c.rect.x2 << ","
                                      << c.rect.y2 << " at " << c.scale << (plain ? " plain" : ""));
      const int left = 5, top = 3, w = ScreenWidth * c.scale + 2 * left;
      const int h = ScreenHeight * c.scale + 2 * top, pitch = w * 4;
      std::vector<uint32_t> target(size_t(w) * size_t(h), 0xDEADBEEF);
      ScaleRect(VideoMemory(), colours, c.rect, c.scale, reinterpret_cast<uint8_t*>(target.data()),
                pitch, left, top);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int sx = (x - left) / c.scale, sy = (y - top) / c.scale;
          const bool in = x >= left && y >= top && sx >= c.rect.x1 && sx <= c.rect.x2 &&
                          sy >= c.rect.y1 && sy <= c.rect.y2;
          const uint32_t want = in ? colours[ScreenPixel(sx, sy) & 15] : 0xDEADBEEF;
          ASSERT_EQ(target[size_t(y * w + x)], want) << x << "," << y;
        }
    }
  ScalePlainOnly = false;
}

}  // namespace
