// kvadrello-headless DIR SCRIPT: the whole program under the headless back end, as if
// its executable were DIR/kvadrello, with its input taken from a script. The language is
// Russian unless --lang says otherwise, whatever the caller's locale; at the end every
// marked text that had no translation is named on standard error.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/language.h"
#include "shell/program.h"
#include "tools/headless_script.h"

namespace {

// The program may end anywhere (EndProgram, the script running out): the list is said
// on the way out.
void SayUntranslated() {
  for (const std::string& text : UntranslatedTexts())
    std::fprintf(stderr, "kvadrello-headless: untranslated: %s\n", text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  SetLanguage(SourceLanguage);
  while (!args.empty()) {
    std::size_t i = 0;
    std::string code;
    const LanguageOption lang = ReadLanguageOption(args, i, code);
    if (lang == LanguageOption::None) break;
    if (lang == LanguageOption::Unknown) {
      std::fprintf(stderr, "kvadrello-headless: --lang takes one of %s\n", LanguageList().c_str());
      return 2;
    }
    args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: kvadrello-headless [--lang CODE] DIR SCRIPT\n");
    return 2;
  }
  argv += argc - 3;  // argv[1], argv[2]: the folder and the script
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
  std::atexit(SayUntranslated);
  HeadlessApplyLeadingClocks();
  HeadlessExitWhenInputRunsOut(3);
  KvadrelloMain();
  std::fflush(stdout);

  return 0;
}
