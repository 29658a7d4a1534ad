// A database loaded into the page: taken whole when start-up's reading steps accept it,
// refused whole otherwise, and the waiting folder emptied either way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "db/database.h"
#include "figures/classics.h"
#include "platform/files.h"
#include "shell/loaded.h"
#include "tests/support/files.h"

namespace {

using Files = std::map<std::string, std::vector<uint8_t>>;

// The database's files in dir, by name.
Files DatabaseIn(const std::string& dir) {
  Files files;
  for (const std::string& name : DatabaseFileNames())
    if (FileExists(dir + name)) files[name] = ReadFileBytes(dir + name);
  return files;
}

void Put(const std::string& dir, const Files& files) {
  for (const auto& [name, bytes] : files) ASSERT_TRUE(WriteFileBytes(dir + name, bytes));
}

// A fresh database as start-up makes it: the players file, the index, the built-in figure.
Files FreshDatabase() {
  TempDir dir;
  SetExecutablePath(dir.File("kvadrello"));
  OpenDatabase();
  EXPECT_EQ(DbError, 0);
  return DatabaseIn(dir.path + "/");
}

// The page's own database before the load: the classics, made once.
const Files& ClassicDatabase() {
  static const Files files = [] {
    TempDir dir;
    EXPECT_TRUE(AddClassicFigures(dir.path));
    return DatabaseIn(dir.path + "/");
  }();
  return files;
}

TEST(LoadedDatabase, TakenWholeOrRefusedWhole) {
  const Files fresh = FreshDatabase();
  ASSERT_EQ(fresh.size(), 3u);
  Files cutPlayers = fresh;
  cutPlayers[PlayersFileName].resize(100);
  Files badFigures = fresh;
  badFigures["PIC05.KDB"] = std::vector<uint8_t>(40, 'x');
  Files noIndex = fresh;
  noIndex.erase(IndexFileName);
  struct Case {
    const char* what;
    Files loaded;
    const char* refusedFor;  // the file the refusal names; nullptr when taken
  } cases[] = {
      {"a sound database", fresh, nullptr},
      {"one without its index", noIndex, nullptr},
      {"a players file cut short", cutPlayers, PlayersFileName},
      {"a damaged figure file", badFigures, "PIC05.KDB"},
  };
  for (const Case& c : cases) {
    TempDir page;
    const std::string folder = page.path + "/", incoming = page.path + "/incoming/";
    Put(folder, ClassicDatabase());
    const Files before = DatabaseIn(folder);
    ASSERT_GT(before.size(), 3u);
    ASSERT_EQ(::mkdir(incoming.c_str(), 0700), 0);
    Put(incoming, c.loaded);
    std::string refusal = "unset";
    ASSERT_TRUE(AdoptLoadedDatabase(folder, incoming, refusal)) << c.what;
    if (c.refusedFor == nullptr) {
      EXPECT_EQ(refusal, "") << c.what;
      EXPECT_EQ(DatabaseIn(folder), c.loaded) << c.what;
    } else {
      EXPECT_NE(refusal.find(c.refusedFor), std::string::npos) << c.what << ": " << refusal;
      EXPECT_EQ(DatabaseIn(folder), before) << c.what;
    }
    EXPECT_TRUE(DatabaseIn(incoming).empty()) << c.what;
    EXPECT_EQ(DbError, 0) << c.what;
  }
}

TEST(LoadedDatabase, NothingWaitingChangesNothing) {
  TempDir page;
  const std::string folder = page.path + "/", incoming = page.path + "/incoming/";
  Put(folder, ClassicDatabase());
  const Files before = DatabaseIn(folder);
  ASSERT_EQ(::mkdir(incoming.c_str(), 0700), 0);
  Files figuresAlone = FreshDatabase();
  figuresAlone.erase(PlayersFileName);
  Put(incoming, figuresAlone);
  std::string refusal = "unset";
  EXPECT_FALSE(AdoptLoadedDatabase(folder, incoming, refusal));
  EXPECT_EQ(refusal, "unset");
  EXPECT_EQ(DatabaseIn(folder), before);
  EXPECT_EQ(DatabaseIn(incoming), figuresAlone);
}

}  // namespace
