// Where the database goes: --data DIR, the executable's folder as before, or the user's
// data folder, for the game and for the figure tool, with copies of the real programs in
// temporary folders and a temporary HOME.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/figures.h"
#include "figures/classics.h"
#include "platform/files.h"
#include "shell/datafolder.h"
#include "tests/support/files.h"
#include "tests/support/killed.h"
#include "tests/support/scenario.h"

namespace {

namespace fs = std::filesystem;

const std::string NoGraphics = "Невозможно проинициализировать VGA-графику\n";

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

int Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

enum class Layout {
  Copy,                   // T/copy/: an unpacked copy or a build folder
  Installed,              // T/prefix/games/ with T/prefix/share/applications/<entry>
  InstalledWithDatabase,  // the same, a database already beside the programs
};

std::string ProgramFolder(Layout layout) {
  return layout == Layout::Copy ? "copy" : "prefix/games";
}

void MakeLayout(const TempDir& t, Layout layout) {
  const std::string dir = t.File(ProgramFolder(layout));
  fs::create_directories(dir);
  fs::copy_file(KV_GAME, dir + "/kvadrello");
  fs::copy_file(KV_TOOL, dir + "/kvadrello-figures");
  if (layout != Layout::Copy) {
    fs::create_directories(t.File("prefix/share/applications"));
    std::ofstream(t.File("prefix/share/applications/") + DesktopEntryName) << "[Desktop Entry]\n";
  }
  if (layout == Layout::InstalledWithDatabase) {
    fs::create_directories(t.File("seed"));
    RunScenario(t.File("seed"), "");
    for (const char* name : {"PLAYERS.KDB", "PIC12.KDB", "PICINDEX.KDB"})
      fs::copy_file(t.File("seed/") + name, dir + "/" + name);
  }
}

struct FolderCase {
  const char* what;
  Layout layout;
  const char* program;  // "kvadrello" or "kvadrello-figures"
  std::string env;      // added to HOME=T/home
  std::string args;     // T in them stands for the temporary folder
  std::string folder;   // the database folder expected, relative to T
};

std::string Substitute(std::string text, const std::string& t) {
  for (size_t at = text.find("T/"); at != std::string::npos; at = text.find("T/", at + t.size()))
    text.replace(at, 1, t);
  return text;
}

// The programs speak Russian without a locale; lang adds one.
RunResult RunIn(const TempDir& t, const FolderCase& c, const std::string& args,
                const std::string& lang = "") {
  return RunCommand("cd / && env -i HOME='" + t.File("home") + "' " + lang + " " +
                    Substitute(c.env, t.path) + " '" + t.File(ProgramFolder(c.layout)) + "/" +
                    c.program + "' " + Substitute(args, t.path) + " 2>/dev/null");
}

const std::vector<std::string> Candidates = {"copy", "prefix/games", "home/.local/share/kvadrello",
                                             "xdg/kvadrello", "given"};

TEST(DataFolder, ChosenInOrderAndUsed) {
  const FolderCase cases[] = {
      {"an unpacked copy keeps its database beside itself", Layout::Copy, "kvadrello", "", "",
       "copy"},
      {"--data wins over a folder beside the executable", Layout::Copy, "kvadrello", "",
       "--data T/given", "given"},
      {"--data=DIR, the same", Layout::InstalledWithDatabase, "kvadrello", "", "--data=T/given",
       "given"},
      {"an installed game uses ~/.local/share/kvadrello", Layout::Installed, "kvadrello", "", "",
       "home/.local/share/kvadrello"},
      {"... or $XDG_DATA_HOME/kvadrello", Layout::Installed, "kvadrello", "XDG_DATA_HOME=T/xdg", "",
       "xdg/kvadrello"},
      {"a relative $XDG_DATA_HOME is ignored", Layout::Installed, "kvadrello", "XDG_DATA_HOME=xdg",
       "", "home/.local/share/kvadrello"},
      {"a database beside an installed game stays in use", Layout::InstalledWithDatabase,
       "kvadrello", "XDG_DATA_HOME=T/xdg", "", "prefix/games"},
      {"the tool beside a copy", Layout::Copy, "kvadrello-figures", "", "add-classics", "copy"},
      {"the tool beside an installed game", Layout::Installed, "kvadrello-figures",
       "XDG_DATA_HOME=T/xdg", "add-classics", "xdg/kvadrello"},
      {"the tool with --data", Layout::Installed, "kvadrello-figures", "",
       "--data T/given add-classics", "given"},
      {"the tool with DIR first, as always", Layout::Installed, "kvadrello-figures", "",
       "T/given add-classics", "given"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t;
    MakeLayout(t, c.layout);
    fs::create_directories(t.File("home"));
    fs::create_directories(t.File("given"));
    const bool tool = std::string(c.program) == "kvadrello-figures";
    const bool userFolder = c.folder.find("kvadrello") != std::string::npos;

    // --help names the folder and makes nothing.
    std::string helpArgs = c.args + " --help";
    if (tool) helpArgs.replace(helpArgs.find("add-classics"), 12, "");
    const RunResult help = RunIn(t, c, helpArgs, "LC_ALL=en_US.UTF-8");
    EXPECT_EQ(help.status, 0);
    if (!(tool && c.args.rfind("T/", 0) == 0)) {  // with DIR given the tool names no default
      EXPECT_NE(help.output.find("older: " + t.File(c.folder) + " ("), std::string::npos)
          << help.output;
    }
    if (userFolder) {
      EXPECT_FALSE(Exists(t.File(c.folder)));
    }

    const RunResult run = RunIn(t, c, c.args);
    if (tool) {
      EXPECT_EQ(run.status, 0) << run.output;
    } else {
      EXPECT_EQ(run.output, NoGraphics);
    }
    for (const std::string& other : Candidates)
      EXPECT_EQ(Exists(t.File(other) + "/PLAYERS.KDB"),
                other == c.folder ||
                    (other == "prefix/games" && c.layout == Layout::InstalledWithDatabase))
          << other;
    // A new user folder is private and starts with the classics (five-piece figures among
    // them); a folder of the user's own choice gets what start-up always made.
    if (userFolder) {
      EXPECT_EQ(Mode(t.File(c.folder)), 0700);
    }
    if (!tool) {
      EXPECT_EQ(Exists(t.File(c.folder) + "/PIC05.KDB"), userFolder);
    }
  }
}

TEST(DataFolder, UserFolderIsMadeOnceAndNeverTakenForAFile) {
  TempDir t;
  MakeLayout(t, Layout::Installed);
  const FolderCase game{"", Layout::Installed, "kvadrello", "", "", ""};
  const std::string folder = t.File("home/.local/share/kvadrello");
  EXPECT_EQ(RunIn(t, game, "").output, NoGraphics);
  EXPECT_EQ(Mode(t.File("home")), 0700) << "missing folders above it are made private too";
  // Removing the classics the user does not want is not undone on the next start.
  fs::remove(folder + "/PIC05.KDB");
  fs::remove(folder + "/PICINDEX.KDB");
  EXPECT_EQ(RunIn(t, game, "").output, NoGraphics);
  EXPECT_FALSE(Exists(folder + "/PIC05.KDB"));

  // The tool's reading commands make nothing in a new home.
  TempDir u;
  MakeLayout(u, Layout::Installed);
  const FolderCase tool{"", Layout::Installed, "kvadrello-figures", "", "", ""};
  EXPECT_NE(RunIn(u, tool, "check").status, 0);
  EXPECT_FALSE(Exists(u.File("home")));

  // A file, or a link to nowhere, where the folder should be: a message, nothing written.
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "a dangling link" : "a file");
    TempDir v;
    MakeLayout(v, Layout::Installed);
    fs::create_directories(v.File("home/.local/share"));
    const std::string place = v.File("home/.local/share/kvadrello");
    if (link)
      fs::create_symlink(v.File("nowhere"), place);
    else
      std::ofstream(place) << "mine\n";
    const RunResult r = RunCommand("env -i LC_ALL=en_US.UTF-8 HOME='" + v.File("home") + "' '" +
                                   v.File("prefix/games/kvadrello") + "' 2>&1");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "kvadrello: " + place + " is not a folder\n");
    EXPECT_FALSE(Exists(v.File("nowhere")));
  }
}

TEST(DataFolder, CommandLineMistakesAreUsageErrors) {
  TempDir t;
  MakeLayout(t, Layout::Copy);
  const std::string game = "'" + t.File("copy/kvadrello") + "' ";
  const std::string tool = "'" + t.File("copy/kvadrello-figures") + "' ";
  const struct {
    std::string command;
    int status;
    std::string firstLine;
  } cases[] = {
      {game + "--frobnicate", 2, "kvadrello: unknown argument --frobnicate"},
      {game + "--data", 2, "kvadrello: --data needs a folder"},
      {game + "--data '" + t.File("missing") + "'", 2,
       "kvadrello: " + t.File("missing") + " is not a folder"},
      {game + "--data a --data b", 2, "kvadrello: --data is given twice"},
      {game + "--version", 0, "kvadrello 1"},
      {game + "--scale=blurry", 2, "kvadrello: --scale takes integer or sharp\n"},
      {game + "--scale=integer --version", 0, "kvadrello 1"},
      {tool + "--data", 2, "kvadrello-figures: --data needs a folder"},
      {tool + "frobnicate", 2, "usage: kvadrello-figures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult r = RunCommand("env -i LC_ALL=en_US.UTF-8 " + c.command + " 2>&1");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output.rfind(c.firstLine, 0), 0u) << r.output;
  }
  EXPECT_FALSE(Exists(t.File("copy/PLAYERS.KDB")));
}

// The console speaks the language of the locale or of --lang, wherever --lang stands, and
// Russian without a locale; the first line of the output names what was asked.
TEST(DataFolder, HelpAndMistakesSpeakTheChosenLanguage) {
  TempDir t;
  MakeLayout(t, Layout::Copy);
  const std::string game = "'" + t.File("copy/kvadrello") + "'";
  const std::string RussianHelp = "использование: kvadrello [--data ПАПКА]";
  const std::string EnglishHelp = "usage: kvadrello [--data DIR]";
  const struct {
    std::string environment, args;
    int status;
    std::string firstLine, alsoSays;
  } cases[] = {
      {"", "--help", 0, RussianHelp, "\nПапка базы данных: " + t.File("copy")},
      {"LANG=en_US.UTF-8", "--help", 0, EnglishHelp, "\nDatabase folder: " + t.File("copy")},
      {"LC_MESSAGES=en_GB.UTF-8 LANG=ru_RU.UTF-8", "-h", 0, EnglishHelp, "(beside the executable)"},
      {"LANG=de_DE.UTF-8", "--help", 0, RussianHelp, "(рядом с программой)"},
      {"LANGUAGE=en", "--help", 0, RussianHelp,
       "язык текстов игры: ru, en;"},  // no locale: LANGUAGE unread
      {"LANG=ru_RU.UTF-8", "--help --lang en", 0, EnglishHelp, ""},
      {"LANG=en_US.UTF-8", "--lang=ru --help", 0, RussianHelp, ""},
      {"LANG=en_US.UTF-8", "--frobnicate --lang ru", 2,
       "kvadrello: неизвестный аргумент --frobnicate\n", "\nиспользование: kvadrello"},
      {"", "--scale=blurry --lang=en", 2, "kvadrello: --scale takes integer or sharp\n",
       "\nusage: kvadrello"},
      {"", "--lang xx", 2, "kvadrello: --lang принимает одно из: ru, en\n", ""},
      {"LANG=en_US.UTF-8", "--help --lang", 2, "kvadrello: --lang takes one of ru, en\n", ""},
      {"LANG=en_US.UTF-8", "--lang= --help", 2, "kvadrello: --lang takes one of ru, en\n", ""},
      {"LANG=en_US.UTF-8", "--lang EN", 2, "kvadrello: --lang takes one of ru, en\n", ""},
      // The folder after --data is never taken for an option.
      {"", "--data --lang", 2, "kvadrello: --lang - не папка\n", ""},
      {"", "--data --lang --lang en", 2, "kvadrello: --lang is not a folder\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment + " " + c.args);
    const RunResult r =
        RunCommand("cd / && env -i " + c.environment + " " + game + " " + c.args + " 2>&1");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output.rfind(c.firstLine, 0), 0u) << r.output;
    EXPECT_NE(r.output.find(c.alsoSays), std::string::npos) << r.output;
  }
  EXPECT_FALSE(Exists(t.File("copy/PLAYERS.KDB")));
}

// Root may write anywhere, so a folder the user may not write is given by the test.
bool Never(const std::string&) { return false; }

TEST(DataFolder, ExecutableFolderThatCannotBeWritten) {
  TempDir t;
  fs::create_directories(t.File("ro"));
  DataFolderQuery q;
  q.executable = t.File("ro/kvadrello");
  q.home = t.File("home");
  q.writable = Never;
  DataFolder f = ChooseDataFolder(q);
  EXPECT_EQ(f.kind, DataFolderKind::UserData);
  EXPECT_EQ(f.path, t.File("home/.local/share/kvadrello"));
  // ... unless it holds a database, which stays in use as before.
  std::ofstream(t.File("ro/PIC07.KDB")) << "";
  EXPECT_EQ(ChooseDataFolder(q).kind, DataFolderKind::Executable);
  q.home.clear();
  q.executable = t.File("elsewhere/kvadrello");
  f = ChooseDataFolder(q);
  EXPECT_FALSE(f.error.empty()) << "no HOME and no XDG_DATA_HOME: nowhere to go";
}

}  // namespace

namespace {

// The one reading of --data for the game and the tool: where the folder is, and where the
// option ends.
TEST(DataOption, ReadsBothFormsAndRefusesAMissingFolder) {
  struct Case {
    std::vector<std::string> args;
    DataOption result;
    std::string given;
    size_t last;
  } cases[] = {
      {{"--data", "d", "check"}, DataOption::Given, "d", 1},
      {{"--data=d e", "check"}, DataOption::Given, "d e", 0},
      {{"--data=--help"}, DataOption::Given, "--help", 0},
      {{"--data", "--data"}, DataOption::Given, "--data", 1},
      {{"--data"}, DataOption::NoFolder, "", 0},
      {{"--data="}, DataOption::NoFolder, "", 0},
      {{"--data", ""}, DataOption::NoFolder, "", 1},
      {{"--database", "d"}, DataOption::None, "", 0},
      {{"-data", "d"}, DataOption::None, "", 0},
      {{"d", "check"}, DataOption::None, "", 0},
  };
  for (const Case& c : cases) {
    size_t i = 0;
    std::string given;
    EXPECT_EQ(ReadDataOption(c.args, i, given), c.result) << c.args[0];
    EXPECT_EQ(given, c.given) << c.args[0];
    EXPECT_EQ(i, c.last) << c.args[0];
  }
}

// The user's data folder made on a first start killed at every rename and every file
// creation of it (before and after the call), then started again: every time the folder
// ends with the game's own figure and every figure of the catalogue (classics and collection).
TEST(FirstStart, KilledAtEveryRenameIsCompletedByTheNextStart) {
  TempDir home;
  DataFolder folder;
  folder.kind = DataFolderKind::UserData;
  folder.path = home.File("data/kvadrello");
  int kills = 0;
  std::vector<FigureToStore> everyFigure;
  std::string why;
  ASSERT_TRUE(ClassicRecords(everyFigure, why) && CollectionRecords(everyFigure, why)) << why;
  for (FileCall call : {FileCall::Rename, FileCall::Create, FileCall::Delete})
    for (FileFault fault : {FileFault::Kill, FileFault::KillAfter})
      for (int nth = 1; nth < 200; ++nth) {
        fs::remove_all(home.File("data"));
        const int status = RunKilledAt(call, nth, fault, [&] {
          std::string error;
          PrepareDataFolder(folder, error);
        });
        ASSERT_GE(status, 0);
        if (status != KilledByFault) break;
        ++kills;
        SCOPED_TRACE(std::to_string(int(call)) +
                     (fault == FileFault::Kill ? " before " : " after ") + std::to_string(nth));
        std::string error;
        ASSERT_TRUE(PrepareDataFolder(folder, error)) << error;
        SetExecutablePath(folder.path + "/kvadrello");
        OpenDatabase();
        ASSERT_EQ(DbError, 0);
        int figures = 0;
        for (int n = 2; n <= 12; ++n) figures += ListCount(uint8_t(n));
        EXPECT_EQ(figures, int(everyFigure.size()));  // the game's own one among them
        EXPECT_FALSE(FirstStartUnfinished(folder.path));
      }
  EXPECT_GT(kills, 20);
}

}  // namespace
