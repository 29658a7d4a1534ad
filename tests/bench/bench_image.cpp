// Whole-screen drawing, against memcpy of the 307,200 bytes of one screen: the background
// tiled from BACKGRND as the menu and the players screen build it, and block copies as
// the sliding animations make them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/video.h"
#include "ui/image.h"

namespace {

constexpr int64_t ScreenBytes = int64_t(ScreenWidth) * ScreenHeight;

void BM_MemcpyScreen(benchmark::State& state) {
  ResetVideo();
  std::vector<uint8_t> other(size_t(ScreenBytes), 3);
  for (auto _ : state) {
    std::memcpy(VideoMemory(), other.data(), size_t(ScreenBytes));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * ScreenBytes);
}
BENCHMARK(BM_MemcpyScreen);

// Twenty tiles of 160 x 96; key 255 draws every pixel, key 0 tests each one.
void BM_TileBackground(benchmark::State& state) {
  ResetVideo();
  OriginX = OriginY = 0;
  const uint8_t key = uint8_t(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 5; ++j) DrawImage(int16_t(160 * i), int16_t(96 * j), BACKGRND, key);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * ScreenBytes);
}
BENCHMARK(BM_TileBackground)->Arg(255)->Arg(0)->ArgName("key");

// The whole screen copied onto itself moved up by one row, and onto itself in place.
void BM_CopyScreenBlock(benchmark::State& state) {
  ResetVideo();
  const uint16_t shift = uint16_t(state.range(0));
  for (auto _ : state) {
    CopyScreenBlock(0, shift, 640, uint16_t(480 - shift), 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(ScreenWidth) * (480 - shift));
}
BENCHMARK(BM_CopyScreenBlock)->Arg(1)->Arg(0)->ArgName("rows");

// One cell of the task strip: the small pictures are drawn thousands of times per strip.
void BM_DrawSmallCell(benchmark::State& state) {
  ResetVideo();
  OriginX = OriginY = 0;
  for (auto _ : state) {
    for (int j = 0; j < 144; ++j)
      DrawImage(int16_t(32 + 4 * j), 330, SQRFLSM, 255, TransformLighten);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 144 * 16);
}
BENCHMARK(BM_DrawSmallCell);

}  // namespace

BENCHMARK_MAIN();
