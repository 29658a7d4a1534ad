// The game's back end: an SDL2 window showing the 640 x 480 screen through the palette.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/frame_internal.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "platform/pointer.h"
#include "platform/scale.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_name.h"
#include "platform/sdl/x_connection.h"
#include "platform/sdl/x_put.h"
#include "platform/sharpscale.h"
#include "platform/video.h"

namespace {

// The window's own surface is drawn directly, and only the part of the screen that
// changed since the last showing is scaled into it and sent to the display: a blinking
// clock then costs a few hundred pixels, not the whole window. Which part changed the
// drawing routines have reported (platform/frame), so nothing here compares the screen.
struct Display {
  SDL_Window* window = nullptr;
  SDL_Window* parked = nullptr;    // hidden by BackendCloseDisplay, kept for the next opening
  uint32_t shownColours[16] = {};  // the colours last shown
  uint32_t mapped[16] = {};        // and as the window's surface holds them
  bool everything = true;          // the next showing draws it all
  // The display frame in which window events were last taken from the X server: key
  // tests in the same frame take none, so a loop polling keys looks once a frame.
  int64_t pumpedFrame = -1;
  // The X server's connection, when the window is on X11, and whether the last look at
  // it found nothing, with nothing said to the server since: then a wait sleeps on the
  // connection alone, since anything new arrives there, instead of SDL asking the server
  // again (a dozen calls) at every frame. SDL still looks at least once a second.
  int xConnection = -1;
  bool quiet = false;
  int64_t askedFrame = -1;  // the frame in which SDL last asked the server
};

Display Sdl;

// The largest whole factor at which the screen fits the desktop, at most 2 for the
// first window; resized or in full screen it fills the window (Show).
int InitialScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = std::min(usable.w / ScreenWidth, usable.h / ScreenHeight);
  return std::clamp(scale, 1, 2);
}

// Shows the rectangle of the screen given, or all of it when the colours changed.
void Show(ScreenRect rect, bool everything) {
  Display& d = Sdl;
  SDL_Surface* surface = SDL_GetWindowSurface(d.window);
  if (!surface || surface->format->BytesPerPixel != 4) return;
  uint32_t colours[16];
  CurrentColours(colours);
  everything |= d.everything || std::memcmp(colours, d.shownColours, sizeof colours) != 0;
  if (everything) {
    rect = WholeScreen;
    for (int i = 0; i < 16; ++i)
      d.mapped[i] = SDL_MapRGB(surface->format, uint8_t(colours[i] >> 16), uint8_t(colours[i] >> 8),
                               uint8_t(colours[i]));
  }
  if (rect.Empty()) return;

  // The largest 4 : 3 size that fits the window: a whole factor as squares, between
  // whole factors with sharp edges.
  const ScreenFit fit = FitScreen(surface->w, surface->h, WholeFactorsOnly());
  if (fit.left < 0 || fit.top < 0) return;  // smaller than the screen: not shown
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  SDL_Rect area;
  if (fit.wholeFactor) {
    const int scale = fit.wholeFactor;
    ScaleRect(VideoMemory(), d.mapped, rect, scale, pixels, surface->pitch, fit.left, fit.top);
    area = SDL_Rect{fit.left + rect.x1 * scale, fit.top + rect.y1 * scale,
                    (rect.x2 - rect.x1 + 1) * scale, (rect.y2 - rect.y1 + 1) * scale};
  } else {
    SharpScaleRect(VideoMemory(), d.mapped, rect, fit.width, fit.height, pixels, surface->pitch,
                   fit.left, fit.top);
    const TargetArea a = SharpScaledArea(rect, fit.width, fit.height);
    area = SDL_Rect{fit.left + a.x, fit.top + a.y, a.width, a.height};
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  std::memcpy(d.shownColours, colours, sizeof colours);
  d.everything = false;

  if (everything) area = SDL_Rect{0, 0, surface->w, surface->h};
  // A small change (the clock) goes to the server without a round trip.
  bool eventsTaken = false;
  if (!everything && XPutSmallArea(d.window, surface, area, eventsTaken)) {
    if (eventsTaken) d.quiet = false;
    return;
  }
  SDL_UpdateWindowSurfaceRects(d.window, &area, 1);
  d.quiet = false;  // Xlib may have read events while it waited for the server
}

void Redraw() { Show(ScreenRect{}, true); }

// The icon that task bars and window lists show, from the program's own pictures.
void SetIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(
      const_cast<uint32_t*>(WindowIconPixels), WindowIconSize, WindowIconSize, 32,
      WindowIconSize * 4, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// For the window tests, which must send a key only when the program is ready for it and
// photograph the window only when it stands still. With KV_READY_FD naming an open
// descriptor, a line goes there each time the program, its key buffer empty and its
// screen shown, waits for a key ("wait N"), or lets an animation run on after a key test
// found none ("poll N"); N counts the keys the window has put into the buffer. A line is
// written only when it differs from the previous one. Without the variable, nothing.
struct ReadyTrace {
  bool looked = false;  // KV_READY_FD has been looked at
  int fd = -1;
  uint32_t keys = 0;
  bool keyTested = false;  // a key test found none since the last key came
  char last[32] = "";
};

ReadyTrace Trace;

void TraceReady(const char* state) {
  ReadyTrace& t = Trace;
  if (!t.looked) {
    t.looked = true;
    const char* fd = std::getenv("KV_READY_FD");
    char* end = nullptr;
    long n = fd && *fd >= '0' && *fd <= '9' ? std::strtol(fd, &end, 10) : -1;
    if (n >= 0 && n <= INT32_MAX && *end == 0 && fcntl(int(n), F_GETFD) != -1) t.fd = int(n);
  }
  if (t.fd < 0 || InputPending() || ScreenChangedSinceShown()) return;
  char line[sizeof t.last];
  int n = std::snprintf(line, sizeof line, "%s %u\n", state, unsigned(t.keys));
  if (std::strcmp(line, t.last) == 0) return;
  XPutSync();  // what is reported shown is on the server before the line says so
  std::memcpy(t.last, line, sizeof line);
  if (write(t.fd, line, size_t(n)) != n) t.fd = -1;
}

// The system's cursor over the window: shown while the mouse moves, hidden a few seconds
// after it stopped and as soon as a key is pressed.
constexpr int64_t CursorLinger = 3000000;
struct CursorState {
  bool shown = true;
  int64_t movedAt = 0;  // when the mouse last moved
};
CursorState Cursor;

void HideCursor() {
  if (!Cursor.shown) return;
  Cursor.shown = false;
  SDL_ShowCursor(SDL_DISABLE);
}

void ShowCursorAgain() {
  Cursor.movedAt = BackendNow();
  if (Cursor.shown) return;
  Cursor.shown = true;
  SDL_ShowCursor(SDL_ENABLE);
}

// The moment the cursor is due to hide, or never.
int64_t CursorDeadline() { return Cursor.shown ? Cursor.movedAt + CursorLinger : INT64_MAX; }

void Push(uint8_t character, uint8_t scanCode, bool repeat) {
  if (!PushKey(character, scanCode, repeat)) return;
  ++Trace.keys;
  Trace.keyTested = false;
  HideCursor();
}

// A window position (in SDL's window coordinates) on the 640 x 480 screen as shown.
bool WindowToScreen(int wx, int wy, int16_t& x, int16_t& y) {
  Display& d = Sdl;
  SDL_Surface* surface = SDL_GetWindowSurface(d.window);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(d.window, &ww, &wh);
  if (!surface || ww <= 0 || wh <= 0) return false;
  const ScreenFit fit = FitScreen(surface->w, surface->h, WholeFactorsOnly());
  if (fit.width <= 0 || fit.height <= 0) return false;
  // Surface pixels may be finer than window coordinates (a high-density display).
  const int64_t sx = int64_t(wx) * surface->w / ww - fit.left;
  const int64_t sy = int64_t(wy) * surface->h / wh - fit.top;
  x = int16_t(std::clamp<int64_t>(sx * ScreenWidth / fit.width, -1, ScreenWidth));
  y = int16_t(std::clamp<int64_t>(sy * ScreenHeight / fit.height, -1, ScreenHeight));
  return sx >= 0 && sy >= 0 && x < ScreenWidth && y < ScreenHeight;
}

PointerButton ButtonOf(uint8_t button) {
  if (button == SDL_BUTTON_LEFT) return PointerButton::Left;
  if (button == SDL_BUTTON_MIDDLE) return PointerButton::Middle;
  if (button == SDL_BUTTON_RIGHT) return PointerButton::Right;
  return PointerButton::None;
}

// A mouse event for the screens. Presses and wheel notches count for the readiness
// trace as keys do; motion alone does not.
void PushMouse(PointerKind kind, int wx, int wy, uint8_t button, int wheel) {
  PointerEvent e;
  e.kind = kind;
  e.button = ButtonOf(button);
  e.wheel = int16_t(std::clamp(wheel, -100, 100));
  const bool inside = WindowToScreen(wx, wy, e.x, e.y);
  if (kind == PointerKind::Press && (!inside || e.button == PointerButton::None)) return;
  if (kind == PointerKind::Release && e.button == PointerButton::None) return;
  if ((kind == PointerKind::Move || kind == PointerKind::Wheel) && !inside) return;
  if (!PushPointerEvent(e)) return;
  if (kind == PointerKind::Press || kind == PointerKind::Wheel) {
    ++Trace.keys;
    Trace.keyTested = false;
  }
}

void ToggleFullScreen() {
  SDL_Window* w = Sdl.window;
  bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Redraw();
}

WindowKeys Keys;

void HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    // Closing the window ends the program at once. Everything runs in one thread and
    // events are seen only while the program waits, so no file is open at this point.
    case SDL_QUIT:
      EndProgram();
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) EndProgram();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Redraw();
      break;
    case SDL_KEYDOWN:
      if (Keys.KeyDown(e.key, Push) == KeyAction::ToggleFullScreen && !e.key.repeat)
        ToggleFullScreen();
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      ShowCursorAgain();
      PushMouse(PointerKind::Move, e.motion.x, e.motion.y, 0, 0);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      ShowCursorAgain();
      PushMouse(e.type == SDL_MOUSEBUTTONDOWN ? PointerKind::Press : PointerKind::Release,
                e.button.x, e.button.y, e.button.button, 0);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
      ShowCursorAgain();
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      PushMouse(PointerKind::Wheel, mx, my, 0, steps);
      break;
    }
    case SDL_TEXTINPUT:
      Keys.Text(e.text, Push);
      break;
    default:
      break;
  }
}

// Takes the window events that SDL has already queued, without asking the X server.
// False when there were none.
bool HandleQueuedEvents() {
  SDL_Event e;
  bool any = false;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    HandleEvent(e);
    any = true;
  }
  return any;
}

// Asks the X server for events at most once a display frame; a key that comes meanwhile
// is taken at the next frame, or at once by any wait.
void PollEvents() {
  Display& d = Sdl;
  const int64_t frame = FrameIndex(BackendNow());
  if (frame == d.pumpedFrame) return;
  SDL_PumpEvents();
  d.pumpedFrame = d.askedFrame = frame;
  d.quiet = !HandleQueuedEvents();
}

// Waits for an event or until deadline; the caller loops. SDL asks the X server for
// events as the wait begins and then sleeps on its connection, so whatever arrives before
// the deadline ends the wait, and one that ran to its end leaves nothing to ask for.
void WaitEvent(int64_t deadline) {
  Display& d = Sdl;
  if (CursorDeadline() <= BackendNow()) HideCursor();
  deadline = std::min(deadline, CursorDeadline());
  int timeout = -1;
  if (deadline != BackendForever) {
    int64_t left = deadline - BackendNow();
    if (left <= 0) return;
    timeout = int(std::min<int64_t>((left + 999) / 1000, 1000));
  }
  if (timeout >= 0 && d.quiet && d.xConnection >= 0 &&
      FrameIndex(BackendNow()) - d.askedFrame < 60) {
    pollfd connection{d.xConnection, POLLIN, 0};
    if (poll(&connection, 1, timeout) == 0) {
      d.pumpedFrame = FrameIndex(BackendNow());
      return;
    }
    // Something came: SDL takes it.
  }
  SDL_Event e;
  const bool got = SDL_WaitEventTimeout(&e, timeout);
  d.pumpedFrame = d.askedFrame = FrameIndex(BackendNow());
  if (got) HandleEvent(e);
  d.quiet = !HandleQueuedEvents() && !got;
}

}  // namespace

bool BackendOpenDisplay() {
  Display& d = Sdl;
  if (d.window) return true;
  if (d.parked) {
    std::swap(d.window, d.parked);
    SDL_ShowWindow(d.window);
    d.everything = true;
    return true;
  }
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
  // The program's name as the desktop entry gives it in the language.
  const std::string title(Tu_("Квадрелло"));
  const char* Title = title.c_str();
  d.window =
      SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                       ScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!d.window || !SDL_GetWindowSurface(d.window)) {
    if (d.window) SDL_DestroyWindow(d.window);
    d.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  d.everything = true;
  d.xConnection = XConnectionOf(d.window);
  SetIcon(d.window);
  SetLegacyWindowName(d.window, Title);
  SDL_SetWindowMinimumSize(d.window, ScreenWidth, ScreenHeight);
  SDL_StartTextInput();
  return true;
}

// The window is hidden, not destroyed: when an event comes while SDL waits, SDL sends its
// own window a wake-up message over a second connection to the X server, which may reach
// the server after the window was destroyed over the first one; Xlib then ends the
// program on the server's BadWindow error, with status 1. The window goes with the
// program.
void BackendCloseDisplay() {
  Display& d = Sdl;
  if (!d.window) return;
  SDL_HideWindow(d.window);
  std::swap(d.window, d.parked);
  d.everything = true;
}

void BackendShowScreen(const ScreenRect& changed) {
  if (Sdl.window) Show(changed, false);
}

int64_t BackendNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void BackendPollInput() {
  if (Sdl.window) PollEvents();
  if (!InputPending()) Trace.keyTested = true;
}

void BackendWaitInput(int64_t deadline) {
  // Without a window no key can ever come.
  if (!Sdl.window && deadline == BackendForever) EndProgram();
  for (;;) {
    if (InputPending() || BackendNow() >= deadline) return;
    TraceReady("wait");
    if (Sdl.window)
      WaitEvent(deadline);
    else
      SDL_Delay(uint32_t(std::max<int64_t>(1, (deadline - BackendNow()) / 1000)));
  }
}

// A key or a window event ends every wait, so an idle loop may sleep through the frames
// in which nothing changes.
bool BackendSleepsWhileQuiet() { return true; }

void BackendWaitUntil(int64_t deadline) {
  for (;;) {
    if (BackendNow() >= deadline) return;
    if (Trace.keyTested) TraceReady("poll");
    if (Sdl.window)
      WaitEvent(deadline);
    else
      SDL_Delay(uint32_t(std::max<int64_t>(1, (deadline - BackendNow()) / 1000)));
  }
}
