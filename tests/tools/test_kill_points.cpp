// Saves killed at every file call they make: after each kill the next start-up finds the
// state before the save or the state after it, whole, and check finds nothing wrong.
// The kills are the file layer's own (a Kill fault ends the process as the n-th call of a
// kind begins, KillAfter as it ends), in a child process, so every step is hit exactly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

#include "db/database.h"
#include "db/figures.h"
#include "db/journal.h"
#include "db/players.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "tests/support/files.h"
#include "tests/tools/tool_support.h"

namespace {

// Runs step in a child process with the fault set; true when the fault ended it, false
// when the step went through without reaching that call.
bool KilledIn(FileCall call, int nth, FileFault fault, void (*step)()) {
  std::cout.flush();
  const pid_t child = ::fork();
  if (child == 0) {
    ResetFileFaults();
    InjectFileFault(call, nth, fault);
    step();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  return WIFEXITED(status) && WEXITSTATUS(status) == KilledByFault;
}

const char* CallName(FileCall call) {
  switch (call) {
    case FileCall::Open:
      return "open";
    case FileCall::Create:
      return "create";
    case FileCall::Seek:
      return "seek";
    case FileCall::Read:
      return "read";
    case FileCall::Write:
      return "write";
    case FileCall::Length:
      return "length";
    case FileCall::Truncate:
      return "truncate";
    case FileCall::Delete:
      return "delete";
    case FileCall::Sync:
      return "sync";
    case FileCall::Rename:
      return "rename";
    default:
      return "?";
  }
}

constexpr FileCall StepCalls[] = {FileCall::Open,   FileCall::Create, FileCall::Seek,
                                  FileCall::Write,  FileCall::Length, FileCall::Truncate,
                                  FileCall::Delete, FileCall::Sync,   FileCall::Rename};

// Every call of every kind the step makes, killed before and after: check(point) after
// each kill, and the folder put back as it was before each run. Gives the number of kills.
template <class Check>
int KillEverywhere(void (*step)(), const std::string& dir, Check&& check) {
  const Files before = Snapshot(dir);
  int kills = 0;
  for (FileCall call : StepCalls)
    for (FileFault fault : {FileFault::Kill, FileFault::KillAfter})
      for (int nth = 1; nth < 100; ++nth) {
        const bool killed = KilledIn(call, nth, fault, step);
        if (!killed) {
          Restore(dir, before);
          break;
        }
        ++kills;
        const std::string point = std::string(fault == FileFault::Kill ? "before " : "after ") +
                                  CallName(call) + " " + std::to_string(nth);
        SCOPED_TRACE(point);
        check(point);
        Restore(dir, before);
      }
  return kills;
}

std::string Dir;
const std::string Player(std::string_view("Вася"_866));

// A first solve of the game's figure in 42 seconds: flag, rating and best result.
void FirstSolve() {
  OpenIn(Dir);
  PlayerRecord player{};
  SelectPlayer(Player, player);
  SetSolvedFlag(player, 12, 0);
  player.iq = 237;
  FigureRecord figure{};
  ReadFigure(12, 0, figure);
  figure.results[0] = BestResult{player.name, 42};
  SavePlayerAndFigure(&player, 12, 0, &figure);
  if (DbError != 0) ::_exit(1);
}

// As the game screen makes it: the change applied to the records as the files hold them
// under the folder's lock.
void FirstSolveAsTheGameDoes() {
  OpenIn(Dir);
  PlayerRecord player{};
  SelectPlayer(Player, player);
  FigureRecord figure{};
  ChangePlayerAndFigure(
      &player,
      [](PlayerRecord& p) {
        SetSolvedFlag(p, 12, 0);
        p.iq = 237;
      },
      12, ListRecNo(12, 0), &figure,
      [&](FigureRecord& f) {
        f.results[0] = BestResult{player.name, 42};
        return true;
      });
  if (DbError != 0) ::_exit(1);
}

// Kills the save at every call, and after each kill: start-up, the state before or after
// whole (flag, rating and time together), and check finding nothing.
void KillAFirstSolveEverywhere(void (*save)()) {
  TempDir dir;
  Dir = dir.path;
  OpenIn(Dir);
  PlayerRecord player{};
  SelectPlayer(Player, player);
  SetTypedPassword(player, "abc");
  SavePlayer(player);  // registered, his password stored as its digest
  ASSERT_EQ(DbError, 0);
  int afters = 0;
  const int kills = KillEverywhere(save, Dir, [&](const std::string& point) {
    OpenIn(Dir);  // start-up completes or throws away what the kill left
    PlayerRecord back{};
    SelectPlayer(Player, back);
    FigureRecord figure{};
    ReadFigure(12, 0, figure);
    ASSERT_EQ(DbError, 0);
    const bool flag = SolvedFlag(back, 12, 0), raised = back.iq == 237,
               timed = figure.results[0].seconds == 42;
    EXPECT_TRUE(flag == raised && raised == timed)
        << "flag " << flag << ", IQ " << back.iq << ", time " << figure.results[0].seconds;
    if (flag) ++afters;
    std::cout << "first solve killed " << point << ": " << (flag ? "after" : "before") << "\n";
    const ToolRun check = Tool({Dir, "check"});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
  });
  EXPECT_GT(kills, 20);
  EXPECT_GT(afters, 0);
  EXPECT_LT(afters, kills);
}

TEST(KillPoints, AFirstSolveIsBeforeOrAfterAtEveryKill) { KillAFirstSolveEverywhere(FirstSolve); }

TEST(KillPoints, TheGamesFirstSolveIsBeforeOrAfterAtEveryKill) {
  KillAFirstSolveEverywhere(FirstSolveAsTheGameDoes);
}

// A power cut right after a figure was reported stored, on a disk that lost the count's
// write: the record is whole past the count. check names it, and check --repair takes it
// in (and rebuilds the index) instead of deleting it.
TEST(KillPoints, APowerCutAfterAnAppendKeepsTheFigureThroughRepair) {
  TempDir dir;
  ASSERT_EQ(Tool({dir.path, "add-classics"}).status, 0);
  // The last figure of four pieces taken out again, to be stored anew.
  OpenIn(dir.path);
  const uint16_t last = uint16_t(ListCount(4) - 1);
  const FigureRecord figure = ReadRecord(dir.path, 4, last);
  std::vector<uint8_t> file = ReadFileBytes(dir.File("PIC04.KDB"));
  file.resize(file.size() - sizeof figure);
  file[30] = uint8_t(last);
  ASSERT_TRUE(WriteFileBytes(dir.File("PIC04.KDB"), file));
  std::remove(dir.File("PICINDEX.KDB").c_str());
  OpenIn(dir.path);
  ASSERT_EQ(ListCount(4), last);

  ResetFileFaults();
  InjectFileFault(FileCall::Write, 2, FileFault::Lost);  // the record, then its count
  AppendFigure(figure);
  ResetFileFaults();
  EXPECT_EQ(DbError, 0);  // reported stored
  EXPECT_EQ(ReadFileBytes(dir.File("PIC04.KDB"))[30], last);

  const ToolRun check = Tool({dir.path, "check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("PIC04.KDB: one stray record"), std::string::npos) << check.out;
  const ToolRun repair = Tool({dir.path, "check", "--repair"});
  EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
  // (The index already held the figure: the append wrote its block.)
  EXPECT_EQ(Lines(repair.out),
            std::vector<std::string>{"PIC04.KDB: the whole record after the counted ones was "
                                     "taken in as record " +
                                     std::to_string(last)});
  EXPECT_EQ(Tool({dir.path, "check"}).status, 0);
  OpenIn(dir.path);
  EXPECT_EQ(ListCount(4), last + 1);
  const FigureRecord back = ReadRecord(dir.path, 4, last);
  EXPECT_EQ(std::memcmp(&back, &figure, sizeof back), 0);
}

}  // namespace
