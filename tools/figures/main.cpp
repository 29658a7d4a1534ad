// kvadrello-figures: the figure tool beside the game; see tools/figures/README.md.
#include <iostream>
#include <string>
#include <vector>

#include "platform/language.h"
#include "shell/datafolder.h"
#include "tools/figures/commands.h"

namespace {

bool AskedForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Its messages in the game's language: the locale's, or the one --lang names.
  SetLanguage(LanguageFromEnvironment());
  if (!TakeLanguageOption(args, std::cerr)) return 2;
  // The folder comes first: DIR, --data DIR, or none, and then the one the game beside the
  // tool chooses, the same way.
  std::string given;
  bool choose = false;
  size_t last = 0;
  const DataOption data = args.empty() ? DataOption::None : ReadDataOption(args, last, given);
  if (data == DataOption::NoFolder) {
    std::cerr << "kvadrello-figures: " << Tu_("--data needs a folder") << "\n";
    return 2;
  }
  if (data == DataOption::Given) {
    args.erase(args.begin(), args.begin() + std::ptrdiff_t(last + 1));
    choose = true;
  } else if (!args.empty() && IsFiguresCommand(args[0])) {
    choose = true;
  }
  const DataFolder folder = ChooseDataFolder(DataFolderQueryNow(given));
  if (AskedForHelp(args)) {
    const int status = FiguresMain(args, std::cout, std::cerr);
    std::cout << FillIn(Tu_("Database folder: %1"), {DescribeDataFolder(folder)}) << "\n";
    return status;
  }
  if (choose) {
    std::string error;
    // Only the commands that write make a new user folder; the others change nothing.
    const bool writes = !args.empty() && FiguresCommandWrites(args[0]);
    if (!folder.error.empty() ||
        (writes && folder.kind == DataFolderKind::UserData && !PrepareDataFolder(folder, error))) {
      std::cerr << "kvadrello-figures: " << (folder.error.empty() ? error : folder.error) << "\n";
      return 1;
    }
    args.insert(args.begin(), folder.path);
  }
  const int status = FiguresMain(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
