// Every routine that writes video memory reports where: the display and the idle rule
// look only there. A pixel that changed outside the reported rectangle would never be
// shown, so each routine is checked against the pixels it really changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "platform/video.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {

// Runs each listed drawing routine on a noisy screen and compares three rectangles: the one
// TakeVideoChanges returns, the one the table expects, and the one found by comparing pixels
// before and after. TakeVideoChanges also empties the record, so it is called before a drawing to
// drop what the setup left, and again afterwards to read the result. The other tests cover the
// palette flag and the snapshots against which DifferingRect and PaletteDiffers look for real
// differences. Viewport, write mode and origin outlive a case, so a case inherits them unless it
// or the loop sets them again.
void Noise() {
  // The fixed seed paints the same noise on every call; bits 16 to 19 of the state give colours 0
  // to 15.
  uint32_t state = 5;
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
    state = state * 1103515245u + 12345u;
    VideoMemory()[i] = uint8_t(state >> 16 & 15);
  }
}

// The smallest rectangle holding every pixel that differs between two screens.
ScreenRect Differences(const std::vector<uint8_t>& a) {
  // Starts empty and stays empty when the screens match.
  ScreenRect r;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (a[size_t(y * ScreenWidth + x)] != ScreenPixel(x, y)) r.Add(ScreenRect{x, y, x, y});
  return r;
}

bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
  // An empty inner box fits anywhere, so a routine that changed no pixel passes this check
  // whatever it reported.
  return inner.Empty() || (inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 &&
                           inner.y2 <= outer.y2);
}

struct Drawing {
  std::string what;
  std::function<void()> draw;
  ScreenRect reported;  // what the routine must report: the box it may touch
};

TEST(ScreenChanges, EveryDrawingRoutineReportsTheBoxItWrote) {
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  // Static, so that the lambdas can use it without a capture.
  static uint8_t block[8 * 1024];
  // The boxes are in screen coordinates, after clipping. The bar would run from x 100 - 5 = 95 to
  // 120 and from y 60 to 450; the viewport cuts that to 100..120 and 60..200.
  const Drawing drawings[] = {
      {"Bar in a viewport",
       [] { SetViewPort(100, 50, 300, 200, true), Bar(-5, 10, 20, 400); },
       {100, 60, 120, 200}},
      {"ClearViewPort", [] { SetViewPort(7, 9, 20, 30, true), ClearViewPort(); }, {7, 9, 20, 30}},
      {"Line, clipped",
       [] { SetViewPort(0, 0, 639, 479, true), SetColor(3), Line(630, 5, 700, 40); },
       {630, 5, 639, 40}},
      {"Rectangle in XOR",
       [] { SetViewPort(0, 0, 639, 479, true), SetWriteMode(XorPut), Rectangle(40, 30, 10, 20); },
       {10, 20, 40, 30}},
      {"PutPixel",
       [] { SetViewPort(10, 10, 639, 479, true), PutPixel(5, 6, 9); },
       {15, 16, 15, 16}},
      {"PutPixel outside", [] { SetViewPort(10, 10, 20, 20, true), PutPixel(50, 6, 9); }, {}},
      {"PutImage at an odd column, clipped",
       [] {
         // The source is read with the viewport at the screen's corner, before the narrow one is
         // set. The 41 x 31 pixels then land on columns 98 to 138, cut to 101..120, and on rows 7
         // to 37.
         SetViewPort(0, 0, 639, 479, true);
         GetImage(0, 0, 40, 30, block);
         SetViewPort(101, 0, 120, 479, true);
         PutImage(-3, 7, block, XorPut);
       },
       {101, 7, 120, 37}},
      {"DrawImage",
       [] { OriginX = 3, OriginY = 4, DrawImage(200, 100, SQRFLSM, 255); },
       {203, 104, 203 + ImageWidth(ImagePointer(SQRFLSM)) - 1,
        104 + ImageHeight(ImagePointer(SQRFLSM)) - 1}},
      {"DrawText with both colours",
       [] { OriginX = OriginY = 0, DrawText(16, 400, "abc", Font8x14, 14, 1); },
       {16, 400, 39, 413}},
      {"DrawText, glyphs only, over the edge",
       [] { OriginX = OriginY = 0, DrawText(624, 470, "xyz", Font8x14, 14, 255); },
       {624, 470, 639, 479}},
      {"CopyScreenBlock", [] { CopyScreenBlock(3, 10, 20, 5, 50, 300); }, {48, 300, 63, 304}},
  };
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.what);
    // The XOR cases leave their write mode behind.
    SetWriteMode(CopyPut);
    SetFillStyle(SolidFill, 12);
    Noise();
    std::vector<uint8_t> before(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight);
    TakeVideoChanges();
    d.draw();
    VideoChanges c = TakeVideoChanges();
    ScreenRect changed = Differences(before);
    // Containment, not equality: a noise pixel may already have the colour drawn over it, so the
    // changed box can be smaller than the reported one.
    EXPECT_TRUE(Inside(changed, c.pixels))
        << "changed " << changed.x1 << "," << changed.y1 << " - " << changed.x2 << "," << changed.y2
        << " reported " << c.pixels.x1 << "," << c.pixels.y1 << " - " << c.pixels.x2 << ","
        << c.pixels.y2;
    EXPECT_EQ(c.pixels.Empty(), d.reported.Empty());
    if (!d.reported.Empty()) {
      EXPECT_EQ(c.pixels.x1, d.reported.x1);
      EXPECT_EQ(c.pixels.y1, d.reported.y1);
      EXPECT_EQ(c.pixels.x2, d.reported.x2);
      EXPECT_EQ(c.pixels.y2, d.reported.y2);
    }
    EXPECT_FALSE(c.palette);
  }
  OriginX = OriginY = 0;
  CloseGraph();
}

TEST(ScreenChanges, PaletteWritesAreReportedAndResetShowsEverything) {
  ResetVideo();
  VideoChanges c = TakeVideoChanges();
  EXPECT_TRUE(c.palette);
  EXPECT_EQ(c.pixels.x1, 0);
  EXPECT_EQ(c.pixels.y2, ScreenHeight - 1);
  c = TakeVideoChanges();
  EXPECT_FALSE(c.palette);
  EXPECT_TRUE(c.pixels.Empty());
  SetPalette(3, 3);
  EXPECT_TRUE(TakeVideoChanges().palette);
  SetRGBPalette(200, 1, 2, 3);
  EXPECT_TRUE(TakeVideoChanges().palette);
}

// Where changes are reported, only pixels that really differ count: a routine that draws
// what is already there leaves nothing to show.
TEST(ScreenChanges, DifferingRectIsTheTightBoxOfRealDifferences) {
  ResetVideo();
  static VideoSnapshot seen;
  SnapshotVideo(seen);
  EXPECT_TRUE(DifferingRect(seen, WholeScreen).Empty());
  ScreenPixel(10, 20) = 5;
  ScreenPixel(3, 25) = 6;
  ScreenPixel(12, 22) = 7;
  // Column 3 comes from the second pixel, row 20 from the first and column 12 from the third, so
  // the box's corners need not be changed pixels themselves.
  ScreenRect r = DifferingRect(seen, ScreenRect{0, 0, 100, 100});
  EXPECT_EQ(r.x1, 3);
  EXPECT_EQ(r.y1, 20);
  EXPECT_EQ(r.x2, 12);
  EXPECT_EQ(r.y2, 25);
  // Only the rectangle asked about is looked at.
  EXPECT_TRUE(DifferingRect(seen, ScreenRect{13, 0, 639, 479}).Empty());
  // Refreshing r alone makes the whole screen match, because r holds all three changes.
  SnapshotRect(seen, r);
  EXPECT_TRUE(DifferingRect(seen, WholeScreen).Empty());
  EXPECT_FALSE(PaletteDiffers(seen));
  WriteDacRegister(77, 1, 1, 1);
  EXPECT_TRUE(PaletteDiffers(seen));
  SnapshotPalette(seen);
  EXPECT_FALSE(PaletteDiffers(seen));
}

}  // namespace
