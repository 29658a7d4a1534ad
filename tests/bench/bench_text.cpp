// A 70-character line of dialog text, against copying the bytes it touches.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/video.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {

const std::string Line(70, 'W');  // 70 cells, at an unaligned x as text usually is
constexpr int X = 13, Y = 200;

void BM_DrawTextLine(benchmark::State& state) {
  ResetVideo();
  OriginX = OriginY = 0;
  const uint8_t bg = uint8_t(state.range(0));
  for (auto _ : state) {
    DrawText(X, Y, Line, Font8x14, 0, bg);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 70 * 8 * 14);
}
BENCHMARK(BM_DrawTextLine)->Arg(255)->Arg(7)->ArgName("bg");

// The same 14 rows of 560 pixels, copied row by row from another place on the screen.
void BM_MemcpyTouchedBytes(benchmark::State& state) {
  ResetVideo();
  uint8_t* screen = VideoMemory();
  for (auto _ : state) {
    for (int r = 0; r < 14; ++r)
      std::memcpy(screen + (Y + r) * ScreenWidth + X, screen + (Y + 100 + r) * ScreenWidth + X,
                  70 * 8);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 70 * 8 * 14);
}
BENCHMARK(BM_MemcpyTouchedBytes);

}  // namespace

BENCHMARK_MAIN();
