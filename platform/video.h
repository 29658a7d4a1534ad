// The VGA card as the program's routines see it: 640 x 480 colour indices, the sixteen
// palette registers and the 256-entry DAC with 6-bit components.
#pragma once

#include <cstdint>

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// Video memory, one byte per pixel holding the colour index 0..15, row after row.
uint8_t* VideoMemory();
inline uint8_t& ScreenPixel(int x, int y) { return VideoMemory()[y * ScreenWidth + x]; }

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
