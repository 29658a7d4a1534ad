// A picture being drawn: colour indices 0..15, row after row, and the few primitives the
// pictures are made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  uint8_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

inline Picture NewPicture(const std::string& name, int width, int height, uint8_t colour) {
  Picture p;
  p.name = name;
  p.width = width;
  p.height = height;
  p.pixels.assign(size_t(width) * size_t(height), colour);
  return p;
}

// Everything clips to the picture, so shapes may run over its edges.
inline void Plot(Picture& p, int x, int y, uint8_t colour) {
  if (p.Inside(x, y)) p.At(x, y) = colour;
}

inline void Fill(Picture& p, int x, int y, int w, int h, uint8_t colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Plot(p, i, j, colour);
}

inline void HLine(Picture& p, int x1, int x2, int y, uint8_t colour) {
  for (int i = x1; i <= x2; ++i) Plot(p, i, y, colour);
}

inline void VLine(Picture& p, int x, int y1, int y2, uint8_t colour) {
  for (int j = y1; j <= y2; ++j) Plot(p, x, j, colour);
}

// A one-pixel frame: light along the top and left, dark along the bottom and right.
inline void Bevel(Picture& p, int x, int y, int w, int h, uint8_t light, uint8_t dark) {
  HLine(p, x, x + w - 1, y, light);
  VLine(p, x, y, y + h - 1, light);
  HLine(p, x + 1, x + w - 1, y + h - 1, dark);
  VLine(p, x + w - 1, y + 1, y + h - 1, dark);
}

inline void Frame(Picture& p, int x, int y, int w, int h, uint8_t colour) {
  Bevel(p, x, y, w, h, colour, colour);
}

// Copies src into dst with its top-left pixel at (x, y); pixels of colour key are skipped
// (a key above 15 copies everything).
inline void Paste(Picture& dst, const Picture& src, int x, int y, int key = 255) {
  for (int j = 0; j < src.height; ++j)
    for (int i = 0; i < src.width; ++i)
      if (src.At(i, j) != key) Plot(dst, x + i, y + j, src.At(i, j));
}
