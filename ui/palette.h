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

// The slots of a colour scheme, named by what takes its colour from them.
enum ColourSlot : uint8_t {
  ClientSlot = 1,      // window client area; erases a button's focus ring
  DialogTextSlot = 2,  // DrawDialogText draws in it
  FrameFaceSlot = 3,
  FrameLightSlot = 4,
  FrameDarkSlot = 5,
  TitleBarSlot = 6,
  TitleLightSlot = 7,  // top and left edge of the title bar
  TitleDarkSlot = 8,   // bottom and right edge of the title bar
  TitleTextSlot = 9,
  ButtonFaceSlot = 10,
  ButtonLightSlot = 11,
  ButtonDarkSlot = 12,
  ButtonOutlineSlot = 13,  // and the focus ring
  ButtonTextSlot = 14,
  ButtonFocusTextSlot = 15,  // focused, or the default while a field has the focus
  FieldSlot = 16,            // input field background
  FieldLightSlot = 17,       // bottom and right edge
  FieldDarkSlot = 18,        // top and left edge
  FieldTextSlot = 19,
  FieldFocusTextSlot = 20,  // and the caret
  FieldArrowSlot = 21,      // the scroll arrows
  FieldLabelSlot = 22,
  FieldFocusLabelSlot = 23,
};
void SetColourSlot(uint8_t slot, uint8_t colour);
uint8_t GetColourSlot(uint8_t slot);
