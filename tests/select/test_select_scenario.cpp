// The whole program under the headless runner: register, choose "solve" in the main menu,
// browse the strip with the panel drawn between keys, and take a figure.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/database.h"
#include "db/figures.h"
#include "platform/cp866.h"
#include "puzzle/bitmap.h"
#include "tests/select/select_fixture.h"

namespace {

uint32_t Rgb(int r, int g, int b) {  // the 6-bit DAC values as the screenshot shows them
  auto c = [](int v) { return uint32_t((v * 255 + 31) / 63); };
  return c(r) << 16 | c(g) << 8 | c(b);
}
const uint32_t Green = Rgb(21, 63, 21);  // colour 14, the panel's ink

// The panel's preview shows exactly the figure's cells as squares.
void ExpectPreviewShows(const Screenshot& shot, const CellBitmap& cells) {
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
      ASSERT_EQ(shot.At(519 + 5 * j + 2, 60 + 5 * i + 2) == Green, CellSet(cells, j, i))
          << "cell " << j << "," << i;
}

TEST_F(SelectTest, ChoosingAFigureFromTheMainMenu) {
  MakeDatabase({{4, 2}, {6, 9}});
  GiveAuthorsAndResults(6);
  const std::string shots = dir.File("");
  std::string script =
      "key Enter\n"  // the only entry of an empty player list: a new player
      "type Тест\nkey Tab\ntype abc\nkey Tab\ntype abc\nkey Enter\n"
      "key Enter\n"  // main menu: solve a task
      "wait 4\nshot " +
      shots +
      "first.png\n"
      "key Up Right Right\n"
      "wait 4\nshot " +
      shots +
      "chosen.png\n"
      "key Enter\nwait 1\nshot " +
      shots + "game.png\n";
  RunResult run = RunScenario(dir.path, script);
  // Kept beside the test for review.
  std::filesystem::copy_file(shots + "chosen.png", "select.png",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(run.status, 3) << run.output;

  Screenshot first, chosen, game;
  ASSERT_TRUE(ReadScreenshot(shots + "first.png", first));
  ASSERT_TRUE(ReadScreenshot(shots + "chosen.png", chosen));
  ASSERT_TRUE(ReadScreenshot(shots + "game.png", game));
  // The smallest count first, its first figure in the panel; after Up and two Rights the
  // third figure of six pieces, complete with its texts.
  ExpectPreviewShows(first, GrowFigure(20, SeedOf(4, 0)));
  ExpectPreviewShows(chosen, GrowFigure(30, SeedOf(6, 2)));
  int ink = 0;
  for (int y = 172; y < 300; ++y)
    for (int x = 516; x <= 623; ++x) ink += chosen.At(x, y) == Green;
  EXPECT_GT(ink, 500) << "the author, IQ and result lines";
  // The frame stands in slot 2: its left border two figures along.
  EXPECT_NE(chosen.At(32 + 4 * 48 + 1, 370), first.At(32 + 4 * 48 + 1, 370));
  // Enter opens the game on another screen.
  int same = 0;
  for (int y = 0; y < 480; y += 4)
    for (int x = 0; x < 640; x += 4) same += game.At(x, y) == chosen.At(x, y);
  EXPECT_LT(same, 160 * 120 * 9 / 10);
}

}  // namespace
