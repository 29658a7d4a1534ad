// kvadrello-figures: the figure tool beside the game; see tools/figures/README.md.
#include <iostream>
#include <string>
#include <vector>

#include "tools/figures/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = FiguresMain(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
