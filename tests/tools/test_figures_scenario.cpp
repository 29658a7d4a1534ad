// The game on a database the figure tool has written: it starts without complaint, offers
// the tool's figure first in the task selection, and leaves the figure files as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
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
  ASSERT_GT(pic03.size(), 32u + 2 * sizeof(FigureRecord));

  // Of three pieces the imported figure is record 0, the classics and the collection come
  // after it.
  FigureRecord imported3{};
  std::memcpy(&imported3, &pic03[32], sizeof imported3);
  ASSERT_EQ(imported3.iq, 53);
  // The task selection opens at the smallest piece count, two, on its lowest IQ: of equal
  // ones the first stored.
  const std::vector<uint8_t> pic02 = ReadFileBytes(dir.File("PIC02.KDB"));
  ASSERT_GT(pic02.size(), 32u);
  FigureRecord first{};
  for (size_t at = 32; at + sizeof first <= pic02.size(); at += sizeof first) {
    FigureRecord r{};
    std::memcpy(&r, &pic02[at], sizeof r);
    if (at == 32 || r.iq < first.iq) first = r;
  }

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

// Figures of two pieces, all different: an I along the top row and, apart from it below,
// an X or a Z at every place the board allows.
std::string ManyFigures(int& count) {
  std::string text;
  count = 0;
  auto add = [&](const std::vector<std::pair<int, int>>& second) {
    std::vector<std::string> rows(20, std::string(20, '.'));
    for (int x = 0; x < 5; ++x) rows[0][size_t(x)] = '#';
    size_t height = 1;
    for (auto [x, y] : second) {
      rows[size_t(y)][size_t(x)] = '#';
      height = std::max(height, size_t(y) + 1);
    }
    text += "figure 2 ? Тест\n";
    for (size_t y = 0; y < height; ++y) text += rows[y] + "\n";
    text += "\n";
    ++count;
  };
  for (int c = 2; c <= 18; ++c)
    for (int r = 3; r <= 18; ++r) add({{c, r - 1}, {c - 1, r}, {c, r}, {c + 1, r}, {c, r + 1}});
  for (int c = 1; c <= 18; ++c)
    for (int r = 3; r <= 10; ++r)
      add({{c - 1, r - 1}, {c, r - 1}, {c, r}, {c, r + 1}, {c + 1, r + 1}});
  return text;
}

using Cells = std::set<std::pair<int, int>>;

// Cells as (column, row), moved to touch the top and left edges.
Cells Normalised(const Cells& cells) {
  int left = 99, top = 99;
  for (auto [c, r] : cells) left = std::min(left, c), top = std::min(top, r);
  Cells out;
  for (auto [c, r] : cells) out.insert({c - left, r - top});
  return out;
}

// The figure that `list` draws after the line of N:POS, row after row of its cells.
Cells ListedFigure(const std::string& listing, const std::string& position) {
  Cells cells;
  size_t at = listing.find("  " + position + " ");
  if (at == std::string::npos) return cells;
  at = listing.find('\n', at) + 1;
  for (int r = 0; at < listing.size() && listing.compare(at, 4, "    ") == 0; ++r) {
    const size_t end = listing.find('\n', at);
    const std::string line = listing.substr(at + 4, end - at - 4);
    for (size_t i = 0, c = 0; i < line.size(); ++c) {
      const bool filled = line.compare(i, 6, "██") == 0;
      if (filled) cells.insert({int(c), r});
      i += filled ? 6 : 3;  // "██" or "· "
    }
    at = end + 1;
  }
  return Normalised(cells);
}

// The figure in the information panel's preview.
Cells PreviewedFigure(const Screenshot& s) {
  const uint32_t green = Rgb(21, 63, 21);
  Cells cells;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
      if (s.At(519 + 5 * j + 2, 60 + 5 * i + 2) == green) cells.insert({j, i});
  return Normalised(cells);
}

double Stamp(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::strtod(std::string(bytes.begin(), bytes.end()).c_str(), nullptr);
}

// The strip band as a screenshot shows it, less the corner the panel overlaps.
std::vector<uint32_t> Band(const Screenshot& s) {
  std::vector<uint32_t> band;
  for (int y = 317; y <= 424; ++y)
    for (int x = 32; x <= 607; ++x) band.push_back(s.At(x, y));
  return band;
}

const std::string Register =
    "key Enter\ntype Оля\nkey Tab\ntype abc\nkey Tab\ntype abc\nkey Enter\n"
    "key Enter\n"  // main menu: solve a task
    "wait 3\n";

// A strip of several hundred figures: End and Home reach their ends within half a second
// of virtual time, a key typed during a long slide is acted on right after it, and a key
// held down stops the strip soon after it is let go.
TEST(FiguresScenario, ALongStripIsQuickToCross) {
  TempDir dir;
  int count = 0;
  const std::string text = ManyFigures(count);
  WriteFileBytes(dir.File("many.txt"), std::vector<uint8_t>(text.begin(), text.end()));
  const RunResult imported = Figures("'" + dir.path + "' import '" + dir.File("many.txt") + "'");
  ASSERT_EQ(imported.status, 0) << imported.output;
  ASSERT_EQ(ReadFileBytes(dir.File("PIC02.KDB")).size(), 32u + 250u * unsigned(count));
  const RunResult listing = Figures("'" + dir.path + "' list 2");
  ASSERT_EQ(listing.status, 0);
  const Cells last = ListedFigure(listing.output, "2:" + std::to_string(count - 1));
  ASSERT_EQ(last.size(), 10u);

  auto f = [&](const char* name) { return dir.File(name); };
  RunResult run = RunScenario(
      dir.path, Register + "shot " + f("start.png") + "\nkey End\nwait 0.25\nshot " + f("mid.png") +
                    "\nwait 0.25\nshot " + f("end.png") + "\nwait 3\nshot " + f("end-panel.png") +
                    "\nkey Home\nwait 0.5\nshot " + f("home.png") + "\nwait 3\nstamp " +
                    f("before.txt") + "\nkey End\nwait 0.1\nkey Esc\nstamp " + f("menu.txt") +
                    "\nshot " + f("menu.png") + "\nkey Esc\n");
  ASSERT_EQ(run.status, 0) << run.output;
  Screenshot start, mid, end, endPanel, home, menu;
  ASSERT_TRUE(ReadScreenshot(f("start.png"), start));
  ASSERT_TRUE(ReadScreenshot(f("mid.png"), mid));
  ASSERT_TRUE(ReadScreenshot(f("end.png"), end));
  ASSERT_TRUE(ReadScreenshot(f("end-panel.png"), endPanel));
  ASSERT_TRUE(ReadScreenshot(f("home.png"), home));
  ASSERT_TRUE(ReadScreenshot(f("menu.png"), menu));
  // A quarter of a second into End the strip is on its way; at half a second it is at
  // its end and stays there; half a second after Home it is back where it started.
  EXPECT_NE(Band(mid), Band(start));
  EXPECT_NE(Band(mid), Band(end));
  EXPECT_EQ(Band(end), Band(endPanel));
  EXPECT_EQ(Band(home), Band(start));
  // At the end the frame stands in the last of the six places, around the last figure.
  for (int y = 317; y < 330; ++y)
    for (int x = 0; x < 96; ++x) ASSERT_EQ(end.At(32 + 480 + x, y), start.At(32 + x, y));
  EXPECT_EQ(PreviewedFigure(endPanel), last);
  // Esc typed a tenth of a second into a long slide: the main menu is up as soon as the
  // screens have faded out and in.
  EXPECT_EQ(menu.At(49, 97), Rgb(42, 42, 42));
  EXPECT_LT(Stamp(f("menu.txt")) - Stamp(f("before.txt")), 2.0);

  // Right held for two seconds: after the release at most the slide under way and one
  // waiting repeat remain, not a keyboard full of them.
  run = RunScenario(dir.path, Register + "stamp " + f("pressed.txt") + "\nhold Right 2\nstamp " +
                                  f("settled.txt") + "\nkey Esc\nkey Esc\n");
  ASSERT_EQ(run.status, 0) << run.output;
  const double held = Stamp(f("settled.txt")) - Stamp(f("pressed.txt"));
  EXPECT_GE(held, 2.0);
  EXPECT_LT(held, 2.5);
}

}  // namespace
