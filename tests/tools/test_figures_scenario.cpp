// The game on a database the figure tool has written: it starts without complaint, offers
// the tool's figure first in the task selection, and leaves the figure files as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "db/records.h"
#include "tests/support/scenario.h"

#ifndef KV_FIGURES_TOOL
#error "KV_FIGURES_TOOL must name kvadrello-figures"
#endif

namespace {

RunResult Figures(const std::string& args) {
  RunResult result;
  const std::string command = std::string("'") + KV_FIGURES_TOOL + "' " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

uint32_t Rgb(int r, int g, int b) {  // the 6-bit DAC values as the screenshot shows them
  auto c = [](int v) { return uint32_t((v * 255 + 31) / 63); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

TEST(FiguresScenario, GameOffersTheFiguresTheToolStored) {
  TempDir dir;
  const std::string text = "figure 3 ? Оля\n######\n######\n###\n";
  WriteFileBytes(dir.File("new.txt"), std::vector<uint8_t>(text.begin(), text.end()));
  const RunResult imported = Figures("'" + dir.path + "' import '" + dir.File("new.txt") + "'");
  ASSERT_EQ(imported.status, 0) << imported.output;
  const RunResult classics = Figures("'" + dir.path + "' add-classics");
  ASSERT_EQ(classics.status, 0) << classics.output;
  const std::vector<uint8_t> pic03 = ReadFileBytes(dir.File("PIC03.KDB"));
  const std::vector<uint8_t> pic12 = ReadFileBytes(dir.File("PIC12.KDB"));
  const std::vector<uint8_t> index = ReadFileBytes(dir.File("PICINDEX.KDB"));
  ASSERT_EQ(pic03.size(), 32u + 2 * sizeof(FigureRecord));

  // Of three pieces the imported figure (record 0, IQ 53) comes before the 3 x 5 rectangle
  // (IQ 60), so the task selection shows it first.
  FigureRecord first{};
  std::memcpy(&first, &pic03[32], sizeof first);
  ASSERT_EQ(first.iq, 53);

  const std::string shot = dir.File("select.png");
  const RunResult run = RunScenario(dir.path,
                                    "key Enter\n"  // the empty player list: a new player
                                    "type Оля\nkey Tab\ntype abc\nkey Tab\ntype abc\nkey Enter\n"
                                    "key Enter\n"  // main menu: solve a task
                                    "wait 4\nshot " +
                                        shot + "\n");
  ASSERT_EQ(run.status, 3) << "the game waits for more keys: " << run.output;
  EXPECT_EQ(run.output, "") << "start-up reported no failure";

  Screenshot screen;
  ASSERT_TRUE(ReadScreenshot(shot, screen));
  const uint32_t green = Rgb(21, 63, 21);  // the panel's ink
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
      ASSERT_EQ(screen.At(519 + 5 * j + 2, 60 + 5 * i + 2) == green, CellSet(first.cells, j, i))
          << "the panel's preview at cell " << j << "," << i;

  EXPECT_EQ(ReadFileBytes(dir.File("PIC03.KDB")), pic03);
  EXPECT_EQ(ReadFileBytes(dir.File("PIC12.KDB")), pic12);
  EXPECT_EQ(ReadFileBytes(dir.File("PICINDEX.KDB")), index);
  const RunResult check = Figures("'" + dir.path + "' check");
  EXPECT_EQ(check.status, 0) << check.output;
}

}  // namespace
