// The file descriptor of a window's connection to the X server, or -1 when the window
// is not on X11. Apart, because Xlib's names clash with the program's own.
#pragma once

#include <SDL2/SDL.h>

int XConnectionOf(SDL_Window* window);
