// The figure tool on databases it must not or cannot change: immutable files and a
// read-only mount for the reading commands.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "db/database.h"
#include "db/figures.h"
#include "tests/tools/tool_support.h"

namespace {

// Sets or clears the immutable flag of a file; false where the system does not allow it
// (no such right, or a file system without the flag).
bool SetImmutable(const std::string& path, bool on) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

TEST(ToolSafety, ReadingCommandsWorkOnImmutableFiles) {
  TempDir dir;
  MakeSoundDatabase(dir.path);
  const Files before = Snapshot(dir.path);
  std::vector<std::string> frozen;
  for (const auto& [name, bytes] : before) {
    if (!SetImmutable(dir.File(name), true)) break;
    frozen.push_back(name);
  }
  if (frozen.size() != before.size()) {
    for (const std::string& name : frozen) SetImmutable(dir.File(name), false);
    GTEST_SKIP() << "files cannot be made immutable here";
  }
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"check"}}, {{"list"}}, {{"list", "12"}}, {{"export"}}, {{"solve", "3:0"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {dir.path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args[0]);
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  for (const std::string& name : frozen) SetImmutable(dir.File(name), false);
  EXPECT_TRUE(Same(before, Snapshot(dir.path)));
}

// Files import must not take in: nothing is stored, and what is said stays short.
TEST(ToolSafety, HostileImportFilesAreRefused) {
  TempDir dir, inputs;
  MakeSoundDatabase(dir.path);
  const Files before = Snapshot(dir.path);
  const std::string fifo = inputs.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", inputs.File("zero").c_str()), 0);
  std::filesystem::create_directory(inputs.File("folder"));
  {
    // Sparse: one byte over the limit costs no disk.
    const int fd = open(inputs.File("large").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (16 << 20) + 1), 0);
    close(fd);
  }
  std::string bad;
  for (int i = 0; i < 300000; ++i) bad += "x\n";
  WriteText(inputs.File("bad"), bad);
  std::string dots = "figure 2 ?\n";
  for (int i = 0; i < 200000; ++i) dots += ".\n";
  WriteText(inputs.File("dots"), dots);
  struct Case {
    const char* file;
    const char* said;  // in the last line of what is said
    size_t lines;      // of what is said, at most
  };
  const Case cases[] = {
      {"fifo", "is not a plain file; nothing was stored", 1},
      {"zero", "is not a plain file; nothing was stored", 1},
      {"folder", "is not a plain file; nothing was stored", 1},
      {"large", "is larger than 16 MB; nothing was stored", 1},
      {"missing", "cannot read", 1},
      {"bad", "is not in the figure format; nothing was stored", 22},
      {"dots", "is not in the figure format; nothing was stored", 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ToolRun r = Tool({dir.path, "import", inputs.File(c.file)});
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), c.lines);
    EXPECT_NE(lines.back().find(c.said), std::string::npos) << lines.back();
    EXPECT_TRUE(Same(before, Snapshot(dir.path)));
  }
  // The rest of the errors is counted, not listed.
  const ToolRun r = Tool({dir.path, "import", inputs.File("bad")});
  const std::vector<std::string> lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_NE(lines[20].find("and 299980 more lines not in the format"), std::string::npos)
      << lines[20];
}

// The index's IQs are taken on trust at start-up; import checks them against the figure
// file before it calls a figure new.
TEST(ToolSafety, ImportFindsDuplicatesWhateverIqsTheIndexGives) {
  TempDir dir, inputs;
  MakeSoundDatabase(dir.path);
  const ToolRun exported = Tool({dir.path, "export", "3"});
  ASSERT_EQ(exported.status, 0);
  WriteText(inputs.File("three.txt"), exported.out);
  Files files = Snapshot(dir.path);
  std::vector<uint8_t>& index = files["PICINDEX.KDB"];
  const size_t first = 30 + 4098 + 2;  // the IQ of the first figure of three pieces
  ASSERT_NE(index[first] | index[first + 1] << 8, 0);
  index[first] = index[first + 1] = 0;  // still in order, so start-up takes it
  Restore(dir.path, files);
  const ToolRun r = Tool({dir.path, "import", inputs.File("three.txt")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("0 stored"), std::string::npos) << r.out;
  EXPECT_EQ(Tool({dir.path, "check"}).status, 0);  // the index was mended on the way
}

// check --repair cuts off a damaged stray record and rebuilds the index, and changes nothing else:
// afterwards the folder is the sound one byte for byte.
TEST(ToolSafety, RepairMendsTheIndexAndAStrayRecordOnly) {
  TempDir sound;
  MakeSoundDatabase(sound.path);
  Files good = Snapshot(sound.path);
  good.erase(LockFileName);  // the lock file is no part of the database
  auto stray = [](Files& f) {
    std::vector<uint8_t>& file = f["PIC12.KDB"];
    file.insert(file.end(), file.begin() + 32, file.begin() + 32 + 250);
  };
  auto wrongIq = [](Files& f) { f["PICINDEX.KDB"][30 + 10 * 4098 + 2] ^= 0x01; };
  auto lostIndex = [](Files& f) { f.erase("PICINDEX.KDB"); };
  auto cutShort = [](Files& f) { f["JOURNAL.KDB"][30] = 1; };
  struct Case {
    const char* what;
    std::vector<void (*)(Files&)> damage;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"sound", {}, {}},
      {"stray record",
       {stray},
       {"PIC12.KDB: the damaged record after the counted ones was removed:",
        "  PIC12.KDB record 6: the same figure as record 0, turned, mirrored or moved"}},
      {"wrong IQ in the index", {wrongIq}, {"PICINDEX.KDB: rebuilt from the figure files"}},
      {"no index", {lostIndex}, {"PICINDEX.KDB: rebuilt from the figure files"}},
      {"a journal cut short", {cutShort}, {"JOURNAL.KDB: the save cut short was thrown away"}},
      {"both",
       {stray, wrongIq},
       {"PIC12.KDB: the damaged record after the counted ones was removed:",
        "  PIC12.KDB record 6: the same figure as record 0, turned, mirrored or moved",
        "PICINDEX.KDB: rebuilt from the figure files"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Files damaged = good;
    for (auto d : c.damage) d(damaged);
    Restore(dir.path, damaged);
    if (!c.damage.empty()) {
      EXPECT_EQ(Tool({dir.path, "check"}).status, 1);
    }
    const ToolRun r = Tool({dir.path, "check", "--repair"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(Lines(r.out), c.said);
    Files after = Snapshot(dir.path);
    after.erase(LockFileName);
    EXPECT_TRUE(Same(after, good));
  }
}

}  // namespace

namespace {

// The rescue of a damaged database: an export whose one figure holds an impossible IQ is
// written whole, with a warning, and imported into an empty folder figure by figure:
// every sound figure arrives, and the damaged one is listed with its line and reason.
TEST(ToolSafety, AnExportWithOneDamagedIqMovesEverySoundFigure) {
  TempDir sound;
  MakeSoundDatabase(sound.path);
  FigureRecord damaged = ReadRecord(sound.path, 5, 0);
  damaged.iq = 10000;
  WriteRecord(sound.path, 5, 0, damaged);
  OpenIn(sound.path);
  int total = 0;
  for (int n = 2; n <= 12; ++n) total += ListCount(uint8_t(n));

  const ToolRun exported = Tool({sound.path, "export"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.err.find(": IQ 10000, its outline gives "), std::string::npos) << exported.err;
  EXPECT_NE(exported.out.find("figure 5 10000 "), std::string::npos);
  TempDir files;
  WriteText(files.File("all.txt"), exported.out);

  TempDir empty;
  const ToolRun imported = Tool({empty.path, "import", files.File("all.txt")});
  EXPECT_EQ(imported.status, 1);
  size_t line = 0;
  const std::vector<std::string> lines = Lines(exported.out);
  while (line < lines.size() && lines[line].rfind("figure 5 10000 ", 0) != 0) ++line;
  EXPECT_NE(imported.err.find("line " + std::to_string(line + 1) + ": refused: IQ 10000 given"),
            std::string::npos)
      << imported.err;
  OpenIn(empty.path);
  int arrived = 0;
  for (int n = 2; n <= 12; ++n) arrived += ListCount(uint8_t(n));
  EXPECT_EQ(arrived, total - 1);
  EXPECT_EQ(Tool({empty.path, "check"}).status, 0);
}

}  // namespace
