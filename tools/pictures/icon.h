// The window and desktop icon: an F pentomino drawn as the game draws its pieces, in the
// blue ramp, on a transparent ground.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/pictures/canvas.h"

// The sizes the icon is drawn in (square, in pixels).
inline constexpr int IconSizes[] = {16, 32, 48, 64, 128};
// And for the web page's manifest, which asks for larger ones.
inline constexpr int WebIconSizes[] = {192, 512};
// The size the game's window carries.
inline constexpr int WindowIconSize = 64;
// Colour index of the pixels the icon leaves transparent.
inline constexpr uint8_t IconClear = 255;

// The icon at size x size pixels: palette colours 0..15, IconClear around the piece.
Picture DrawIcon(int size);

// The icon as 0xAARRGGBB pixels through the given 16-colour palette (48 bytes, 0..63).
std::vector<uint32_t> IconArgb(const Picture& icon, const uint8_t* palette);
