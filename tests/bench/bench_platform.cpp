// The cost of showing one frame: palette lookup and RGB conversion into a streaming
// texture and its upload, done as the window does it but on SDL's software renderer so
// that no display is needed. Also the check for a changed screen that every key test
// makes, and memcpy of the same bytes for scale.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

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

// Conversion straight into a locked streaming texture, then the texture copied to a
// target twice the size and presented: the whole showing of one frame.
void BM_PresentFrame(benchmark::State& state) {
  ResetVideo();
  Noise();
  int scale = int(state.range(0));
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth * scale, ScreenHeight * scale,
                                                       32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  SDL_RenderSetLogicalSize(renderer, ScreenWidth, ScreenHeight);
  SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  if (!texture) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  for (auto _ : state) {
    void* pixels;
    int pitch;
    SDL_LockTexture(texture, nullptr, &pixels, &pitch);
    uint32_t colours[16];
    CurrentColours(colours);
    const uint8_t* src = VideoMemory();
    for (int y = 0; y < ScreenHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < ScreenWidth; ++x) row[x] = colours[*src++ & 15];
    }
    SDL_UnlockTexture(texture);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * Pixels * 4));
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_PresentFrame)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMicrosecond);

// What a key test pays to find the screen unchanged.
void BM_UnchangedScreenCheck(benchmark::State& state) {
  ResetVideo();
  Noise();
  static VideoSnapshot shot;
  SnapshotVideo(shot);
  for (auto _ : state) benchmark::DoNotOptimize(VideoDiffers(shot));
  state.SetBytesProcessed(int64_t(state.iterations() * Pixels));
}
BENCHMARK(BM_UnchangedScreenCheck);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint32_t> a(Pixels, 1), b(Pixels);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), Pixels * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * Pixels * 4));
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace

BENCHMARK_MAIN();
