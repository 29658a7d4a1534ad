// The figure tool on databases it must not or cannot change: immutable files and a
// read-only mount for the reading commands.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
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

}  // namespace
