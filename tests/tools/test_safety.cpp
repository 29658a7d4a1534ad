// The figure tool on databases it must not or cannot change: immutable files and a
// read-only mount for the reading commands.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
