// Bitmap fonts, the text routine and dialog texts (CP866; 13 ends a line, 3 centres it).
#pragma once

#include <cstdint>
#include <string_view>

#include "data/fonts.h"

using FontTable = const uint8_t*;  // 256 glyphs of GlyphHeight bytes, bit 7 leftmost

extern FontTable CurrentFont;  // starts as DefaultFont8x14
extern uint8_t GlyphHeight;    // starts as 14

void SetFont(FontTable font, uint8_t height);
// Whether a character can be typed into a name or a password: the space, or a character
// that both of the program's fonts draw. Names are shown in either, and code page 866's
// box-drawing characters (B0h..DFh) and its signs from F2h on (such as "№" and "°") are
// blank in them, the clock's digits at B0h..BAh of Font8x14 aside.
bool FontsDrawCharacter(uint8_t c);
// fg or bg 255: that part of each cell is left unchanged. Relative to the drawing origin.
void DrawText(int16_t x, int16_t y, std::string_view text, FontTable font, uint8_t fg, uint8_t bg);
void MeasureText(std::string_view dialogText, int16_t& width, int16_t& height);
// Draws in the colour of scheme slot 2 with a transparent background, in CurrentFont.
void DrawDialogText(int16_t x, int16_t y, int16_t width, int16_t height,
                    std::string_view dialogText);
