// Helpers for scenario tests: temporary game folders, running the headless runner on a
// script, and reading back the PNG screenshots it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"  // TempDir, ReadFileBytes, WriteFileBytes

struct RunResult {
  int status = -1;     // the runner's exit status
  std::string output;  // what it printed on standard output (UTF-8)
};

// Runs a shell command, giving its standard output and exit status.
RunResult RunCommand(const std::string& command);

// Runs `kvadrello-headless DIR SCRIPT` with the script text written to a file in dir.
RunResult RunScenario(const std::string& dir, const std::string& script);

// A screenshot read back: width * height pixels 0xRRGGBB. Reads the PNGs this program
// writes (stored deflate blocks, no filter).
struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
bool ReadScreenshot(const std::string& path, Screenshot& shot);
