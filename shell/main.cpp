/*
 * Runs the game once its command line has prepared a database folder.
 */
#include <string>
#include <vector>

#include "shell/datafolder.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  int status = 0;
  if (!GameCommandLine(std::vector<std::string>(argv + 1, argv + argc), status)) return status;
  KvadrelloMain();
  return 0;
}
