// The file services over POSIX and their fault-injection switch.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/files.h"

namespace {

// Gives the file's bytes as a string, so that contents compare directly with a literal. An empty
// result does not show that the file exists; the tests ask FindFile or FileDelete for that.
std::string ReadAll(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Gives each test a folder of its own and a fault switch with nothing armed and its call counts at
// zero.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFileFaults();
    dir = MakeTempDir();
  }
  void TearDown() override {
    // The faults belong to the process, not to a handle. A test that stops at a failed ASSERT
    // could leave one armed for the next test.
    ResetFileFaults();
    RemoveTree(dir);
  }
  std::string dir;
};

TEST_F(FilesTest, CreateWriteSeekReadTruncate) {
  std::string path = dir + "/A.KDB";
  FileHandle f;
  ASSERT_TRUE(FileCreate(f, path));
  uint32_t n = 0;
  ASSERT_TRUE(FileWrite(f, "abcdefgh", 8, n));
  EXPECT_EQ(n, 8u);
  uint32_t length = 0;
  ASSERT_TRUE(FileLength(f, length));
  EXPECT_EQ(length, 8u);
  // Offsets count from the start of the file: from 2, a request for 16 bytes finds only the 6 of
  // "cdefgh".
  ASSERT_TRUE(FileSeek(f, 2));
  char buffer[16] = {};
  ASSERT_TRUE(FileRead(f, buffer, 16, n));
  EXPECT_EQ(n, 6u);  // the end of the file makes a short read, not a failure
  EXPECT_EQ(std::string(buffer, n), "cdefgh");
  ASSERT_TRUE(FileSeek(f, 5));
  // Truncation takes no length but cuts at the current position, so the seek to 5 decides that
  // "abcde" stays.
  ASSERT_TRUE(FileTruncate(f));
  FileClose(f);
  EXPECT_EQ(f.fd, -1);
  EXPECT_EQ(ReadAll(path), "abcde");

  // The closed handle is used again. Opening keeps the contents and starts at offset 0.
  ASSERT_TRUE(FileOpen(f, path));
  ASSERT_TRUE(FileRead(f, buffer, 2, n));
  EXPECT_EQ(std::string(buffer, n), "ab");
  FileClose(f);

  // Creating an existing file empties it.
  ASSERT_TRUE(FileCreate(f, path));
  FileClose(f);
  EXPECT_EQ(ReadAll(path), "");
  EXPECT_TRUE(FileDelete(path));
  EXPECT_FALSE(FindFile(path));
  // Deleting a missing file is a failure here, while RemoveName counts a missing name as success.
  EXPECT_FALSE(FileDelete(path));
}

TEST_F(FilesTest, OpenAndFindOnlyPlainFiles) {
  FileHandle f;
  EXPECT_FALSE(FileOpen(f, dir + "/MISSING.KDB"));
  EXPECT_EQ(f.fd, -1);
  EXPECT_FALSE(FindFile(dir + "/MISSING.KDB"));
  ASSERT_EQ(mkdir((dir + "/SUB.KDB").c_str(), 0755), 0);
  EXPECT_FALSE(FindFile(dir + "/SUB.KDB"));
  EXPECT_FALSE(FileOpen(f, dir + "/SUB.KDB"));
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before FindFile looks for it.
  std::ofstream(dir + "/PLAIN.KDB") << "x";
  EXPECT_TRUE(FindFile(dir + "/PLAIN.KDB"));
  // Names are taken exactly: no case folding.
  EXPECT_FALSE(FindFile(dir + "/plain.kdb"));
}

TEST_F(FilesTest, InjectedFaultsHitTheNthCallOfTheirKind) {
  std::string path = dir + "/B.KDB";
  FileHandle f;
  InjectFileFault(FileCall::Create, 1, FileFault::Fail);
  EXPECT_FALSE(FileCreate(f, path));
  EXPECT_FALSE(FindFile(path));  // a refused creation leaves nothing behind
  ASSERT_TRUE(FileCreate(f, path));
  // The refused call counts too: one failure and one success make 2.
  EXPECT_EQ(FileCallCount(FileCall::Create), 2);

  // Numbers count the calls of one kind since the last reset, and several faults can wait at once.
  // The four writes below store 4, 2, 0 and 2 bytes.
  InjectFileFault(FileCall::Write, 2, FileFault::Short);
  InjectFileFault(FileCall::Write, 3, FileFault::Fail);
  uint32_t n = 0;
  EXPECT_TRUE(FileWrite(f, "1234", 4, n));
  EXPECT_EQ(n, 4u);
  // A short write still returns true after storing half the bytes, so a caller must compare n with
  // the size it asked for.
  EXPECT_TRUE(FileWrite(f, "5678", 4, n));
  EXPECT_EQ(n, 2u);
  EXPECT_FALSE(FileWrite(f, "9999", 4, n));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(FileWrite(f, "ab", 2, n));
  EXPECT_EQ(FileCallCount(FileCall::Write), 4);
  FileClose(f);
  // "1234", "56" and "ab" lie side by side: the refused write neither stored anything nor moved
  // the position.
  EXPECT_EQ(ReadAll(path), "123456ab");

  ASSERT_TRUE(FileOpen(f, path));
  InjectFileFault(FileCall::Seek, 1, FileFault::Fail);
  InjectFileFault(FileCall::Read, 1, FileFault::Short);
  InjectFileFault(FileCall::Read, 2, FileFault::Fail);
  InjectFileFault(FileCall::Length, 1, FileFault::Fail);
  InjectFileFault(FileCall::Truncate, 1, FileFault::Fail);
  // The refused seek does no harm to the next read, as a newly opened file already stands at 0.
  EXPECT_FALSE(FileSeek(f, 0));
  char buffer[8];
  EXPECT_TRUE(FileRead(f, buffer, 8, n));
  EXPECT_EQ(n, 4u);
  EXPECT_FALSE(FileRead(f, buffer, 4, n));
  uint32_t length = 1;
  EXPECT_FALSE(FileLength(f, length));
  EXPECT_FALSE(FileTruncate(f));
  FileClose(f);
  EXPECT_EQ(ReadAll(path), "123456ab");

  // This kind has been called before, so the number is taken from the current count; a fault set
  // for call 1 would already be past.
  InjectFileFault(FileCall::Open, FileCallCount(FileCall::Open) + 1, FileFault::Fail);
  InjectFileFault(FileCall::Delete, 1, FileFault::Fail);
  EXPECT_FALSE(FileOpen(f, path));
  EXPECT_FALSE(FileDelete(path));
  EXPECT_TRUE(FindFile(path));

  ResetFileFaults();
  EXPECT_EQ(FileCallCount(FileCall::Write), 0);
  ASSERT_TRUE(FileOpen(f, path));
  EXPECT_TRUE(FileRead(f, buffer, 8, n));
  EXPECT_EQ(n, 8u);
  FileClose(f);
}

// A second hard link shares the file: writing through one name would change the other.
TEST_F(FilesTest, HardLinkedFilesAreNeverOpenedForWriting) {
  const std::string path = dir + "/PIC02.KDB", other = dir + "/elsewhere";
  ASSERT_TRUE(WriteFileBytes(other, {'x', 'y'}));
  // Both names now lead to one file with a link count of 2.
  ASSERT_EQ(::link(other.c_str(), path.c_str()), 0);
  EXPECT_TRUE(HasOtherLinks(path));
  FileHandle f;
  EXPECT_FALSE(FileOpen(f, path));
  EXPECT_FALSE(FileCreate(f, path));  // would empty the other name's file
  ASSERT_TRUE(FileOpenReadOnly(f, path));
  FileClose(f);
  EXPECT_EQ(ReadAll(other), "xy");
  // Dropping the other name brings the count back to 1 and keeps the data, so opening for writing
  // is allowed again.
  ASSERT_EQ(::unlink(other.c_str()), 0);
  EXPECT_FALSE(HasOtherLinks(path));
  ASSERT_TRUE(FileOpen(f, path));
  FileClose(f);
}

TEST_F(FilesTest, RemoveNameTakesEverythingButAFolderWithFilesInIt) {
  const std::string empty = dir + "/A.tmp", full = dir + "/B.tmp", fifo = dir + "/C.tmp";
  ASSERT_EQ(::mkdir(empty.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(full.c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileBytes(full + "/keep", {'k'}));
  // Opening a FIFO can block until its other end is opened, so removal has to work on the name
  // alone.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(RemoveName(empty));
  EXPECT_TRUE(RemoveName(fifo));
  EXPECT_TRUE(RemoveName(dir + "/missing"));
  EXPECT_FALSE(RemoveName(full));
  EXPECT_FALSE(NameTaken(empty));
  EXPECT_FALSE(NameTaken(fifo));
  EXPECT_EQ(ReadAll(full + "/keep"), "k");
}

TEST_F(FilesTest, FullDiskAndLostWriteFaults) {
  const std::string path = dir + "/D.KDB";
  FileHandle f;
  InjectFileFault(FileCall::Create, 1, FileFault::NoSpace);
  EXPECT_FALSE(FileCreate(f, path));
  EXPECT_TRUE(FileOutOfSpace());
  ASSERT_TRUE(FileCreate(f, path));
  // The out-of-space answer follows the latest outcome: a creation that succeeds clears it.
  EXPECT_FALSE(FileOutOfSpace());
  InjectFileFault(FileCall::Write, 1, FileFault::NoSpace);
  InjectFileFault(FileCall::Write, 2, FileFault::Lost);
  InjectFileFault(FileCall::Sync, 1, FileFault::NoSpace);
  // Starts at a value no write here returns, so the 0 below must come from FileWrite.
  uint32_t n = 9;
  // Refused outright for lack of space: a short write of nothing.
  EXPECT_TRUE(FileWrite(f, "abcd", 4, n));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(FileOutOfSpace());
  EXPECT_TRUE(FileWrite(f, "efgh", 4, n));
  EXPECT_EQ(n, 4u);  // reported written, never written
  EXPECT_FALSE(FileSync(f));
  EXPECT_TRUE(FileOutOfSpace());
  EXPECT_TRUE(FileWrite(f, "ij", 2, n));
  FileClose(f);
  // Neither the refused nor the lost write moved the position, or "ij" would follow a gap of zero
  // bytes.
  EXPECT_EQ(ReadAll(path), "ij");
}

// A Kill fault ends the process before the call, KillAfter right after it.
TEST_F(FilesTest, KillFaultsEndTheProcessAroundTheCall) {
  for (FileFault fault : {FileFault::Kill, FileFault::KillAfter}) {
    const std::string path = dir + "/E.KDB";
    // The second round must not start with the file left by the first.
    RemoveName(path);
    // The fault ends the process that meets it, so it is armed only in a child, whose memory is a
    // copy of the test's.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InjectFileFault(FileCall::Write, 2, fault);
      FileHandle f;
      uint32_t n = 0;
      // The second write should end the child. If it returns, the child leaves with status 0, and
      // through _exit, so it never runs the rest of the test program.
      if (FileCreate(f, path) && FileWrite(f, "12", 2, n)) FileWrite(f, "34", 2, n);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), KilledByFault);
    // Kill stops before "34" is stored, leaving "12"; KillAfter lets that write finish, leaving
    // "1234".
    EXPECT_EQ(ReadAll(path), fault == FileFault::Kill ? "12" : "1234");
  }
}

TEST_F(FilesTest, ExecutablePath) {
  std::string real = ExecutablePath();
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.front(), '/');
  EXPECT_TRUE(FindFile(real));
  // The path set here is given back as it stands, though no such file was made in the folder. The
  // real path is therefore checked first.
  SetExecutablePath(dir + "/kvadrello");
  EXPECT_EQ(ExecutablePath(), dir + "/kvadrello");
}

}  // namespace
