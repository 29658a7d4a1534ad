// Many copies on one folder at once, some killed: eight copies of the game in the headless
// runner (each registers its player and composes and stores a figure of its own), four
// database copies doing a seeded mix of registrations, solves with times and stores
// (through the same transactions as the game screen), and two imports by the figure tool.
// Each copy logs what it was told is stored; afterwards all of it is in the files, every
// best-results table holds the best ten of the solves, and check finds nothing wrong.
//
// What is asserted does not depend on how the copies interleave or when a kill lands: a
// killed copy's last operation may or may not have been stored, and only what some copy
// was told is stored must be there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

constexpr int RunnerCopies = 8;
constexpr int DatabaseCopies = 4;
constexpr int OperationsEach = 40;
constexpr int Imports = 2;

// Figures of two pieces, I and V, with V set off by a gap and a shift: a pool the database
// copies and the imports store from, so that they meet on the same figures. The game's
// copies compose I and L, each at its own gap, so theirs are all different.
std::vector<FigureRecord> Pool() {
  std::vector<FigureRecord> pool;
  for (int gap = 0; gap < 6; ++gap)
    for (int shift = 0; shift < 4; ++shift) {
      uint16_t words[12];
      for (uint16_t& w : words) w = NoPlacement;
      uint8_t width = 0, height = 0;
      PieceSize(0, 0, width, height);
      words[0] = uint16_t(160 * 2 + 8 * 2);
      words[4] = uint16_t(160 * (2 + shift) + 8 * (2 + width + gap));
      ClearBoardState();
      std::string why;
      if (!PutAnswerOnBoard(words, why)) continue;
      CentrePiecesOnBoard();
      pool.push_back(RecordFromBoard(std::string("Пул"_866)));
    }
  return pool;
}

// The figure as the tool's text format has it (the tool works out the answer and IQ).
std::string FigureText(const FigureRecord& f) {
  int top = 20, bottom = -1, left = 20, right = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (CellSet(f.cells, x, y)) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  std::string text = "figure 2 ? Импорт\n";
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) text += CellSet(f.cells, x, y) ? '#' : '.';
    text += '\n';
  }
  return text + "\n";
}

std::string Hex(const CellBitmap& cells) {
  std::string out;
  char b[3];
  for (uint8_t c : cells) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

// One line to the copy's log, and one byte to the parent, which counts them.
struct Log {
  int file = -1, parent = -1;
  void Line(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(file, text.data(), text.size()) != ssize_t(text.size())) _exit(3);
    const char c = 'x';
    if (::write(parent, &c, 1) != 1) _exit(3);
  }
};

// A database copy: logs in as one of two players (each shared by two copies), then a
// seeded mix of solves with times and stores of pool figures.
[[noreturn]] void DatabaseCopy(const std::string& dir, int copy, Log log) {
  SetExecutablePath(dir + "/kvadrello");
  OpenDatabase();
  if (DbError != 0 || DatabaseInUse) _exit(4);
  std::mt19937 random(uint32_t(1000 + copy));
  const std::vector<FigureRecord> pool = Pool();
  const std::string name(copy % 2 == 0 ? "Соло"_866 : "Дуэт"_866);
  PlayerRecord me{};
  SelectPlayer(name, me);
  if (DbError != 0) _exit(5);
  SetTypedPassword(me, "пароль"_866);
  log.Line("try player " + Cp866ToUtf8(name));
  UpdatePlayer(me, [](PlayerRecord&) {});
  if (DbError != 0) _exit(6);
  log.Line("player " + Cp866ToUtf8(name));
  for (int op = 0; op < OperationsEach; ++op) {
    if (random() % 3 != 0) {
      RefreshFigureLists();
      std::vector<uint8_t> counts;
      for (uint8_t n = 2; n <= 12; ++n)
        if (ListCount(n) > 0) counts.push_back(n);
      const uint8_t n = counts[random() % counts.size()];
      const uint16_t recordNo = ListRecNo(n, uint16_t(random() % ListCount(n)));
      const uint16_t seconds = uint16_t(1 + random() % 900);
      FigureRecord figure{};
      ReadRecord(n, recordNo, figure);
      const uint16_t iq = figure.iq;
      const std::string what = std::to_string(n) + " " + std::to_string(recordNo) + " " +
                               Cp866ToUtf8(name) + " " + std::to_string(seconds);
      log.Line("try solve " + what);
      ChangePlayerAndFigure(
          &me, [&](PlayerRecord& p) { ApplyFirstSolve(p, n, recordNo, iq, seconds); }, n, recordNo,
          &figure, [&](FigureRecord& f) { return EnterBestResult(f.results, me.name, seconds); });
      log.Line(DbError == 0 ? "solve " + what : "failed " + std::to_string(DbError));
    } else {
      const size_t which = random() % pool.size();
      FigureToStore store{"pool " + std::to_string(which), pool[which]};
      store.record.author = me.name;
      log.Line("try store " + std::to_string(which));
      StoreFigures({store}, [&](const FigureToStore&, StoreStep step, uint16_t position) {
        if (step == StoreStep::Stored)
          log.Line("stored " + std::to_string(which) + " " +
                   std::to_string(ListRecNo(2, position)) + " " + Hex(store.record.cells));
        else if (step == StoreStep::AlreadyThere)
          log.Line("duplicate " + std::to_string(which));
        else
          log.Line("refused " + std::to_string(which));
      });
    }
  }
  log.Line("done");
  _exit(0);
}

// The game's copy i: registers Игрок<i>, composes I and L at its own gap and stores it.
std::string RunnerScript(int i, const std::string& marker) {
  std::ostringstream s;
  s << "wait 0.5\nkey ShiftTab\nkey Enter\nwait 0.5\ntype Игрок" << i
    << "\nkey Tab\ntype 12345\nkey Tab\ntype 12345\nkey Enter\nwait 1\n"
    << "key Tab\nkey Enter\nwait 1\n"
    // Each piece pushed to the left edge first, wherever it starts: the gap is the copy's.
    << "key Ins\nkey Enter\nkey Home\nkey Left*12\n"
    << "key Ins\nkey Enter\nkey End\nkey Home\nkey Home\nkey Left*12\nkey Right*" << (2 + i)
    << "\nwait 1\n"
    << "key Esc\nwait 0.5\nkey Enter\nwait 0.5\nkey Enter\nwait 1\n"
    << "shot " << marker << "\nkey Esc\n";
  return s.str();
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& output) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(Stress, ManyCopiesSomeKilledLoseNothing) {
  const auto started = std::chrono::steady_clock::now();
  TempDir dir;
  const std::string work = dir.path + ".work";
  std::filesystem::create_directory(work);
  // A first start, and figures to solve beyond the built-in one.
  ASSERT_EQ(
      RunCommand(std::string("'") + KV_FIGURES_TOOL + "' '" + dir.path + "' add-classics").status,
      0);
  const std::vector<FigureRecord> pool = Pool();
  ASSERT_GE(pool.size(), 20u);

  // The database copies, each with a log and a pipe that counts its lines.
  struct Copy {
    pid_t pid = -1;
    int pipe = -1;
    int lines = 0;
    int killAfter = -1;  // lines; -1: runs to its end
    bool killed = false;
    std::string log;
  };
  std::vector<Copy> copies(DatabaseCopies);
  const int killAfter[DatabaseCopies] = {-1, 9, -1, 21};
  for (int c = 0; c < DatabaseCopies; ++c) {
    Copy& copy = copies[size_t(c)];
    copy.log = work + "/copy" + std::to_string(c) + ".log";
    copy.killAfter = killAfter[c];
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int file = ::open(copy.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(file, 0);
    copy.pid = fork();
    ASSERT_GE(copy.pid, 0);
    if (copy.pid == 0) {
      ::close(fds[0]);
      DatabaseCopy(dir.path, c, Log{file, fds[1]});
    }
    ::close(fds[1]);
    ::close(file);
    copy.pipe = fds[0];
  }

  // The game's copies and the imports, started at once.
  std::vector<pid_t> runners;
  for (int i = 0; i < RunnerCopies; ++i) {
    const std::string script = work + "/runner" + std::to_string(i) + ".txt";
    const std::string text = RunnerScript(i, work + "/stored" + std::to_string(i) + ".png");
    ASSERT_TRUE(WriteFileBytes(script, std::vector<uint8_t>(text.begin(), text.end())));
    runners.push_back(Spawn({KV_HEADLESS_RUNNER, dir.path, script},
                            work + "/runner" + std::to_string(i) + ".out"));
  }
  std::vector<pid_t> imports;
  for (int t = 0; t < Imports; ++t) {
    std::string text;
    for (size_t k = size_t(t); k < pool.size(); k += 2) text += FigureText(pool[k]);
    const std::string file = work + "/import" + std::to_string(t) + ".txt";
    ASSERT_TRUE(WriteFileBytes(file, std::vector<uint8_t>(text.begin(), text.end())));
    imports.push_back(Spawn({KV_FIGURES_TOOL, dir.path, "import", file},
                            work + "/import" + std::to_string(t) + ".out"));
  }

  // The kills: a database copy after its n-th line; two of the game's copies when the
  // first database copy has logged that many, wherever they are then.
  const std::map<int, int> runnerKills = {{6, 2}, {14, 5}};
  int kills = 0;
  for (int open = DatabaseCopies; open > 0;) {
    std::vector<pollfd> fds;
    for (const Copy& copy : copies) fds.push_back(pollfd{copy.pipe, POLLIN, 0});
    ASSERT_GT(::poll(fds.data(), fds.size(), -1), 0);
    for (size_t c = 0; c < copies.size(); ++c) {
      Copy& copy = copies[c];
      if (copy.pipe < 0 || !(fds[c].revents & (POLLIN | POLLHUP))) continue;
      char buffer[64];
      const ssize_t got = ::read(copy.pipe, buffer, sizeof buffer);
      if (got <= 0) {
        ::close(copy.pipe);
        copy.pipe = -1;
        --open;
        continue;
      }
      copy.lines += int(got);
      if (copy.killAfter >= 0 && !copy.killed && copy.lines >= copy.killAfter) {
        ::kill(copy.pid, SIGKILL);
        copy.killed = true;
        ++kills;
      }
      if (c == 0)
        for (auto [lines, runner] : runnerKills)
          if (copy.lines - int(got) < lines && copy.lines >= lines) {
            ::kill(runners[size_t(runner)], SIGKILL);
            ++kills;
          }
    }
  }
  int operations = 0;
  for (Copy& copy : copies) {
    int status = 0;
    ::waitpid(copy.pid, &status, 0);
    if (!copy.killed) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << copy.log;
    }
    operations += copy.lines;
  }
  for (size_t i = 0; i < runners.size(); ++i) {
    int status = 0;
    ::waitpid(runners[i], &status, 0);
    const bool killed = std::any_of(runnerKills.begin(), runnerKills.end(),
                                    [&](const auto& k) { return k.second == int(i); });
    if (!killed) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "runner " << i;
    }
  }
  for (pid_t pid : imports) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // What each copy was told is stored.
  SetExecutablePath(dir.path + "/kvadrello");
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  auto stored = [](uint8_t n, uint16_t recordNo, FigureRecord& f) {
    if (recordNo >= ListCount(n)) return false;
    ReadRecord(n, recordNo, f);
    return DbError == 0;
  };
  auto player = [](const std::string& nameUtf8, PlayerRecord& p) {
    const std::string name = Utf8ToCp866(nameUtf8);
    for (const PlayerEntry& e : PlayerTable)
      if (e.name.Str() == name) {
        SelectPlayer(name, p);
        return DbError == 0;
      }
    return false;
  };
  using Key = std::pair<int, int>;
  std::map<Key, std::multiset<std::pair<int, std::string>>> solved, tried;
  int lost = 0;
  for (const Copy& copy : copies) {
    std::string pending;
    for (const std::string& line : Lines(copy.log)) {
      const std::vector<std::string> w = Words(line);
      if (w[0] == "try" && w[1] == "solve") pending = line.substr(4);
      if (w[0] == "try" && w[1] == "solve" && copy.killed)
        tried[{std::stoi(w[2]), std::stoi(w[3])}].insert({std::stoi(w[5]), w[4]});
      if (w[0] == "player") {
        PlayerRecord p{};
        if (!player(w[1], p)) ++lost, ADD_FAILURE() << "player " << w[1] << " lost";
      }
      if (w[0] == "solve") {
        const Key key{std::stoi(w[1]), std::stoi(w[2])};
        solved[key].insert({std::stoi(w[4]), w[3]});
        PlayerRecord p{};
        if (!player(w[3], p) || !SolvedFlag(p, uint8_t(key.first), uint16_t(key.second)))
          ++lost, ADD_FAILURE() << "solved flag lost: " << line;
      }
      if (w[0] == "stored") {
        FigureRecord f{};
        if (!stored(2, uint16_t(std::stoi(w[2])), f) || Hex(f.cells) != w[3])
          ++lost, ADD_FAILURE() << "figure lost: " << line;
      }
    }
  }
  // The game's copies: a copy that came to the menu after storing has its player, its
  // figure and the figure's solved flag.
  int gameStores = 0;
  for (int i = 0; i < RunnerCopies; ++i) {
    if (!std::filesystem::exists(work + "/stored" + std::to_string(i) + ".png")) continue;
    ++gameStores;
    const std::string name = "Игрок" + std::to_string(i);
    PlayerRecord p{};
    bool found = false;
    if (player(name, p))
      for (uint16_t r = 0; r < ListCount(2); ++r) {
        FigureRecord f{};
        found = found ||
                (stored(2, r, f) && Cp866ToUtf8(f.author.Str()) == name && SolvedFlag(p, 2, r));
      }
    if (!found) ++lost, ADD_FAILURE() << name << " or the figure of that name lost";
  }
  // Every best-results table: the best ten of the solves told stored, with perhaps a time
  // that a killed copy stored without being told so.
  for (uint8_t n = 2; n <= 12; ++n)
    for (uint16_t r = 0; r < ListCount(n); ++r) {
      FigureRecord f{};
      ASSERT_TRUE(stored(n, r, f));
      std::multiset<std::pair<int, std::string>> table;
      for (const BestResult& b : f.results)
        if (b.seconds != 0) table.insert({int(b.seconds), Cp866ToUtf8(b.name.Str())});
      const auto& told = solved[{n, r}];
      const auto& maybe = tried[{n, r}];
      for (const auto& entry : table)
        if (table.count(entry) > told.count(entry) + maybe.count(entry))
          ++lost, ADD_FAILURE() << int(n) << ":" << r << " holds a time nobody stored";
      // A time better than the table's tenth (or any, while it is not full) is there.
      const int worst = table.size() == 10 ? table.rbegin()->first : 1 << 30;
      for (const auto& entry : told)
        if (entry.first < worst && table.count(entry) < told.count(entry))
          ++lost, ADD_FAILURE() << int(n) << ":" << r << " lost the time " << entry.first;
      for (int k = 1; k < 10; ++k)
        if (f.results[k].seconds != 0) {
          EXPECT_LE(int(f.results[k - 1].seconds), int(f.results[k].seconds));
        }
    }

  // check finds nothing but what an append cut short by a kill may leave for the next one.
  const RunResult check =
      RunCommand(std::string("'") + KV_FIGURES_TOOL + "' --lang en '" + dir.path + "' check 2>&1");
  std::string unexpected;
  std::istringstream lines(check.output);
  for (std::string line; std::getline(lines, line);)
    if (line.find("one stray record after the counted ones") == std::string::npos)
      unexpected += line + "\n";
  EXPECT_EQ(unexpected, "");
  EXPECT_EQ(lost, 0);

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "stress: %d game copies, %d database copies, %d imports; %d logged operations, %d "
      "stores by the game; %d kills; %.1f s; lost %d\n",
      RunnerCopies, DatabaseCopies, Imports, operations, gameStores, kills, seconds, lost);
  std::filesystem::remove_all(work);
}

}  // namespace
