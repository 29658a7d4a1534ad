// The image libraries in their stored form, drawn by tools/pictures while building.
#pragma once

#include <cstdint>

extern const uint8_t ImageLibraryA[];
extern const uint32_t ImageLibraryASize;  // 43015
extern const uint8_t ImageLibraryB[];
extern const uint32_t ImageLibraryBSize;  // 46568
// The pictures with words in them drawn in English, in the same format: a directory of
// the names of the pictures they stand for (the menu captions, the title, the version
// panel), then the pictures, each of the size of its Russian one.
extern const uint8_t ImageLibraryEn[];
extern const uint32_t ImageLibraryEnSize;
