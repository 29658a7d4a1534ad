// The game's back end: an SDL2 window showing the 640 x 480 screen through the palette.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/video.h"

namespace {

struct Display {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

Display& D() {
  static Display display;
  return display;
}

// The largest whole factor at which the screen fits the desktop, at most 2 for the
// first window; resizing and full screen scale further by whole factors.
int InitialScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = std::min(usable.w / ScreenWidth, usable.h / ScreenHeight);
  return std::clamp(scale, 1, 2);
}

void Redraw() {
  Display& d = D();
  SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
  SDL_RenderClear(d.renderer);
  SDL_RenderCopy(d.renderer, d.texture, nullptr, nullptr);
  SDL_RenderPresent(d.renderer);
}

void ToggleFullScreen() {
  SDL_Window* w = D().window;
  bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Redraw();
}

// Closing the window ends the program at once. Everything runs in one thread and
// events are seen only while the program waits, so no file is open at this point.
[[noreturn]] void EndProgram() {
  std::fflush(stdout);
  std::exit(0);
}

void HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      EndProgram();
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) EndProgram();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Redraw();
      break;
    case SDL_KEYDOWN: {
      BiosKey key{};
      KeyAction action = MapKey(e.key.keysym.scancode, e.key.keysym.mod, key);
      if (action == KeyAction::Key) PushKey(key.character, key.scanCode);
      if (action == KeyAction::ToggleFullScreen && !e.key.repeat) ToggleFullScreen();
      break;
    }
    case SDL_TEXTINPUT:
      for (char c : Utf8ToCp866(e.text.text))
        if (c != 0) PushKey(uint8_t(c), 0);
      break;
    default:
      break;
  }
}

void PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Waits for one event or until deadline; the caller loops.
void WaitEvent(int64_t deadline) {
  int timeout = -1;
  if (deadline != BackendForever) {
    int64_t left = deadline - BackendNow();
    if (left <= 0) return;
    timeout = int(std::min<int64_t>((left + 999) / 1000, 1000));
  }
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeout)) HandleEvent(e);
}

}  // namespace

bool BackendOpenDisplay() {
  Display& d = D();
  if (d.window) return true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back to drivers that draw into memory; they open no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  int scale = InitialScale();
  d.window = SDL_CreateWindow("Квадрелло", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              ScreenWidth * scale, ScreenHeight * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (d.window) d.renderer = SDL_CreateRenderer(d.window, -1, 0);
  if (d.renderer) {
    SDL_RenderSetLogicalSize(d.renderer, ScreenWidth, ScreenHeight);
    SDL_RenderSetIntegerScale(d.renderer, SDL_TRUE);
    d.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  ScreenWidth, ScreenHeight);
  }
  if (!d.texture) {
    BackendCloseDisplay();
    return false;
  }
  SDL_SetWindowMinimumSize(d.window, ScreenWidth, ScreenHeight);
  SDL_StartTextInput();
  return true;
}

void BackendCloseDisplay() {
  Display& d = D();
  if (d.texture) SDL_DestroyTexture(d.texture);
  if (d.renderer) SDL_DestroyRenderer(d.renderer);
  if (d.window) SDL_DestroyWindow(d.window);
  d = Display{};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BackendShowScreen() {
  Display& d = D();
  if (!d.texture) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(d.texture, nullptr, &pixels, &pitch) != 0) return;
  uint32_t colours[16];
  CurrentColours(colours);
  const uint8_t* src = VideoMemory();
  for (int y = 0; y < ScreenHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    for (int x = 0; x < ScreenWidth; ++x) row[x] = colours[*src++ & 15];
  }
  SDL_UnlockTexture(d.texture);
  Redraw();
}

int64_t BackendNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void BackendPollInput() {
  if (D().window) PollEvents();
}

void BackendWaitInput(int64_t deadline) {
  // Without a window no key can ever come.
  if (!D().window && deadline == BackendForever) EndProgram();
  for (;;) {
    if (D().window) PollEvents();
    if (!KeyBufferEmpty() || BackendNow() >= deadline) return;
    if (D().window)
      WaitEvent(deadline);
    else
      SDL_Delay(uint32_t(std::max<int64_t>(1, (deadline - BackendNow()) / 1000)));
  }
}

void BackendWaitUntil(int64_t deadline) {
  for (;;) {
    if (D().window) PollEvents();
    if (BackendNow() >= deadline) return;
    if (D().window)
      WaitEvent(deadline);
    else
      SDL_Delay(uint32_t(std::max<int64_t>(1, (deadline - BackendNow()) / 1000)));
  }
}

void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  hour = uint16_t(local.tm_hour);
  minute = uint16_t(local.tm_min);
  second = uint16_t(std::min(local.tm_sec, 59));
  hundredths = uint16_t(ts.tv_nsec / 10000000);
}

void GetDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek) {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  year = uint16_t(local.tm_year + 1900);
  month = uint16_t(local.tm_mon + 1);
  day = uint16_t(local.tm_mday);
  dayOfWeek = uint16_t(local.tm_wday);
}
