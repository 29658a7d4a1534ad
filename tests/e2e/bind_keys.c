/* Gives each character of TEXT that the keyboard map lacks a key of its own, for good:
   bind_keys TEXT (UTF-8). xdotool would otherwise bind a spare key only for the moment of
   its press and take it back at once, before a busy program has looked the key up. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

/* The next code point of a UTF-8 string, or -1 at its end or at a bad byte. */
static long NextCodePoint(const unsigned char** s) {
  const unsigned char* p = *s;
  long c;
  int more;
  if (!*p) return -1;
  if (*p < 0x80) c = *p, more = 0;
  else if ((*p & 0xE0) == 0xC0) c = *p & 0x1F, more = 1;
  else if ((*p & 0xF0) == 0xE0) c = *p & 0x0F, more = 2;
  else if ((*p & 0xF8) == 0xF0) c = *p & 0x07, more = 3;
  else return -1;
  for (++p; more > 0; --more, ++p) {
    if ((*p & 0xC0) != 0x80) return -1;
    c = c << 6 | (*p & 0x3F);
  }
  *s = p;
  return c;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: bind_keys TEXT\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "bind_keys: no display\n");
    return 1;
  }
  int first, last, per;
  XDisplayKeycodes(display, &first, &last);
  KeySym* map = XGetKeyboardMapping(display, (KeyCode)first, last - first + 1, &per);
  const unsigned char* s = (const unsigned char*)argv[1];
  long c;
  int status = 0, next = first;
  while ((c = NextCodePoint(&s)) >= 0) {
    /* Latin-1 keysyms are their code points; every other character has its Unicode keysym. */
    KeySym sym = c < 0x100 ? (KeySym)c : (KeySym)(0x1000000 | c);
    if (XKeysymToKeycode(display, sym) != 0) continue;
    while (next <= last) {
      int free = 1;
      for (int i = 0; i < per; ++i) free &= map[(next - first) * per + i] == NoSymbol;
      if (free) break;
      ++next;
    }
    if (next > last) {
      fprintf(stderr, "bind_keys: no spare key for U+%04lX\n", c);
      status = 1;
      break;
    }
    KeySym row[2] = {sym, sym};
    XChangeKeyboardMapping(display, next, 2, row, 1);
    map[(next - first) * per] = sym;
    XSync(display, False);
  }
  if (c == -1 && *s) {
    fprintf(stderr, "bind_keys: TEXT is not UTF-8\n");
    status = 1;
  }
  XFree(map);
  XCloseDisplay(display);
  return status;
}
