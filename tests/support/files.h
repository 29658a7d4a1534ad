// Temporary folders and whole files as bytes, for every test. Depends on nothing of the
// program, so that unit tests, scenario tests and benchmarks can all use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh, empty directory under the system's temporary directory (TMPDIR, else /tmp).
// A test that cannot have one cannot run: the program is aborted.
std::string MakeTempDir();
// Removes a directory that MakeTempDir made, with everything in it; any other path is
// left alone, so that a test gone wrong never deletes what it did not make.
void RemoveTree(const std::string& dir);

// A directory of MakeTempDir, removed on destruction.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path + "/" + name; }
};

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// Replaces the file's contents; false when it could not be written.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
