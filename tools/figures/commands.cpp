// The figure tool's command table, its help texts and its entry; each command is a file
// of its own (check.cpp, listexport.cpp, import.cpp, solvecommand.cpp).
#include "tools/figures/commands.h"

#include <algorithm>
#include <filesystem>

#include "db/lock.h"
#include "figures/classics.h"
#include "platform/language.h"
#include "tools/figures/common.h"

namespace {

// The error_code overload keeps a failed lookup from throwing: a path that is missing or cannot be
// examined gives false, just as a plain file does.
bool IsDirectory(const std::string& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec);
}

// One row of the command table. run gets the arguments after the command's name and returns the
// exit status. help is a function rather than a ready string because the table is built before
// main has set a language, while Tu_ has to look the text up when the help is asked for.
struct Command {
  const char* name;
  int (*run)(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err);
  std::string (*help)();  // in the current language
};

// FindCommand searches this table, so a row here is enough for a command to be run and to have its
// help shown. Two other places are kept by hand: the command list in UsageText, and
// FiguresCommandWrites, which a new writing command must join or FiguresMain runs it in looking
// mode.
const Command Commands[] = {
    {"check", CheckCommand,
     []() -> std::string {
       return std::string(Tu_(
           "kvadrello-figures DIR check [--repair]\n"
           "Looks at the database in DIR without changing a byte: everything the game checks at\n"
           "start-up (file lengths and headers, the index against the figure files), and every\n"
           "figure: its piece count and cells, that it is centred, its IQ, that its stored answer\n"
           "covers exactly its cells, its best results in order, no figure twice; and that the\n"
           "players' solved flags name only figures that exist. One line per problem; exit status\n"
           "1 when there is any.\n"
           "With --repair it first completes a save the slot journal holds (or throws away one\n"
           "cut short), then mends a record after the counted ones (an append whose count\n"
           "was lost): a whole record that passes every check above is taken in, a damaged one is\n"
           "removed with the reasons said; then it rebuilds the index from the figure files,\n"
           "changing nothing else, then checks. It waits for no other copy: when the game or the\n"
           "tool has the folder open, it changes nothing and exits with status 1.\n"));
     }},
    {"list", ListCommand,
     []() -> std::string {
       return std::string(Tu_(
           "kvadrello-figures DIR list [N]\n"
           "The figures of each piece count, or of N pieces, in IQ order as the game offers them:\n"
           "N:POS (the piece count and the position from 0), record number, IQ, author, best "
           "time,\n"
           "and the figure drawn in text.\n"));
     }},
    {"export", ExportCommand,
     []() -> std::string {
       return std::string(Tu_(
           "kvadrello-figures DIR export [N] > FILE\n"
           "Writes the figures of every piece count, or of N pieces, in the text format to "
           "standard\n"
           "output: for each a header line \"figure PIECES IQ AUTHOR\", the figure in rows of # "
           "and\n"
           ". and its answer in rows of piece letters (I L Y N V P U X T W F Z). Best results and\n"
           "solved flags are not written. A damaged value (an IQ its outline does not give, a\n"
           "wrong number of cells) is written as it is with a warning, so that import refuses\n"
           "that figure alone and stores the rest.\n"));
     }},
    {"import", ImportCommand,
     []() -> std::string {
       return std::string(Tu_(
           "kvadrello-figures DIR import FILE\n"
           "Stores the figures of a text file as the game's editor would: each centred, rated,\n"
           "given an answer by the solver when the file has none, and refused when the database\n"
           "already holds it turned or mirrored, when it has no covering, or when its header does\n"
           "not match it (? as the IQ has it computed). Nothing is written for a refused figure.\n"
           "Exit status 0 when every figure is now in the database, 1 when some were refused or a\n"
           "write failed, 2 when the file is not in the format (then nothing is stored).\n"));
     }},
    {"solve", SolveCommand,
     []() -> std::string {
       return std::string(Tu_(
           "kvadrello-figures DIR solve FILE|N:POS [--count]\n"
           "Finds an answer for each figure of a text file, or for the stored figure N:POS, and\n"
           "writes it in the text format; with --count, the number of coverings instead (each\n"
           "piece used at most once), both counted with turned and mirrored coverings apart and "
           "up\n"
           "to turns and mirrors of the figure.\n"));
     }},
    {"add-classics", AddClassicsCommand,
     []() -> std::string {
       // The author's name is kept in code page 866, as the database stores it, so it is converted
       // to UTF-8 before it goes into the message.
       return FillIn(
           Tu_("kvadrello-figures DIR add-classics [--if-new]\n"
               "Stores the built-in classic figures (rectangles, the 8 x 8 squares without their "
               "centre\n"
               "or corners, the pentominoes at twice and three times their size) with answers "
               "found by\n"
               "the solver and the author \"%1\". Figures already there are left out, so a second\n"
               "run adds nothing. With --if-new only while DIR holds no database file, as the "
               "game's\n"
               "first start in a new folder: a database there is left as it is.\n"),
           {Utf8(ClassicAuthor)});
     }},
};

std::string_view UsageText() {
  return Tu_(
      "usage: kvadrello-figures [DIR | --data DIR] COMMAND [ARGUMENTS] [--lang ru|en]\n"
      "Works on the figures of the game's database in DIR; without DIR, in the folder the\n"
      "game beside the tool uses (see the end of kvadrello-figures --help).\n"
      "Commands:\n"
      "  check [--repair]             look for damage, changing nothing (or mend the index)\n"
      "  list [N]                     the figures in IQ order, drawn in text\n"
      "  export [N]                   the figures in the text format, to standard output\n"
      "  import FILE                  store the figures of a file in the text format\n"
      "  solve FILE|N:POS [--count]   an answer, or the number of coverings\n"
      "  add-classics [--if-new]      store the classic figures\n"
      "kvadrello-figures COMMAND --help tells more about each. The messages are in the\n"
      "language of the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), Russian when it is\n"
      "neither Russian nor English, or in the one --lang names.\n");
}

// Compares whole names with case counted, so "List" or "lis" finds nothing. The pointer leads into
// the constant table and stays good for the whole run; null means that no command has the name.
const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace

bool IsFiguresCommand(const std::string& name) { return FindCommand(name) != nullptr; }

// Judges by the name alone. check writes only with --repair, which the name cannot show, so
// FiguresMain tests for that separately.
bool FiguresCommandWrites(const std::string& name) {
  return name == "import" || name == "add-classics";
}

// Walks the arguments once and removes each language option where it stands, so that FiguresMain
// later finds the folder and the command at their fixed places. After a false return args may
// already lack options that came before the bad one, so the caller should stop there.
bool TakeLanguageOption(std::vector<std::string>& args, std::ostream& err) {
  // A leading --data takes the next argument as its folder, whatever its name, as the
  // game's --data does.
  for (size_t i = !args.empty() && args[0] == "--data" ? 2 : 0; i < args.size();) {
    // ReadLanguageOption may move i on to the option's value, so the place where the option began
    // is kept for the removal.
    const size_t first = i;
    std::string code;
    switch (ReadLanguageOption(args, i, code)) {
      case LanguageOption::None:
        ++i;
        continue;
      case LanguageOption::Unknown:
        err << "kvadrello-figures: " << FillIn(Tu_("--lang takes one of %1"), {LanguageList()})
            << "\n";
        return false;
      case LanguageOption::Set:
        // Removes from first to i inclusive. With "--lang en" at 1 and 2, i has become 2 and the
        // range [1, 3) goes; with "--lang=en" at 1, i is still 1 and only that argument goes.
        args.erase(args.begin() + std::ptrdiff_t(first), args.begin() + std::ptrdiff_t(i + 1));
        // The argument after the option has moved down to first, so the walk goes on from there
        // without a step; stepping would pass over it, and a second --lang right behind would be
        // left in.
        i = first;
        continue;
    }
  }
  return true;
}

// Expects args[0] to be the folder and args[1] the command, with any language option already taken
// out by TakeLanguageOption. Checks run from the cheapest to the command itself, and each failure
// before the command starts returns Usage.
int FiguresMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help is looked for before the number of arguments and the folder are checked, so it works with
  // no folder at all and wins over whatever else was asked.
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end() ||
                    std::find(args.begin(), args.end(), "-h") != args.end();
  if (help) {
    // The command may stand first ("list --help") or after a folder ("DIR list --help"), so all
    // the arguments are tried and the first that names a command decides. With none, the general
    // usage text follows.
    for (const std::string& a : args)
      if (const Command* c = FindCommand(a)) {
        out << c->help();
        return Done;
      }
    out << UsageText();
    return Done;
  }
  if (args.size() < 2) {
    err << UsageText();
    return Usage;
  }
  // The command is looked up before the folder is examined, so a misspelled command is reported as
  // such even when the folder is wrong too.
  const Command* command = FindCommand(args[1]);
  if (!command) {
    err << "kvadrello-figures: " << FillIn(Tu_("no command %1"), {args[1]}) << "\n" << UsageText();
    return Usage;
  }
  // Checked here for all commands, so that a mistyped folder is a usage error before a writing
  // command tries to open or create a database in it.
  if (!IsDirectory(args[0])) {
    err << "kvadrello-figures: " << FillIn(Tu_("%1 is not a directory"), {args[0]}) << "\n";
    return Usage;
  }
  // Only the writing commands complete a save a killed copy left; the others look.
  const bool looking = !FiguresCommandWrites(args[1]) &&
                       !(args[1] == "check" && args.size() > 2 && args[2] == "--repair");
  // The switch outlives this call and takes no folder, so it has to be set before the command
  // first touches the database. check counts as writing only when --repair is its first argument.
  LookWithoutMending(looking);
  // With just a folder and a command the range is empty, and the command gets no arguments.
  const int status = command->run(args[0], Args(args.begin() + 2, args.end()), out, err);
  // Put back before returning, which is why the status waits in a variable: a later call in the
  // same process must not start in looking mode.
  LookWithoutMending(false);
  return status;
}
