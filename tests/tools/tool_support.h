// Running the figure tool in this process, and the database files it works on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "db/records.h"
#include "tests/support/scenario.h"

struct ToolRun {
  int status = -1;
  std::string out, err;
};
// In English, the language the messages are written in.
ToolRun Tool(const std::vector<std::string>& args);

// Every file of the folder with its bytes.
using Files = std::map<std::string, std::vector<uint8_t>>;
Files Snapshot(const std::string& dir);
void Restore(const std::string& dir, const Files& files);  // the folder holds exactly these
// The two snapshots alike, or the names of the files that differ.
::testing::AssertionResult Same(const Files& a, const Files& b);

void WriteText(const std::string& path, const std::string& text);

// Start-up in dir as the game does it; the lists and the player table are then in memory.
void OpenIn(const std::string& dir);

// Record r of the figure file of n, read and written as bytes in the file.
FigureRecord ReadRecord(const std::string& dir, int n, int r);
void WriteRecord(const std::string& dir, int n, int r, const FigureRecord& record);

// A sound database: the game's own figure, the classic figures, a player "Вася" who has
// solved 12:0 and 3:0, and two best results for the game's figure.
void MakeSoundDatabase(const std::string& dir);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
