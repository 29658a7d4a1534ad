// The browser's back end: the 640 x 480 screen on a canvas through the palette, keys
// from the page's key events, the program's waits as Asyncify sleeps that give the page
// back to the browser, and the database folder copied to the browser's storage after
// every change. The page side is web_page.js.
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/frame_internal.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/pointer.h"
#include "platform/scale.h"
#include "platform/sharpscale.h"
#include "platform/video.h"

namespace {

struct Display {
  bool open = false;
  uint32_t shownColours[16] = {};  // the colours last shown
  bool everything = true;          // the next showing draws it all
  uint32_t mapped[16] = {};        // the colours as the canvas's bytes hold them (R, G, B, A)
  ScreenFit fit;                   // the canvas's own size, in the display's pixels
  std::vector<uint32_t> rgba = std::vector<uint32_t>(size_t(ScreenWidth) * ScreenHeight);
  uint64_t syncedChanges = 0;  // FileChangingCalls() when the folder was last copied
  char keyText[64] = {};       // KeyboardEvent.code, a zero, KeyboardEvent.key, a zero
};

Display Page;

// clang-format off
EM_JS(int, WebOpenCanvas, (), { return Module.kvOpenCanvas() ? 1 : 0; });
EM_JS(void, WebCloseCanvas, (), { Module.kvCloseCanvas(); });
EM_JS(void, WebPutImage, (const uint32_t* rgba, int width, int height, int x, int y, int w, int h), {
  Module.kvPutImage(rgba, width, height, x, y, w, h);
});
EM_JS(void, WebSizeCanvas, (int width, int height), { Module.kvSizeCanvas(width, height); });
EM_JS(void, WebSyncFolder, (), { Module.kvSyncFolder(); });
EM_JS(void, WebSetWaiting, (int ready), { Module.kvSetWaiting(ready); });
EM_JS(void, WebPolled, (), { Module.kvPolling = true; });
// Sleeps for ms milliseconds (one display frame when ms is small, none when 0), or until
// a key arrives when wakeOnKey; ms < 0 waits for a key only.
EM_ASYNC_JS(void, WebSleep, (double ms, int wakeOnKey), {
  await new Promise(function(resolve) { Module.kvSleep(ms, wakeOnKey, resolve); });
});
// clang-format on

// Copies the changed part of the screen through the palette into the canvas, enlarged to
// the canvas's size: the rectangle that platform/frame found changed, or all of it when
// the colours or the size changed.
void Show(ScreenRect rect, bool everything) {
  Display& d = Page;
  uint32_t colours[16];
  CurrentColours(colours);
  everything |= d.everything || std::memcmp(colours, d.shownColours, sizeof colours) != 0;
  if (everything) {
    rect = WholeScreen;
    for (int i = 0; i < 16; ++i)  // 0xFFRRGGBB to the bytes R, G, B, A
      d.mapped[i] = 0xFF000000u | (colours[i] & 0xFFu) << 16 | (colours[i] & 0xFF00u) |
                    (colours[i] >> 16 & 0xFFu);
  }
  if (rect.Empty()) return;
  const ScreenFit& f = d.fit;
  auto* target = reinterpret_cast<uint8_t*>(d.rgba.data());
  int x, y, w, h;
  if (f.wholeFactor) {
    const int k = f.wholeFactor;
    ScaleRect(VideoMemory(), d.mapped, rect, k, target, f.width * 4, 0, 0);
    x = rect.x1 * k, y = rect.y1 * k, w = (rect.x2 - rect.x1 + 1) * k,
    h = (rect.y2 - rect.y1 + 1) * k;
  } else {
    SharpScaleRect(VideoMemory(), d.mapped, rect, f.width, f.height, target, f.width * 4, 0, 0);
    const TargetArea a = SharpScaledArea(rect, f.width, f.height);
    x = a.x, y = a.y, w = a.width, h = a.height;
  }
  WebPutImage(d.rgba.data(), f.width, f.height, x, y, w, h);
  std::memcpy(d.shownColours, colours, sizeof colours);
  d.everything = false;
}

// Every wait gives the page back to the browser; before it, a changed database folder is
// copied to the browser's storage, so a finished write survives the tab being closed.
void SyncIfChanged() {
  Display& d = Page;
  uint64_t changes = FileChangingCalls();
  if (changes == d.syncedChanges) return;
  d.syncedChanges = changes;
  WebSyncFolder();
}

double MillisecondsUntil(int64_t deadline) { return double(deadline - BackendNow()) / 1000.0; }

}  // namespace

bool BackendOpenDisplay() {
  Display& d = Page;
  if (!d.open) d.open = WebOpenCanvas() != 0;
  d.everything = true;
  return d.open;
}

void BackendCloseDisplay() {
  Display& d = Page;
  SyncIfChanged();
  if (d.open) WebCloseCanvas();
  d.open = false;
  d.everything = true;
}

void BackendShowScreen(const ScreenRect& changed) {
  if (Page.open) Show(changed, false);
}

int64_t BackendNow() { return int64_t(emscripten_get_now() * 1000.0); }

// Keys are pushed by the page's key handler while the program sleeps.
// For the page's tests, a look for input that finds none says so (Module.kvPolling):
// an animation that runs until a key (the gold glow) looks for one between its frames.
void BackendPollInput() {
  if (!InputPending()) WebPolled();
}

void BackendWaitInput(int64_t deadline) {
  SyncIfChanged();
  while (!InputPending()) {
    // Ready for the page's tests: waiting for a key with everything drawn shown.
    WebSetWaiting(!ScreenChangedSinceShown());
    if (deadline == BackendForever) {
      WebSleep(-1, 1);
    } else {
      double ms = MillisecondsUntil(deadline);
      if (ms <= 0) break;
      WebSleep(ms, 1);
    }
  }
  WebSetWaiting(0);
}

// A key or a window event ends every wait, so an idle loop may sleep through the frames
// in which nothing changes.
bool BackendSleepsWhileQuiet() { return true; }

void BackendWaitUntil(int64_t deadline) {
  SyncIfChanged();
  for (;;) {
    double ms = MillisecondsUntil(deadline);
    if (ms <= 0) return;
    WebSleep(ms, 0);
  }
}

// ---- called by the page

extern "C" {

// The area the canvas may fill, in the display's pixels, and whether only whole factors
// are wanted: the canvas takes the largest 4 : 3 size in it and is drawn again at once
// when that changed. Returns the canvas's width (its height is three quarters of it).
EMSCRIPTEN_KEEPALIVE int kv_fit(int areaWidth, int areaHeight, int wholeFactorsOnly) {
  Display& d = Page;
  const ScreenFit f = FitScreen(areaWidth, areaHeight, wholeFactorsOnly != 0);
  if (f.width != d.fit.width || f.height != d.fit.height) {
    d.fit = f;
    d.fit.left = d.fit.top = 0;  // the canvas is the screen's own
    d.rgba.assign(size_t(f.width) * size_t(f.height), 0);
    d.everything = true;
  }
  WebSizeCanvas(d.fit.width, d.fit.height);
  if (d.open && d.everything) Show(ScreenRect{}, true);
  return d.fit.width;
}

// Where the page writes a key event's code and key, each ended by a zero.
EMSCRIPTEN_KEEPALIVE char* kv_key_text() { return Page.keyText; }

// One key pressed (repeat: by the key's auto-repeat): 1 when it gave the program a key,
// 2 when it asks for full screen, 0 when it is the browser's.
EMSCRIPTEN_KEEPALIVE int kv_key(int shift, int alt, int ctrl, int numLock, int repeat) {
  Display& d = Page;
  d.keyText[sizeof d.keyText - 1] = 0;
  std::string_view code(d.keyText);
  size_t keyAt = code.size() + 1;
  std::string_view key =
      keyAt < sizeof d.keyText ? std::string_view(d.keyText + keyAt) : std::string_view();
  KeyModifiers m;
  m.shift = shift != 0;
  m.alt = alt != 0;
  m.ctrl = ctrl != 0;
  m.numLock = numLock != 0;
  BiosKey bios{};
  switch (MapKey(KeyUsageOfCode(code), m, bios)) {
    case KeyAction::Key:
      PushKey(bios.character, bios.scanCode, repeat != 0);
      return 1;
    case KeyAction::ToggleFullScreen:
      return 2;
    case KeyAction::None:
      break;
  }
  // A character key: KeyboardEvent.key holds the character it types. With Ctrl or Alt
  // it is a shortcut of the browser's.
  if (m.ctrl || m.alt) return 0;
  std::string text = Utf8ToCp866(TypedCharacter(key));
  if (text.empty() || text[0] == 0) return 0;
  PushKey(uint8_t(text[0]), 0, repeat != 0);
  return 1;
}

// One pointer event from the page, in pixels of the 640 x 480 screen (the page maps the
// canvas's shown size onto it): kind 0 move, 1 press, 2 release, 3 wheel; button 1 left,
// 2 middle, 3 right; touch 1 for a finger. 1 when it went into the queue.
EMSCRIPTEN_KEEPALIVE int kv_pointer(int kind, int button, int touch, int x, int y, int wheel) {
  if (kind < 0 || kind > 3 || button < 0 || button > 3) return 0;
  PointerEvent e;
  e.kind = PointerKind(kind);
  e.button = PointerButton(button);
  e.touch = touch != 0;
  e.x = int16_t(std::clamp(x, -1, ScreenWidth));
  e.y = int16_t(std::clamp(y, -1, ScreenHeight));
  e.wheel = int16_t(std::clamp(wheel, -100, 100));
  // Off the screen, a press or a move means nothing; a release still ends a drag.
  const bool inside = x >= 0 && y >= 0 && x < ScreenWidth && y < ScreenHeight;
  if (!inside && e.kind != PointerKind::Release) return 0;
  return PushPointerEvent(e) ? 1 : 0;
}

// 1 when the point of the 640 x 480 screen lies on an input field of the window shown:
// the page's touch handler then brings up the device's keyboard at once, as a phone asks.
EMSCRIPTEN_KEEPALIVE int kv_text_field_at(int x, int y) { return TextFieldAt(x, y) ? 1 : 0; }

// For the page's tests: the 640 x 480 screen through the palette (0xRRGGBB a pixel), as
// the program drew it before any scaling.
EMSCRIPTEN_KEEPALIVE const uint32_t* kv_screen() {
  static std::vector<uint32_t> rgb(size_t(ScreenWidth) * ScreenHeight);
  RenderScreen(rgb.data());
  return rgb.data();
}

}  // extern "C"
