/*
 * Lays pictures out as enlarged blocks of RGB pixels. ContactSheet works in two passes: the first
 * places every picture and so finds the sheet's size, the second draws labels and pixels at those
 * places. All drawing ends in Put, which clips, and palette colours pass through PaletteRgb on the
 * way.
 */
#include "tools/pictures/sheet.h"

#include <algorithm>
#include <string>

#include "tools/pictures/glyphs.h"

namespace {

constexpr uint32_t Ground = 0xFF5A6470;
constexpr uint32_t LabelInk = 0xFFF0F0F0;

void Put(Sheet& s, int x, int y, uint32_t rgb) {
  if (x >= 0 && y >= 0 && x < s.width && y < s.height)
    s.pixels[size_t(y) * size_t(s.width) + size_t(x)] = rgb;
}

void Label(Sheet& s, int x, int y, const std::string& text) {
  // Each byte becomes one character, which is right for ASCII only.
  std::u32string t(text.begin(), text.end());
  ForEachLitCell(t, [&](int c, int r) { Put(s, x + c, y + r, LabelInk); });
}

// A longer side of 21 is drawn at 84 pixels, one of 22 at 44.
int Scale(const Picture& p) { return std::max(p.width, p.height) <= 21 ? 4 : 2; }

}  // namespace

const uint8_t PicturePalette[48] = {
    0,  0,  0,  21, 21, 21, 42, 42, 42, 63, 63, 63,  // black, greys, white
    0,  0,  21, 7,  7,  35, 14, 14, 49, 21, 21, 63,  // blue ramp
    21, 0,  10, 35, 7,  17, 49, 14, 24, 63, 21, 31,  // red ramp
    7,  35, 7,  14, 49, 14, 21, 63, 21, 63, 63, 21,  // green ramp, yellow
};

uint32_t PaletteRgb(Palette48 palette, uint8_t colour) {
  // Adding 31 rounds to the nearest value: 14 gives 3601 / 63 = 57, and 63 gives exactly 255.
  auto v = [](uint8_t six) { return uint32_t((six * 255 + 31) / 63); };
  // The mask keeps the lookup inside the 48 bytes, so a marker such as 255 would come out as
  // colour 15; callers must handle transparency first.
  const uint8_t* c = palette + 3 * (colour & 15);
  return 0xFF000000u | v(c[0]) << 16 | v(c[1]) << 8 | v(c[2]);
}

Sheet Enlarged(const Picture& picture, int scale, Palette48 palette) {
  Sheet s;
  s.width = picture.width * scale;
  s.height = picture.height * scale;
  s.pixels.assign(size_t(s.width) * size_t(s.height), 0);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      Put(s, x, y, PaletteRgb(palette, picture.At(x / scale, y / scale)));
  return s;
}

Sheet ContactSheet(const std::vector<Picture>& pictures, Palette48 palette,
                   const std::vector<std::string>& numbers) {
  constexpr int maxWidth = 1300, margin = 12, labelHeight = 11;
  // shelf layout: pictures left to right, a new shelf when the row is full
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = margin, y = margin, shelf = 0, width = 0;
  for (const Picture& p : pictures) {
    // At least 120 pixels, room for 20 label characters of 5 cells and a gap.
    const int w = std::max(p.width * Scale(p), 6 * 20), h = p.height * Scale(p) + labelHeight;
    // The second test keeps a picture too wide for any shelf from leaving an empty one behind. At
    // 640 pixels doubled it needs 1304, so the sheet grows past maxWidth.
    if (x + w + margin > maxWidth && x > margin) {
      x = margin;
      y += shelf + margin;
      shelf = 0;
    }
    places.push_back({x, y});
    x += w + margin;
    width = std::max(width, x);
    shelf = std::max(shelf, h);
  }
  Sheet s;
  s.width = width;
  s.height = y + shelf + margin;
  s.pixels.assign(size_t(s.width) * size_t(s.height), Ground);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    const int k = Scale(p);
    Label(s, places[i].x, places[i].y,
          (i < numbers.size() ? numbers[i] : std::to_string(i)) + " " + p.name + " " +
              std::to_string(p.width) + "X" + std::to_string(p.height));
    for (int py = 0; py < p.height * k; ++py)
      for (int px = 0; px < p.width * k; ++px)
        Put(s, places[i].x + px, places[i].y + labelHeight + py,
            PaletteRgb(palette, p.At(px / k, py / k)));
  }
  return s;
}
