// Pictures of the two built-in image libraries and the 4-bit blitter.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/pictures.h"  // the libraries in their stored form, and their sizes

// A picture: 16-bit width, 16-bit height, then height rows of (width + 1) / 2 bytes,
// two pixels per byte, the left pixel in the high nibble.
using Image4 = uint8_t;
using ImageId = uint8_t;

inline uint16_t ImageWidth(const Image4* picture) { return uint16_t(picture[0] | picture[1] << 8); }
inline uint16_t ImageHeight(const Image4* picture) { return uint16_t(picture[2] | picture[3] << 8); }

// Named pictures (ids 0..52 library B in directory order, 53..59 library A).
enum : ImageId {
  SB00 = 0, SB02, SB0400, SB0404, SB0600, SB0604, SB0606, SB08, SB0A, SB0C00, SB0C04,
  SB0E00, SB0E04, SB1C, SB1E, SB1F,
  VIEW1 = 16, VIEW2, SIDES1, SIDES2,
  BTNUP = 20, BTNUPP, BTNDN, BTNDNP,
  BTNLT = 24, BTNLTP, BTNRT, BTNRTP,
  SQR00 = 28, SQRHT00 = 32, SQREM00 = 36, SQROUT00 = 40,
  SQREM = 44, SQRFL, SQREMSM, SQRFLSM,
  SHADOW = 48, BTNCLOSE, DISPLAYT, DISPLAYB, DISPLAYS,
  MM01ICON = 53, MM02ICON, MM03ICON, MM04ICON, BACKGRND, TITLE, VERSION
};

// A colour transform maps the stored colour of a drawn pixel to the colour written.
using ColourTransform = uint8_t (*)(uint8_t colour);
uint8_t TransformLighten(uint8_t colour);      // 4..7 -> 5..8
uint8_t TransformToRed(uint8_t colour);        // 4..7 -> 8..11
uint8_t TransformToBrightRed(uint8_t colour);  // 4..6 -> 9..11

// The drawing origin, added by the blitter and the text routine; the window stack sets it.
extern int16_t OriginX;
extern int16_t OriginY;


const Image4* ImagePointer(ImageId id);
// The picture to show for id in a language: the pictures with words in them (the menu
// captions, TITLE, VERSION) are Russian in the two libraries; for any language but "ru"
// they come from the English library. Every other id gives ImagePointer(id).
const Image4* ImageInLanguage(ImageId id, std::string_view language);
// keyColour: pixels whose stored colour equals it are left unchanged; above 15 none.
void BlitImage4(int16_t x, int16_t y, const Image4* picture, uint8_t keyColour,
                ColourTransform transform = nullptr);
void DrawImage(int16_t x, int16_t y, ImageId id, uint8_t keyColour,
               ColourTransform transform = nullptr);
// Absolute screen coordinates; x and width in whole 8-pixel columns; overlap-safe.
void CopyScreenBlock(uint16_t srcX, uint16_t srcY, uint16_t width, uint16_t height,
                     uint16_t dstX, uint16_t dstY);
