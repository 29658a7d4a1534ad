// A small PNG writer for screenshots and contact sheets (no compression, no dependencies).
#pragma once

#include <cstdint>
#include <string>

// pixels: width * height values 0xAARRGGBB (alpha ignored), row after row.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels);
// The same with the alpha byte kept (0 transparent, 255 opaque), for icons.
bool WritePngWithAlpha(const std::string& path, int width, int height, const uint32_t* pixels);
