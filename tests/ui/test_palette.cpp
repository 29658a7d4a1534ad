// The fades step by step, and the colour slots.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/video.h"
#include "ui/palette.h"

namespace {

// The display as each fade step leaves it: what the 16 colours show, through the palette
// registers, and the DAC itself.
struct Step {
  std::array<uint8_t, 16> paletteRegisters;
  std::array<std::array<uint8_t, 3>, 16> shown;
  std::array<std::array<uint8_t, 3>, 256> dac;
};
std::vector<Step> steps;

}  // namespace

// Every fade step ends with one display frame; the test build listens in on it.
extern "C" void __real__Z11WaitRetracev();
extern "C" void __wrap__Z11WaitRetracev() {
  Step s;
  for (int i = 0; i < 256; ++i)
    ReadDacRegister(i, s.dac[size_t(i)][0], s.dac[size_t(i)][1], s.dac[size_t(i)][2]);
  for (int i = 0; i < 16; ++i) {
    s.paletteRegisters[size_t(i)] = ReadPaletteRegister(i);
    s.shown[size_t(i)] = s.dac[s.paletteRegisters[size_t(i)]];
  }
  steps.push_back(s);
  __real__Z11WaitRetracev();
}

namespace {

// The program's colours as the display must show them after a fade-in.
const uint8_t Colours[16][3] = {
    {0, 0, 0},    {21, 21, 21}, {42, 42, 42}, {63, 63, 63}, {0, 0, 21},   {7, 7, 35},
    {14, 14, 49}, {21, 21, 63}, {21, 0, 10},  {35, 7, 17},  {49, 14, 24}, {63, 21, 31},
    {7, 35, 7},   {14, 49, 14}, {21, 63, 21}, {63, 63, 21},
};

class FadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetVideo();
    steps.clear();
  }
};

TEST_F(FadeTest, FadeInRisesInEightStepsToThePalette) {
  FadeIn(ProgramPalette);
  ASSERT_EQ(steps.size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    unsigned level = 7 + 8 * unsigned(k);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(steps[k].paletteRegisters[size_t(i)], i) << "step " << k;
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(steps[k].shown[size_t(i)][size_t(c)], level * Colours[i][c] / 63)
            << "step " << k << " colour " << i << " component " << c;
    }
  }
  EXPECT_EQ(steps.front().shown[2][0], 4);  // grey: 7 * 42 div 63
  EXPECT_EQ(steps[6].shown[2][0], 36);
  EXPECT_EQ(steps.back().shown[2][0], 42);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(steps.back().shown[size_t(i)][size_t(c)], Colours[i][c]);
}

TEST_F(FadeTest, ColourSixIsTheProgramsBlueNotTheDriversBrown) {
  ASSERT_EQ(ReadPaletteRegister(6), 20);  // the power-on palette shows brown for colour 6
  FadeIn(ProgramPalette);
  uint8_t r, g, b;
  ReadDacRegister(ReadPaletteRegister(6), r, g, b);
  EXPECT_EQ(ReadPaletteRegister(6), 6);
  EXPECT_EQ(r, 14);
  EXPECT_EQ(g, 14);
  EXPECT_EQ(b, 49);
  uint32_t shown[16];
  CurrentColours(shown);
  EXPECT_EQ(shown[6], 0xFF000000u | (14u * 255 + 31) / 63 << 16 | (14u * 255 + 31) / 63 << 8 |
                          (49u * 255 + 31) / 63);
}

TEST_F(FadeTest, FadeOutAfterFadeInFallsFrom56SixtyThirdsToBlack) {
  FadeIn(ProgramPalette);
  steps.clear();
  FadeOut();
  ASSERT_EQ(steps.size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    unsigned level = 56 - 8 * unsigned(k);
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(steps[k].shown[size_t(i)][size_t(c)], level * Colours[i][c] / 63)
            << "step " << k << " colour " << i << " component " << c;
  }
  EXPECT_EQ(steps.front().shown[2][0], 37);  // grey 42 at 56/63
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(steps.back().shown[size_t(i)], (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(FadeTest, FadeOutTwiceStaysBlack) {
  FadeIn(ProgramPalette);
  FadeOut();
  steps.clear();
  FadeOut();
  ASSERT_EQ(steps.size(), 8u);
  for (const Step& s : steps)
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s.shown[size_t(i)], (std::array<uint8_t, 3>{0, 0, 0}));
}

// Out of the power-on state the colours show other DAC registers than their own; the fade
// must darken those and leave the rest of the DAC alone.
TEST_F(FadeTest, FadeOutDarkensTheRegistersThePaletteShows) {
  std::array<std::array<uint8_t, 3>, 256> before;
  for (int i = 0; i < 256; ++i)
    ReadDacRegister(i, before[size_t(i)][0], before[size_t(i)][1], before[size_t(i)][2]);
  std::array<bool, 256> shown{};
  for (int i = 0; i < 16; ++i) shown[ReadPaletteRegister(i)] = true;
  ASSERT_TRUE(shown[20]);
  ASSERT_FALSE(shown[6]);
  FadeOut();
  ASSERT_EQ(steps.size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    unsigned level = 56 - 8 * unsigned(k);
    for (int d = 0; d < 256; ++d)
      for (int c = 0; c < 3; ++c) {
        unsigned want = shown[size_t(d)] ? level * before[size_t(d)][size_t(c)] / 63
                                         : before[size_t(d)][size_t(c)];
        EXPECT_EQ(steps[k].dac[size_t(d)][size_t(c)], want) << "step " << k << " DAC " << d;
      }
  }
}

TEST(ColourSlots, SetGetAndReloadingAScheme) {
  const uint8_t program[24] = {0, 2, 0, 2, 3, 1, 5, 7, 4,  3, 2, 3,
                               1, 0, 0, 5, 0, 3, 1, 3, 15, 3, 4, 6};
  const uint8_t fallback[24] = {0, 7, 0, 7, 15, 8,  9, 3,  1,  15, 7, 15,
                                8, 0, 0, 1, 0,  15, 8, 15, 14, 10, 0, 1};
  EXPECT_EQ(ProgramColourScheme[0], 23);
  EXPECT_EQ(DefaultColourScheme[0], 23);
  SetColourScheme(ProgramColourScheme);
  for (int i = 1; i <= 23; ++i) EXPECT_EQ(GetColourSlot(uint8_t(i)), program[i]) << "slot " << i;
  EXPECT_EQ(GetColourSlot(2), 0);
  SetColourSlot(2, 4);
  EXPECT_EQ(GetColourSlot(2), 4);
  EXPECT_EQ(GetColourSlot(22), 4);  // the other slots keep their colours
  EXPECT_EQ(GetColourSlot(1), 2);
  SetColourSlot(2, GetColourSlot(22));
  SetColourScheme(ProgramColourScheme);
  EXPECT_EQ(GetColourSlot(2), 0);
  SetColourScheme(DefaultColourScheme);
  for (int i = 1; i <= 23; ++i) EXPECT_EQ(GetColourSlot(uint8_t(i)), fallback[i]) << "slot " << i;
}

}  // namespace
