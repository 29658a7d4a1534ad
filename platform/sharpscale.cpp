#include "platform/sharpscale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One pixel of the target along one axis: the first screen pixel it covers and the
// share of it, in 256ths; a share below 256 leaves the rest to the next screen pixel.
// A target pixel is at most one screen pixel wide, so it never covers three.
struct Cover {
  uint16_t first;
  uint16_t share;
};

// Target pixels [from, to) of an axis of `size` pixels showing `screen` pixels. In units
// of 1 / (size * screen): target pixel i spans [i * screen, (i + 1) * screen), screen
// pixel p spans [p * size, (p + 1) * size).
void Covers(int from, int to, int size, int screen, std::vector<Cover>& out) {
  out.resize(size_t(to - from));
  for (int i = from; i < to; ++i) {
    const int64_t start = int64_t(i) * screen, end = start + screen;
    int64_t first = start / size;
    const int64_t border = (first + 1) * size;
    int share = 256;
    if (end > border) share = int(((border - start) * 256 + screen / 2) / screen);
    if (share == 0) {  // the first one's part rounds away
      ++first;
      share = 256;
    }
    out[size_t(i - from)] = Cover{uint16_t(first), uint16_t(share)};
  }
}

// a in `share` 256ths and b in the rest, each byte alike, rounded: two bytes at a time
// in 16-bit lanes, which hold 255 * 256 + 128.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t share) {
  const uint32_t rest = 256 - share, half = 0x00800080u;
  const uint32_t low = ((a & 0x00FF00FFu) * share + (b & 0x00FF00FFu) * rest + half) >> 8;
  const uint32_t high = ((a >> 8) & 0x00FF00FFu) * share + ((b >> 8) & 0x00FF00FFu) * rest + half;
  return (low & 0x00FF00FFu) | (high & 0xFF00FF00u);
}

// A screen row across the target's columns.
void WideRow(const uint8_t* row, const uint32_t colours[16], const std::vector<Cover>& columns,
             uint32_t* out) {
  for (const Cover& c : columns) {
    const uint32_t a = colours[row[c.first] & 15];
    if (c.share == 256) {
      *out++ = a;
      continue;
    }
    const uint32_t b = colours[row[c.first + 1] & 15];
    *out++ = a == b ? a : Blend(a, b, c.share);
  }
}

struct Rows {
  std::vector<Cover> columns, lines;
  std::vector<uint32_t> wide[2];  // two screen rows made wide
  int wideRow[2] = {-1, -1};      // and which rows they are
};

bool WholeOnly = false;

Rows& Scratch() {
  static Rows rows;
  return rows;
}

// The screen row y across the target's columns, from the two kept when it is one of them.
const uint32_t* Wide(Rows& r, const uint8_t* screen, const uint32_t colours[16], int y) {
  for (int k = 0; k < 2; ++k)
    if (r.wideRow[k] == y) return r.wide[k].data();
  // The older of the two goes: rows are asked for from the top down.
  const int k = r.wideRow[0] < r.wideRow[1] ? 0 : 1;
  r.wide[k].resize(r.columns.size());
  WideRow(screen + size_t(y) * ScreenWidth, colours, r.columns, r.wide[k].data());
  r.wideRow[k] = y;
  return r.wide[k].data();
}

}  // namespace

ScreenFit FitScreen(int areaWidth, int areaHeight, bool wholeFactorsOnly) {
  ScreenFit fit;
  if (wholeFactorsOnly) {
    const int factor = std::max(1, std::min(areaWidth / ScreenWidth, areaHeight / ScreenHeight));
    fit.width = ScreenWidth * factor;
    fit.height = ScreenHeight * factor;
  } else {
    // Sizes of 4 : 3 exactly are multiples of 4 x 3.
    const int unit = std::max(ScreenWidth / 4, std::min(areaWidth / 4, areaHeight / 3));
    fit.width = 4 * unit;
    fit.height = 3 * unit;
  }
  fit.wholeFactor = fit.width % ScreenWidth == 0 ? fit.width / ScreenWidth : 0;
  fit.left = (areaWidth - fit.width) / 2;
  fit.top = (areaHeight - fit.height) / 2;
  return fit;
}

void SetWholeFactorsOnly(bool on) { WholeOnly = on; }
bool WholeFactorsOnly() { return WholeOnly; }

TargetArea SharpScaledArea(const ScreenRect& rect, int width, int height) {
  if (rect.Empty()) return TargetArea{};
  // The target pixels from the one holding the rectangle's first edge to the one holding
  // its last.
  auto span = [](int first, int last, int size, int screen, int& at, int& count) {
    at = int(int64_t(first) * size / screen);
    const int end = int((int64_t(last + 1) * size + screen - 1) / screen);
    count = end - at;
  };
  TargetArea a;
  span(rect.x1, rect.x2, width, ScreenWidth, a.x, a.width);
  span(rect.y1, rect.y2, height, ScreenHeight, a.y, a.height);
  return a;
}

void SharpScaleRect(const uint8_t* screen, const uint32_t colours[16], const ScreenRect& rect,
                    int width, int height, uint8_t* target, int pitch, int left, int top) {
  if (rect.Empty() || width < ScreenWidth || height < ScreenHeight) return;
  const TargetArea area = SharpScaledArea(rect, width, height);
  Rows& r = Scratch();
  Covers(area.x, area.x + area.width, width, ScreenWidth, r.columns);
  Covers(area.y, area.y + area.height, height, ScreenHeight, r.lines);
  r.wideRow[0] = r.wideRow[1] = -1;  // the colours or the screen may differ from last time
  const size_t rowBytes = size_t(area.width) * 4;
  for (int j = 0; j < area.height; ++j) {
    const Cover line = r.lines[size_t(j)];
    auto* out = reinterpret_cast<uint32_t*>(target + size_t(top + area.y + j) * size_t(pitch) +
                                            size_t(left + area.x) * 4);
    const uint32_t* upper = Wide(r, screen, colours, line.first);
    if (line.share == 256) {
      std::memcpy(out, upper, rowBytes);
      continue;
    }
    const uint32_t* lower = Wide(r, screen, colours, line.first + 1);
    for (int i = 0; i < area.width; ++i) {
      const uint32_t a = upper[i], b = lower[i];
      out[i] = a == b ? a : Blend(a, b, line.share);
    }
  }
}
