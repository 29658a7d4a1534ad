#include "platform/scale.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define KV_SCALE_SHUFFLE 1
#endif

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

#ifdef KV_SCALE_SHUFFLE
// Sixteen colours fit a byte shuffle: one table per byte of the 32-bit colour, each
// looked up for 16 pixels at once (SSSE3's pshufb), the four results interleaved into
// pixels and stored, repeated, straight into every row of the enlarged pixels. The
// processor is asked once whether it has the instruction; the program is built for any
// x86-64 and takes the tables above on one without it.
struct ShuffleTables {
  __m128i byte[4];
};

__attribute__((target("ssse3"))) ShuffleTables MakeShuffleTables(const uint32_t colours[16]) {
  alignas(16) uint8_t bytes[4][16];
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 4; ++k) bytes[k][i] = uint8_t(colours[i] >> (8 * k));
  ShuffleTables t;
  for (int k = 0; k < 4; ++k)
    t.byte[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes[k]));
  return t;
}

// How many rows of the enlarged pixels the shuffle stores itself; the rest are copied
// from the first. At scale 3 the target outgrows the caches, and the copy, which need
// not read the target's lines first, is the faster way to fill it.
constexpr int StoredRows(int scale) { return scale == 3 ? 1 : scale; }

// Stores the four pixels p, each `Scale` times, at out in each of the rows it stores.
template <int Scale>
__attribute__((target("ssse3"))) inline void StorePixels(__m128i p, uint8_t* out, size_t pitch) {
  __m128i v[Scale];
  if constexpr (Scale == 1) {
    v[0] = p;
  } else if constexpr (Scale == 2) {
    v[0] = _mm_unpacklo_epi32(p, p);
    v[1] = _mm_unpackhi_epi32(p, p);
  } else {
    v[0] = _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 0, 0));
    v[1] = _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 1, 1));
    v[2] = _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 2));
  }
  for (int r = 0; r < StoredRows(Scale); ++r)
    for (int k = 0; k < Scale; ++k)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r * pitch) + k, v[k]);
}

// Sixteen pixels from src, enlarged, at out (the first of the Scale rows); of their four
// groups of four, those from `from` on are stored.
template <int Scale>
__attribute__((target("ssse3"))) inline void ShuffleSixteen(const ShuffleTables& t,
                                                            const uint8_t* src, uint8_t* out,
                                                            size_t pitch, int from = 0) {
  const __m128i index =
      _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), _mm_set1_epi8(15));
  const __m128i b0 = _mm_shuffle_epi8(t.byte[0], index), b1 = _mm_shuffle_epi8(t.byte[1], index);
  const __m128i b2 = _mm_shuffle_epi8(t.byte[2], index), b3 = _mm_shuffle_epi8(t.byte[3], index);
  const __m128i lo01 = _mm_unpacklo_epi8(b0, b1), hi01 = _mm_unpackhi_epi8(b0, b1);
  const __m128i lo23 = _mm_unpacklo_epi8(b2, b3), hi23 = _mm_unpackhi_epi8(b2, b3);
  constexpr int Step = 16 * Scale;  // bytes of four enlarged pixels
  if (from <= 0) StorePixels<Scale>(_mm_unpacklo_epi16(lo01, lo23), out, pitch);
  if (from <= 1) StorePixels<Scale>(_mm_unpackhi_epi16(lo01, lo23), out + Step, pitch);
  if (from <= 2) StorePixels<Scale>(_mm_unpacklo_epi16(hi01, hi23), out + 2 * Step, pitch);
  StorePixels<Scale>(_mm_unpackhi_epi16(hi01, hi23), out + 3 * Step, pitch);
}

// A rectangle at least 16 pixels wide.
template <int Scale>
__attribute__((target("ssse3"))) void ShuffleRect(const uint8_t* screen, const uint32_t colours[16],
                                                  const ScreenRect& rect, uint8_t* target,
                                                  size_t pitch, int left, int top) {
  const ShuffleTables t = MakeShuffleTables(colours);
  const int count = rect.x2 - rect.x1 + 1;
  for (int y = rect.y1; y <= rect.y2; ++y) {
    const uint8_t* src = screen + size_t(y) * ScreenWidth + size_t(rect.x1);
    uint8_t* out = target + size_t(top + y * Scale) * pitch + size_t(left + rect.x1 * Scale) * 4;
    int x = 0;
    for (; x + 16 <= count; x += 16) ShuffleSixteen<Scale>(t, src + x, out + x * Scale * 4, pitch);
    // The last few: the 16 that end the row, only the groups of four that hold them
    // stored (pixels before them in a group are written again, the same).
    if (x < count) {
      const int rest = count - x;
      ShuffleSixteen<Scale>(t, src + count - 16, out + (count - 16) * Scale * 4, pitch,
                            (16 - rest) / 4);
    }
    for (int k = StoredRows(Scale); k < Scale; ++k)
      std::memcpy(out + size_t(k) * pitch, out, size_t(count) * Scale * 4);
  }
}

bool HasShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has && !ScalePlainOnly;
}
#endif

}  // namespace

bool ScalePlainOnly = false;

void ScaleRect(const uint8_t* screen, const uint32_t colours[16], const ScreenRect& rect, int scale,
               uint8_t* target, int pitch, int left, int top) {
  if (rect.Empty() || scale < 1) return;
  const int count = rect.x2 - rect.x1 + 1;
#ifdef KV_SCALE_SHUFFLE
  if (count >= 16 && scale <= 3 && HasShuffle()) {
    const size_t rowPitch = size_t(pitch);
    if (scale == 1) ShuffleRect<1>(screen, colours, rect, target, rowPitch, left, top);
    if (scale == 2) ShuffleRect<2>(screen, colours, rect, target, rowPitch, left, top);
    if (scale == 3) ShuffleRect<3>(screen, colours, rect, target, rowPitch, left, top);
    return;
  }
#endif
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
