// The graphics driver over video memory: viewport, clipping, write modes, saved blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/video.h"

namespace {

// Drives the drawing calls under the headless back end and checks them by reading video memory
// directly, one byte per pixel. The fixture opens a 640 by 480 screen before each test and closes
// it after. Drawing coordinates are relative to the viewport, while ScreenPixel, CountIn and
// CountAll use absolute ones, so a wrong offset shows up as a miss. Tests over a busy background
// fill the screen with repeatable noise, take a copy with Screen and compare against it later.
// Video memory and drawing state are shared by all calls, so a test that draws in several rounds
// wipes the memory itself.
class Graph : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = VGA, mode = VGAHi;
    InitGraph(driver, mode, "");
    // InitGraph reports through its reference arguments, and a failure comes back as a negative
    // driver. Stopping here keeps a test from drawing on a screen that never opened.
    ASSERT_EQ(driver, VGA);
    ASSERT_EQ(mode, VGAHi);
  }
  void TearDown() override { CloseGraph(); }
};

// The fixed seed makes every call produce the same picture, so a failure can be repeated and two
// calls in one test give identical backgrounds. Bits 16 to 19 of the state become the pixel, a
// colour from 0 to 15.
void FillNoise() {
  uint32_t state = 99;
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
    state = state * 1103515245u + 12345u;
    VideoMemory()[i] = uint8_t(state >> 16 & 15);
  }
}

// Returns a copy, so later drawing does not alter it. Pixel (x, y) is at y * ScreenWidth + x.
std::vector<uint8_t> Screen() {
  return {VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight};
}

// Pixels of colour c inside the absolute rectangle, and in the whole screen.
int CountIn(int x1, int y1, int x2, int y2, uint8_t c) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += ScreenPixel(x, y) == c;
  return n;
}
int CountAll(uint8_t c) { return CountIn(0, 0, ScreenWidth - 1, ScreenHeight - 1, c); }

// Also requires that nothing drawn by an earlier test in the same process survives into a newly
// opened screen.
TEST_F(Graph, StartsInThePowerOnState) {
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
  EXPECT_EQ(CountAll(0), ScreenWidth * ScreenHeight);
  EXPECT_EQ(GetColor(), 15);
}

// One Bar call and the area it must fill. In "no clipping" the viewport origin 100,100 turns
// -10,-10 into 90,90 and 110,60 into 210,160, outside the viewport but still drawn. In "screen
// edge without clipping" the right end 600 + 100 is cut to 639 and the bottom 400 + 100 to 479.
struct BarCase {
  const char* what;
  int vx1, vy1, vx2, vy2;
  bool clip;
  int x1, y1, x2, y2;      // Bar, viewport-relative
  int ex1, ey1, ex2, ey2;  // expected filled rectangle, absolute
};

TEST_F(Graph, BarIsViewportRelativeInclusiveAndClipped) {
  const BarCase cases[] = {
      {"inside", 100, 100, 199, 149, true, 10, 5, 20, 8, 110, 105, 120, 108},
      {"single pixel", 100, 100, 199, 149, true, 0, 0, 0, 0, 100, 100, 100, 100},
      {"corners swapped", 0, 0, 639, 479, true, 20, 8, 10, 5, 10, 5, 20, 8},
      {"clipped to viewport", 100, 100, 199, 149, true, -10, -10, 200, 200, 100, 100, 199, 149},
      {"no clipping", 100, 100, 199, 149, false, -10, -10, 110, 60, 90, 90, 210, 160},
      {"screen edge without clipping", 600, 400, 639, 479, false, -5, 0, 100, 100, 595, 400, 639,
       479},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearKeyBuffer();
    std::memset(VideoMemory(), 0, ScreenWidth * ScreenHeight);
    SetViewPort(c.vx1, c.vy1, c.vx2, c.vy2, c.clip);
    SetFillStyle(SolidFill, 9);
    Bar(c.x1, c.y1, c.x2, c.y2);
    // Both corners belong to the bar, hence the + 1: "inside" covers 11 by 4 pixels, 44 in all.
    int area = (c.ex2 - c.ex1 + 1) * (c.ey2 - c.ey1 + 1);
    EXPECT_EQ(CountIn(c.ex1, c.ey1, c.ex2, c.ey2, 9), area);
    // The same count over the whole screen proves that no pixel was filled outside the expected
    // rectangle.
    EXPECT_EQ(CountAll(9), area);
  }
}

TEST_F(Graph, PutPixelAndGetPixelFollowTheViewport) {
  SetViewPort(50, 60, 59, 69, true);
  PutPixel(0, 0, 4);
  PutPixel(9, 9, 5);
  PutPixel(10, 0, 6);   // right of the viewport: clipped
  PutPixel(-1, -1, 7);  // above and left: clipped
  EXPECT_EQ(ScreenPixel(50, 60), 4);
  EXPECT_EQ(ScreenPixel(59, 69), 5);
  EXPECT_EQ(GetPixel(9, 9), 5);
  EXPECT_EQ(CountAll(6) + CountAll(7), 0);
  SetViewPort(50, 60, 59, 69, false);
  PutPixel(10, 0, 6);
  EXPECT_EQ(ScreenPixel(60, 60), 6);
  // Column 50 - 51 is -1. Written unchecked, it would land in the last column of the row above,
  // where CountAll would find it.
  PutPixel(-51, 0, 7);  // off the screen: always clipped
  EXPECT_EQ(CountAll(7), 0);
}

TEST_F(Graph, ClearViewPortFillsTheViewportWithBlack) {
  FillNoise();
  std::vector<uint8_t> before = Screen();
  // Clipping is off here, yet the clear must still stop at the viewport's edges, 20 by 20 pixels.
  SetViewPort(10, 20, 29, 39, false);
  ClearViewPort();
  EXPECT_EQ(CountIn(10, 20, 29, 39, 0), 400);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (x < 10 || x > 29 || y < 20 || y > 39) {
        ASSERT_EQ(ScreenPixel(x, y), before[size_t(y * ScreenWidth + x)]) << x << "," << y;
      }
}

TEST_F(Graph, RectangleDrawsItsInclusiveOutlineOnce) {
  SetColor(3);
  Rectangle(10, 10, 20, 15);
  // Two rows of 11 pixels plus the two sides without their corners, 4 each: 30. A corner drawn
  // twice would not change this count; the XOR test below catches that.
  EXPECT_EQ(CountAll(3), 2 * 11 + 2 * 4);
  for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {10, 15}, {20, 15}})
    EXPECT_EQ(ScreenPixel(x, y), 3);
  EXPECT_EQ(CountIn(11, 11, 19, 14, 0), 9 * 4);
  // Degenerate rectangles are a line and a point.
  std::memset(VideoMemory(), 0, ScreenWidth * ScreenHeight);
  Rectangle(30, 30, 30, 40);
  Rectangle(50, 50, 50, 50);
  EXPECT_EQ(CountAll(3), 11 + 1);
}

// XOR undoes itself, so a pixel touched twice within one call would keep its old colour, and
// drawing everything a second time must restore the screen exactly.
TEST_F(Graph, XorModeTogglesEveryPixelOnceForLinesAndRectangles) {
  FillNoise();
  std::vector<uint8_t> before = Screen();
  SetWriteMode(XorPut);
  SetColor(5);
  Rectangle(100, 100, 140, 120);
  // This diagonal crosses the rectangle's outline on its top and right sides, where the two XORs
  // cancel. The points checked below stay clear of the crossings.
  Line(0, 0, 639, 479);
  // Start and end coincide; plotting both ends separately would toggle the pixel back.
  Line(300, 10, 300, 10);
  // Each outline pixel, corners included, holds the old colour XOR 5.
  for (auto [x, y] : {std::pair{100, 100}, {140, 120}, {120, 100}, {100, 110}, {300, 10}})
    EXPECT_EQ(ScreenPixel(x, y), before[size_t(y * ScreenWidth + x)] ^ 5) << x << "," << y;
  Rectangle(100, 100, 140, 120);
  Line(0, 0, 639, 479);
  Line(300, 10, 300, 10);
  EXPECT_EQ(Screen(), before);
  // Bar ignores the write mode.
  SetFillStyle(SolidFill, 2);
  Bar(0, 0, 3, 3);
  // Over noise, an XORed bar would leave mixed colours instead of 16 pixels of colour 2.
  EXPECT_EQ(CountIn(0, 0, 3, 3, 2), 16);
}

TEST_F(Graph, LinesIncludeBothEndsAndClipLikeTheUnclippedLine) {
  SetColor(1);
  Line(5, 5, 15, 5);
  // Starts at row 7 so that it shares no pixel with the line above, which would lower the count.
  Line(5, 7, 5, 17);
  Line(20, 20, 30, 30);
  EXPECT_EQ(CountAll(1), 11 + 11 + 11);
  // A steep line drawn whole, then drawn in a clipping viewport: inside the viewport the
  // pixels are the same.
  std::memset(VideoMemory(), 0, ScreenWidth * ScreenHeight);
  Line(3, 7, 97, 61);
  std::vector<uint8_t> whole = Screen();
  std::memset(VideoMemory(), 0, ScreenWidth * ScreenHeight);
  SetViewPort(30, 20, 70, 50, true);
  // The same absolute end points with the viewport origin taken off. Cutting the line at the
  // border and stepping afresh from there could round differently and shift pixels, which the
  // comparison below would show.
  Line(3 - 30, 7 - 20, 97 - 30, 61 - 20);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      bool inside = x >= 30 && x <= 70 && y >= 20 && y <= 50;
      ASSERT_EQ(ScreenPixel(x, y), inside ? whole[size_t(y * ScreenWidth + x)] : 0)
          << x << "," << y;
    }
}

// A block is a 4-byte header plus, for each row, half the width rounded up: 100 by 100 pixels take
// 4 + 100 * 50 = 5004 bytes. The full screen needs 153604, more than 16 bits can hold.
TEST_F(Graph, ImageSizeCountsHalfBytesPerRow) {
  EXPECT_EQ(ImageSize(0, 0, 99, 99), 5004u);
  EXPECT_EQ(ImageSize(10, 10, 28, 28), 4u + 19 * 10);  // odd width rounds up
  EXPECT_EQ(ImageSize(0, 0, 0, 0), 5u);
  EXPECT_EQ(ImageSize(0, 0, 639, 479), 4u + 480 * 320);
}

TEST_F(Graph, GetImageStoresWidthHeightAndNibbles) {
  ScreenPixel(10, 20) = 0xA;
  ScreenPixel(11, 20) = 0x3;
  ScreenPixel(12, 20) = 0xF;
  ScreenPixel(10, 21) = 0x1;
  std::vector<uint8_t> block(ImageSize(10, 20, 12, 21));
  GetImage(10, 20, 12, 21, block.data());
  // Width 3 and height 2 come first as 16-bit values, low byte first. The left pixel of a pair
  // takes the high half of its byte, and the unused half at the end of an odd row is zero.
  EXPECT_EQ(block, (std::vector<uint8_t>{3, 0, 2, 0, 0xA3, 0xF0, 0x10, 0x00}));
}

TEST_F(Graph, SavedBlockPutsBackTheSameScreen) {
  FillNoise();
  std::vector<uint8_t> before = Screen();
  SetViewPort(33, 17, 400, 300, true);
  std::vector<uint8_t> block(ImageSize(0, 0, 100, 60));
  GetImage(0, 0, 100, 60, block.data());
  SetFillStyle(SolidFill, 0);
  // Blacks out the saved area, so the screen can only match again if PutImage really writes it
  // back.
  Bar(0, 0, 100, 60);
  PutImage(0, 0, block.data(), CopyPut);
  EXPECT_EQ(Screen(), before);
  // XOR twice is no change; XOR once with itself gives black.
  PutImage(0, 0, block.data(), XorPut);
  EXPECT_EQ(CountIn(33, 17, 133, 77, 0), 101 * 61);
  PutImage(0, 0, block.data(), XorPut);
  EXPECT_EQ(Screen(), before);
}

TEST_F(Graph, BlockOverTheScreenEdgeSavesZerosAndPutsBackOnlyTheScreenPart) {
  FillNoise();
  std::vector<uint8_t> before = Screen();
  SetViewPort(0, 0, 639, 479, false);
  const int x1 = 630, y1 = -3, x2 = 645, y2 = 5;  // 16 x 9, partly right of and above the screen
  std::vector<uint8_t> block(ImageSize(x1, y1, x2, y2));
  GetImage(x1, y1, x2, y2, block.data());
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 16; ++c) {
      // Rows are 8 bytes apart, 16 pixels at two to a byte, after the 4-byte header.
      uint8_t b = block[4 + size_t(r * 8 + c / 2)];
      uint8_t v = c & 1 ? b & 15 : b >> 4;
      int x = x1 + c, y = y1 + r;
      uint8_t want = x < ScreenWidth && y >= 0 ? before[size_t(y * ScreenWidth + x)] : 0;
      ASSERT_EQ(v, want) << c << "," << r;
    }
  // An even background makes a stray write visible; only columns 630 to 639 of rows 0 to 5 may
  // change.
  std::memset(VideoMemory(), 7, ScreenWidth * ScreenHeight);
  PutImage(x1, y1, block.data(), CopyPut);
  // The screen part comes back; nothing else is touched.
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      bool put = x >= 630 && y <= 5;
      ASSERT_EQ(ScreenPixel(x, y), put ? before[size_t(y * ScreenWidth + x)] : 7) << x << "," << y;
    }
}

TEST_F(Graph, PutImageClipsToAClippingViewport) {
  std::vector<uint8_t> block(ImageSize(0, 0, 9, 9));
  SetFillStyle(SolidFill, 12);
  Bar(0, 0, 9, 9);
  GetImage(0, 0, 9, 9, block.data());
  std::memset(VideoMemory(), 0, ScreenWidth * ScreenHeight);
  SetViewPort(100, 100, 104, 104, true);
  PutImage(-3, -3, block.data(), CopyPut);
  // Placed at -3,-3, the block shows its columns and rows 3 to 7 in the 5 by 5 viewport.
  EXPECT_EQ(CountAll(12), 25);
  EXPECT_EQ(CountIn(100, 100, 104, 104, 12), 25);
}

// Blocks are saved and put back a row at a time; pixel by pixel is the reference, for
// every operation, at odd and even columns, clipped on all sides.
TEST_F(Graph, PutImageMatchesPixelByPixelForEveryOperation) {
  FillNoise();
  SetViewPort(0, 0, 639, 479, false);
  const int bx = 201, by = 40, bw = 37, bh = 11;  // odd width, odd column
  std::vector<uint8_t> block(ImageSize(0, 0, bw - 1, bh - 1));
  GetImage(bx, by, bx + bw - 1, by + bh - 1, block.data());
  for (int r = 0; r < bh; ++r)
    for (int c = 0; c < bw; ++c) {
      uint8_t b = block[4 + size_t(r * ((bw + 1) / 2) + c / 2)];
      ASSERT_EQ(c & 1 ? b & 15 : b >> 4, ScreenPixel(bx + c, by + r)) << c << "," << r;
    }
  // The viewport is absolute, x and y relative to it. The OrPut case starts at absolute 5,5 but
  // may only show from 11,7, so its first visible pixel is column 6, row 2 of the block.
  struct Case {
    int op, vx1, vy1, vx2, vy2, x, y;
  } cases[] = {
      {CopyPut, 0, 0, 639, 479, 3, 5},    {XorPut, 0, 0, 639, 479, 4, 6},
      {OrPut, 11, 7, 30, 12, -6, -2},     {AndPut, 300, 200, 318, 205, 3, -4},
      {NotPut, 620, 470, 639, 479, 7, 1}, {CopyPut, 101, 50, 119, 60, -20, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    FillNoise();
    // The expected screen is worked out in this copy, before PutImage touches video memory.
    std::vector<uint8_t> want = Screen();
    for (int r = 0; r < bh; ++r)
      for (int k = 0; k < bw; ++k) {
        const int x = c.vx1 + c.x + k, y = c.vy1 + c.y + r;
        if (x < c.vx1 || x > c.vx2 || y < c.vy1 || y > c.vy2) continue;
        const uint8_t b = block[4 + size_t(r * ((bw + 1) / 2) + k / 2)];
        const uint8_t v = k & 1 ? b & 15 : b >> 4;
        uint8_t& p = want[size_t(y * ScreenWidth + x)];
        // Results must stay 4-bit colours. For NotPut, ~v is computed as an int with its high bits
        // set, so the mask is essential: 5 becomes 10.
        p = c.op == XorPut   ? (p ^ v) & 15
            : c.op == OrPut  ? (p | v) & 15
            : c.op == AndPut ? p & v
            : c.op == NotPut ? ~v & 15
                             : v;
      }
    SetViewPort(c.vx1, c.vy1, c.vx2, c.vy2, true);
    PutImage(c.x, c.y, block.data(), c.op);
    ASSERT_EQ(Screen(), want);
  }
}

TEST_F(Graph, PaletteCallsReachTheVideoRegisters) {
  SetPalette(6, 6);
  SetRGBPalette(6, 14, 14, 49);
  // Entry 200 lies beyond the 16 colours a pixel holds here, yet must be stored as well.
  SetRGBPalette(200, 63, 0, 1);
  EXPECT_EQ(ReadPaletteRegister(6), 6);
  uint8_t r, g, b;
  ReadDacRegister(6, r, g, b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{14, 14, 49}));
  ReadDacRegister(200, r, g, b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{63, 0, 1}));
}

TEST_F(Graph, InitGraphFailsWithoutADisplay) {
  HeadlessSetDisplayAvailable(false);
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  // The setting outlives the test, so it is restored before the check; otherwise later tests could
  // not open a screen.
  HeadlessSetDisplayAvailable(true);
  EXPECT_LT(driver, 0);
}

}  // namespace
