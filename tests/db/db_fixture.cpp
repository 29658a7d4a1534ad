/*
 * Gives each database test a folder of its own by placing the executable path in it, and builds
 * the bytes that the files there should hold. The builders stack up: a tagged record becomes
 * record bytes, these follow a header and a count to make a figure file, and the lists in memory
 * become an index file. File faults are set through free functions, not through the fixture, so
 * they are cleared on both sides of a test.
 */
#include "tests/db/db_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/clock.h"

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

Bytes HeaderBytes() { return Bytes(DbHeader, DbHeader + 30); }

// With n 2 and tag 3 the solution is 21, 22 and then ten times 0xFFFF, and the best time is 103
// seconds.
FigureRecord MakeFigure(uint8_t n, uint16_t iq, uint8_t tag) {
  FigureRecord record{};
  for (int i = 0; i < 60; ++i) record.cells[size_t(i)] = uint8_t(tag + i);
  record.pieceCount = n;
  for (int p = 0; p < 12; ++p) record.solution[p] = p < n ? uint16_t(tag * 7 + p) : 0xFFFF;
  record.author.Set("author" + std::to_string(tag));
  record.iq = iq;
  record.results[0].name.Set("best");
  record.results[0].seconds = uint16_t(100 + tag);
  return record;
}

Bytes RecordBytes(const FigureRecord& record) {
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  return Bytes(p, p + sizeof record);
}

// A count that disagrees with the records makes a damaged file. The low byte goes first: 1025 is
// stored as 01 04.
Bytes FigureFileBytes(const std::vector<FigureRecord>& records, int count) {
  Bytes bytes = HeaderBytes();
  uint16_t stored = uint16_t(count < 0 ? int(records.size()) : count);
  bytes.push_back(uint8_t(stored));
  bytes.push_back(uint8_t(stored >> 8));
  for (const FigureRecord& r : records) {
    Bytes b = RecordBytes(r);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

Bytes IndexBytesOfLists() {
  Bytes bytes = HeaderBytes();
  for (int n = 2; n <= 12; ++n) {
    const auto* state = reinterpret_cast<const uint8_t*>(&FigureLists[n].state);
    bytes.insert(bytes.end(), state, state + 2);
    const auto* entries = reinterpret_cast<const uint8_t*>(FigureLists[n].entries);
    bytes.insert(bytes.end(), entries, entries + sizeof FigureLists[n].entries);
  }
  return bytes;
}

uint16_t Word(const Bytes& bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

MemoryState SnapshotMemory() {
  MemoryState s;
  std::memcpy(s.lists, FigureLists, sizeof s.lists);
  std::memcpy(s.table, PlayerTable, sizeof s.table);
  return s;
}

bool SameLists(const MemoryState& a, const MemoryState& b) {
  return std::memcmp(a.lists, b.lists, sizeof a.lists) == 0;
}

bool SameTable(const MemoryState& a, const MemoryState& b) {
  return std::memcmp(a.table, b.table, sizeof a.table) == 0;
}

void DbTest::SetUp() {
  ResetFileFaults();
  dir = MakeTempDir();
  SetExecutablePath(dir + "/kvadrello");
}

void DbTest::TearDown() {
  ResetFileFaults();
  RemoveTree(dir);
}

// The last reset clears the call counts too, so a test that counts calls uses OpenDatabase itself.
void DbTest::Open() {
  ResetFileFaults();
  OpenDatabase();
  ResetFileFaults();
}
