// The VGA card as the program's routines see it: 640 x 480 colour indices, the sixteen
// palette registers and the 256-entry DAC with 6-bit components.
#pragma once

#include <cstdint>

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// Video memory, one byte per pixel holding the colour index 0..15, row after row.
// Whoever writes it reports the rectangle written with MarkScreenChanged: the display is
// brought up to date from those rectangles alone. The drawing routines of platform/graph,
// the blitter and the text routine do so themselves.
uint8_t* VideoMemory();
inline uint8_t& ScreenPixel(int x, int y) { return VideoMemory()[y * ScreenWidth + x]; }

// A rectangle of the screen, corners inclusive; empty by default.
struct ScreenRect {
  int x1 = ScreenWidth, y1 = ScreenHeight, x2 = -1, y2 = -1;
  bool Empty() const { return x1 > x2 || y1 > y2; }
  void Add(const ScreenRect& r);  // the smallest rectangle holding both
};
inline constexpr ScreenRect WholeScreen{0, 0, ScreenWidth - 1, ScreenHeight - 1};

// Absolute coordinates, clipped to the screen; a pixel, a line's box, a picture's box.
void MarkScreenChanged(int x1, int y1, int x2, int y2);
// What was written since the last call: the rectangle holding every pixel written, and
// whether a palette or DAC register was written. Pixels may have been written with the
// value they had: the rectangle says where to look, not that anything differs.
struct VideoChanges {
  ScreenRect pixels;
  bool palette = false;
};
VideoChanges TakeVideoChanges();

// The video BIOS read-back calls used by the fade-out.
uint8_t ReadPaletteRegister(int colour);
void ReadDacRegister(int dacRegister, uint8_t& red, uint8_t& green, uint8_t& blue);
void WritePaletteRegister(int colour, uint8_t dacRegister);
void WriteDacRegister(int dacRegister, uint8_t red, uint8_t green, uint8_t blue);

// Power-on state: black screen, EGA palette registers, standard VGA DAC.
void ResetVideo();

// The screen as the palette shows it, 0xFFRRGGBB per pixel; a 6-bit value v appears as
// (v * 255 + 31) / 63.
void RenderScreen(uint32_t* rgb /* ScreenWidth * ScreenHeight */);
// The 16 colours as the palette shows them now, 0xFFRRGGBB.
void CurrentColours(uint32_t* colours /* 16 */);

// A copy of everything that decides what the display shows, to tell whether anything
// changed since the last showing.
struct VideoSnapshot {
  uint8_t pixels[ScreenWidth * ScreenHeight];
  uint8_t paletteRegisters[16];
  uint8_t dac[256][3];
};
void SnapshotVideo(VideoSnapshot& snapshot);
bool VideoDiffers(const VideoSnapshot& snapshot);
// The same, limited to the rectangle that changes are reported in: the part of `where`
// in which video memory differs from the snapshot (empty when none), whether the palette
// registers or the DAC differ, and copying a rectangle or the palette into the snapshot.
ScreenRect DifferingRect(const VideoSnapshot& snapshot, const ScreenRect& where);
bool PaletteDiffers(const VideoSnapshot& snapshot);
void SnapshotRect(VideoSnapshot& snapshot, const ScreenRect& where);
void SnapshotPalette(VideoSnapshot& snapshot);
