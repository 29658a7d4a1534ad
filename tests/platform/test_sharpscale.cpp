// The screen enlarged to sizes between whole factors: where it goes in a window, that
// each screen pixel stays a crisp block with at most one blended pixel at its edges, and
// that a changed rectangle redraws exactly its part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/scale.h"
#include "platform/sharpscale.h"
#include "platform/video.h"

namespace {

TEST(SharpScale, FitScreenKeepsFourToThree) {
  struct Case {
    int w, h;
    bool whole;
    int width, height, left, top, factor;
  } cases[] = {
      {1366, 768, false, 1024, 768, 171, 0, 0},  // a laptop's full screen
      {1366, 768, true, 640, 480, 363, 144, 1},
      {1920, 1080, false, 1440, 1080, 240, 0, 0},
      {1920, 1080, true, 1280, 960, 320, 60, 2},
      {1280, 960, false, 1280, 960, 0, 0, 2},  // a whole factor is one
      {1281, 962, false, 1280, 960, 0, 1, 2},
      {1904, 880, false, 1172, 879, 366, 0, 0},  // a tall page: the height decides
      {700, 2000, false, 700, 525, 0, 737, 0},   // a narrow one: the width
      {600, 400, false, 640, 480, -20, -40, 1},  // never below 640 x 480
      {600, 400, true, 640, 480, -20, -40, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.whole ? " whole" : ""));
    const ScreenFit f = FitScreen(c.w, c.h, c.whole);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_EQ(f.left, c.left);
    EXPECT_EQ(f.top, c.top);
    EXPECT_EQ(f.wholeFactor, c.factor);
    EXPECT_EQ(f.width * 3, f.height * 4);
  }
}

void Pattern() {
  ResetVideo();
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) ScreenPixel(x, y) = uint8_t((x * 7 + y * 13) / 5 % 16);
}

// The fourth byte of every colour alike, as in the window's and the page's pixels, or
// different in each.
bool FourthByteVaries = false;

void Colours(uint32_t colours[16]) {
  for (int i = 0; i < 16; ++i)
    colours[i] = (FourthByteVaries ? uint32_t(i * 53 % 256) << 24 : 0xFF000000u) |
                 uint32_t(i * 17) << 16 | uint32_t(255 - i * 17) << 8 | uint32_t((i * 97) % 256);
}

std::vector<uint32_t> Draw(const ScreenRect& rect, int width, int height, int left, int top, int w,
                           int h) {
  uint32_t colours[16];
  Colours(colours);
  std::vector<uint32_t> target(size_t(w) * size_t(h), 0xDEADBEEF);
  SharpScaleRect(VideoMemory(), colours, rect, width, height,
                 reinterpret_cast<uint8_t*>(target.data()), w * 4, left, top);
  return target;
}

// With a whole factor the sharp path is the whole-factor one.
TEST(SharpScale, WholeFactorsGiveExactlyTheSquares) {
  Pattern();
  uint32_t colours[16];
  Colours(colours);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const int w = ScreenWidth * k, h = ScreenHeight * k;
    std::vector<uint32_t> want(size_t(w) * size_t(h), 0xDEADBEEF);
    ScaleRect(VideoMemory(), colours, WholeScreen, k, reinterpret_cast<uint8_t*>(want.data()),
              w * 4, 0, 0);
    EXPECT_EQ(Draw(WholeScreen, w, h, 0, 0, w, h), want);
  }
}

// Against the exact share each screen pixel has of each target pixel: pixels inside a
// block are its colour, and only those that an edge passes through are mixed, each of
// at most two pixels per axis.
TEST(SharpScale, BlocksStayCrispWithOnePixelEdges) {
  Pattern();
  uint32_t colours[16];
  Colours(colours);
  const int sizes[][2] = {{1024, 768}, {1172, 879}, {700, 525}, {1440, 1080}, {1916, 1437}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const std::vector<uint32_t> got = Draw(WholeScreen, w, h, 0, 0, w, h);
    const double sx = double(w) / ScreenWidth, sy = double(h) / ScreenHeight;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        // The screen pixels under target pixel (i, j) and their shares.
        const double x0 = i / sx, x1 = (i + 1) / sx, y0 = j / sy, y1 = (j + 1) / sy;
        const int px = int(x0), py = int(y0);
        ASSERT_LE(int(std::ceil(x1)) - px, 2);
        ASSERT_LE(int(std::ceil(y1)) - py, 2);
        const double ax = std::min(1.0, (px + 1 - x0) / (x1 - x0));
        const double ay = std::min(1.0, (py + 1 - y0) / (y1 - y0));
        const uint32_t got_pixel = got[size_t(j) * size_t(w) + size_t(i)];
        for (int byte = 0; byte < 32; byte += 8) {
          auto channel = [&](int x, int y) {
            return double(
                colours[ScreenPixel(std::min(x, ScreenWidth - 1), std::min(y, ScreenHeight - 1)) &
                        15] >>
                    byte &
                255);
          };
          const double want =
              ay * (ax * channel(px, py) + (1 - ax) * channel(px + 1, py)) +
              (1 - ay) * (ax * channel(px, py + 1) + (1 - ax) * channel(px + 1, py + 1));
          ASSERT_NEAR(double(got_pixel >> byte & 255), want, 1.5) << i << "," << j;
        }
      }
  }
}

// A changed rectangle writes exactly SharpScaledArea, with the pixels a whole drawing
// gives there: its blended edges take the neighbours outside it into account.
TEST(SharpScale, RectanglesRedrawTheirPartExactly) {
  Pattern();
  struct Case {
    ScreenRect rect;
    int width, height;
  } cases[] = {
      {{3, 5, 3, 5}, 1024, 768},        {{101, 7, 228, 9}, 1172, 879},
      {{0, 470, 639, 479}, 700, 525},   {{600, 0, 639, 30}, 1024, 768},
      {{24, 251, 63, 264}, 1916, 1437}, {WholeScreen, 1172, 879},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.x1 << "," << c.rect.y1 << " - " << c.rect.x2 << ","
                                    << c.rect.y2 << " at " << c.width << " x " << c.height);
    const int left = 5, top = 3, w = c.width + 2 * left, h = c.height + 2 * top;
    const std::vector<uint32_t> whole = Draw(WholeScreen, c.width, c.height, left, top, w, h);
    const std::vector<uint32_t> part = Draw(c.rect, c.width, c.height, left, top, w, h);
    const TargetArea a = SharpScaledArea(c.rect, c.width, c.height);
    // The area is what the rectangle's squares overlap.
    EXPECT_EQ(a.x, c.rect.x1 * c.width / ScreenWidth);
    EXPECT_EQ(a.y, c.rect.y1 * c.height / ScreenHeight);
    EXPECT_GE((a.x + a.width) * ScreenWidth, (c.rect.x2 + 1) * c.width);
    EXPECT_LT((a.x + a.width - 1) * ScreenWidth, (c.rect.x2 + 1) * c.width);
    EXPECT_GE((a.y + a.height) * ScreenHeight, (c.rect.y2 + 1) * c.height);
    EXPECT_LT((a.y + a.height - 1) * ScreenHeight, (c.rect.y2 + 1) * c.height);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool in = x >= left + a.x && x < left + a.x + a.width && y >= top + a.y &&
                        y < top + a.y + a.height;
        const size_t at = size_t(y) * size_t(w) + size_t(x);
        ASSERT_EQ(part[at], in ? whole[at] : 0xDEADBEEF) << x << "," << y;
      }
  }
}

// The processor's byte shuffle, sixteen columns at a time, gives exactly the pixels of the
// plain table look-ups: at enlargements where every block fits, where few do (just above
// 1x) and at odd sizes, for the whole screen and a part; with and without the widest
// registers; with a fourth byte alike in every colour and not.
TEST(SharpScale, ShuffleGivesThePlainPixels) {
  Pattern();
  for (int i = 0; i < ScreenWidth * ScreenHeight; i += 37) VideoMemory()[i] |= 0xA0;
  const struct {
    int width;
    ScreenRect rect;
  } cases[] = {
      {1024, WholeScreen},  {1172, WholeScreen},          {644, WholeScreen},
      {680, WholeScreen},   {1900, WholeScreen},          {1172, {181, 101, 200, 120}},
      {956, {0, 0, 18, 3}}, {1364, {600, 470, 639, 479}},
  };
  for (const bool varies : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.rect.x1 << "," << c.rect.y1
                                      << (varies ? ", every byte of the colours differs" : ""));
      FourthByteVaries = varies;
      const int height = c.width * 3 / 4;
      ScalePlainOnly = true;
      const std::vector<uint32_t> plain =
          Draw(c.rect, c.width, height, 3, 2, c.width + 6, height + 4);
      ScalePlainOnly = false;
      for (const bool widestOff : {false, true}) {
        SCOPED_TRACE(widestOff ? "without AVX-512" : "every register the processor has");
        SharpScaleWidestOff = widestOff;
        const std::vector<uint32_t> shuffled =
            Draw(c.rect, c.width, height, 3, 2, c.width + 6, height + 4);
        SharpScaleWidestOff = false;
        ASSERT_EQ(plain.size(), shuffled.size());
        size_t differ = 0;
        for (size_t i = 0; i < plain.size(); ++i) differ += plain[i] != shuffled[i];
        EXPECT_EQ(differ, 0u);
      }
    }
  FourthByteVaries = false;
}

}  // namespace
