#include "ui/image.h"

#include <cstring>

#include "platform/video.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int16_t OriginX = 0;
int16_t OriginY = 0;

uint8_t TransformLighten(uint8_t colour) {
  return colour >= 4 && colour <= 7 ? uint8_t(colour + 1) : colour;
}

uint8_t TransformToRed(uint8_t colour) {
  return colour >= 4 && colour <= 7 ? uint8_t(colour + 4) : colour;
}

uint8_t TransformToBrightRed(uint8_t colour) {
  return colour >= 4 && colour <= 6 ? uint8_t(colour + 5) : colour;
}

const Image4* ImagePointer(ImageId id) {
  // a directory entry is 8 bytes of name and a 16-bit offset
  const uint8_t* library = id < 53 ? ImageLibraryB : ImageLibraryA;
  const uint8_t* entry = library + 10 * (id < 53 ? id : id - 53) + 8;
  return library + (entry[0] | entry[1] << 8);
}

const Image4* ImageInLanguage(ImageId id, std::string_view language) {
  if (language == "ru") return ImagePointer(id);
  const uint8_t* library = id < 53 ? ImageLibraryB : ImageLibraryA;
  const uint8_t* name = library + 10 * (id < 53 ? id : id - 53);
  // the directory ends where the first picture begins
  const int entries = (ImageLibraryEn[8] | ImageLibraryEn[9] << 8) / 10;
  for (int i = 0; i < entries; ++i) {
    const uint8_t* entry = ImageLibraryEn + 10 * i;
    if (std::memcmp(entry, name, 8) == 0) return ImageLibraryEn + (entry[8] | entry[9] << 8);
  }
  return ImagePointer(id);
}

namespace {

// One row of an untransformed picture, every pixel drawn: the nibbles become bytes.
void UnpackRow(const uint8_t* src, uint8_t* dst, int width) {
  int pairs = width / 2, i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x0F);
  for (; i + 16 <= pairs; i += 16) {
    const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i left = _mm_and_si128(_mm_srli_epi16(packed, 4), low);
    const __m128i right = _mm_and_si128(packed, low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * i), _mm_unpacklo_epi8(left, right));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * i + 16), _mm_unpackhi_epi8(left, right));
  }
#endif
  for (; i < pairs; ++i) {
    dst[2 * i] = src[i] >> 4;
    dst[2 * i + 1] = src[i] & 15;
  }
  if (width & 1) dst[width - 1] = src[pairs] >> 4;
}

// The same with a key colour: pixels stored in that colour leave the screen as it is.
void UnpackRowKeyed(const uint8_t* src, uint8_t* dst, int width, uint8_t key) {
  int pairs = width / 2, i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i keys = _mm_set1_epi8(char(key));
  for (; i + 16 <= pairs; i += 16) {
    const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i left = _mm_and_si128(_mm_srli_epi16(packed, 4), low);
    const __m128i right = _mm_and_si128(packed, low);
    for (int half = 0; half < 2; ++half) {
      __m128i* out = reinterpret_cast<__m128i*>(dst + 2 * i + 16 * half);
      const __m128i pixels =
          half == 0 ? _mm_unpacklo_epi8(left, right) : _mm_unpackhi_epi8(left, right);
      const __m128i keep = _mm_cmpeq_epi8(pixels, keys);
      const __m128i old = _mm_loadu_si128(out);
      _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, pixels)));
    }
  }
#endif
  for (; i < pairs; ++i) {
    const uint8_t left = src[i] >> 4, right = src[i] & 15;
    if (left != key) dst[2 * i] = left;
    if (right != key) dst[2 * i + 1] = right;
  }
  if (width & 1) {
    const uint8_t last = src[pairs] >> 4;
    if (last != key) dst[width - 1] = last;
  }
}

// Any transform: the colours go through a table made from it, the key tested first.
void MapRow(const uint8_t* src, uint8_t* dst, int width, uint8_t key, const uint8_t* map) {
  for (int c = 0; c < width; ++c) {
    const uint8_t stored = c & 1 ? src[c / 2] & 15 : src[c / 2] >> 4;
    if (stored != key) dst[c] = map[stored];
  }
}

}  // namespace

void BlitImage4(int16_t x, int16_t y, const Image4* picture, uint8_t keyColour,
                ColourTransform transform) {
  const int width = ImageWidth(picture), height = ImageHeight(picture);
  const int rowBytes = (width + 1) / 2;
  const int X = x + OriginX, Y = y + OriginY;
  const uint8_t* src = picture + 4;
  uint8_t* dst = VideoMemory() + Y * ScreenWidth + X;
  MarkScreenChanged(X, Y, X + width - 1, Y + height - 1);

  // A transform only recolours, so a table of its 16 answers gives the same pixels as a
  // call per pixel; the table of the last transform is kept for the many small cells.
  static ColourTransform tableOf = nullptr;
  static uint8_t map[16];
  static bool tableIsIdentity = true;
  if (transform && transform != tableOf) {
    tableIsIdentity = true;
    for (uint8_t c = 0; c < 16; ++c) {
      map[c] = uint8_t(transform(c) & 15);
      tableIsIdentity = tableIsIdentity && map[c] == c;
    }
    tableOf = transform;
  }
  const bool identity = !transform || tableIsIdentity;

  for (int r = 0; r < height; ++r, src += rowBytes, dst += ScreenWidth) {
    if (!identity)
      MapRow(src, dst, width, keyColour, map);
    else if (keyColour > 15)
      UnpackRow(src, dst, width);
    else
      UnpackRowKeyed(src, dst, width, keyColour);
  }
}

void DrawImage(int16_t x, int16_t y, ImageId id, uint8_t keyColour, ColourTransform transform) {
  BlitImage4(x, y, ImagePointer(id), keyColour, transform);
}

void CopyScreenBlock(uint16_t srcX, uint16_t srcY, uint16_t width, uint16_t height, uint16_t dstX,
                     uint16_t dstY) {
  // Whole 8-pixel columns only, as the planar card moves them a byte at a time.
  const int bytes = (width / 8) * 8;
  if (bytes == 0 || height == 0) return;
  uint8_t* screen = VideoMemory();
  const int sx = (srcX / 8) * 8, dx = (dstX / 8) * 8;
  MarkScreenChanged(dx, dstY, dx + bytes - 1, dstY + height - 1);
  // Rows in the order that never reads a row already overwritten; memmove takes care of
  // the overlap within a row.
  const bool downward = srcY > dstY;
  for (int k = 0; k < height; ++k) {
    const int r = downward ? k : height - 1 - k;
    std::memmove(screen + (dstY + r) * ScreenWidth + dx, screen + (srcY + r) * ScreenWidth + sx,
                 size_t(bytes));
  }
}
