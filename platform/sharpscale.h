// The screen at any size of at least 640 x 480, not only whole factors: each of its
// pixels stays a crisp block, and where a block's edge falls inside a pixel of the
// target, that one pixel takes the two colours in the shares they cover (no blur beyond
// it). With a whole factor it gives exactly what ScaleRect gives.
#pragma once

#include <cstdint>

#include "platform/video.h"

// Where the screen goes in an area of areaWidth x areaHeight pixels: the largest size
// that fits with the screen's 4 : 3 kept (wholeFactorsOnly: the largest whole factor),
// never below 640 x 480, centred (left and top are negative when the area is smaller).
struct ScreenFit {
  int width = ScreenWidth, height = ScreenHeight;
  int left = 0, top = 0;
  int wholeFactor = 1;  // the factor when width is a whole multiple of 640, else 0
};
ScreenFit FitScreen(int areaWidth, int areaHeight, bool wholeFactorsOnly);

// The player's choice for the window (--scale=integer): whole factors only. Off by default.
void SetWholeFactorsOnly(bool on);
bool WholeFactorsOnly();

// The pixels of the enlarged screen that drawing `rect` of the screen writes, relative
// to its own top-left corner: every one whose square overlaps the rectangle.
struct TargetArea {
  int x = 0, y = 0, width = 0, height = 0;
};
TargetArea SharpScaledArea(const ScreenRect& rect, int width, int height);

// Draws `rect` of the 640 x 480 colour indices `screen`, enlarged to width x height
// (each at least the screen's), into `target` (rows of `pitch` bytes, 32-bit pixels
// colours[index & 15] and their blends), its top-left corner at (left, top): exactly the
// pixels SharpScaledArea names. The blends mix each of the four bytes of a pixel alike,
// so it serves any byte order.
void SharpScaleRect(const uint8_t* screen, const uint32_t colours[16], const ScreenRect& rect,
                    int width, int height, uint8_t* target, int pitch, int left, int top);

// For tests and benchmarks: the widest registers (AVX-512) left unused, so that the
// narrower paths are compared with the plain one too on a processor that has them.
extern bool SharpScaleWidestOff;
