/*
 * Rewrites the window's WM_NAME over SDL's own X connection; a build without X11 leaves the
 * function empty.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "platform/sdl/window_name.h"

#if defined(KV_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

void SetLegacyWindowName([[maybe_unused]] SDL_Window* window,
                         [[maybe_unused]] const char* utf8Title) {
#if defined(KV_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version before filling info, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  std::string text;
  // A title that cannot be converted leaves WM_NAME untouched.
  if (!Utf8ToCompoundText(utf8Title, text)) return;
  Display* display = info.info.x11.display;
  const Atom compound = XInternAtom(display, "COMPOUND_TEXT", False);
  XChangeProperty(display, info.info.x11.window, XA_WM_NAME, compound, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  // Xlib buffers the request; this sends it now.
  XFlush(display);
#endif
}
