// The game and the figure tool killed at every write of a first start-up, of a solve, of
// two stored figures and of an import: each kill is followed by a start-up and a check,
// and every figure stored before is still offered. The kills are real: strace stops the
// process with SIGKILL as it enters its n-th write (or rename), for n = 1, 2, ... until
// the run gets through without one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/game/game_support.h"

#ifndef KV_FIGURES_TOOL
#error "KV_FIGURES_TOOL must name kvadrello-figures"
#endif
#ifndef KV_STRACE
#error "KV_STRACE must name strace, or be empty"
#endif

namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// In English, whatever the caller's locale: the tests read its messages.
RunResult Figures(const std::string& dir, const std::string& args) {
  return RunCommand(Quoted(KV_FIGURES_TOOL) + " --lang en " + Quoted(dir) + " " + args + " 2>&1");
}

std::string Runner(const std::string& dir, const std::string& script) {
  return Quoted(KV_HEADLESS_RUNNER) + " " + Quoted(dir) + " " + Quoted(script);
}

// The command run under strace, killed as it enters its n-th call of the syscall.
RunResult KilledAt(const std::string& syscall, int n, const std::string& command) {
  return RunCommand(Quoted(KV_STRACE) + " -f -o /dev/null -e trace=" + syscall +
                    " -e inject=" + syscall + ":signal=KILL:when=" + std::to_string(n) + " " +
                    command + " >/dev/null 2>&1");
}

bool StraceKills() {
  if (std::string(KV_STRACE).empty()) return false;
  return KilledAt("write", 1, "/bin/echo x").status == 128 + 9;
}

std::string KeyName(KeyCode key) {
  static const std::map<KeyCode, std::string> names = {
      {KeyTab, "Tab"},   {KeyEnter, "Enter"}, {KeyEsc, "Esc"},     {KeyHome, "Home"},
      {KeyEnd, "End"},   {KeyPgUp, "PgUp"},   {KeyPgDn, "PgDn"},   {KeyUp, "Up"},
      {KeyDown, "Down"}, {KeyLeft, "Left"},   {KeyRight, "Right"}, {KeyInsert, "Ins"}};
  return names.at(key);
}

std::string KeyLines(const Keys& keys) {
  std::string lines;
  for (KeyCode k : keys) lines += "key " + KeyName(k) + "\n";
  return lines;
}

// Two pieces side by side, the second `gap` cells further right: different figures.
std::string ComposeTwoPieces(int gap) {
  const Keys take = Keys{KeyInsert, KeyEnter} + ToCorner();
  const Keys pieces = take + Keys{KeyHome} + Repeat(KeyRight, 3) + Repeat(KeyDown, 2) + take +
                      Keys{KeyEnd, KeyHome, KeyHome} + Repeat(KeyRight, 4 + gap) +
                      Repeat(KeyDown, 2);
  return "key Tab\nkey Enter\n" + KeyLines(pieces) + KeyLines({KeyEsc, KeyEnter, KeyEnter});
}

// A new player solves the built-in figure (a first solve and a best result), then
// stores two figures of two pieces (a new figure file, then an append to it).
std::string PlayScript() {
  return "clock 2026-03-02 12:00:00\nkey Enter\ntype Вася\nkey Tab\ntype 12345\nkey Tab\n"
         "type 12345\nkey Enter\n"
         "key Enter\nkey Enter\n" +
         KeyLines(SolveDefaultFigureKeys()) + "key Enter\nkey Enter\nkey Esc\n" +
         ComposeTwoPieces(0) + ComposeTwoPieces(1) + "key Esc\n";
}

// The figures export writes, one text each (header line and rows).
std::set<std::string> ExportedFigures(const std::string& dir) {
  const RunResult r = Figures(dir, "export");
  std::set<std::string> figures;
  std::string current;
  for (size_t at = 0; at < r.output.size();) {
    size_t end = r.output.find('\n', at);
    if (end == std::string::npos) end = r.output.size();
    const std::string line = r.output.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == ';') {
      if (!current.empty()) figures.insert(current);
      current.clear();
    } else {
      current += line + "\n";
    }
  }
  if (!current.empty()) figures.insert(current);
  return figures;
}

void CopyFolder(const std::string& from, const std::string& to) {
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to);
}

// After a kill: a start-up that reports nothing, a check that finds nothing but what an
// interrupted append may leave for the next one, and the figures of before all there.
void ExpectSoundAfterKill(const std::string& dir, const std::set<std::string>& before) {
  const RunResult start = RunScenario(dir, "key Esc\n");
  EXPECT_EQ(start.output, "");
  const RunResult check = Figures(dir, "check");
  std::string unexpected;
  for (size_t at = 0; at < check.output.size();) {
    size_t end = check.output.find('\n', at);
    if (end == std::string::npos) end = check.output.size();
    const std::string line = check.output.substr(at, end - at);
    at = end + 1;
    if (line.find("one stray record after the counted ones") == std::string::npos)
      unexpected += line + "\n";
  }
  EXPECT_EQ(unexpected, "");
  const std::set<std::string> after = ExportedFigures(dir);
  for (const std::string& figure : before) EXPECT_EQ(after.count(figure), 1u) << figure;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

struct KillCase {
  const char* what;
  bool prepared;  // started once before, so the run begins on a whole database
  std::string (*command)(const std::string& dir, const std::string& work);
  size_t newFigures;  // what the run stores when nothing stops it
};

std::string Play(const std::string& dir, const std::string& work) {
  const std::string script = work + "/play.txt";
  WriteFileBytes(script, [] {
    const std::string s = PlayScript();
    return std::vector<uint8_t>(s.begin(), s.end());
  }());
  return Runner(dir, script);
}

std::string FirstStartUp(const std::string& dir, const std::string& work) {
  const std::string script = work + "/leave.txt";
  WriteFileBytes(script, {'k', 'e', 'y', ' ', 'E', 's', 'c', '\n'});
  return Runner(dir, script);
}

std::string Import(const std::string& dir, const std::string& work) {
  const std::string text = work + "/figures.txt";
  const std::string figures =
      "figure 3 ? Оля\n######\n######\n###\n\n"  // a new figure file
      "figure 3 ? Оля\n#####\n#####\n#####\n\n"  // appended to it
      "figure 12 ? Оля\n##########\n##########\n##########\n##########\n##########\n"
      "##########\n\n"  // the built-in one: not stored
      "figure 4 ? Оля\n#####\n#####\n#####\n#####\n";
  WriteFileBytes(text, std::vector<uint8_t>(figures.begin(), figures.end()));
  return Quoted(KV_FIGURES_TOOL) + " " + Quoted(dir) + " import " + Quoted(text);
}

TEST(Kills, EveryWriteOfStartUpPlayAndImportCanBeKilled) {
  if (!StraceKills()) GTEST_SKIP() << "strace cannot kill a process at a system call here";
  const KillCase cases[] = {
      {"first start-up", false, FirstStartUp, 1},
      {"solving and storing figures", true, Play, 2},
      {"import", true, Import, 3},
  };
  for (const KillCase& c : cases) {
    TempDir work;
    const std::string base = work.File("base"), dir = work.File("db");
    std::filesystem::create_directory(base);
    if (c.prepared) {
      ASSERT_EQ(RunScenario(base, "key Esc\n").output, "");
    }
    const std::set<std::string> before = ExportedFigures(base);
    for (const char* syscall : {"write", "rename"}) {
      int n = 1;
      for (;; ++n) {
        SCOPED_TRACE(std::string(c.what) + ", killed at " + syscall + " " + std::to_string(n));
        CopyFolder(base, dir);
        const RunResult r = KilledAt(syscall, n, c.command(dir, work.path));
        if (r.status != 128 + 9) {  // got through: there is no n-th call
          EXPECT_EQ(ExportedFigures(dir).size(), before.size() + c.newFigures);
          break;
        }
        ExpectSoundAfterKill(dir, before);
        ASSERT_LT(n, 400) << "the run never gets through";
      }
      EXPECT_GT(n, 1) << c.what << " made no " << syscall;
    }
  }
}

}  // namespace
