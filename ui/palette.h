// The program's palette, the fades, and the colour scheme of the toolkit.
#pragma once

#include <cstdint>

// 16 entries of red, green, blue on the DAC's 0..63 scale.
extern const uint8_t ProgramPalette[48];

void FadeIn(const uint8_t* palette /* 48 bytes */);
void FadeOut();

// A colour scheme: a length byte (23) followed by the colours of slots 1..23.
extern const uint8_t ProgramColourScheme[24];
extern const uint8_t DefaultColourScheme[24];
void SetColourScheme(const uint8_t* scheme);
void SetColourSlot(uint8_t slot, uint8_t colour);
uint8_t GetColourSlot(uint8_t slot);
