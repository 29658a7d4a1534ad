// The figure tool: counting every covering of the classic rectangles, finding one answer,
// and importing a thousand figures of twelve pieces into an empty folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "figures/solver.h"
#include "puzzle/pieces.h"
#include "tests/support/files.h"
#include "tools/figures/commands.h"

namespace {

CellBitmap Rectangle(int width, int height) {
  CellBitmap b{};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetCell(b, x, y);
  return b;
}

// threads 1: the search on one core; 0: its parts shared among every core available.
void BM_CountCoverings(benchmark::State& state) {
  const CellBitmap figure = Rectangle(int(state.range(0)), int(60 / state.range(0)));
  CoveringCount count{};
  for (auto _ : state) {
    count = CountCoverings(figure, unsigned(state.range(1)));
    benchmark::DoNotOptimize(count);
  }
  state.counters["coverings"] = double(count.placements);
}
// 6 x 10 (9356 coverings), 5 x 12, 4 x 15, 3 x 20
BENCHMARK(BM_CountCoverings)
    ->ArgsProduct({{10, 12, 15, 20}, {1, 0}})
    ->ArgNames({"width", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SolveSixByTen(benchmark::State& state) {
  const CellBitmap figure = Rectangle(10, 6);
  uint16_t solution[12];
  for (auto _ : state) benchmark::DoNotOptimize(SolveFigure(figure, solution));
}
BENCHMARK(BM_SolveSixByTen)->Unit(benchmark::kMicrosecond);

// Figures of twelve pieces, each grown by laying the pieces one by one, in random order,
// turned at random, touching those already laid: a text file of them with their answers.
std::string TwelvePieceFigures(int count, bool withAnswers, uint32_t seed) {
  std::mt19937 random(seed);
  std::ostringstream text;
  for (int f = 0; f < count;) {
    char letters[20][20] = {};
    std::vector<int> order(12);
    for (int p = 0; p < 12; ++p) order[size_t(p)] = p;
    std::shuffle(order.begin(), order.end(), random);
    bool first = true;
    int laid = 0;
    for (int p : order) {
      for (int attempt = 0; attempt < 10000; ++attempt) {
        const uint8_t o = uint8_t(random() % 8);
        const int x = int(random() % 16), y = int(random() % 16);
        if (first) {
          if (x < 6 || x > 10 || y < 6 || y > 10) continue;
        }
        bool fits = true, touches = first;
        for (int r = 0; r < 5 && fits; ++r)
          for (int c = 0; c < 5; ++c) {
            if (!(PieceShapeRow(PieceId(p), o, uint8_t(r)) & BitMask[size_t(c)])) continue;
            const int cx = x + c, cy = y + r;
            if (cx >= 20 || cy >= 20 || letters[cy][cx]) {
              fits = false;
              break;
            }
            const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
            for (const auto& n : next)
              if (n[0] >= 0 && n[1] >= 0 && n[0] < 20 && n[1] < 20 && letters[n[1]][n[0]])
                touches = true;
          }
        if (!fits || !touches) continue;
        for (int r = 0; r < 5; ++r)
          for (int c = 0; c < 5; ++c)
            if (PieceShapeRow(PieceId(p), o, uint8_t(r)) & BitMask[size_t(c)])
              letters[y + r][x + c] = PieceLetters[p];
        first = false;
        ++laid;
        break;
      }
    }
    if (laid < 12) continue;  // boxed in: grow another
    ++f;
    text << "figure 12 ? Bench\n";
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) text << (letters[y][x] ? '#' : '.');
      text << "\n";
    }
    if (withAnswers)
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) text << (letters[y][x] ? letters[y][x] : '.');
        text << "\n";
      }
    text << "\n";
  }
  return text.str();
}

void BM_ImportThousandFigures(benchmark::State& state) {
  const bool withAnswers = state.range(0) != 0;
  // A scratch folder of its own, so that two runs at once never share one.
  const TempDir scratch;
  const std::filesystem::path base = scratch.path;
  const std::string file = (base / "figures.txt").string();
  std::ofstream(file, std::ios::binary) << TwelvePieceFigures(1000, withAnswers, 2024);
  const std::string dir = (base / "db").string();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    state.ResumeTiming();
    std::ostringstream out, err;
    if (FiguresMain({dir, "import", file}, out, err) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
// with the answers in the file, and with every answer found by the solver
BENCHMARK(BM_ImportThousandFigures)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
