// The two image libraries in their stored form, drawn by tools/pictures while building.
#pragma once

#include <cstdint>

extern const uint8_t ImageLibraryA[];
extern const uint32_t ImageLibraryASize;  // 43015
extern const uint8_t ImageLibraryB[];
extern const uint32_t ImageLibraryBSize;  // 46568
