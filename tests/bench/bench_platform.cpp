// Showing a frame as the window does it: the changed rectangle through the palette into
// a 32-bit surface like the window's own, enlarged (ScaleRect), against memcpy of the
// bytes it writes. Also what a key test pays to find the screen unchanged: the changes
// reported since the last test compared with what it saw, against the whole screen
// compared as it once was. And the headless back end's RenderScreen for screenshots.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/scale.h"
#include "platform/sharpscale.h"
#include "platform/video.h"

namespace {

constexpr size_t Pixels = size_t(ScreenWidth) * ScreenHeight;

void Noise() {
  uint32_t state = 7;
  for (size_t i = 0; i < Pixels; ++i) {
    state = state * 1103515245u + 12345u;
    VideoMemory()[i] = uint8_t(state >> 16 & 15);
  }
}

void BM_RenderScreen(benchmark::State& state) {
  ResetVideo();
  Noise();
  std::vector<uint32_t> rgb(Pixels);
  for (auto _ : state) {
    RenderScreen(rgb.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * Pixels * 4));
}
BENCHMARK(BM_RenderScreen);

// The rectangles shown: the whole screen, and one board cell (20 x 20) at an odd place.
ScreenRect Shown(int64_t which) {
  return which == 0 ? WholeScreen : ScreenRect{181, 101, 200, 120};
}

int64_t WrittenBytes(const ScreenRect& r, int scale) {
  return int64_t(r.x2 - r.x1 + 1) * scale * (r.y2 - r.y1 + 1) * scale * 4;
}

// The window's path for one showing: the colours looked up (and mapped for the surface
// when they changed), the rectangle converted and enlarged into it.
void BM_ShowRect(benchmark::State& state) {
  ResetVideo();
  Noise();
  const ScreenRect rect = Shown(state.range(0));
  const int scale = int(state.range(1));
  ScalePlainOnly = state.range(2) != 0;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
      0, ScreenWidth * scale, ScreenHeight * scale, 32, SDL_PIXELFORMAT_RGB888);
  if (!surface) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  uint32_t shownColours[16] = {}, mapped[16] = {};
  for (auto _ : state) {
    uint32_t colours[16];
    CurrentColours(colours);
    if (std::memcmp(colours, shownColours, sizeof colours) != 0) {
      for (int i = 0; i < 16; ++i)
        mapped[i] = SDL_MapRGB(surface->format, uint8_t(colours[i] >> 16), uint8_t(colours[i] >> 8),
                               uint8_t(colours[i]));
      std::memcpy(shownColours, colours, sizeof colours);
    }
    ScaleRect(VideoMemory(), mapped, rect, scale, static_cast<uint8_t*>(surface->pixels),
              surface->pitch, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * WrittenBytes(rect, scale));
  SDL_FreeSurface(surface);
  ScalePlainOnly = false;
}
// plain:1 is the table path that processors without a byte shuffle take.
BENCHMARK(BM_ShowRect)
    ->ArgsProduct({{0, 1}, {1, 2, 3}, {0, 1}})
    ->ArgNames({"cell", "scale", "plain"})
    ->Unit(benchmark::kMicrosecond);

// memcpy of the same bytes, row by row into a surface of the same pitch for the cell.
void BM_MemcpyRect(benchmark::State& state) {
  const ScreenRect rect = Shown(state.range(0));
  const int scale = int(state.range(1));
  const size_t pitch = size_t(ScreenWidth) * size_t(scale) * 4;
  std::vector<uint8_t> from(pitch * ScreenHeight * size_t(scale), 1), to(from.size());
  const size_t rowBytes = size_t(rect.x2 - rect.x1 + 1) * size_t(scale) * 4;
  const size_t rows = size_t(rect.y2 - rect.y1 + 1) * size_t(scale);
  const size_t at = size_t(rect.y1) * size_t(scale) * pitch + size_t(rect.x1) * size_t(scale) * 4;
  for (auto _ : state) {
    if (rowBytes == pitch)  // whole rows: one block
      std::memcpy(to.data() + at, from.data() + at, rowBytes * rows);
    else
      for (size_t r = 0; r < rows; ++r)
        std::memcpy(to.data() + at + r * pitch, from.data() + at + r * pitch, rowBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * WrittenBytes(rect, scale));
}
BENCHMARK(BM_MemcpyRect)
    ->ArgsProduct({{0, 1}, {1, 2, 3}})
    ->ArgNames({"cell", "scale"})
    ->Unit(benchmark::kMicrosecond);

// What a key test once paid to find the screen unchanged: the whole screen compared.
void BM_UnchangedScreenCheck(benchmark::State& state) {
  ResetVideo();
  Noise();
  static VideoSnapshot shot;
  SnapshotVideo(shot);
  for (auto _ : state) benchmark::DoNotOptimize(VideoDiffers(shot));
  state.SetBytesProcessed(int64_t(state.iterations() * Pixels));
}
BENCHMARK(BM_UnchangedScreenCheck);

// What it pays now: the rectangle reported since the last test, here the clock's five
// digits drawn again with the same pixels, compared with what it saw.
void BM_UnchangedClockCheck(benchmark::State& state) {
  ResetVideo();
  Noise();
  static VideoSnapshot shot;
  SnapshotVideo(shot);
  TakeVideoChanges();
  for (auto _ : state) {
    MarkScreenChanged(24, 251, 63, 264);
    VideoChanges c = TakeVideoChanges();
    benchmark::DoNotOptimize(DifferingRect(shot, c.pixels));
  }
}
BENCHMARK(BM_UnchangedClockCheck);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint32_t> a(Pixels, 1), b(Pixels);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), Pixels * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * Pixels * 4));
}
BENCHMARK(BM_MemcpyFrame);

// Between whole factors: the screen with sharp edges at a laptop's full screen
// (1024 x 768) and in a tall browser window (1172 x 879), against memcpy of the bytes it
// writes (BM_MemcpySharp).
int SharpWidth(int64_t which) { return which == 0 ? 1024 : 1172; }

void BM_ShowSharp(benchmark::State& state) {
  ResetVideo();
  Noise();
  const ScreenRect rect = Shown(state.range(0));
  const int width = SharpWidth(state.range(1)), height = width * 3 / 4;
  std::vector<uint32_t> target(size_t(width) * size_t(height));
  uint32_t colours[16];
  CurrentColours(colours);
  const TargetArea a = SharpScaledArea(rect, width, height);
  SharpScaleWidestOff = state.range(2) == 0;
  for (auto _ : state) {
    SharpScaleRect(VideoMemory(), colours, rect, width, height,
                   reinterpret_cast<uint8_t*>(target.data()), width * 4, 0, 0);
    benchmark::ClobberMemory();
  }
  SharpScaleWidestOff = false;
  state.SetBytesProcessed(state.iterations() * int64_t(a.width) * a.height * 4);
}
// widest:0 leaves AVX-512 out, as on a processor without it.
BENCHMARK(BM_ShowSharp)
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 0}})
    ->ArgNames({"cell", "tall", "widest"})
    ->Unit(benchmark::kMicrosecond);

void BM_MemcpySharp(benchmark::State& state) {
  const ScreenRect rect = Shown(state.range(0));
  const int width = SharpWidth(state.range(1)), height = width * 3 / 4;
  const TargetArea a = SharpScaledArea(rect, width, height);
  std::vector<uint32_t> from(size_t(width) * size_t(height), 1), to(from.size());
  for (auto _ : state) {
    for (int y = a.y; y < a.y + a.height; ++y)
      std::memcpy(&to[size_t(y) * size_t(width) + size_t(a.x)],
                  &from[size_t(y) * size_t(width) + size_t(a.x)], size_t(a.width) * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(a.width) * a.height * 4);
}
BENCHMARK(BM_MemcpySharp)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"cell", "tall"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
