#include "platform/sharpscale.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/scale.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define KV_SHARP_SHUFFLE 1
#endif

namespace {

// One pixel of the target along one axis: the first screen pixel it covers and the
// share of it, in 256ths; a share below 256 leaves the rest to the next screen pixel.
// A target pixel is at most one screen pixel wide, so it never covers three.
struct Cover {
  uint16_t first, next;  // next: the one after first, or first itself at the edge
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
    const int64_t next = std::min<int64_t>(first + 1, screen - 1);
    out[size_t(i - from)] = Cover{uint16_t(first), uint16_t(next), uint16_t(share)};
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

// Every pair of colours blended in every share a column has: a target pixel of a wide
// row is then one look-up. Made for the shares asked for, again when the colours change.
struct PairBlends {
  uint32_t colours[16] = {};
  std::vector<uint32_t> blends = std::vector<uint32_t>(257 * 256);  // [share][a << 4 | b]
  bool made[257] = {};

  void For(const uint32_t now[16]) {
    if (std::memcmp(colours, now, sizeof colours) == 0) return;
    std::memcpy(colours, now, sizeof colours);
    std::fill(std::begin(made), std::end(made), false);
  }
  void Make(int share) {
    if (made[share]) return;
    uint32_t* t = &blends[size_t(share) * 256];
    for (int a = 0; a < 16; ++a)
      for (int b = 0; b < 16; ++b) t[a << 4 | b] = Blend(colours[a], colours[b], uint32_t(share));
    made[share] = true;
  }
};

// A screen row across the target's columns, each pixel its pair's blend (a whole share,
// or two equal colours, blend to the colour itself).
void WideColumns(const uint8_t* row, const PairBlends& pairs, const Cover* columns, size_t count,
                 uint32_t* out) {
  const uint32_t* blends = pairs.blends.data();
  for (const Cover* c = columns; c != columns + count; ++c)
    *out++ = blends[size_t(c->share) << 8 | size_t(row[c->first] & 15) << 4 | (row[c->next] & 15)];
}

#ifdef KV_SHARP_SHUFFLE
// Sixteen columns at once where the screen pixels they take lie within 16 bytes of the
// row (every block but a few at the least enlargements): the pairs' colour indices
// picked by a byte shuffle of those 16, their colours by the shuffle of one table per
// byte of the colour, and the two mixed byte by byte in 16-bit lanes as Blend does
// (a * share + b * rest + 128, the high byte kept), so the result is the table's.
struct ColumnBlock {
  alignas(16) uint8_t first[16], next[16];  // from loadAt
  alignas(16) uint16_t share[16], rest[16];
  // For the mix as next + (first - next) * share / 256 (see MixPairs): the other pixel,
  // first itself where the share is whole, and the share times 128.
  alignas(16) uint8_t other[16];
  alignas(16) int16_t weight[16];
  int loadAt = -1;  // -1: the columns are too far apart, taken one by one
};

void PlanBlocks(const std::vector<Cover>& columns, std::vector<ColumnBlock>& blocks) {
  blocks.assign(columns.size() / 16, ColumnBlock{});
  for (size_t b = 0; b < blocks.size(); ++b) {
    const Cover* c = &columns[b * 16];
    const int at = std::min<int>(c[0].first, ScreenWidth - 16);
    bool fits = true;
    for (int k = 0; k < 16 && fits; ++k)
      fits = c[k].first >= at && c[k].next >= at && c[k].first < at + 16 && c[k].next < at + 16;
    if (!fits) continue;
    ColumnBlock& block = blocks[b];
    block.loadAt = at;
    for (int k = 0; k < 16; ++k) {
      block.first[k] = uint8_t(c[k].first - at);
      block.next[k] = uint8_t(c[k].next - at);
      block.share[k] = c[k].share;
      block.rest[k] = uint16_t(256 - c[k].share);
      const bool whole = c[k].share >= 256;
      block.other[k] = whole ? block.first[k] : block.next[k];
      block.weight[k] = whole ? 0 : int16_t(c[k].share * 128);
    }
  }
}

bool HasShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

__attribute__((target("ssse3"))) __m128i MixChannel(__m128i a, __m128i b, const ColumnBlock& k) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i* s = reinterpret_cast<const __m128i*>(k.share);
  const __m128i* t = reinterpret_cast<const __m128i*>(k.rest);
  const __m128i lo =
      _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), s[0]),
                                                 _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), t[0])),
                                   half),
                     8);
  const __m128i hi =
      _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), s[1]),
                                                 _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), t[1])),
                                   half),
                     8);
  return _mm_packus_epi16(lo, hi);
}

__attribute__((target("ssse3"))) void ShuffleBlocks(const uint8_t* row, const uint32_t colours[16],
                                                    const std::vector<ColumnBlock>& blocks,
                                                    size_t from, const PairBlends& pairs,
                                                    const std::vector<Cover>& columns,
                                                    uint32_t* out) {
  alignas(16) uint8_t bytes[4][16];
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 4; ++k) bytes[k][i] = uint8_t(colours[i] >> (8 * k));
  __m128i table[4];
  for (int k = 0; k < 4; ++k) table[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes[k]));
  const __m128i low4 = _mm_set1_epi8(15);
  out += from * 16;
  for (size_t b = from; b < blocks.size(); ++b, out += 16) {
    const ColumnBlock& k = blocks[b];
    if (k.loadAt < 0) {
      WideColumns(row, pairs, &columns[b * 16], 16, out);
      continue;
    }
    const __m128i index =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k.loadAt)), low4);
    const __m128i a =
        _mm_shuffle_epi8(index, _mm_load_si128(reinterpret_cast<const __m128i*>(k.first)));
    const __m128i n =
        _mm_shuffle_epi8(index, _mm_load_si128(reinterpret_cast<const __m128i*>(k.next)));
    __m128i ch[4];
    for (int c = 0; c < 4; ++c)
      ch[c] = MixChannel(_mm_shuffle_epi8(table[c], a), _mm_shuffle_epi8(table[c], n), k);
    const __m128i lo01 = _mm_unpacklo_epi8(ch[0], ch[1]), hi01 = _mm_unpackhi_epi8(ch[0], ch[1]);
    const __m128i lo23 = _mm_unpacklo_epi8(ch[2], ch[3]), hi23 = _mm_unpackhi_epi8(ch[2], ch[3]);
    auto* o = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(o, _mm_unpacklo_epi16(lo01, lo23));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(lo01, lo23));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(hi01, hi23));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(hi01, hi23));
  }
}
#endif

#ifdef KV_SHARP_SHUFFLE
// a * share + b * (256 - share) + 128, the high byte kept, is b plus the rounded
// (a - b) * share / 256; with the share below 256 that is one multiply of 16-bit lanes
// that rounds: (d * share * 128 + 2^14) >> 15 is floor((d * share + 128) / 256).
__attribute__((target("avx2"))) inline __m256i MixLanes(__m256i a, __m256i b, __m256i weight) {
  return _mm256_add_epi16(b, _mm256_mulhrs_epi16(_mm256_sub_epi16(a, b), weight));
}

// The rows mixed eight pixels at a time with AVX2, as BlendRows does four at a time;
// the pixels before `count`'s last few. Returns how many it mixed.
__attribute__((target("avx2"))) int BlendRowsWide(const uint32_t* upper, const uint32_t* lower,
                                                  uint32_t share, int count, uint32_t* out) {
  if (share >= 256) return 0;
  const __m256i zero = _mm256_setzero_si256(), w = _mm256_set1_epi16(int16_t(share * 128));
  int i = 0;
  for (; i + 7 < count; i += 8) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i));
    const __m256i lo = MixLanes(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), w);
    const __m256i hi = MixLanes(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), w);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

bool HasWideMix() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && !ScalePlainOnly;
}
#endif

#ifdef KV_SHARP_SHUFFLE

// Two blocks at a time with AVX2: its byte shuffles work within each half of the
// register, so each half takes one block's 16 bytes of the row. The colours are looked
// up straight into 16-bit lanes (an index with its high bit set gives 0) and mixed there
// by MixLanes. Returns how many blocks are done (from `from`, as long as both of a pair
// fit).
__attribute__((target("avx2"))) size_t ShuffleBlockPairs(const uint8_t* row,
                                                         const uint32_t colours[16],
                                                         const std::vector<ColumnBlock>& blocks,
                                                         size_t from, uint32_t* out) {
  alignas(16) uint8_t bytes[4][16];
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 4; ++k) bytes[k][i] = uint8_t(colours[i] >> (8 * k));
  __m256i table[4];
  for (int k = 0; k < 4; ++k)
    table[k] =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes[k])));
  const __m256i low4 = _mm256_set1_epi8(15), none = _mm256_set1_epi8(-1);
  size_t b = from;
  out += from * 16;
  for (; b + 1 < blocks.size(); b += 2, out += 32) {
    const ColumnBlock &k0 = blocks[b], &k1 = blocks[b + 1];
    if (k0.loadAt < 0 || k1.loadAt < 0) break;
    const __m256i index =
        _mm256_and_si256(_mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(row + k1.loadAt),
                                             reinterpret_cast<const __m128i*>(row + k0.loadAt)),
                         low4);
    const __m256i a =
        _mm256_shuffle_epi8(index, _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(k1.first),
                                                       reinterpret_cast<const __m128i*>(k0.first)));
    const __m256i n =
        _mm256_shuffle_epi8(index, _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(k1.other),
                                                       reinterpret_cast<const __m128i*>(k0.other)));
    const __m256i aLo = _mm256_unpacklo_epi8(a, none), aHi = _mm256_unpackhi_epi8(a, none);
    const __m256i nLo = _mm256_unpacklo_epi8(n, none), nHi = _mm256_unpackhi_epi8(n, none);
    const __m256i wLo = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(k1.weight),
                                            reinterpret_cast<const __m128i*>(k0.weight));
    const __m256i wHi = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(k1.weight + 8),
                                            reinterpret_cast<const __m128i*>(k0.weight + 8));
    __m256i lo[4], hi[4];
    for (int c = 0; c < 4; ++c) {
      lo[c] = MixLanes(_mm256_shuffle_epi8(table[c], aLo), _mm256_shuffle_epi8(table[c], nLo), wLo);
      hi[c] = MixLanes(_mm256_shuffle_epi8(table[c], aHi), _mm256_shuffle_epi8(table[c], nHi), wHi);
    }
    // Bytes 0 and 1 of a pixel in one 16-bit lane, 2 and 3 in another: pixels 0-7 of
    // each block, then 8-15.
    const __m256i lo01 = _mm256_or_si256(lo[0], _mm256_slli_epi16(lo[1], 8));
    const __m256i lo23 = _mm256_or_si256(lo[2], _mm256_slli_epi16(lo[3], 8));
    const __m256i hi01 = _mm256_or_si256(hi[0], _mm256_slli_epi16(hi[1], 8));
    const __m256i hi23 = _mm256_or_si256(hi[2], _mm256_slli_epi16(hi[3], 8));
    // Each holds four pixels of the first block in its low half, of the second in its high.
    const __m256i p0 = _mm256_unpacklo_epi16(lo01, lo23), p1 = _mm256_unpackhi_epi16(lo01, lo23);
    const __m256i p2 = _mm256_unpacklo_epi16(hi01, hi23), p3 = _mm256_unpackhi_epi16(hi01, hi23);
    auto* o = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(o, _mm256_permute2x128_si256(p0, p1, 0x20));
    _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(p2, p3, 0x20));
    _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(p0, p1, 0x31));
    _mm256_storeu_si256(o + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
  }
  return b;
}
#endif

#ifdef KV_SHARP_SHUFFLE
bool HasWidest() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has && !ScalePlainOnly && !SharpScaleWidestOff;
}

// Four 16-byte pieces in the four quarters of a register, p0 lowest.
__attribute__((target("avx512bw"))) inline __m512i Quarters(const void* p0, const void* p1,
                                                            const void* p2, const void* p3) {
  __m512i v = _mm512_castsi128_si512(_mm_loadu_si128(static_cast<const __m128i*>(p0)));
  v = _mm512_inserti32x4(v, _mm_loadu_si128(static_cast<const __m128i*>(p1)), 1);
  v = _mm512_inserti32x4(v, _mm_loadu_si128(static_cast<const __m128i*>(p2)), 2);
  return _mm512_inserti32x4(v, _mm_loadu_si128(static_cast<const __m128i*>(p3)), 3);
}

__attribute__((target("avx512bw"))) inline __m512i MixLanes512(__m512i a, __m512i b,
                                                               __m512i weight) {
  return _mm512_add_epi16(b, _mm512_mulhrs_epi16(_mm512_sub_epi16(a, b), weight));
}

// Four blocks at a time with AVX-512, each quarter of the register one block, as
// ShuffleBlockPairs does two. Returns how many blocks it did (from the first, as long as
// all four of a group fit).
__attribute__((target("avx512bw"))) size_t ShuffleBlockQuads(const uint8_t* row,
                                                             const uint32_t colours[16],
                                                             const std::vector<ColumnBlock>& blocks,
                                                             uint32_t* out) {
  alignas(16) uint8_t bytes[4][16];
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 4; ++k) bytes[k][i] = uint8_t(colours[i] >> (8 * k));
  __m512i table[4];
  for (int k = 0; k < 4; ++k)
    table[k] = _mm512_maskz_broadcast_i32x4(
        0xFFFF, _mm_load_si128(reinterpret_cast<const __m128i*>(bytes[k])));
  const __m512i low4 = _mm512_set1_epi8(15), none = _mm512_set1_epi8(-1);
  size_t b = 0;
  for (; b + 3 < blocks.size(); b += 4, out += 64) {
    const ColumnBlock &k0 = blocks[b], &k1 = blocks[b + 1], &k2 = blocks[b + 2],
                      &k3 = blocks[b + 3];
    if (k0.loadAt < 0 || k1.loadAt < 0 || k2.loadAt < 0 || k3.loadAt < 0) break;
    const __m512i index = _mm512_and_si512(
        Quarters(row + k0.loadAt, row + k1.loadAt, row + k2.loadAt, row + k3.loadAt), low4);
    const __m512i a = _mm512_shuffle_epi8(index, Quarters(k0.first, k1.first, k2.first, k3.first));
    const __m512i n = _mm512_shuffle_epi8(index, Quarters(k0.other, k1.other, k2.other, k3.other));
    const __m512i aLo = _mm512_unpacklo_epi8(a, none), aHi = _mm512_unpackhi_epi8(a, none);
    const __m512i nLo = _mm512_unpacklo_epi8(n, none), nHi = _mm512_unpackhi_epi8(n, none);
    const __m512i wLo = Quarters(k0.weight, k1.weight, k2.weight, k3.weight);
    const __m512i wHi = Quarters(k0.weight + 8, k1.weight + 8, k2.weight + 8, k3.weight + 8);
    __m512i lo[4], hi[4];
    for (int c = 0; c < 4; ++c) {
      lo[c] =
          MixLanes512(_mm512_shuffle_epi8(table[c], aLo), _mm512_shuffle_epi8(table[c], nLo), wLo);
      hi[c] =
          MixLanes512(_mm512_shuffle_epi8(table[c], aHi), _mm512_shuffle_epi8(table[c], nHi), wHi);
    }
    const __m512i lo01 = _mm512_or_si512(lo[0], _mm512_slli_epi16(lo[1], 8));
    const __m512i lo23 = _mm512_or_si512(lo[2], _mm512_slli_epi16(lo[3], 8));
    const __m512i hi01 = _mm512_or_si512(hi[0], _mm512_slli_epi16(hi[1], 8));
    const __m512i hi23 = _mm512_or_si512(hi[2], _mm512_slli_epi16(hi[3], 8));
    // (The masked forms, all lanes kept: GCC 12 warns of its own undefined value in the
    // plain ones.)
    // Quarter q of p0 holds pixels 0-3 of block q, p1 4-7, p2 8-11, p3 12-15: the
    // quarters turned so that each register is one block.
    const __m512i p0 = _mm512_unpacklo_epi16(lo01, lo23), p1 = _mm512_unpackhi_epi16(lo01, lo23);
    const __m512i p2 = _mm512_unpacklo_epi16(hi01, hi23), p3 = _mm512_unpackhi_epi16(hi01, hi23);
    const __m512i t0 = _mm512_maskz_shuffle_i64x2(0xFF, p0, p1, 0x44),
                  t1 = _mm512_maskz_shuffle_i64x2(0xFF, p0, p1, 0xEE);
    const __m512i t2 = _mm512_maskz_shuffle_i64x2(0xFF, p2, p3, 0x44),
                  t3 = _mm512_maskz_shuffle_i64x2(0xFF, p2, p3, 0xEE);
    _mm512_storeu_si512(out, _mm512_maskz_shuffle_i64x2(0xFF, t0, t2, 0x88));
    _mm512_storeu_si512(out + 16, _mm512_maskz_shuffle_i64x2(0xFF, t0, t2, 0xDD));
    _mm512_storeu_si512(out + 32, _mm512_maskz_shuffle_i64x2(0xFF, t1, t3, 0x88));
    _mm512_storeu_si512(out + 48, _mm512_maskz_shuffle_i64x2(0xFF, t1, t3, 0xDD));
  }
  return b;
}

// The rows mixed sixteen pixels at a time with AVX-512, as BlendRowsWide does eight.
__attribute__((target("avx512bw"))) int BlendRowsWidest(const uint32_t* upper,
                                                        const uint32_t* lower, uint32_t share,
                                                        int count, uint32_t* out) {
  if (share >= 256) return 0;
  const __m512i zero = _mm512_setzero_si512(), w = _mm512_set1_epi16(int16_t(share * 128));
  int i = 0;
  for (; i + 15 < count; i += 16) {
    const __m512i a = _mm512_loadu_si512(upper + i), b = _mm512_loadu_si512(lower + i);
    const __m512i lo = MixLanes512(_mm512_unpacklo_epi8(a, zero), _mm512_unpacklo_epi8(b, zero), w);
    const __m512i hi = MixLanes512(_mm512_unpackhi_epi8(a, zero), _mm512_unpackhi_epi8(b, zero), w);
    _mm512_storeu_si512(out + i, _mm512_packus_epi16(lo, hi));
  }
  return i;
}
#endif

// Two rows mixed, `share` of the first, two pixels at a time in 16-bit lanes.
void BlendRows(const uint32_t* upper, const uint32_t* lower, uint32_t share, int count,
               uint32_t* out) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time: each byte widened to 16 bits, a * share + b * rest + 128,
  // the high byte of each lane kept.
  const __m128i zero = _mm_setzero_si128(), half8 = _mm_set1_epi16(128);
  const __m128i s = _mm_set1_epi16(int16_t(share)), t = _mm_set1_epi16(int16_t(256 - share));
  for (; i + 3 < count; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), s),
                                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), t)),
                                     half8),
                       8);
    const __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), s),
                                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), t)),
                                     half8),
                       8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  const uint64_t rest = 256 - share, mask = 0x00FF00FF00FF00FFull, half = 0x0080008000800080ull;
  for (; i + 1 < count; i += 2) {
    uint64_t a, b;
    std::memcpy(&a, upper + i, 8);
    std::memcpy(&b, lower + i, 8);
    const uint64_t low = (((a & mask) * share + (b & mask) * rest + half) >> 8) & mask;
    const uint64_t high = (((a >> 8) & mask) * share + ((b >> 8) & mask) * rest + half) & ~mask;
    const uint64_t v = low | high;
    std::memcpy(out + i, &v, 8);
  }
  if (i < count) out[i] = Blend(upper[i], lower[i], share);
}

struct Rows {
  std::vector<Cover> columns, lines;
#ifdef KV_SHARP_SHUFFLE
  std::vector<ColumnBlock> blocks;  // the columns 16 at a time, when the processor can
#endif
  PairBlends pairs;
  std::vector<uint32_t> wide[2];       // room for two screen rows made wide
  const uint32_t* widePixels[2] = {};  // where they are: there, or a row of the target
  int wideRow[2] = {-1, -1};           // and which rows they are
};

bool WholeOnly = false;

Rows& Scratch() {
  static Rows rows;
  return rows;
}

// The screen row y across the target's columns, from the two kept when it is one of them;
// made in `into` when given (a row of the target that shows it whole), else in the room
// kept for it.
const uint32_t* Wide(Rows& r, const uint8_t* screen, int y, uint32_t* into = nullptr) {
  for (int k = 0; k < 2; ++k)
    if (r.wideRow[k] == y) return r.widePixels[k];
  // The older of the two goes: rows are asked for from the top down.
  const int k = r.wideRow[0] < r.wideRow[1] ? 0 : 1;
  uint32_t* out = into;
  if (!out) {
    r.wide[k].resize(r.columns.size());
    out = r.wide[k].data();
  }
  const uint8_t* row = screen + size_t(y) * ScreenWidth;
  size_t done = 0;
#ifdef KV_SHARP_SHUFFLE
  if (!r.blocks.empty()) {
    size_t paired = HasWidest() ? ShuffleBlockQuads(row, r.pairs.colours, r.blocks, out) : 0;
    if (HasWideMix()) paired = ShuffleBlockPairs(row, r.pairs.colours, r.blocks, paired, out);
    ShuffleBlocks(row, r.pairs.colours, r.blocks, paired, r.pairs, r.columns, out);
    done = r.blocks.size() * 16;
  }
#endif
  WideColumns(row, r.pairs, r.columns.data() + done, r.columns.size() - done, out + done);
  r.wideRow[k] = y;
  r.widePixels[k] = out;
  return out;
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
  r.pairs.For(colours);
#ifdef KV_SHARP_SHUFFLE
  if (HasShuffle() && !ScalePlainOnly)
    PlanBlocks(r.columns, r.blocks);
  else
    r.blocks.clear();
#endif
  for (const Cover& c : r.columns) r.pairs.Make(c.share);
  r.wideRow[0] = r.wideRow[1] = -1;  // the colours or the screen may differ from last time
  const size_t rowBytes = size_t(area.width) * 4;
  auto targetRow = [&](int j) {
    return reinterpret_cast<uint32_t*>(target + size_t(top + area.y + j) * size_t(pitch) +
                                       size_t(left + area.x) * 4);
  };
  // The first target row that shows a screen row whole, when there is one, gets it made
  // in place, and the row's blends with its neighbours read it from there: the copy of
  // most whole rows is saved.
  auto firstWhole = [&](int j, int y) -> uint32_t* {
    for (; j < area.height && r.lines[size_t(j)].first <= y; ++j)
      if (r.lines[size_t(j)].first == y && r.lines[size_t(j)].share == 256) return targetRow(j);
    return nullptr;
  };
  for (int j = 0; j < area.height; ++j) {
    const Cover line = r.lines[size_t(j)];
    uint32_t* out = targetRow(j);
    const uint32_t* upper = Wide(r, screen, line.first, firstWhole(j, line.first));
    if (line.share == 256) {
      if (upper != out) std::memcpy(out, upper, rowBytes);
      continue;
    }
    const uint32_t* lower = Wide(r, screen, line.next, firstWhole(j + 1, line.next));
    int mixed = 0;
#ifdef KV_SHARP_SHUFFLE
    if (HasWidest()) mixed = BlendRowsWidest(upper, lower, line.share, area.width, out);
    if (HasWideMix())
      mixed +=
          BlendRowsWide(upper + mixed, lower + mixed, line.share, area.width - mixed, out + mixed);
#endif
    BlendRows(upper + mixed, lower + mixed, line.share, area.width - mixed, out + mixed);
  }
}

bool SharpScaleWidestOff = false;
