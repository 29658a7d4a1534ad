// The pictures with words in them on the screens that show them: the main menu's four
// captions and the game screen's title and version panel, Russian in Russian and English
// in any other language, through the headless runner.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scenario.h"
#include "ui/image.h"
#include "ui/palette.h"

namespace {

uint32_t Rgb(uint8_t colour) {
  auto v = [](int c) { return uint32_t((c * 255 + 31) / 63); };
  const uint8_t* c = ProgramPalette + 3 * colour;
  return v(c[0]) << 16 | v(c[1]) << 8 | v(c[2]);
}

bool ShownAt(const Screenshot& s, const Image4* picture, int x0, int y0) {
  const int w = ImageWidth(picture), h = ImageHeight(picture), rowBytes = (w + 1) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t b = picture[4 + y * rowBytes + x / 2];
      if (s.At(x0 + x, y0 + y) != Rgb(x & 1 ? b & 15 : b >> 4)) return false;
    }
  return true;
}

// Whether the picture lies whole on the screen with its corner within the rectangle.
bool Shown(const Screenshot& s, const Image4* picture, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (ShownAt(s, picture, x, y)) return true;
  return false;
}

const std::string Script =
    "clock 2026-03-02 12:00:00\n"
    "key Enter\n"
    "type Вася\n"
    "key Tab\n"
    "type 12345\n"
    "key Tab\n"
    "type 12345\n"
    "key Enter\n"
    "shot menu.png\n"
    "key Tab Enter\n"
    "shot game.png\n"
    "key Esc\n"
    "key Enter\n"
    "key Esc\n";

TEST(WordedPictures, EachLanguageShowsItsOwnCaptionsTitleAndVersion) {
  struct Case {
    const char* option;  // of the runner
    const char* shows;   // the pictures of this language
    const char* notShown;
  };
  const Case cases[] = {{"", "ru", "en"}, {"--lang ru", "ru", "en"}, {"--lang en", "en", "ru"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    TempDir dir;
    ASSERT_TRUE(
        WriteFileBytes(dir.File("script.txt"), std::vector<uint8_t>(Script.begin(), Script.end())));
    const RunResult r = RunCommand("cd '" + dir.path + "' && '" KV_HEADLESS_RUNNER "' " + c.option +
                                   " '" + dir.path + "' script.txt 2>&1");
    ASSERT_TRUE(r.status == 0 || r.status == 3) << r.output;
    Screenshot menu, game;
    ASSERT_TRUE(ReadScreenshot(dir.File("menu.png"), menu)) << r.output;
    ASSERT_TRUE(ReadScreenshot(dir.File("game.png"), game)) << r.output;
    // each caption inside its button (529 x 33 at 55, 103 + 80 i on the screen)
    for (int i = 0; i < 4; ++i) {
      const ImageId id = ImageId(MM01ICON + i);
      const int y = 103 + 80 * i;
      EXPECT_TRUE(Shown(menu, ImageInLanguage(id, c.shows), 55, y, 58, y + 11)) << "caption " << i;
      EXPECT_FALSE(Shown(menu, ImageInLanguage(id, c.notShown), 55, y, 58, y + 11))
          << "caption " << i;
    }
    EXPECT_TRUE(ShownAt(game, ImageInLanguage(TITLE, c.shows), 125, 7));
    EXPECT_TRUE(ShownAt(game, ImageInLanguage(VERSION, c.shows), 3, 7));
    EXPECT_FALSE(ShownAt(game, ImageInLanguage(TITLE, c.notShown), 125, 7));
    EXPECT_FALSE(ShownAt(game, ImageInLanguage(VERSION, c.notShown), 3, 7));
  }
}

}  // namespace
