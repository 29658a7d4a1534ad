// The window's icon, drawn by the picture generator while building (tools/pictures).
#pragma once

#include <cstdint>

extern const int WindowIconSize;  // square, in pixels
// WindowIconSize * WindowIconSize pixels 0xAARRGGBB, row after row.
extern const uint32_t WindowIconPixels[];
