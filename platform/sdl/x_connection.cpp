/*
 * Asks SDL for the window's X11 display and returns its socket, which Xlib still owns: callers
 * must not close it.
 */
#include "platform/sdl/x_connection.h"

#include <SDL2/SDL_syswm.h>

int XConnectionOf(SDL_Window* window) {
#if defined(KV_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
  return -1;
}
