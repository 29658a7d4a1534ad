#include "tools/pictures/icon.h"

#include <algorithm>

#include "tools/pictures/art.h"
#include "tools/pictures/sheet.h"

namespace {

// The F: the pentomino that reads as one at a glance, in its 3 x 3 box.
constexpr bool FCells[3][3] = {{false, true, true}, {true, true, false}, {false, true, false}};

bool InF(int column, int row) {
  return column >= 0 && row >= 0 && column < 3 && row < 3 && FCells[row][column];
}

}  // namespace

// Cells of size / 3 pixels (less a little for the shadow), lit along the piece's top and
// left edges and shaded along its bottom and right like the pieces on the board, with a
// faint seam between the cells so that the five squares show, a black outline that keeps
// the piece apart from light and dark task bars alike, and a shadow down and to the right.
Picture DrawIcon(int size) {
  Picture p = NewPicture("ICON", size, size, IconClear);
  const int shadow = std::max(1, size / 24);
  const int pitch = (size - shadow) / 3;
  const int rim = std::max(1, pitch / 7);
  const int line = std::max(1, pitch / 20);
  const int origin = (size - shadow - 3 * pitch) / 2;
  const bool seams = pitch >= 10;  // too busy in the smallest sizes
  auto on = [&](int x, int y) {
    return x >= 0 && y >= 0 && InF((x - origin) / pitch, (y - origin) / pitch) &&
           x - origin < 3 * pitch && y - origin < 3 * pitch && x >= origin && y >= origin;
  };
  // how far (x, y) lies inside the piece toward each side, up to limit pixels
  auto depth = [&](int x, int y, int dx, int dy, int limit) {
    int d = 0;
    while (d < limit && on(x + dx * (d + 1), y + dy * (d + 1))) ++d;
    return d;
  };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      if (on(x, y)) {
        const int limit = line + rim;
        const int up = depth(x, y, 0, -1, limit), left = depth(x, y, -1, 0, limit);
        const int down = depth(x, y, 0, 1, limit), right = depth(x, y, 1, 0, limit);
        uint8_t c = Blue2;
        const int cx = (x - origin) % pitch, cy = (y - origin) % pitch;
        if (seams && (cx < line || cy < line)) c = Blue1;  // toward the cell above or left
        if (up < line || left < line || down < line || right < line)
          c = Black;
        else if (down < limit || right < limit)
          c = Blue0;
        else if (up < limit || left < limit)
          c = Blue3;
        p.At(x, y) = c;
      } else if (on(x - shadow, y - shadow)) {
        p.At(x, y) = DarkGrey;
      }
    }
  return p;
}

std::vector<uint32_t> IconArgb(const Picture& icon, const uint8_t* palette) {
  std::vector<uint32_t> out;
  out.reserve(icon.pixels.size());
  for (uint8_t c : icon.pixels) out.push_back(c == IconClear ? 0u : PaletteRgb(palette, c));
  return out;
}
