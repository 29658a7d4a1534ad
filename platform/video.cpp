#include "platform/video.h"

#include <algorithm>
#include <cstring>

namespace {

struct VideoState {
  uint8_t pixels[ScreenWidth * ScreenHeight];  // video memory, one colour index a pixel
  uint8_t paletteRegisters[16];                // each a DAC register, 6 bits
  uint8_t dac[256][3];                         // red, green, blue, 6 bits each
  ScreenRect written;                          // written since the changes were last taken
  bool paletteWritten = false;                 // a register changed since then
};

VideoState Video;

// The VGA's 256-colour table from entry 32 on: nine rings of 24 hues (three intensities,
// each in three saturations), then 8 black entries.
constexpr uint8_t HueLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};

// One ring: blue -> magenta -> red -> yellow -> green -> cyan -> back towards blue, in
// steps of the five levels (index 0 the lowest, 4 the highest component).
constexpr uint8_t HueRing[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};

// DAC 0..63 hold the 64 EGA colours, as the BIOS loads them for the 16-colour mode, so
// that the palette registers keep their EGA meaning (bits 0..2 blue, green, red at 2/3,
// bits 3..5 the same at 1/3): register 6 = 20 is brown, 56..63 are the bright colours.
// 64..255 hold the 256-colour table, which the 16 colours cannot reach until changed.
void LoadDefaultDac() {
  for (int i = 0; i < 64; ++i) {
    Video.dac[i][0] = uint8_t((i >> 2 & 1) * 42 + (i >> 5 & 1) * 21);
    Video.dac[i][1] = uint8_t((i >> 1 & 1) * 42 + (i >> 4 & 1) * 21);
    Video.dac[i][2] = uint8_t((i & 1) * 42 + (i >> 3 & 1) * 21);
  }
  for (int i = 64; i < 248; ++i)
    for (int c = 0; c < 3; ++c)
      Video.dac[i][c] = HueLevels[(i - 32) / 24][HueRing[(i - 32) % 24][c]];
  for (int i = 248; i < 256; ++i) Video.dac[i][0] = Video.dac[i][1] = Video.dac[i][2] = 0;
}

uint8_t Scale(uint8_t v) { return uint8_t((v * 255 + 31) / 63); }

}  // namespace

uint8_t* VideoMemory() { return Video.pixels; }

void ScreenRect::Add(const ScreenRect& r) {
  x1 = std::min(x1, r.x1);
  y1 = std::min(y1, r.y1);
  x2 = std::max(x2, r.x2);
  y2 = std::max(y2, r.y2);
}

void MarkScreenChanged(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, ScreenWidth - 1);
  y2 = std::min(y2, ScreenHeight - 1);
  if (x1 > x2 || y1 > y2) return;
  Video.written.Add(ScreenRect{x1, y1, x2, y2});
}

VideoChanges TakeVideoChanges() {
  VideoChanges c{Video.written, Video.paletteWritten};
  Video.written = ScreenRect{};
  Video.paletteWritten = false;
  return c;
}

uint8_t ReadPaletteRegister(int colour) { return Video.paletteRegisters[colour & 15]; }

void ReadDacRegister(int dacRegister, uint8_t& red, uint8_t& green, uint8_t& blue) {
  const uint8_t* e = Video.dac[dacRegister & 255];
  red = e[0];
  green = e[1];
  blue = e[2];
}

// The registers hold 6 bits, as the hardware does.
void WritePaletteRegister(int colour, uint8_t dacRegister) {
  Video.paletteRegisters[colour & 15] = dacRegister & 63;
  Video.paletteWritten = true;
}

void WriteDacRegister(int dacRegister, uint8_t red, uint8_t green, uint8_t blue) {
  uint8_t* e = Video.dac[dacRegister & 255];
  e[0] = red & 63;
  e[1] = green & 63;
  e[2] = blue & 63;
  Video.paletteWritten = true;
}

void ResetVideo() {
  std::memset(Video.pixels, 0, sizeof Video.pixels);
  for (int i = 0; i < 16; ++i) Video.paletteRegisters[i] = uint8_t(i < 8 ? i : 48 + i);
  Video.paletteRegisters[6] = 20;
  LoadDefaultDac();
  Video.written = WholeScreen;
  Video.paletteWritten = true;
}

void CurrentColours(uint32_t* colours) {
  for (int i = 0; i < 16; ++i) {
    const uint8_t* e = Video.dac[Video.paletteRegisters[i]];
    colours[i] =
        0xFF000000u | uint32_t(Scale(e[0])) << 16 | uint32_t(Scale(e[1])) << 8 | Scale(e[2]);
  }
}

void RenderScreen(uint32_t* rgb) {
  uint32_t colours[16];
  CurrentColours(colours);
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) rgb[i] = colours[Video.pixels[i] & 15];
}

void SnapshotVideo(VideoSnapshot& snapshot) {
  std::memcpy(snapshot.pixels, Video.pixels, sizeof Video.pixels);
  std::memcpy(snapshot.paletteRegisters, Video.paletteRegisters, sizeof Video.paletteRegisters);
  std::memcpy(snapshot.dac, Video.dac, sizeof Video.dac);
}

bool VideoDiffers(const VideoSnapshot& snapshot) {
  return std::memcmp(snapshot.paletteRegisters, Video.paletteRegisters,
                     sizeof Video.paletteRegisters) != 0 ||
         std::memcmp(snapshot.dac, Video.dac, sizeof Video.dac) != 0 ||
         std::memcmp(snapshot.pixels, Video.pixels, sizeof Video.pixels) != 0;
}

bool PaletteDiffers(const VideoSnapshot& snapshot) {
  return std::memcmp(snapshot.paletteRegisters, Video.paletteRegisters,
                     sizeof Video.paletteRegisters) != 0 ||
         std::memcmp(snapshot.dac, Video.dac, sizeof Video.dac) != 0;
}

ScreenRect DifferingRect(const VideoSnapshot& snapshot, const ScreenRect& where) {
  ScreenRect r = where;
  r.x1 = std::max(r.x1, 0), r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, ScreenWidth - 1), r.y2 = std::min(r.y2, ScreenHeight - 1);
  if (r.Empty()) return ScreenRect{};
  const size_t width = size_t(r.x2 - r.x1 + 1);
  auto rowDiffers = [&](int y) {
    const size_t at = size_t(y) * ScreenWidth + size_t(r.x1);
    return std::memcmp(snapshot.pixels + at, Video.pixels + at, width) != 0;
  };
  // Rows first, from both ends, then the columns within the rows left.
  while (r.y1 <= r.y2 && !rowDiffers(r.y1)) ++r.y1;
  if (r.y1 > r.y2) return ScreenRect{};
  while (!rowDiffers(r.y2)) --r.y2;
  int left = r.x2, right = r.x1;
  for (int y = r.y1; y <= r.y2; ++y) {
    const uint8_t* a = snapshot.pixels + y * ScreenWidth;
    const uint8_t* b = Video.pixels + y * ScreenWidth;
    int x = r.x1;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = r.x2;
    while (x > right && a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  r.x1 = left, r.x2 = right;
  return r;
}

void SnapshotRect(VideoSnapshot& snapshot, const ScreenRect& where) {
  if (where.Empty()) return;
  const size_t width = size_t(where.x2 - where.x1 + 1);
  for (int y = where.y1; y <= where.y2; ++y) {
    const size_t at = size_t(y) * ScreenWidth + size_t(where.x1);
    std::memcpy(snapshot.pixels + at, Video.pixels + at, width);
  }
}

void SnapshotPalette(VideoSnapshot& snapshot) {
  std::memcpy(snapshot.paletteRegisters, Video.paletteRegisters, sizeof Video.paletteRegisters);
  std::memcpy(snapshot.dac, Video.dac, sizeof Video.dac);
}
