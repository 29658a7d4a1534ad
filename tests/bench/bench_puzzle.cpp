// The costs behind the editor's duplicate search and the floating piece's redraws.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/graph.h"
#include "puzzle/board.h"
#include "puzzle/boarddraw.h"
#include "puzzle/figure.h"

namespace {

const PiecePlacement Solution[12] = {1184, 1327, 1804, 1648, 1699, 1229,
                                     1690, 1368, 1674, 1352, 1183, 1160};

void PutSolution() {
  Board = CellBitmap{};
  for (PieceId id = 0; id < PieceCount; ++id) {
    Pieces[id] = PieceState{};
    Pieces[id].inUse = 1;
    DecodePlacement(Solution[id], id);
    ShapePiece(id);
    TogglePieceCells(id);
  }
  PiecesOnBoard = 12;
}

// One new figure: centre it, build its variants, rate it.
void BM_PrepareNewFigure(benchmark::State& state) {
  PutSolution();
  for (auto _ : state) {
    CentreFigure();
    BuildFigureVariants();
    benchmark::DoNotOptimize(FigureIq(12, Board));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrepareNewFigure);

// One stored candidate that matches none of the eight variants: the worst case per
// candidate of the search.
void BM_CompareCandidate(benchmark::State& state) {
  PutSolution();
  CentreFigure();
  BuildFigureVariants();
  CellBitmap candidate = Board;
  candidate[59] ^= 0x10;
  for (auto _ : state) {
    bool found = false;
    for (const CellBitmap& v : FigureVariants.variant) found = found || SameBitmap(v, candidate);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_CompareCandidate);

// The reference for the line above: eight 60-byte memcmp calls.
void BM_CompareCandidateMemcmp(benchmark::State& state) {
  PutSolution();
  BuildFigureVariants();
  CellBitmap candidate = Board;
  candidate[59] ^= 0x10;
  for (auto _ : state) {
    bool found = false;
    for (const CellBitmap& v : FigureVariants.variant) {
      benchmark::DoNotOptimize(v);
      found = found || std::memcmp(v.data(), candidate.data(), 60) == 0;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_CompareCandidateMemcmp);

// One step of a floating piece: put back the block under it, turn, draw it again.
void BM_FloatStep(benchmark::State& state) {
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  static uint8_t buffer[BackgroundBufferSize];
  Board = CellBitmap{};
  Pieces[10] = PieceState{};
  Pieces[10].inUse = 1;
  Pieces[10].x = Pieces[10].y = 8;
  PieceBackgrounds[10] = buffer;
  ShapePiece(10);
  DrawPiece(10, Float);
  for (auto _ : state) {
    RestoreUnderPiece(10);
    Pieces[10].rotation = TurnLeft(Pieces[10].rotation);
    ShapePiece(10);
    DrawPiece(10, Float);
  }
  PieceBackgrounds[10] = nullptr;
}
BENCHMARK(BM_FloatStep);

}  // namespace

BENCHMARK_MAIN();
