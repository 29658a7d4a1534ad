// Shared helpers of the picture tests: pictures decoded to one colour per pixel, made-up
// pictures, and a screen filled with noise.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/image.h"

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> colours;
  uint8_t At(int x, int y) const { return colours[size_t(y * width + x)]; }
};

Pixels Decode(const Image4* picture);
inline Pixels Decode(ImageId id) { return Decode(ImagePointer(id)); }

// An Image4 record whose pixel (x, y) has colour(x, y).
std::vector<uint8_t> MakeImage4(int width, int height,
                                const std::function<uint8_t(int, int)>& colour);

using Screen = std::vector<uint8_t>;
Screen TakeScreen();
uint8_t ScreenAt(const Screen& s, int x, int y);
// A fixed pseudo-random picture over the whole screen, so that an untouched pixel and a
// drawn one cannot be told apart by luck.
void FillScreenWithNoise(uint32_t seed = 1);
void ClearScreen(uint8_t colour = 0);
