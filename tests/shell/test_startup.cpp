// Start-up: the database beside the executable, the two failure reports, exit code 0.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scenario.h"

namespace {

const std::string DbFailure = "Ошибка инициализации базы данных.\n";
const std::string NoGraphics = "Невозможно проинициализировать VGA-графику\n";

// A screenshot's name in the build folder, where it is left to be looked at.
std::string KeptName(const std::string& name) {
  return name + (ScenarioInRussian() ? "" : "-" + ScenarioLanguage()) + ".png";
}

long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? long(st.st_size) : -1;
}

TEST(StartUp, EmptyDirectoryGetsTheThreeFiles) {
  TempDir dir;
  RunResult r = RunScenario(dir.path, "");
  EXPECT_EQ(r.output, "") << "no failure is reported";
  // Start-up ends by itself, or the first screen waits for keys that never come.
  EXPECT_TRUE(r.status == 0 || r.status == 3) << r.status;
  EXPECT_EQ(FileSize(dir.File("PLAYERS.KDB")), 14410);
  EXPECT_EQ(FileSize(dir.File("PIC12.KDB")), 282);
  EXPECT_EQ(FileSize(dir.File("PICINDEX.KDB")), 45108);
}

struct FailureCase {
  const char* what;
  void (*prepare)(const TempDir&);
  std::string second;  // the database message, printed without a line end
};

void PlayersOneByteShort(const TempDir& d) {
  WriteFileBytes(d.File("PLAYERS.KDB"), std::vector<uint8_t>(14409, 0));
}

// A players file as start-up creates it, with one header byte changed.
void PlayersBadHeader(const TempDir& d) {
  TempDir fresh;
  RunScenario(fresh.path, "");
  std::vector<uint8_t> bytes = ReadFileBytes(fresh.File("PLAYERS.KDB"));
  bytes[3] ^= 1;
  WriteFileBytes(d.File("PLAYERS.KDB"), bytes);
}

// A directory in the place of a file the start-up must create.
void PlayersIsADirectory(const TempDir& d) {
  std::filesystem::create_directory(d.File("PLAYERS.KDB"));
}
void FigureFileIsADirectory(const TempDir& d) {
  std::filesystem::create_directory(d.File("PIC12.KDB"));
}
void IndexIsADirectory(const TempDir& d) {
  std::filesystem::create_directory(d.File("PICINDEX.KDB"));
}

TEST(StartUp, DatabaseFailureIsPrintedInTwoLinesBeforeAnyGraphics) {
  const FailureCase cases[] = {
      {"players file of wrong length", PlayersOneByteShort,
       "Файл PLAYERS.KDB имеет неверную длину"},
      {"players file with a wrong header", PlayersBadHeader,
       "Файл PLAYERS.KDB имеет неверный заголовок"},
      {"players file cannot be created", PlayersIsADirectory, "Ошибка создания файла PLAYERS.KDB"},
      {"default figure file cannot be created", FigureFileIsADirectory,
       "Ошибка создания файла PIC12.KDB"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.prepare(dir);
    // A screenshot the program would take at its first request for a key: it never gets
    // that far.
    RunResult r = RunScenario(dir.path, "shot " + dir.File("shot.png") + "\n");
    EXPECT_EQ(r.output, DbFailure + c.second);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(FileSize(dir.File("shot.png")), -1);
  }
}

// The index is a cache: when its file cannot be stored the game plays on the lists it
// made in memory, and the players screen says once what went wrong.
TEST(StartUp, AnIndexThatCannotBeStoredIsSaidOnceAndTheGamePlays) {
  TempDir dir;
  IndexIsADirectory(dir);
  RunResult r = RunScenario(dir.path, "shot " + dir.File("notice.png") + "\nkey Enter\nshot " +
                                          dir.File("list.png") + "\nkey Esc\n");
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(FileSize(dir.File("notice.png")), 0);
  EXPECT_GT(FileSize(dir.File("list.png")), 0);
  EXPECT_EQ(FileSize(dir.File("PIC12.KDB")), 282);
  // Left in the build folder to be looked at.
  std::filesystem::copy_file(dir.File("notice.png"), KeptName("index-not-stored"),
                             std::filesystem::copy_options::overwrite_existing);
}

// A folder no copy can lock for writing (here a folder stands at the lock file's name) is
// played as it lies, with the index made in memory; the players screen says once that
// nothing can be saved.
TEST(StartUp, AFolderThatCannotBeWrittenIsPlayedAndSaidSo) {
  TempDir dir;
  RunScenario(dir.path, "");
  std::filesystem::remove(dir.File("PICINDEX.KDB"));
  std::filesystem::remove(dir.File("KVADRELO.LCK"));
  std::filesystem::create_directory(dir.File("KVADRELO.LCK"));
  RunResult r = RunScenario(dir.path, "shot " + dir.File("notice.png") + "\nkey Enter\nkey Esc\n");
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(FileSize(dir.File("notice.png")), 0);
  EXPECT_EQ(FileSize(dir.File("PICINDEX.KDB")), -1);
  std::filesystem::copy_file(dir.File("notice.png"), KeptName("nothing-can-be-saved"),
                             std::filesystem::copy_options::overwrite_existing);
}

TEST(StartUp, GameWithoutADisplayChecksTheDatabaseBesideItselfThenSaysSo) {
  TempDir dir;
  std::filesystem::copy_file(KV_GAME, dir.File("kvadrello"));
  std::filesystem::permissions(dir.File("kvadrello"), std::filesystem::perms::owner_all);
  // Started from another directory, with no display to be found, whatever the caller's
  // locale: the messages are the same UTF-8 bytes with none, C, UTF-8 or a locale that
  // does not exist; an English locale gives them in English.
  const std::string Locale = "-u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG";
  const std::string EnglishDbFailure = "Database initialisation error.\n";
  const struct {
    std::string environment;
    std::string noGraphics, dbFailure, cannotCreate;
  } cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + Locale, NoGraphics, DbFailure,
       "Ошибка создания файла PLAYERS.KDB"},
      {"env -i", NoGraphics, DbFailure, "Ошибка создания файла PLAYERS.KDB"},
      {"env -i LC_ALL=C", NoGraphics, DbFailure, "Ошибка создания файла PLAYERS.KDB"},
      {"env -i LANG=C.UTF-8", NoGraphics, DbFailure, "Ошибка создания файла PLAYERS.KDB"},
      {"env -i LANG=ru_RU.KOI8-R LC_ALL=ru_RU.CP866", NoGraphics, DbFailure,
       "Ошибка создания файла PLAYERS.KDB"},
      {"env -i LANG=en_US.UTF-8", "Cannot start VGA graphics\n", EnglishDbFailure,
       "Cannot create file PLAYERS.KDB"},
      {"env -i LANG=ru_RU.UTF-8 LANGUAGE=en_GB:ru", "Cannot start VGA graphics\n", EnglishDbFailure,
       "Cannot create file PLAYERS.KDB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    std::filesystem::remove_all(dir.File("PLAYERS.KDB"));
    std::string command =
        "cd / && " + c.environment + " '" + dir.File("kvadrello") + "' 2>/dev/null";
    RunResult r = RunCommand(command);
    EXPECT_EQ(r.output, c.noGraphics);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(FileSize(dir.File("PLAYERS.KDB")), 14410);
    EXPECT_EQ(FileSize(dir.File("PICINDEX.KDB")), 45108);
    EXPECT_EQ(FileSize("/PLAYERS.KDB"), -1);

    // The database is checked first: its failure is the one reported.
    std::filesystem::remove(dir.File("PLAYERS.KDB"));
    std::filesystem::create_directory(dir.File("PLAYERS.KDB"));
    r = RunCommand(command);
    EXPECT_EQ(r.output, c.dbFailure + c.cannotCreate);
    EXPECT_EQ(r.status, 0);
  }
}

// With its output going to a pipe nobody reads any more, the program still ends with
// exit code 0: the messages are dropped, no signal ends it.
TEST(StartUp, ExitCodeIsZeroWhenTheOutputPipeIsClosed) {
  TempDir dir;
  std::filesystem::copy_file(KV_GAME, dir.File("kvadrello"));
  std::filesystem::permissions(dir.File("kvadrello"), std::filesystem::perms::owner_all);
  std::filesystem::create_directory(dir.File("PLAYERS.KDB"));  // a failure to report
  const std::string game = dir.File("kvadrello");
  for (int output : {1, 2}) {  // standard output, and both it and the error output
    SCOPED_TRACE(output);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Whatever the test runner does with the signal, the program starts with the default.
      signal(SIGPIPE, SIG_DFL);
      dup2(fds[1], 1);
      if (output == 2) dup2(fds[1], 2);
      close(fds[1]);
      char* const argv[] = {const_cast<char*>(game.c_str()), nullptr};
      char* const envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
      execve(game.c_str(), argv, envp);
      _exit(127);
    }
    close(fds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
