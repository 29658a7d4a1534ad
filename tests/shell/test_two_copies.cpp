// Two copies on one database folder: while one runs, a second game says so and leaves
// the folder alone, and the figure tool's writing commands refuse. The first copy is a
// real process of its own, forked here, that opens the database as the game does and
// then waits; it tells the test through a pipe once it holds the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "db/database.h"
#include "platform/files.h"
#include "tests/support/scenario.h"

#ifndef KV_FIGURES_TOOL
#error "KV_FIGURES_TOOL must name kvadrello-figures"
#endif

namespace {

RunResult Figures(const std::string& args) {
  return RunCommand(std::string("'") + KV_FIGURES_TOOL + "' " + args + " 2>&1");
}

using Files = std::map<std::string, std::vector<uint8_t>>;
Files Snapshot(const std::string& dir) {
  Files files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    files[e.path().filename().string()] = ReadFileBytes(e.path().string());
  return files;
}

// A process that opens the database in dir as the game's start-up does and keeps it
// open until it is told to end (or killed).
struct FirstCopy {
  pid_t pid = -1;
  int tell = -1;  // closing it ends the copy
  bool Start(const std::string& dir) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return false;
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      close(ready[0]);
      close(hold[1]);
      SetExecutablePath(dir + "/kvadrello");
      OpenDatabase();
      const char state = DbError == 0 && !DatabaseInUse ? 'y' : 'n';
      if (write(ready[1], &state, 1) != 1) _exit(2);
      char c;
      while (read(hold[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    tell = hold[1];
    char state = 0;
    const bool told = read(ready[0], &state, 1) == 1;
    close(ready[0]);
    return told && state == 'y';
  }
  int End(bool kill) {
    if (kill) ::kill(pid, SIGKILL);
    close(tell);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
};

const std::string Figure = "figure 3 ? Оля\n######\n######\n###\n";

TEST(TwoCopies, SecondCopyLeavesTheFolderAlone) {
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "first copy killed" : "first copy ended");
    TempDir dir;
    const std::string text = dir.path + ".txt";
    WriteFileBytes(text, std::vector<uint8_t>(Figure.begin(), Figure.end()));
    FirstCopy first;
    ASSERT_TRUE(first.Start(dir.path));
    const Files before = Snapshot(dir.path);
    ASSERT_TRUE(before.count(LockFileName));

    RunResult game = RunScenario(dir.path, "shot " + dir.path + ".png\n");
    EXPECT_EQ(game.status, 0);
    EXPECT_EQ(game.output,
              "База данных в папке " + dir.path + " уже открыта другой копией программы.\n");
    EXPECT_EQ(ReadFileBytes(dir.path + ".png").size(), 0u);  // no screen was ever shown

    RunResult import = Figures("'" + dir.path + "' import '" + text + "'");
    EXPECT_EQ(import.status, 1);
    EXPECT_NE(import.output.find("is in use by another copy"), std::string::npos) << import.output;
    RunResult classics = Figures("'" + dir.path + "' add-classics");
    EXPECT_EQ(classics.status, 1);
    RunResult repair = Figures("'" + dir.path + "' check --repair");
    EXPECT_EQ(repair.status, 1);
    EXPECT_NE(repair.output.find("is in use by another copy"), std::string::npos) << repair.output;
    // Reading commands take no lock: they change nothing.
    EXPECT_EQ(Figures("'" + dir.path + "' check").status, 0);
    EXPECT_EQ(Figures("'" + dir.path + "' list").status, 0);
    // The script the runner was given is the only new file.
    Files after = Snapshot(dir.path);
    for (auto it = after.begin(); it != after.end();)
      it = before.count(it->first) ? std::next(it) : after.erase(it);
    EXPECT_EQ(after, before);

    first.End(killed);
    // Once the first copy is gone, however it went, the folder is free again.
    import = Figures("'" + dir.path + "' import '" + text + "'");
    EXPECT_EQ(import.status, 0) << import.output;
    game = RunScenario(dir.path, "shot " + dir.path + ".png\n");
    EXPECT_EQ(game.output, "");
    EXPECT_GT(ReadFileBytes(dir.path + ".png").size(), 0u);
    std::remove(text.c_str());
    std::remove((dir.path + ".png").c_str());
  }
}

}  // namespace
