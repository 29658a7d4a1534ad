#include "ui/palette.h"

#include <array>
#include <cstddef>

#include "platform/frame.h"
#include "platform/graph.h"
#include "platform/video.h"

constexpr uint8_t ProgramPalette[48] = {
    0,  0,  0,  21, 21, 21, 42, 42, 42, 63, 63, 63,  // black, greys, white
    0,  0,  21, 7,  7,  35, 14, 14, 49, 21, 21, 63,  // blue ramp
    21, 0,  10, 35, 7,  17, 49, 14, 24, 63, 21, 31,  // red ramp
    7,  35, 7,  14, 49, 14, 21, 63, 21, 63, 63, 21,  // green ramp, yellow
};

constexpr uint8_t ProgramColourScheme[24] = {23, 2, 0, 2, 3, 1, 5, 7, 4,  3, 2, 3,
                                             1,  0, 0, 5, 0, 3, 1, 3, 15, 3, 4, 6};
constexpr uint8_t DefaultColourScheme[24] = {23, 7, 0, 7, 15, 8,  9, 3,  1,  15, 7, 15,
                                             8,  0, 0, 1, 0,  15, 8, 15, 14, 10, 0, 1};

namespace {

// Slot i is ColourSlots[i]; the table covers every byte value so that a stray slot number
// cannot reach past it. It holds DefaultColourScheme from the very start of the program.
constexpr std::array<uint8_t, 256> InitialSlots() {
  std::array<uint8_t, 256> slots{};
  for (int i = 1; i <= 23; ++i) slots[std::size_t(i)] = DefaultColourScheme[i];
  return slots;
}
constinit std::array<uint8_t, 256> ColourSlots = InitialSlots();

}  // namespace

void SetColourScheme(const uint8_t* scheme) {
  for (int i = 1; i <= 23; ++i) ColourSlots[std::size_t(i)] = scheme[i];
}

void SetColourSlot(uint8_t slot, uint8_t colour) { ColourSlots[slot] = colour; }

uint8_t GetColourSlot(uint8_t slot) { return ColourSlots[slot]; }

// Eight steps from black to the palette. The palette registers are set to the identity on
// the way, so that colour i shows DAC register i whatever the driver had there before.
void FadeIn(const uint8_t* palette) {
  uint8_t target[48];
  for (int k = 0; k < 48; ++k) target[k] = palette[k];
  for (unsigned level = 7; level <= 63; level += 8) {
    for (int i = 0; i < 16; ++i) {
      SetPalette(i, i);
      const uint8_t* rgb = &target[3 * i];
      SetRGBPalette(i, int(level * rgb[0] / 63), int(level * rgb[1] / 63),
                    int(level * rgb[2] / 63));
    }
    WaitRetrace();  // one step per display frame, so the fade can be seen
  }
}

// Eight steps from what the display shows now down to black, through the DAC registers
// that the palette registers point at.
void FadeOut() {
  uint8_t dac[16];
  uint8_t rgb[16][3];
  for (int i = 0; i < 16; ++i) {
    dac[i] = ReadPaletteRegister(i);
    ReadDacRegister(dac[i], rgb[i][0], rgb[i][1], rgb[i][2]);
  }
  for (int level = 56; level >= 0; level -= 8) {
    for (int i = 0; i < 16; ++i) {
      unsigned l = unsigned(level);
      SetRGBPalette(dac[i], int(l * rgb[i][0] / 63), int(l * rgb[i][1] / 63),
                    int(l * rgb[i][2] / 63));
    }
    WaitRetrace();
  }
}
