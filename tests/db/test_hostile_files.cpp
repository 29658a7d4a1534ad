// Links, FIFOs and devices in place of database files: nothing is followed, nothing
// outside the folder is written or created, and nothing waits for a writer.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp866.h"
#include "tests/db/db_fixture.h"

namespace {

enum class Kind { LinkToFile, DanglingLink, Fifo, LinkToDevice };

class HostileFilesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    outside = MakeTempDir();
  }
  void TearDown() override {
    RemoveTree(outside);
    DbTest::TearDown();
  }
  // Puts the hostile entry under name; the outside file holds notes to be kept.
  void Plant(const std::string& name, Kind kind) {
    const std::string at = Path(name);
    switch (kind) {
      case Kind::LinkToFile:
        WriteBytes(Notes(), notes);
        ASSERT_EQ(symlink(Notes().c_str(), at.c_str()), 0);
        break;
      case Kind::DanglingLink:
        ASSERT_EQ(symlink(Notes().c_str(), at.c_str()), 0);
        break;
      case Kind::Fifo:
        ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
        break;
      case Kind::LinkToDevice:
        ASSERT_EQ(symlink("/dev/zero", at.c_str()), 0);
        break;
    }
  }
  std::string Notes() const { return outside + "/notes.txt"; }
  bool IsLink(const std::string& name) const {
    struct stat st;
    return lstat(Path(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }
  std::string outside;
  const Bytes notes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};
};

TEST_F(HostileFilesTest, NothingIsFollowedAtStartUpOrAfter) {
  const Kind kinds[] = {Kind::LinkToFile, Kind::DanglingLink, Kind::Fifo, Kind::LinkToDevice};
  const char* kindNames[] = {"link to a file", "dangling link", "FIFO", "link to /dev/zero"};
  // The players file stops the start-up as one that cannot be opened; a figure file is
  // not used; the index is rebuilt under its own name, replacing the link itself.
  for (int k = 0; k < 4; ++k) {
    for (const char* name : {"PLAYERS.KDB", "PIC05.KDB", "PICINDEX.KDB"}) {
      SCOPED_TRACE(std::string(name) + ", " + kindNames[k]);
      RemoveTree(dir);
      RemoveTree(outside);
      dir = MakeTempDir();
      outside = MakeTempDir();
      SetExecutablePath(dir + "/kvadrello");
      Plant(name, kinds[k]);
      Open();
      const std::string which = name;
      if (which == "PLAYERS.KDB") {
        EXPECT_EQ(DbError, -1);
        EXPECT_EQ(DbErrorText(name, DbError), "Ошибка открытия файла PLAYERS.KDB"_866);
        EXPECT_FALSE(Exists(Path("PIC12.KDB")));
        EXPECT_FALSE(Exists(Path("PICINDEX.KDB")));
      } else if (which == "PIC05.KDB") {
        EXPECT_EQ(DbError, 0);
        EXPECT_EQ(FigureLists[5].state, -1);
        EXPECT_FALSE(Exists(Path("PIC12.KDB")));  // a figure file is there, if unusable
        AppendFigure(MakeFigure(5, 60, 1));
        EXPECT_EQ(DbError, -1);
        EXPECT_TRUE(IsLink(name) || kinds[k] == Kind::Fifo);
      } else {
        EXPECT_EQ(DbError, 0);
        EXPECT_FALSE(IsLink(name));
        EXPECT_EQ(ReadBytes(Path(name)), IndexBytesOfLists());
      }
      if (kinds[k] == Kind::LinkToFile) {
        EXPECT_EQ(ReadBytes(Notes()), notes);
      } else {
        EXPECT_FALSE(Exists(Notes()));
      }
    }
  }
}

TEST_F(HostileFilesTest, NewFilesAreForTheirOwnerAlone) {
  const mode_t old = umask(0);  // even the loosest umask
  Open();
  umask(old);
  ASSERT_EQ(DbError, 0);
  AppendFigure(MakeFigure(5, 60, 1));
  ASSERT_EQ(DbError, 0);
  for (const char* name : {"PLAYERS.KDB", "PIC12.KDB", "PIC05.KDB", "PICINDEX.KDB"}) {
    SCOPED_TRACE(name);
    struct stat st;
    ASSERT_EQ(stat(Path(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

}  // namespace
