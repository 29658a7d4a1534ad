// A database in a fresh temporary directory, with helpers that build and read its files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "db/records.h"
#include "platform/files.h"
#include "tests/support/files.h"  // MakeTempDir, RemoveTree, file bytes

using Bytes = std::vector<uint8_t>;

bool Exists(const std::string& path);
// The shared helpers of tests/support/files.h, under the names these tests read best with.
inline Bytes ReadBytes(const std::string& path) { return ReadFileBytes(path); }
inline void WriteBytes(const std::string& path, const Bytes& bytes) { WriteFileBytes(path, bytes); }

Bytes HeaderBytes();
// A figure record whose bytes tell it apart: cells and author carry the tag.
FigureRecord MakeFigure(uint8_t n, uint16_t iq, uint8_t tag);
// A figure file as this program writes it; count defaults to the number of records.
Bytes FigureFileBytes(const std::vector<FigureRecord>& records, int count = -1);
Bytes RecordBytes(const FigureRecord& record);
// The index file that the lists of FigureLists describe.
Bytes IndexBytesOfLists();
uint16_t Word(const Bytes& bytes, size_t at);

// Everything the database keeps in memory, to prove that a failure left it unchanged.
struct MemoryState {
  FigureList lists[13];
  PlayerEntry table[10];
};
MemoryState SnapshotMemory();
bool SameLists(const MemoryState& a, const MemoryState& b);
bool SameTable(const MemoryState& a, const MemoryState& b);

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  std::string FigurePath(uint8_t n) const { return Path(FigureFileName(n)); }
  // OpenDatabase with fault counters cleared before and after.
  void Open();
  std::string dir;
};
