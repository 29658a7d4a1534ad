// The stored form of the pictures: Image4 records gathered into the two libraries.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/pictures/canvas.h"

// 16-bit width and height, then the rows, two pixels per byte, the left one in the high
// nibble; an odd row ends with a padding nibble of 0.
std::vector<uint8_t> EncodeImage4(const Picture& picture);

// A directory of 8-byte NUL-padded names with 16-bit offsets, then the pictures in
// directory order.
std::vector<uint8_t> PackLibrary(const std::vector<Picture>& pictures);
