// Small changes of the window surface sent to the X server without waiting for it.
// SDL's own showing (SDL_UpdateWindowSurfaceRects) ends with XSync, a round trip to the
// server at every showing: for the solving clock, whose colon changes twice a second,
// that is a second wake of the program for each change. A few hundred pixels go as well
// in the request itself (XPutImage copies them into Xlib's buffer at once), so nothing
// needs to be waited for. Apart, because Xlib's names clash with the program's own.
#pragma once

#include <SDL2/SDL.h>

// Sends `area` of the window's surface to its X11 window, flushed, not waited for. False
// (nothing sent) when the window is not an X11 one, the surface is not of 32-bit pixels
// or the area is too large to be worth it; the caller then shows it through SDL.
// eventsTaken: Xlib read events from the server meanwhile (they wait in its queue, not
// on the connection).
bool XPutSmallArea(SDL_Window* window, SDL_Surface* surface, const SDL_Rect& area,
                   bool& eventsTaken);
// Waits until the X server has done what was sent (for the window tests' readiness
// trace: the window is photographed by another client once the program says it is
// ready). Nothing when nothing was sent since.
void XPutSync();
