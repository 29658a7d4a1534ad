// Many copies on one database folder: copies that have the database open do not keep
// others out, a change by one is seen by the next change of another, and a change in
// progress is waited for (then refused after the lock's wait). The lock cannot be
// defeated by deleting or replacing its file, and a lock file that cannot be locked at
// all refuses every change while reading goes on. The other copy is a real process of its
// own, forked here, which tells the test through a pipe when it has done each step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "db/database.h"
#include "db/figures.h"
#include "db/lock.h"
#include "db/players.h"
#include "figures/placing.h"
#include "figures/store.h"
#include "game/results.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "puzzle/board.h"
#include "tests/support/scenario.h"

#ifndef KV_FIGURES_TOOL
#error "KV_FIGURES_TOOL must name kvadrello-figures"
#endif

namespace {

// In English, whatever the caller's locale: the tests read its messages.
RunResult Figures(const std::string& args) {
  return RunCommand(std::string("'") + KV_FIGURES_TOOL + "' --lang en " + args + " 2>&1");
}

using Files = std::map<std::string, std::vector<uint8_t>>;
Files Snapshot(const std::string& dir) {
  Files files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename() != LockFileName)
      files[e.path().filename().string()] = ReadFileBytes(e.path().string());
  return files;
}

FigureRecord Figure(uint8_t n, uint16_t iq, uint8_t tag) {
  FigureRecord f{};
  f.pieceCount = n;
  f.iq = iq;
  f.cells[0] = tag;
  for (size_t i = 0; i < std::size(f.solution); ++i) f.solution[i] = 0xFFFF;
  f.author.Set("Копия"_866);
  return f;
}

// Another process on the folder. Each step it is told (one byte) runs in it, then it
// answers with one byte of its own. It ends when the pipe is closed, or when killed.
struct OtherCopy {
  pid_t pid = -1;
  int tell = -1, hear = -1;
  bool Start(const std::string& dir, const std::function<char(char)>& step) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return false;
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      close(up[0]);
      close(down[1]);
      SetExecutablePath(dir + "/kvadrello");
      char c;
      while (read(down[0], &c, 1) == 1) {
        const char answer = step(c);
        if (write(up[1], &answer, 1) != 1) _exit(2);
      }
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    tell = down[1];
    hear = up[0];
    return true;
  }
  char Ask(char c) {
    char answer = 0;
    if (write(tell, &c, 1) != 1 || read(hear, &answer, 1) != 1) return 0;
    return answer;
  }
  void End(bool kill) {
    if (kill) ::kill(pid, SIGKILL);
    close(tell);
    close(hear);
    int status = 0;
    waitpid(pid, &status, 0);
  }
};

// A figure of two pieces, I and V set off by gap, as the editor would store it.
FigureRecord TwoPieces(int gap) {
  uint16_t words[12];
  for (uint16_t& w : words) w = NoPlacement;
  words[0] = 160 * 2 + 8 * 2;
  words[4] = uint16_t(160 * 2 + 8 * (4 + gap));
  ClearBoardState();
  std::string why;
  PutAnswerOnBoard(words, why);
  CentrePiecesOnBoard();
  return RecordFromBoard(std::string("Копия"_866));
}

// What a solve in seconds changes, as the game screen makes it: a first solve's flag and
// rise, and the time among the best ones, to the records as stored.
void Solve(PlayerRecord& player, uint8_t n, uint16_t recordNo, uint16_t seconds) {
  FigureRecord figure{};
  ReadRecord(n, recordNo, figure);
  const uint16_t iq = figure.iq;
  ChangePlayerAndFigure(
      &player, [&](PlayerRecord& p) { ApplyFirstSolve(p, n, recordNo, iq, seconds); }, n, recordNo,
      &figure, [&](FigureRecord& f) { return EnterBestResult(f.results, player.name, seconds); });
}

// Whether StoreFigures stored the figure (true) or found it there.
bool StoreOne(const FigureRecord& record) {
  bool stored = false;
  StoreFigures(
      {FigureToStore{"test", record}},
      [&](const FigureToStore&, StoreStep step, uint16_t) { stored = step == StoreStep::Stored; });
  return stored;
}

PlayerRecord OthersPlayer;

// Steps of the other copy: 'o' opens the database as the game does, 'a' stores a figure
// of 5 pieces and answers with its record number, 'h' takes the exclusive lock and keeps
// it, 'r' lets it go; 'l' logs Аня in, 's' solves record 1 of 5 pieces in 40 s as her,
// 'd' stores the two-piece figure of gap 3 ('y' stored, 'n' found there).
char CopyStep(char c) {
  switch (c) {
    case 'l':
      SelectPlayer("Аня"_866, OthersPlayer);
      return DbError == 0 ? 'y' : 'n';
    case 's':
      Solve(OthersPlayer, 5, 1, 40);
      return DbError == 0 ? 'y' : 'n';
    case 'd':
      return StoreOne(TwoPieces(3)) ? 'y' : 'n';
    case 'o':
      OpenDatabase();
      return DbError == 0 && !DatabaseInUse ? 'y' : 'n';
    case 'a':
      AppendFigure(Figure(5, 50, 2));
      return DbError == 0 ? char('0' + ListRecNo(5, ListCount(5) - 1)) : 'n';
    case 'h':
      return BeginDbChange() ? 'y' : 'n';
    case 'r':
      EndDbChange();
      return 'y';
  }
  return '?';
}

const std::string FigureText = "figure 3 ? Оля\n######\n######\n###\n";

TEST(ManyCopies, OpenCopiesDoNotKeepOthersOutAndChangesMeet) {
  TempDir dir;
  const std::string text = dir.path + ".txt";
  WriteFileBytes(text, std::vector<uint8_t>(FigureText.begin(), FigureText.end()));
  OtherCopy other;
  ASSERT_TRUE(other.Start(dir.path, CopyStep));
  ASSERT_EQ(other.Ask('o'), 'y');

  // The game starts beside it, and the figure tool changes the database.
  RunResult game = RunScenario(dir.path, "shot " + dir.path + ".png\n");
  EXPECT_EQ(game.output, "");
  EXPECT_GT(ReadFileBytes(dir.path + ".png").size(), 0u);
  RunResult import = Figures("'" + dir.path + "' import '" + text + "'");
  EXPECT_EQ(import.status, 0) << import.output;

  // This copy stores a figure of 5 pieces; the other one, which opened the database before
  // it, stores one too: it re-reads the file and takes the next record, not this one's.
  SetExecutablePath(dir.path + "/kvadrello");
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  AppendFigure(Figure(5, 40, 1));
  ASSERT_EQ(DbError, 0);
  EXPECT_EQ(other.Ask('a'), '1');
  other.End(false);
  OpenDatabase();
  ASSERT_EQ(ListCount(5), 2);
  FigureRecord first{}, second{};
  ReadFigure(5, 0, first);
  ReadFigure(5, 1, second);
  EXPECT_EQ(first.cells[0], 1);
  EXPECT_EQ(second.cells[0], 2);
  EXPECT_EQ(ListCount(3), 1);  // the tool's figure
  std::remove(text.c_str());
  std::remove((dir.path + ".png").c_str());
}

// Opens the database in dir as the game's start-up does and stores Аня, who has solved
// the built-in figure.
void OpenWithAnya(const std::string& dir) {
  SetExecutablePath(dir + "/kvadrello");
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  PlayerRecord anya{};
  SelectPlayer("Аня"_866, anya);
  SetTypedPassword(anya, "12345");
  SetSolvedFlag(anya, 12, 0);
  SavePlayer(anya);
  ASSERT_EQ(DbError, 0);
}

TEST(ManyCopies, SolvesAndStoresOfTwoCopiesMeet) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(OpenWithAnya(dir.path));
  // Records 0, 1, 2 of 5 pieces with IQs 41, 45, 41.
  for (uint8_t tag = 1; tag <= 3; ++tag) AppendFigure(Figure(5, tag == 2 ? 45 : 41, tag));
  ASSERT_EQ(DbError, 0);
  OtherCopy other;
  ASSERT_TRUE(other.Start(dir.path, CopyStep));
  ASSERT_EQ(other.Ask('o'), 'y');
  // Аня logs in on both copies; the other one solves record 1, then this one solves
  // record 2 and record 1 as well, knowing nothing of the other's solve.
  PlayerRecord mine{};
  SelectPlayer("Аня"_866, mine);
  ASSERT_EQ(DbError, 0);
  ASSERT_EQ(other.Ask('l'), 'y');
  ASSERT_EQ(other.Ask('s'), 'y');
  Solve(mine, 5, 2, 30);
  ASSERT_EQ(DbError, 0);
  // The other copy's first solve and its rise stay: this one's is made to the stored record.
  PlayerRecord expected{};
  ApplyFirstSolve(expected, 5, 1, 45, 40);
  ApplyFirstSolve(expected, 5, 2, 41, 30);
  EXPECT_TRUE(SolvedFlag(mine, 5, 1));
  EXPECT_EQ(int(mine.iq), int(expected.iq));
  // Record 1 again: the stored record has the flag, so no second rise; the time counts.
  Solve(mine, 5, 1, 20);
  ASSERT_EQ(DbError, 0);
  // The same figure stored by both: stored once, found there the second time.
  EXPECT_EQ(other.Ask('d'), 'y');
  EXPECT_FALSE(StoreOne(TwoPieces(3)));
  other.End(false);

  OpenDatabase();
  PlayerRecord stored{};
  SelectPlayer("Аня"_866, stored);
  EXPECT_TRUE(SolvedFlag(stored, 12, 0));
  EXPECT_TRUE(SolvedFlag(stored, 5, 1));
  EXPECT_TRUE(SolvedFlag(stored, 5, 2));
  // The rises of the two first solves, each once, in the order they were stored.
  EXPECT_EQ(int(stored.iq), int(expected.iq));
  EXPECT_EQ(int(mine.iq), int(expected.iq));  // this copy was given the record as stored
  FigureRecord one{};
  ReadRecord(5, 1, one);
  EXPECT_EQ(int(one.results[0].seconds), 20);
  EXPECT_EQ(int(one.results[1].seconds), 40);
  EXPECT_EQ(int(one.results[2].seconds), 0);
  EXPECT_EQ(ListCount(2), 1);
}

TEST(ManyCopies, ChangeInProgressIsWaitedForThenRefused) {
  TempDir dir;
  const std::string text = dir.path + ".txt";
  WriteFileBytes(text, std::vector<uint8_t>(FigureText.begin(), FigureText.end()));
  SetExecutablePath(dir.path + "/kvadrello");
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  const Files before = Snapshot(dir.path);
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "holder killed" : "holder let go");
    OtherCopy other;
    ASSERT_TRUE(other.Start(dir.path, CopyStep));
    ASSERT_EQ(other.Ask('h'), 'y');
    SetDbLockWait(30);
    OpenDatabase();
    EXPECT_TRUE(DatabaseInUse);
    EXPECT_EQ(DbError, 0);
    AppendFigure(Figure(5, 40, 1));
    EXPECT_EQ(DbError, DbLockBusy);
    PlayerRecord player{};
    SelectPlayer("Аня"_866, player);
    EXPECT_EQ(DbError, DbLockBusy);  // a reading waits for the change as well
    SetDbLockWait(DbLockWaitMilliseconds);
    if (!killed) {
      // The tool waits the lock's whole wait, then gives up saying why.
      RunResult import = Figures("'" + dir.path + "' import '" + text + "'");
      EXPECT_EQ(import.status, 1);
      EXPECT_NE(import.output.find("stayed busy with another copy's change"), std::string::npos)
          << import.output;
      EXPECT_EQ(Snapshot(dir.path), before);
      EXPECT_EQ(other.Ask('r'), 'y');
    }
    other.End(killed);
    // Once the change has ended, however it ended, the next one goes through.
    OpenDatabase();
    EXPECT_FALSE(DatabaseInUse);
    SelectPlayer("Аня"_866, player);
    EXPECT_EQ(DbError, 0);
  }
  std::remove(text.c_str());
}

TEST(ManyCopies, DeletedOrReplacedLockFileLetsNoSecondWriterIn) {
  TempDir dir;
  SetExecutablePath(dir.path + "/kvadrello");
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  const std::string lock = dir.File(LockFileName);
  const std::string spare = dir.path + ".spare";
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"deleted", [&] { ASSERT_EQ(::unlink(lock.c_str()), 0); }},
      {"replaced by another file",
       [&] {
         WriteFileBytes(spare, {});
         ASSERT_EQ(::rename(spare.c_str(), lock.c_str()), 0);
       }},
      {"renamed away",
       [&] {
         ASSERT_EQ(::rename(lock.c_str(), spare.c_str()), 0);
         std::remove(spare.c_str());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OtherCopy other;
    ASSERT_TRUE(other.Start(dir.path, CopyStep));
    ASSERT_EQ(other.Ask('h'), 'y');
    c.act();
    SetDbLockWait(30);
    EXPECT_FALSE(BeginDbChange());
    EXPECT_EQ(DbError, DbLockBusy);
    SetDbLockWait(DbLockWaitMilliseconds);
    EXPECT_EQ(other.Ask('r'), 'y');
    // The holder is done: the next change takes the lock (on a new lock file if need be).
    ASSERT_TRUE(BeginDbChange());
    EndDbChange();
    other.End(false);
  }
}

TEST(ManyCopies, LockFileThatCannotBeLockedRefusesEveryChange) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(OpenWithAnya(dir.path));
  const std::string lock = dir.File(LockFileName);
  const std::string text = dir.path + ".txt";
  WriteFileBytes(text, std::vector<uint8_t>(FigureText.begin(), FigureText.end()));
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a link", [&] { ASSERT_EQ(::symlink((dir.path + ".target").c_str(), lock.c_str()), 0); }},
      {"a link to a file",
       [&] { ASSERT_EQ(::symlink(dir.File(PlayersFileName).c_str(), lock.c_str()), 0); }},
      {"a directory", [&] { ASSERT_EQ(::mkdir(lock.c_str(), 0700), 0); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(lock);
    c.make();
    const Files before = Snapshot(dir.path);
    OpenDatabase();
    EXPECT_EQ(DbError, 0);
    EXPECT_TRUE(DatabaseReadOnly);
    // Reading goes on: the player logs in, the figure is there.
    PlayerRecord back{};
    SelectPlayer("Аня"_866, back);
    EXPECT_EQ(DbError, 0);
    EXPECT_TRUE(SolvedFlag(back, 12, 0));
    ASSERT_EQ(ListCount(12), 1);
    FigureRecord figure{};
    ReadFigure(12, 0, figure);
    EXPECT_EQ(DbError, 0);
    // Every change is refused with its message, and nothing is written.
    SavePlayer(back);
    EXPECT_EQ(DbError, DbLockUnusable);
    EXPECT_EQ(DbErrorText(PlayersFileName, DbError),
              std::string("Нет блокировки KVADRELO.LCK: запись запрещена"_866));
    AppendFigure(Figure(5, 40, 1));
    EXPECT_EQ(DbError, DbLockUnusable);
    WriteFigure(12, 0, figure);
    EXPECT_EQ(DbError, DbLockUnusable);
    RebuildIndex();
    EXPECT_EQ(DbError, DbLockUnusable);
    RunResult import = Figures("'" + dir.path + "' import '" + text + "'");
    EXPECT_EQ(import.status, 1);
    EXPECT_NE(import.output.find("cannot be locked"), std::string::npos) << import.output;
    EXPECT_EQ(Figures("'" + dir.path + "' check").status, 0);
    EXPECT_EQ(Snapshot(dir.path), before);
  }
  // A folder without a database and without a lock cannot get one made.
  TempDir empty;
  ASSERT_EQ(::mkdir(empty.File(LockFileName).c_str(), 0700), 0);
  SetExecutablePath(empty.path + "/kvadrello");
  OpenDatabase();
  EXPECT_EQ(DbError, DbLockUnusable);
  EXPECT_FALSE(NameTaken(empty.File(PlayersFileName)));
  std::remove(text.c_str());
}

}  // namespace

namespace {

struct ModeOf {
  mode_t mode;
  gid_t group;
};
ModeOf Mode(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return ModeOf{st.st_mode & 07777, st.st_gid};
}

// A group for a shared folder that this process may give a folder: any group as root,
// otherwise one of its own (another than its primary one when it has one).
gid_t SharedGroup() {
  if (::geteuid() == 0) return 65534;
  gid_t groups[64];
  const int count = ::getgroups(64, groups);
  for (int i = 0; i < count; ++i)
    if (groups[i] != ::getegid()) return groups[i];
  return ::getegid();
}

TEST(SharedFolder, FilesTakeTheFoldersGroupAndMode) {
  const mode_t umaskBefore = ::umask(022);
  struct Case {
    const char* what;
    bool shared;
  };
  for (const Case c : {Case{"private folder", false}, Case{"setgid group folder", true}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const gid_t group = SharedGroup();
    if (c.shared) {
      ASSERT_EQ(::chown(dir.path.c_str(), uid_t(-1), group), 0);
      ASSERT_EQ(::chmod(dir.path.c_str(), 02770), 0);
    }
    ASSERT_NO_FATAL_FAILURE(OpenWithAnya(dir.path));
    AppendFigure(Figure(5, 40, 1));  // a new figure file
    ASSERT_EQ(DbError, 0);
    RebuildIndex();  // the index replaced by a new file
    ASSERT_EQ(DbError, 0);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
      SCOPED_TRACE(e.path().filename().string());
      const ModeOf m = Mode(e.path().string());
      EXPECT_EQ(m.mode, c.shared ? 0660u : 0600u);
      if (c.shared) {
        EXPECT_EQ(m.group, group);
      }
      ++files;
    }
    // The players, index, journal and lock files and two figure files.
    EXPECT_EQ(files, 6);
  }
  ::umask(umaskBefore);
}

}  // namespace
