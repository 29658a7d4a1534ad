// The task strip's jumps over a full list of 1024 figures: End and Home each shown in 30
// frames, many steps a frame. What one such frame costs to draw, against a frame of an
// ordinary one-figure slide, so that the half second on the screen is also half a second
// on a slow machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/figures.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "puzzle/bitmap.h"
#include "select/selection.h"
#include "select/taskselection.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Frame {
  int scroll, frameColumn;
  Clock::time_point at;
};
std::vector<Frame> frames;

void RecordFrame() { frames.push_back({Selection.scroll, Selection.frameColumn, Clock::now()}); }

std::string folder;

void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// A folder holding 1024 figures of three pieces, each a different pattern of cells, made
// once. In memory where there is such a folder: every stored figure reaches the disk
// before the next, which on a disk takes longer than the benchmark.
void MakeFolder() {
  if (!folder.empty()) return;
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
  std::string dir = (base / "kvadrello-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) std::abort();
  folder = dir;
  std::atexit(RemoveFolder);
  SetExecutablePath(dir + "/kvadrello");
  OpenDatabase();
  for (int k = 0; k < 1024; ++k) {
    FigureRecord f{};
    f.pieceCount = 3;
    f.iq = uint16_t(10 + k % 200);
    for (int bit = 0; bit < 10; ++bit)
      if (k & (1 << bit)) SetCell(f.cells, 2 * bit, 5 + bit % 3);
    for (int x = 0; x < 15; ++x) SetCell(f.cells, x, 10);
    for (size_t i = 0; i < std::size(f.solution); ++i) f.solution[i] = 0xFFFF;
    AppendFigure(f);
  }
  FileDelete(DatabaseDir + FigureFileName(12));
  OpenDatabase();
}

// Runs the screen on the keys, each after `pause` of quiet, and gives the CPU time of
// the frames in which the strip or the frame moved.
std::vector<double> MovingFrameMillis(const std::vector<KeyCode>& keys) {
  frames.clear();
  for (KeyCode k : keys) {
    HeadlessQueueKeys({k});
    HeadlessQueueWait(600000);
  }
  HeadlessQueueKeys({KeyEsc});
  SelectionFrameHook = RecordFrame;
  TaskSelection();
  SelectionFrameHook = nullptr;
  std::vector<double> out;
  for (size_t i = 1; i < frames.size(); ++i)
    if (frames[i].scroll != frames[i - 1].scroll ||
        frames[i].frameColumn != frames[i - 1].frameColumn)
      out.push_back(
          std::chrono::duration<double, std::milli>(frames[i].at - frames[i - 1].at).count());
  return out;
}

void Report(benchmark::State& state, const std::vector<double>& all) {
  if (all.empty()) return;
  double sum = 0, worst = 0;
  for (double ms : all) sum += ms, worst = std::max(worst, ms);
  state.counters["frames"] = double(all.size());
  state.counters["ms_per_frame"] = sum / double(all.size());
  state.counters["worst_ms"] = worst;
}

void SetUpScreen() {
  HeadlessClearKeys();
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  SetColourScheme(ProgramColourScheme);
  SetFont(Font8x14, 14);
  SetWindowPicture(255, ImagePointer(BTNCLOSE));
}

// End then Home across the whole strip: 2 x 30 frames of 408 steps each.
void BM_LongJumpFrames(benchmark::State& state) {
  MakeFolder();
  SetUpScreen();
  std::vector<double> all;
  for (auto _ : state) {
    std::vector<double> ms = MovingFrameMillis({KeyEnd, KeyHome});
    all.insert(all.end(), ms.begin(), ms.end());
  }
  Report(state, all);
}
BENCHMARK(BM_LongJumpFrames)->Unit(benchmark::kMillisecond);

// Right twice: 2 x 12 frames of one step, for scale.
void BM_SlideFrames(benchmark::State& state) {
  MakeFolder();
  SetUpScreen();
  std::vector<double> all;
  for (auto _ : state) {
    std::vector<double> ms = MovingFrameMillis({KeyRight, KeyRight});
    all.insert(all.end(), ms.begin(), ms.end());
  }
  Report(state, all);
}
BENCHMARK(BM_SlideFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
