// Dialog texts: lines, centring marks, measuring, cutting and the box height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/video.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/text.h"

namespace {

std::string T(const char* utf8) { return Utf8ToCp866(utf8); }

struct Measure {
  std::string text;
  int height;  // GlyphHeight
  int width, boxHeight;
};

TEST(MeasureText, LinesAndTheirLongest) {
  const Measure cases[] = {
      // The button text of 13, " Продолжить ", 13, 13: three lines, the middle 12 bytes.
      {T("\r Продолжить \r\r"), 14, 96, 42},
      {"", 14, 0, 0},
      {"\r", 14, 0, 14},  // a 13 at the start gives an empty first line, none at the end
      {T("\rДа"), 14, 16, 28},
      {T("Да\r"), 14, 16, 14},
      {T("А\r\rБВ"), 14, 16, 42},  // two 13s in a row: an empty line between
      {T("\3Да"), 14, 24, 14},     // the centring mark is counted
      {T("ЛУЧШИЕ РЕЗУЛЬТАТЫ:"), 8, 144, 8},
  };
  for (const Measure& c : cases) {
    SetFont(Font8x14, uint8_t(c.height));
    int16_t width = -1, height = -1;
    MeasureText(c.text, width, height);
    EXPECT_EQ(width, c.width) << Cp866ToUtf8(c.text);
    EXPECT_EQ(height, c.boxHeight) << Cp866ToUtf8(c.text);
  }
  SetFont(DefaultFont8x14, 14);
}

class DialogTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetVideo();
    OriginX = OriginY = 0;
    SetFont(Font8x14, 14);
    SetColourScheme(ProgramColourScheme);
  }
  void TearDown() override {
    OriginX = OriginY = 0;
    SetFont(DefaultFont8x14, 14);
    SetColourScheme(DefaultColourScheme);
  }
  static void Background() {
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) VideoMemory()[i] = uint8_t(i % 7 + 1);
  }
  static std::vector<uint8_t> Screen() {
    return std::vector<uint8_t>(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight);
  }
};

struct Line {
  int dx, dy;
  std::string text;
};

struct DialogCase {
  const char* what;
  int width, height;
  std::string text;
  std::vector<Line> lines;  // what must appear, relative to the box
};

// Each dialog text must draw exactly the lines listed, as DrawText draws them in the colour
// of slot 2 with a transparent background, and nothing else.
TEST_F(DialogTextTest, DrawsTheLinesItShould) {
  const DialogCase cases[] = {
      {"centred, 12 characters into 80 pixels",
       80,
       14,
       T("\3АБВГДЕЖЗИЙКЛ"),
       {{0, 0, T("БВГДЕЖЗИЙК")}}},
      {"centred, short", 80, 14, T("\3Да"), {{32, 0, T("Да")}}},
      {"centred mark in the middle", 100, 14, T("Ну\3 да"), {{30, 0, T("Ну да")}}},
      {"a second mark stays as a blank cell", 80, 14, T("\3А\3Б"), {{28, 0, T("А\3Б")}}},
      {"left-aligned, cut at the end", 40, 14, T("Продолжить"), {{0, 0, T("Продо")}}},
      {"a 30-row box holds two lines",
       200,
       30,
       T("Раз\rДва\rТри"),
       {{0, 0, T("Раз")}, {0, 14, T("Два")}}},
      {"button text: empty, word, empty",
       96,
       42,
       T("\r Продолжить \r\r"),
       {{0, 14, T(" Продолжить ")}}},
      {"each line centred by its own mark",
       160,
       100,
       T("\rВы думаете уже час.\r\r\3Перерыв!\r"),
       {{0, 14, T("Вы думаете уже час.")}, {(160 - 64) / 2, 42, T("Перерыв!")}}},
      {"empty text", 100, 100, "", {}},
      {"box too low for one line", 100, 13, T("Да"), {}},
  };
  const int boxX = 37, boxY = 61;
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint8_t colour : {uint8_t(0), uint8_t(9)}) {
      SetColourSlot(2, colour);
      Background();
      for (const Line& l : c.lines)
        DrawText(int16_t(boxX + l.dx), int16_t(boxY + l.dy), l.text, Font8x14, colour, 255);
      std::vector<uint8_t> want = Screen();
      Background();
      DrawDialogText(boxX, boxY, int16_t(c.width), int16_t(c.height), c.text);
      EXPECT_TRUE(Screen() == want) << "colour " << int(colour);
    }
  }
}

TEST_F(DialogTextTest, UsesTheCurrentFontItsHeightAndTheOrigin) {
  SetFont(Font8x8, 8);
  OriginX = 10;
  OriginY = 10;
  SetColourSlot(2, 14);
  Background();
  DrawText(506, 170, T("АВТОР:"), Font8x8, 14, 255);
  DrawText(506, 178, T("IQ:"), Font8x8, 14, 255);
  std::vector<uint8_t> want = Screen();
  Background();
  DrawDialogText(506, 170, 112, 17, T("АВТОР:\rIQ:\rлишняя строка"));
  EXPECT_TRUE(Screen() == want);
}

}  // namespace
