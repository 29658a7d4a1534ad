/*
 * Each picture becomes an Image4 record, and PackLibrary writes where that record starts back into
 * a directory reserved ahead of the data.
 */
#include "tools/pictures/pack.h"

#include <cstdlib>

std::vector<uint8_t> EncodeImage4(const Picture& picture) {
  std::vector<uint8_t> out;
  out.push_back(uint8_t(picture.width));
  out.push_back(uint8_t(picture.width >> 8));
  out.push_back(uint8_t(picture.height));
  out.push_back(uint8_t(picture.height >> 8));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; x += 2) {
      const uint8_t left = picture.At(x, y) & 15;
      const uint8_t right = x + 1 < picture.width ? picture.At(x + 1, y) & 15 : 0;
      out.push_back(uint8_t(left << 4 | right));
    }
  return out;
}

std::vector<uint8_t> PackLibrary(const std::vector<Picture>& pictures) {
  std::vector<uint8_t> out(pictures.size() * 10, 0);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    // Only a record's start has to fit 16 bits, so the last picture may run past 0xFFFF. With two
    // pictures the directory takes 20 bytes, so the first offset is stored as 20, 0.
    if (p.name.size() > 8 || out.size() > 0xFFFF) std::abort();
    for (size_t k = 0; k < p.name.size(); ++k) out[10 * i + k] = uint8_t(p.name[k]);
    out[10 * i + 8] = uint8_t(out.size());
    out[10 * i + 9] = uint8_t(out.size() >> 8);
    const std::vector<uint8_t> image = EncodeImage4(p);
    out.insert(out.end(), image.begin(), image.end());
  }
  return out;
}
