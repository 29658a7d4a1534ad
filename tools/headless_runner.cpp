// kvadrello-headless DIR SCRIPT: the whole program under the headless back end, as if
// its executable were DIR/kvadrello, with its input taken from a script.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "shell/program.h"
#include "tools/headless_script.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kvadrello-headless DIR SCRIPT\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(argv[1], ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "kvadrello-headless: %s is not a directory\n", argv[1]);
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kvadrello-headless: cannot read %s\n", argv[2]);
    return 2;
  }
  std::string error;
  if (!QueueScript(in, argv[2], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  SetExecutablePath((dir / "kvadrello").string());
  HeadlessApplyLeadingClocks();
  HeadlessExitWhenInputRunsOut(3);
  KvadrelloMain();
  std::fflush(stdout);
  return 0;
}
