// Looking at a database without changing a byte of it: what start-up would read, and the
// index file as it lies on disk. For tools beside the game; the game itself never uses it.
#pragma once

#include <cstdint>
#include <string>

#include "db/records.h"

struct ReadOnlyDatabase {
  bool playersPresent = false;
  // What start-up would fail with (DbOpenFailed, DbReadFailed, DbBadHeader, DbBadLength),
  // or 0.
  int16_t playersCode = 0;
  bool indexPresent = false;
  bool indexTaken = false;  // start-up would take the lists from the index file
  // When the lists come from the figure files: the first failure reading them, or 0.
  int16_t listsCode = 0;
};

// Sets DatabaseDir to dir (with a '/' added when missing) and fills PlayerTable and the
// figure lists as a start-up in dir would, creating, repairing and writing nothing: the
// lists come from the index file when start-up would accept it, and otherwise from the
// figure files, as its rebuild would make them. A players file start-up would refuse
// leaves PlayerTable empty. Leaves DbError 0.
void LoadDatabaseReadOnly(const std::string& dir, ReadOnlyDatabase& out);

#pragma pack(push, 1)
struct IndexBlock {
  int16_t state;
  IndexEntry entries[1024];
};
struct IndexFileImage {
  uint8_t header[30];
  IndexBlock blocks[11];  // piece counts 2..12
};
#pragma pack(pop)
static_assert(sizeof(IndexFileImage) == 45108);

// The index file of DatabaseDir as it is: 0, or the error kind (1 opening failed, 8 not
// the index file's length, 4 reading failed). The length is set whenever it was read.
int ReadIndexImage(IndexFileImage& image, uint32_t& length);

// True when the figure file of n (state >= 0) holds one record after those its count
// takes in: what an append cut short between its record and its count leaves.
bool HasStrayRecord(uint8_t n);
// Cuts that stray record off the figure file of n. False when the file cannot be changed.
bool TrimStrayRecord(uint8_t n);
// The stray record itself; false when it cannot be read.
bool ReadStrayRecord(uint8_t n, FigureRecord& record);
// Takes the stray record in: the file's count is raised by one, on the disk, and so is the
// list's state (its entries are for the index rebuild to make). False when it cannot be.
bool AdoptStrayRecord(uint8_t n);
