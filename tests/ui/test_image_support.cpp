/*
 * Builds, decodes and captures pictures for the tests. An Image4 record is four header bytes,
 * width then height with the low byte first, followed by rows rounded up to whole bytes.
 * MakeImage4 writes that layout and Decode reads it back, while the screen helpers work directly
 * on VideoMemory.
 */
#include "tests/ui/test_image_support.h"

#include <algorithm>

#include "platform/video.h"

Pixels Decode(const Image4* picture) {
  Pixels p;
  p.width = ImageWidth(picture);
  p.height = ImageHeight(picture);
  const int rowBytes = (p.width + 1) / 2;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t b = picture[4 + y * rowBytes + x / 2];
      // The left pixel of a pair is the high nibble: x = 4 and x = 5 both read byte 2 of the row,
      // first b >> 4, then b & 15.
      p.colours.push_back(x & 1 ? b & 15 : b >> 4);
    }
  return p;
}

std::vector<uint8_t> MakeImage4(int width, int height,
                                const std::function<uint8_t(int, int)>& colour) {
  std::vector<uint8_t> out = {uint8_t(width), uint8_t(width >> 8), uint8_t(height),
                              uint8_t(height >> 8)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 2)
      out.push_back(uint8_t(colour(x, y) << 4 | (x + 1 < width ? colour(x + 1, y) : 0)));
  return out;
}

Screen TakeScreen() { return Screen(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight); }

uint8_t ScreenAt(const Screen& s, int x, int y) { return s[size_t(y * ScreenWidth + x)]; }

void FillScreenWithNoise(uint32_t seed) {
  uint32_t state = seed * 2654435761u + 12345;
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
    state = state * 1103515245u + 12345u;
    VideoMemory()[i] = uint8_t((state >> 16) & 15);
  }
}

void ClearScreen(uint8_t colour) {
  std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, colour);
}
