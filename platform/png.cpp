/*
 * Builds a whole PNG in memory, then writes it in one go. The public functions differ only in the
 * alpha flag they give Write, which unpacks the pixels into raw rows, wraps these in an
 * uncompressed zlib stream and stores that as the single IDAT. Chunk frames each part with its
 * length and checksum.
 */
#include "platform/png.h"

#include <cstdio>
#include <vector>

namespace {

// Table-driven CRC-32, the table filled at the first call. The result lacks the final inversion,
// which Chunk applies.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers type and data but not the length, hence start is taken after the length.
  Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

namespace {

bool Write(const std::string& path, int width, int height, const uint32_t* pixels, bool alpha) {
  std::vector<uint8_t> raw;
  raw.reserve(size_t(height) * (size_t(width) * (alpha ? 4 : 3) + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
      raw.push_back(uint8_t(p >> 16));
      raw.push_back(uint8_t(p >> 8));
      raw.push_back(uint8_t(p));
      if (alpha) raw.push_back(uint8_t(p >> 24));
    }
  }
  // zlib stream of stored deflate blocks
  std::vector<uint8_t> z = {0x78, 0x01};
  // Adler-32 of the uncompressed rows, filter bytes included; it closes the stream.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block holds at most 65535 bytes: 640 x 480 without alpha gives 480 * 1921 = 922080,
  // so 14 full blocks and a last one of 4590. With no data, pos == 0 still lets one empty final
  // block through.
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    size_t n = raw.size() - pos > 65535 ? 65535 : raw.size() - pos;
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
    pos += n;
    if (n == 0) break;
  }
  Put32(z, (b << 16) | a);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, uint32_t(width));
  Put32(ihdr, uint32_t(height));
  ihdr.insert(ihdr.end(), {8, uint8_t(alpha ? 6 : 2), 0, 0, 0});  // 8-bit RGB or RGBA
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // The file is closed even after a short write, and a failed close counts as failure too.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels) {
  return Write(path, width, height, pixels, false);
}

bool WritePngWithAlpha(const std::string& path, int width, int height, const uint32_t* pixels) {
  return Write(path, width, height, pixels, true);
}
