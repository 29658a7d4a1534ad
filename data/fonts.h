// The three font tables the program carries (data/fonts.cpp, written by tools/fonts):
// 256 glyphs each, one byte per row, bit 7 leftmost.
#pragma once

#include <cstdint>

extern const uint8_t Font8x14[3584];
extern const uint8_t Font8x8[2048];
extern const uint8_t DefaultFont8x14[3584];
