#include "platform/scale.h"

#include <cstring>

namespace {

// Two neighbouring pixels at once through a table of every pair of colours: one load
// and one store of 8 bytes (scale 1) or 16 (scale 2) per pair.
// The table is made again only when the colours change, which is rare.
template <int Scale>
struct PairTable {
  uint32_t pixels[256][2 * Scale];
  uint32_t madeFor[16];
  bool made = false;
  const PairTable& For(const uint32_t colours[16]) {
    if (made && std::memcmp(madeFor, colours, sizeof madeFor) == 0) return *this;
    for (int a = 0; a < 16; ++a)
      for (int b = 0; b < 16; ++b)
        for (int k = 0; k < Scale; ++k) {
          pixels[a << 4 | b][k] = colours[a];
          pixels[a << 4 | b][Scale + k] = colours[b];
        }
    std::memcpy(madeFor, colours, sizeof madeFor);
    made = true;
    return *this;
  }
};

PairTable<1> Single;
PairTable<2> Double;

template <int Scale>
void PairRow(const PairTable<Scale>& table, const uint8_t* src, int count, uint32_t* out) {
  int x = 0;
  for (; x + 1 < count; x += 2, out += 2 * Scale)
    std::memcpy(out, table.pixels[(src[x] & 15) << 4 | (src[x + 1] & 15)], sizeof table.pixels[0]);
  if (x < count)
    for (int k = 0; k < Scale; ++k) out[k] = table.pixels[(src[x] & 15) << 4][k];
}

void AnyRow(const uint32_t colours[16], int scale, const uint8_t* src, int count, uint32_t* out) {
  for (int x = 0; x < count; ++x) {
    const uint32_t v = colours[src[x] & 15];
    for (int k = 0; k < scale; ++k) *out++ = v;
  }
}

}  // namespace

void ScaleRect(const uint8_t* screen, const uint32_t colours[16], const ScreenRect& rect, int scale,
               uint8_t* target, int pitch, int left, int top) {
  if (rect.Empty() || scale < 1) return;
  const int count = rect.x2 - rect.x1 + 1;
  const size_t rowBytes = size_t(count) * size_t(scale) * 4;
  // Tables only pay for themselves over more than a few pixels.
  const bool paired = count >= 16 && scale <= 2;
  const PairTable<1>* single = paired && scale == 1 ? &Single.For(colours) : nullptr;
  const PairTable<2>* twice = paired && scale == 2 ? &Double.For(colours) : nullptr;
  for (int y = rect.y1; y <= rect.y2; ++y) {
    const uint8_t* src = screen + size_t(y) * ScreenWidth + size_t(rect.x1);
    uint8_t* first =
        target + size_t(top + y * scale) * size_t(pitch) + size_t(left + rect.x1 * scale) * 4;
    auto* out = reinterpret_cast<uint32_t*>(first);
    if (single)
      PairRow(*single, src, count, out);
    else if (twice)
      PairRow(*twice, src, count, out);
    else
      AnyRow(colours, scale, src, count, out);
    // The other rows of the enlarged pixels are copies of the first.
    for (int k = 1; k < scale; ++k) std::memcpy(first + size_t(k) * size_t(pitch), first, rowBytes);
  }
}
