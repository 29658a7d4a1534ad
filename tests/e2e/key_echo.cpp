// A tiny program on the game's own back end: opens the window, draws a test card and
// prints every KeyCode it reads, one per line, until Esc. With "poll" it waits in a
// KeyWaiting loop instead of in ReadKeyCode, as the game clock does.
#include <cstdio>
#include <cstring>

#include "platform/graph.h"
#include "platform/keyboard.h"

int main(int argc, char** argv) {
  bool poll = argc > 1 && std::strcmp(argv[1], "poll") == 0;
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  if (driver < 0) {
    std::puts("no display");
    return 1;
  }
  // Sixteen bars in the power-on colours, framed in white.
  for (int i = 0; i < 16; ++i) {
    SetFillStyle(SolidFill, i);
    Bar(40 * i, 0, 40 * i + 39, 479);
  }
  SetColor(15);
  Rectangle(0, 0, 639, 479);
  Line(0, 0, 639, 479);
  for (;;) {
    if (poll)
      while (!KeyWaiting()) {
      }
    KeyCode k = ReadKeyCode();
    std::printf("%u\n", unsigned(k));
    std::fflush(stdout);
    if (k == KeyEsc) break;
  }
  CloseGraph();
  return 0;
}
