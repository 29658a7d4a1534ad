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
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_name.h"
#include "platform/video.h"

namespace {

// The window's own surface is drawn directly, and only the part of the screen that
// changed since the last showing is scaled into it and sent to the display: a blinking
// clock then costs a few hundred pixels, not the whole window.
struct Display {
  SDL_Window* window = nullptr;
  uint8_t shown[ScreenWidth * ScreenHeight] = {};  // colour indices last shown
  uint32_t shownColours[16] = {};                  // and the colours they had
  bool everything = true;                          // the next showing draws it all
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

// Shows the screen: the rectangle of pixels whose colour changed, or all of it.
void Show(bool everything) {
  Display& d = D();
  SDL_Surface* surface = SDL_GetWindowSurface(d.window);
  if (!surface || surface->format->BytesPerPixel != 4) return;
  uint32_t colours[16], mapped[16];
  CurrentColours(colours);
  for (int i = 0; i < 16; ++i)
    mapped[i] = SDL_MapRGB(surface->format, uint8_t(colours[i] >> 16), uint8_t(colours[i] >> 8),
                           uint8_t(colours[i]));
  everything |= d.everything || std::memcmp(colours, d.shownColours, sizeof colours) != 0;
  const uint8_t* now = VideoMemory();

  int x0 = 0, y0 = 0, x1 = ScreenWidth - 1, y1 = ScreenHeight - 1;
  if (!everything) {
    // rows first, then the columns within them
    while (y0 < ScreenHeight &&
           std::memcmp(now + y0 * ScreenWidth, d.shown + y0 * ScreenWidth, ScreenWidth) == 0)
      ++y0;
    if (y0 == ScreenHeight) return;
    while (std::memcmp(now + y1 * ScreenWidth, d.shown + y1 * ScreenWidth, ScreenWidth) == 0) --y1;
    x0 = ScreenWidth - 1, x1 = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        if (now[y * ScreenWidth + x] != d.shown[y * ScreenWidth + x]) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
        }
  }

  int scale = std::max(1, std::min(surface->w / ScreenWidth, surface->h / ScreenHeight));
  int left = (surface->w - ScreenWidth * scale) / 2, top = (surface->h - ScreenHeight * scale) / 2;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* src = now + y * ScreenWidth;
    for (int k = 0; k < scale; ++k) {
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                              (top + y * scale + k) * surface->pitch) +
                  left + x0 * scale;
      for (int x = x0; x <= x1; ++x)
        for (int j = 0; j < scale; ++j) *out++ = mapped[src[x] & 15];
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  for (int y = y0; y <= y1; ++y)
    std::memcpy(d.shown + y * ScreenWidth + x0, now + y * ScreenWidth + x0, size_t(x1 - x0 + 1));
  std::memcpy(d.shownColours, colours, sizeof colours);
  d.everything = false;

  SDL_Rect rect{left + x0 * scale, top + y0 * scale, (x1 - x0 + 1) * scale, (y1 - y0 + 1) * scale};
  if (everything) rect = SDL_Rect{0, 0, surface->w, surface->h};
  SDL_UpdateWindowSurfaceRects(d.window, &rect, 1);
}

void Redraw() { Show(true); }

// The icon that task bars and window lists show, from the program's own pictures.
void SetIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(
      const_cast<uint32_t*>(WindowIconPixels), WindowIconSize, WindowIconSize, 32,
      WindowIconSize * 4, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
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

// Whether the text that comes next was typed by a key's auto-repeat.
bool TextIsRepeat = false;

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
      // The text of a held character key follows its key event: it repeats with it.
      TextIsRepeat = e.key.repeat != 0;
      if (action == KeyAction::Key) PushKey(key.character, key.scanCode, e.key.repeat != 0);
      if (action == KeyAction::ToggleFullScreen && !e.key.repeat) ToggleFullScreen();
      break;
    }
    case SDL_TEXTINPUT:
      for (char c : Utf8ToCp866(e.text.text))
        if (c != 0) PushKey(uint8_t(c), 0, TextIsRepeat);
      TextIsRepeat = false;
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
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window surface is the display's own memory (X11 shared memory), not a texture
  // drawn through OpenGL, which without a graphics card means software GL at every showing.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back to drivers that draw into memory; they open no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  int scale = InitialScale();
  static constexpr char Title[] = "Квадрелло";
  d.window =
      SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                       ScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!d.window || !SDL_GetWindowSurface(d.window)) {
    BackendCloseDisplay();
    return false;
  }
  d.everything = true;
  SetIcon(d.window);
  SetLegacyWindowName(d.window, Title);
  SDL_SetWindowMinimumSize(d.window, ScreenWidth, ScreenHeight);
  SDL_StartTextInput();
  return true;
}

void BackendCloseDisplay() {
  Display& d = D();
  if (d.window) SDL_DestroyWindow(d.window);
  d.window = nullptr;
  d.everything = true;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BackendShowScreen() {
  if (D().window) Show(false);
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
