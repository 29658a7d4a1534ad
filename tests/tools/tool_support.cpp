/*
 * Runs the figure tool inside the test process and prepares, copies and compares the folders it
 * works on. MakeSoundDatabase builds a database through the game's own code and then patches one
 * record directly in the file; Snapshot and Restore carry such a folder around as a map from names
 * to bytes, and Same compares two of those maps. The language, the executable path and the opened
 * database are state of the whole process, so a call here affects what runs after it.
 */
#include "tests/tools/tool_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "figures/classics.h"
#include "figures/store.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/language.h"
#include "tools/figures/commands.h"

ToolRun Tool(const std::vector<std::string>& args) {
  // The tests read the messages as they are written, whatever the caller's locale.
  SetLanguage("en");
  std::ostringstream out, err;
  ToolRun run;
  run.status = FiguresMain(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

Files Snapshot(const std::string& dir) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // A folder in a file's place is taken by its name alone (with a '/').
    if (entry.is_directory())
      files[entry.path().filename().string() + "/"] = {};
    else
      files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  }
  return files;
}

void Restore(const std::string& dir, const Files& files) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
  for (const auto& [name, bytes] : files) {
    if (!name.empty() && name.back() == '/')
      std::filesystem::create_directory(dir + "/" + name);
    else
      WriteFileBytes(dir + "/" + name, bytes);
  }
}

::testing::AssertionResult Same(const Files& a, const Files& b) {
  std::string differ;
  // The first pass finds names that b lacks or holds with other bytes, the second those that only
  // b has, so no name is reported twice.
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) differ += " " + name;
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) differ += " " + name;
  if (differ.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "files differ:" << differ;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

void OpenIn(const std::string& dir) {
  // The database folder is taken from the program's path, so a path inside dir is enough to direct
  // start-up there.
  SetExecutablePath(dir + "/kvadrello");
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
}

FigureRecord ReadRecord(const std::string& dir, int n, int r) {
  const std::vector<uint8_t> bytes = ReadFileBytes(dir + "/" + FigureFileName(uint8_t(n)));
  FigureRecord record{};
  const size_t at = 32 + sizeof record * size_t(r);
  // A record beyond the end of the file comes back all zero. r counts records in file order, which
  // is not the IQ order of the lists.
  if (bytes.size() >= at + sizeof record) std::memcpy(&record, &bytes[at], sizeof record);
  return record;
}

void WriteRecord(const std::string& dir, int n, int r, const FigureRecord& record) {
  const std::string path = dir + "/" + FigureFileName(uint8_t(n));
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  const size_t at = 32 + sizeof record * size_t(r);
  // A write past the end lengthens the file, with zeros in any gap. The bytes before the first
  // record are left as they are.
  if (bytes.size() < at + sizeof record) bytes.resize(at + sizeof record);
  std::memcpy(&bytes[at], &record, sizeof record);
  WriteFileBytes(path, bytes);
}

void MakeSoundDatabase(const std::string& dir) {
  // The classics alone, as add-classics of an older version left a folder.
  OpenIn(dir);
  std::vector<FigureToStore> classics;
  std::string why;
  ASSERT_TRUE(ClassicRecords(classics, why)) << why;
  const StoreCounts counts = StoreFigures(classics);
  ASSERT_EQ(counts.stored, int(classics.size()) - 1);  // the 6 x 10 is the game's own
  PlayerRecord player{};
  SelectPlayer("Вася"_866, player);
  SetTypedPassword(player, "abc");
  SetSolvedFlag(player, 12, 0);
  SetSolvedFlag(player, 3, 0);
  SavePlayer(player);
  ASSERT_EQ(DbError, 0);
  // The results go straight into the file, after the figures and the player have been saved. Both
  // belong to record 0, the faster first.
  FigureRecord figure = ReadRecord(dir, 12, 0);  // the game's own figure
  figure.results[0].name.Set("Вася"_866);
  figure.results[0].seconds = 65;
  figure.results[1].name.Set("Петя"_866);
  figure.results[1].seconds = 70;
  WriteRecord(dir, 12, 0, figure);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
