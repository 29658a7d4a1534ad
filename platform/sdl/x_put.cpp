#include "platform/sdl/x_put.h"

#include <SDL2/SDL_syswm.h>

#if defined(KV_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

// Above this many pixels the shared memory of SDL's showing is the cheaper way.
constexpr int MaxPixels = 16384;

#if defined(KV_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
struct Target {
  ::Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  bool unsynced = false;
};

Target Put;

// The X11 window behind an SDL window, and a context that asks for no exposure events
// (a put never needs them, and each would wake the program's wait).
bool Prepare(SDL_Window* sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Target& t = Put;
  if (t.display == info.info.x11.display && t.window == info.info.x11.window)
    return t.gc != nullptr;
  if (t.gc) XFreeGC(t.display, t.gc);
  t = Target{};
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
  t.display = info.info.x11.display;
  t.window = info.info.x11.window;
  t.visual = attributes.visual;
  t.depth = attributes.depth;
  if (t.depth != 24 && t.depth != 32) return true;  // t.gc stays null: not ours to show
  XGCValues values{};
  values.graphics_exposures = False;
  t.gc = XCreateGC(t.display, t.window, GCGraphicsExposures, &values);
  return t.gc != nullptr;
}
#endif

}  // namespace

bool XPutSmallArea(SDL_Window* window, SDL_Surface* surface, const SDL_Rect& area,
                   bool& eventsTaken) {
  eventsTaken = false;
#if defined(KV_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  if (area.w <= 0 || area.h <= 0 || area.w * area.h > MaxPixels) return false;
  if (surface->format->BytesPerPixel != 4 || !Prepare(window)) return false;
  Target& t = Put;
  XImage* image = XCreateImage(t.display, t.visual, unsigned(t.depth), ZPixmap, 0,
                               static_cast<char*>(surface->pixels), unsigned(surface->w),
                               unsigned(surface->h), 32, surface->pitch);
  if (!image) return false;
  // The surface holds pixels in this processor's byte order; Xlib turns them into the
  // server's where that differs.
  const uint16_t probe = 1;
  image->byte_order = *reinterpret_cast<const uint8_t*>(&probe) == 1 ? LSBFirst : MSBFirst;
  XPutImage(t.display, t.window, t.gc, image, area.x, area.y, area.x, area.y, unsigned(area.w),
            unsigned(area.h));
  image->data = nullptr;  // the surface's, not the image's
  XDestroyImage(image);
  XFlush(t.display);
  eventsTaken = XEventsQueued(t.display, QueuedAlready) > 0;
  t.unsynced = true;
  return true;
#else
  (void)window;
  (void)surface;
  (void)area;
  return false;
#endif
}

void XPutSync() {
#if defined(KV_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  Target& t = Put;
  if (!t.unsynced) return;
  XSync(t.display, False);
  t.unsynced = false;
#endif
}
