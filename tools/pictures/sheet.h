// The contact sheet: every picture enlarged on a neutral ground, labelled with its id,
// name and size, in the program's colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pictures/canvas.h"

// A palette of 16 colours as 48 bytes of red, green, blue on the DAC's 0..63 scale.
using Palette48 = const uint8_t*;
// The program's palette, for tools that are not linked with the program.
extern const uint8_t PicturePalette[48];
// A palette colour as 0xFFRRGGBB, the 6-bit values scaled as the display does.
uint32_t PaletteRgb(Palette48 palette, uint8_t colour);

struct Sheet {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// Each picture is labelled with its index in pictures, or with its entry of numbers
// (its id and what it is) when they are given.
Sheet ContactSheet(const std::vector<Picture>& pictures, Palette48 palette,
                   const std::vector<std::string>& numbers = {});
// One picture enlarged by scale, without a label.
Sheet Enlarged(const Picture& picture, int scale, Palette48 palette);
