/*
 * Settles which folder holds the database and makes it ready before the game opens it.
 * GameCommandLine reads the arguments, DataFolderQueryNow gathers the environment into a query,
 * and ChooseDataFolder picks a folder from it. The resulting DataFolder is then described for
 * --help or handed to PrepareDataFolder, which may create it and add the classic figures. A failed
 * choice travels in the DataFolder's error field instead of ending the run at once, so --help and
 * --version still answer without a usable folder.
 */
#include "shell/datafolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/database.h"
#include "figures/classics.h"
#include "platform/files.h"
#include "platform/language.h"
#include "platform/sharpscale.h"

#ifndef KV_VERSION
#define KV_VERSION "unknown"
#endif

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The size test keeps the root folder "/" from becoming empty; "/a//" gives "/a".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// With "/home/u" as the working directory, "db/" gives "/home/u/db"; "." and ".." parts are left
// in the path.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return WithoutTrailingSlashes(path);
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return WithoutTrailingSlashes(path);
  return WithoutTrailingSlashes(std::string(cwd) + "/" + path);
}

// getpwuid returns storage that a later call may overwrite, so the text is copied into the result
// here. Empty when the user has no entry.
std::string HomeFromPasswordFile() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Each missing folder on the way is made private to the user, as the desktop's rules for
// its data folders ask.
bool MakeFolders(const std::string& path, std::string& error) {
  if (IsFolder(path)) return true;
  if (NameTaken(path)) {
    error = FillIn(Tu_("%1 is not a folder"), {path});
    return false;
  }
  const size_t slash = path.rfind('/');
  // Parents come first: the recursion climbs to the nearest existing folder, and the mkdir calls
  // run on the way back down. For "/a" the slash is at 0, which ends the climb at the root.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), error))
    return false;
  // Another process may make the folder between the check above and this call; EEXIST with a
  // folder there counts as success.
  if (::mkdir(path.c_str(), 0700) != 0 && !(errno == EEXIST && IsFolder(path))) {
    error = FillIn(Tu_("cannot make the folder %1: %2"), {path, std::strerror(errno)});
    return false;
  }
  ::chmod(path.c_str(), 0700);  // whatever the umask left
  return true;
}

}  // namespace

// Creating or deleting a file in a folder takes both write and search permission on it, hence the
// two flags.
bool FolderWritable(const std::string& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

// For "/usr/games" the prefix is "/usr", so the entry is looked for in "/usr/share/applications/".
bool InstalledLocation(const std::string& dir) {
  const size_t slash = dir.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string prefix = dir.substr(0, slash);
  return NameTaken(prefix + "/share/applications/" + DesktopEntryName);
}

DataFolderQuery DataFolderQueryNow(const std::string& given) {
  DataFolderQuery query;
  query.given = given;
  query.executable = ExecutablePath();
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) query.xdgDataHome = xdg;
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset. getenv may return null, which a std::string must not be given,
  // so the pointer is tested first.
  query.home = home && *home ? home : HomeFromPasswordFile();
  return query;
}

DataFolder ChooseDataFolder(const DataFolderQuery& query) {
  DataFolder folder;
  if (!query.given.empty()) {
    folder.kind = DataFolderKind::Given;
    folder.path = Absolute(query.given);
    return folder;
  }
  const size_t slash = query.executable.rfind('/');
  // Stays empty for a bare program name, and also for "/kvadrello", whose slash is at 0; both fall
  // through to the user's data folder.
  const std::string own =
      slash == std::string::npos ? std::string() : query.executable.substr(0, slash);
  // The database test comes first, so an existing database stays in use even where the folder is
  // read-only or an installed location. Only a folder without one has to pass the other two tests.
  if (!own.empty() && (HoldsDatabase(own) || (query.writable(own) && !InstalledLocation(own)))) {
    folder.kind = DataFolderKind::Executable;
    folder.path = own;
    return folder;
  }
  folder.kind = DataFolderKind::UserData;
  // A relative $XDG_DATA_HOME is to be ignored, as is an empty one.
  std::string base;
  if (!query.xdgDataHome.empty() && query.xdgDataHome[0] == '/')
    base = query.xdgDataHome;
  else if (!query.home.empty() && query.home[0] == '/')
    base = WithoutTrailingSlashes(query.home) + "/.local/share";
  else {
    // The path stays empty here, so users of the result must look at error before path, as
    // DescribeDataFolder and PrepareDataFolder do.
    folder.error = Tu_("neither XDG_DATA_HOME nor HOME names a folder for the database");
    return folder;
  }
  folder.path = WithoutTrailingSlashes(base) + "/kvadrello";
  return folder;
}

std::string DescribeDataFolder(const DataFolder& folder) {
  if (!folder.error.empty()) return FillIn(Tu_("none: %1"), {folder.error});
  switch (folder.kind) {
    case DataFolderKind::Given:
      return FillIn(Tu_("%1 (given with --data)"), {folder.path});
    case DataFolderKind::Executable:
      return FillIn(Tu_("%1 (beside the executable)"), {folder.path});
    case DataFolderKind::UserData:
      return FillIn(IsFolder(folder.path)
                        ? Tu_("%1 (the user's data folder)")
                        : Tu_("%1 (the user's data folder; made on the first start)"),
                    {folder.path});
  }
  return folder.path;
}

bool PrepareDataFolder(const DataFolder& folder, std::string& error) {
  if (!folder.error.empty()) {
    error = folder.error;
    return false;
  }
  if (folder.kind != DataFolderKind::UserData) {
    if (!IsFolder(folder.path)) {
      error = FillIn(Tu_("%1 is not a folder"), {folder.path});
      return false;
    }
    // A first start of the user's folder once interrupted and then given with --data.
    if (FirstStartUnfinished(folder.path) && AddClassicFigures(folder.path))
      FinishFirstStart(folder.path);
    // Adding the figures does not affect the result: the folder exists, and that is enough to go
    // on.
    return true;
  }
  if (!MakeFolders(folder.path, error)) return false;
  // A new user gets the classic collection, not only the one built-in figure.
  CompleteFirstStart(folder.path);
  return true;
}

namespace {

constexpr int UsageError = 2;

// The help is a pattern, not a printf format: a translation cannot make printf read
// what is not there. It names the languages built in, a translator's new one too.
void PrintHelp(const DataFolder& folder) {
  const std::string help = FillIn(
      Tu_("usage: kvadrello [--data DIR] [--scale=integer] [--lang CODE]\n"
          "Kvadrello, a keyboard-only pentomino puzzle game.\n"
          "  --data DIR   keep the database in DIR (an existing folder)\n"
          "  --scale=integer\n"
          "               enlarge the screen by whole factors only; by default it fills the\n"
          "               window, 4 : 3 kept, its pixels sharp blocks between whole factors\n"
          "  --lang CODE  the language of the game's texts: %2; by default the locale's\n"
          "               (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), Russian for any other or none\n"
          "  --help       this text, with the folder the database is kept in\n"
          "  --version    the version\n"
          "Without --data the database is beside the executable when that folder holds one, or\n"
          "may be written and is not where the game was installed; otherwise it is in\n"
          "$XDG_DATA_HOME/kvadrello (~/.local/share/kvadrello), made with the classic figures\n"
          "on the first start.\n"
          "Database folder: %1\n"),
      {DescribeDataFolder(folder), LanguageList()});
  std::fputs(help.c_str(), stdout);
}

// The constant false lets GameCommandLine report a bad argument and stop in one return statement.
bool Usage(std::string_view why, int& status) {
  const std::string text = FillIn(Tu_("kvadrello: %1\nusage: kvadrello [--data DIR] "
                                      "[--scale=integer] [--lang CODE] | --help | "
                                      "--version\n"),
                                  {why});
  std::fputs(text.c_str(), stderr);
  status = UsageError;
  return false;
}

}  // namespace

// For {"--data", "x"} with i at 0, given becomes "x" and i ends at 1, so the caller's ++i goes on
// to the next option. The word after --data is taken whatever it looks like, even "--help".
// "--data=" has nothing after its 7 characters and gives NoFolder.
DataOption ReadDataOption(const std::vector<std::string>& args, size_t& i, std::string& given) {
  const std::string& a = args[i];
  if (a == "--data") {
    if (i + 1 == args.size()) return DataOption::NoFolder;
    given = args[++i];
  } else if (a.rfind("--data=", 0) == 0)
    given = a.substr(7);
  else
    return DataOption::None;
  return given.empty() ? DataOption::NoFolder : DataOption::Given;
}

bool GameCommandLine(const std::vector<std::string>& args, int& status) {
  status = 0;
  // The language first, so that every message speaks it wherever --lang stands.
  SetLanguage(LanguageFromEnvironment());
  // The --data option is stepped over together with its value, so that a folder named "--lang" is
  // not read as the language option. Other arguments are left for the second pass to judge.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string code, folder;
    if (ReadDataOption(args, i, folder) != DataOption::None) continue;
    if (ReadLanguageOption(args, i, code) == LanguageOption::Unknown)
      return Usage(FillIn(Tu_("--lang takes one of %1"), {LanguageList()}), status);
  }
  std::string given;
  bool help = false, version = false, hasData = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string code;
    if (a == "--lang" || a.rfind("--lang=", 0) == 0) {
      ReadLanguageOption(args, i, code);  // known to be good: read above
    } else if (a == "--help" || a == "-h")
      help = true;
    else if (a == "--version")
      version = true;
    else if (a == "--scale=integer" || a == "--scale=sharp")
      SetWholeFactorsOnly(a == "--scale=integer");
    else if (a == "--scale" || a.rfind("--scale=", 0) == 0)
      return Usage(Tu_("--scale takes integer or sharp"), status);
    else if (const DataOption data = ReadDataOption(args, i, given); data != DataOption::None) {
      if (hasData) return Usage(Tu_("--data is given twice"), status);
      hasData = true;
      if (data == DataOption::NoFolder) return Usage(Tu_("--data needs a folder"), status);
    } else
      return Usage(FillIn(Tu_("unknown argument %1"), {a}), status);
  }
  const DataFolder folder = ChooseDataFolder(DataFolderQueryNow(given));
  // Reached only after every argument has been accepted, so "--help --bad" is still a usage error.
  // Help wins over version when both are given, and neither creates a folder.
  if (help) {
    PrintHelp(folder);
    return false;
  }
  if (version) {
    std::printf("kvadrello %s\n", KV_VERSION);
    return false;
  }
  // PrepareDataFolder makes the same test, but its failure leaves status at 0; testing here makes
  // a wrong --data folder a usage error with status 2.
  if (folder.kind == DataFolderKind::Given && !IsFolder(folder.path))
    return Usage(FillIn(Tu_("%1 is not a folder"), {given}), status);
  std::string error;
  if (!PrepareDataFolder(folder, error)) {
    // Like a database that cannot be opened: a message, and the game's exit code 0.
    std::fprintf(stderr, "kvadrello: %s\n", error.c_str());
    return false;
  }
  // The database code finds its files beside the executable; the chosen folder stands in.
  SetExecutablePath(folder.path + "/kvadrello");
  return true;
}
