// The icon: an F pentomino in the blue ramp on a transparent ground, in every size, and
// the PNG files of the build that the desktop entry uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tools/pictures/art.h"
#include "tools/pictures/icon.h"

namespace {

TEST(Icon, IsAnFPentominoInTheBlueRampOnAClearGround) {
  // Which of the 3 x 3 cells the piece covers, top row first.
  const bool f[3][3] = {{false, true, true}, {true, true, false}, {false, true, false}};
  const std::set<int> allowed = {Black, DarkGrey, Blue0, Blue1, Blue2, Blue3, IconClear};
  for (int size : IconSizes) {
    SCOPED_TRACE(size);
    const Picture icon = DrawIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    int blue = 0;
    for (uint8_t c : icon.pixels) {
      ASSERT_TRUE(allowed.count(c)) << "colour " << int(c);
      blue += c >= Blue0 && c <= Blue3;
    }
    // the piece fills most of the icon: five of the nine cells
    EXPECT_GT(blue, size * size * 5 / 9 / 2);
    // the middle of each cell is blue where the F has a cell and clear elsewhere
    const int pitch = size / 3;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const uint8_t mid = icon.At(c * pitch + pitch / 2, r * pitch + pitch / 2);
        if (f[r][c])
          EXPECT_TRUE(mid >= Blue0 && mid <= Blue3) << "cell " << c << "," << r << ": " << int(mid);
        else
          EXPECT_EQ(mid, IconClear) << "cell " << c << "," << r;
      }
    // clear corners: the ground shows all round
    EXPECT_EQ(icon.At(0, size - 1), IconClear);
    EXPECT_EQ(icon.At(size - 1, size - 1), IconClear);
  }
}

TEST(Icon, TransparentPixelsHaveNoAlphaAndTheOthersFullAlpha) {
  const uint8_t palette[48] = {};
  const Picture icon = DrawIcon(WindowIconSize);
  const std::vector<uint32_t> argb = IconArgb(icon, palette);
  ASSERT_EQ(argb.size(), icon.pixels.size());
  for (size_t i = 0; i < argb.size(); ++i)
    ASSERT_EQ(argb[i] >> 24, icon.pixels[i] == IconClear ? 0u : 255u) << i;
}

uint32_t Big32(const unsigned char* b) {
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

TEST(Icon, BuildLeavesOnePngWithAlphaPerSize) {
  for (int size : IconSizes) {
    const std::string path =
        std::string(KV_ICON_DIR) + "/kvadrello-" + std::to_string(size) + ".png";
    SCOPED_TRACE(path);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[29] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    ASSERT_EQ(n, sizeof head);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 12), 4), "IHDR");
    EXPECT_EQ(Big32(head + 16), uint32_t(size));
    EXPECT_EQ(Big32(head + 20), uint32_t(size));
    EXPECT_EQ(head[24], 8);  // bits per channel
    EXPECT_EQ(head[25], 6);  // RGBA
  }
}

}  // namespace
