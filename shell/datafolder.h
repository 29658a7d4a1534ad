// Where the database lives. The game keeps it beside its executable, as it always has,
// so a build folder or an unpacked copy works as before; an installed game has no
// writable folder of its own and keeps it in the user's data folder instead.
#pragma once

#include <string>
#include <vector>

// The desktop entry that an installation puts in <prefix>/share/applications; an
// executable in <prefix>/<dir> with this file there is an installed one.
inline constexpr const char* DesktopEntryName = KV_APP_ID ".desktop";

enum class DataFolderKind {
  Given,       // --data DIR
  Executable,  // the executable's own folder
  UserData,    // $XDG_DATA_HOME/kvadrello, by default ~/.local/share/kvadrello
};

bool FolderWritable(const std::string& dir);

// What the choice depends on, gathered from the process by DataFolderQueryNow.
struct DataFolderQuery {
  std::string given;        // the folder of --data, empty when not given
  std::string executable;   // the program's own path
  std::string xdgDataHome;  // $XDG_DATA_HOME
  std::string home;         // $HOME, or the password file's home when unset
  bool (*writable)(const std::string& dir) = FolderWritable;
};

struct DataFolder {
  DataFolderKind kind = DataFolderKind::Executable;
  std::string path;   // absolute, without a trailing '/'
  std::string error;  // set when no folder could be chosen
};

DataFolderQuery DataFolderQueryNow(const std::string& given);

// In this order: the given folder; the executable's folder when it holds a database, or
// when it is writable and not an installed location; otherwise the user's data folder.
DataFolder ChooseDataFolder(const DataFolderQuery& query);

// HoldsDatabase (db/common.h): any of the database's files is there.
bool InstalledLocation(const std::string& dir);            // see DesktopEntryName
std::string DescribeDataFolder(const DataFolder& folder);  // for --help

// Makes the chosen folder ready to open: the user's data folder is created when missing
// (mode 0700, as are missing folders above it) and, while it holds no database, given the
// classic figures. A given or executable folder must already exist. False with a message
// when the folder cannot be used.
bool PrepareDataFolder(const DataFolder& folder, std::string& error);

// --data DIR or --data=DIR at args[i], as the game and the figure tool take it: the
// folder in given and i on its last argument. None when args[i] is something else;
// NoFolder when the folder is missing or empty.
enum class DataOption { None, Given, NoFolder };
DataOption ReadDataOption(const std::vector<std::string>& args, size_t& i, std::string& given);

// The game's command line: --data DIR, --help, --version. Returns true when the game is
// to run, with the database folder chosen and made ready; otherwise status is the exit
// code (0 after --help or --version, 2 for arguments it does not know).
bool GameCommandLine(const std::vector<std::string>& args, int& status);
