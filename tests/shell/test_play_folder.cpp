// The folder `tools/setup.sh play` plays in: on first use it gets the classic figures,
// and a folder that already holds a database is left exactly as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scenario.h"

namespace {

RunResult Prepare(const std::string& dir) {
  return RunCommand(std::string("bash '") + KV_SETUP_SCRIPT + "' prepare '" + dir + "' '" +
                    KV_FIGURES_TOOL + "' 2>&1");
}

std::map<std::string, std::vector<uint8_t>> Files(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".KDB")
      files[e.path().filename().string()] = ReadFileBytes(e.path().string());
  return files;
}

TEST(PlayFolder, AFirstTimeFolderGetsTheClassics) {
  TempDir dir;
  const RunResult r = Prepare(dir.path);
  ASSERT_EQ(r.status, 0) << r.output;
  const RunResult list =
      RunCommand(std::string("'") + KV_FIGURES_TOOL + "' --lang en '" + dir.path + "' list");
  ASSERT_EQ(list.status, 0) << list.output;
  EXPECT_NE(list.output.find("3 pieces:"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("4 pieces:"), std::string::npos) << list.output;
  // The game's own built-in figure is there as well: the folder starts like the game's.
  EXPECT_NE(list.output.find("12 pieces:"), std::string::npos) << list.output;
  EXPECT_EQ(ReadFileBytes(dir.File("PLAYERS.KDB")).size(), 14410u);

  // A second run finds a database and changes nothing.
  const auto before = Files(dir.path);
  ASSERT_EQ(Prepare(dir.path).status, 0);
  EXPECT_TRUE(Files(dir.path) == before);
}

TEST(PlayFolder, AFolderWithADatabaseIsLeftAlone) {
  TempDir dir;
  // The game's own start-up in an empty folder: the built-in figure only.
  RunScenario(dir.path, "");
  const auto before = Files(dir.path);
  ASSERT_EQ(before.size(), 4u);  // players, the built-in figure, index, journal
  ASSERT_EQ(Prepare(dir.path).status, 0);
  EXPECT_TRUE(Files(dir.path) == before);
}

}  // namespace
