// The screen through the palette into a 32-bit pixel buffer, enlarged by a whole factor:
// how a window back end brings the part of its window that changed up to date.
#pragma once

#include <cstdint>

#include "platform/video.h"

// Draws `rect` of the 640 x 480 colour indices `screen` into `target` (rows of `pitch`
// bytes), each pixel as a scale x scale square of colours[index & 15], the screen's
// top-left corner at (left, top) of the target.
void ScaleRect(const uint8_t* screen, const uint32_t colours[16], const ScreenRect& rect, int scale,
               uint8_t* target, int pitch, int left, int top);

// Where the processor has a byte shuffle (SSSE3), ScaleRect uses it; true makes it take
// the plain tables instead (for comparing the two).
extern bool ScalePlainOnly;
