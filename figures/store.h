// Storing figures as the editor stores them: each refused when the database holds the same
// figure turned or mirrored, otherwise appended to its list. Used by the figure tool's
// import and by every first start that adds the classic collection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/records.h"

struct FigureToStore {
  std::string label;    // where it came from, for messages (UTF-8)
  FigureRecord record;  // centred, with its answer and IQ, as RecordFromBoard makes it
};

enum class StoreStep {
  Stored,        // appended; position is its place in the IQ order
  AlreadyThere,  // the same figure is stored at position
  ListUnusable,  // its figure file cannot be used; refused
  ListFull,      // its list holds FigureListCapacity figures; refused
  ReadFailed,    // a candidate could not be read (DbError says why); nothing more is tried
  AppendFailed,  // the append failed (DbError says why); nothing more is tried
};

// Told of each figure as it is dealt with; DbError still holds the failure's code.
using StoreNews =
    std::function<void(const FigureToStore& figure, StoreStep step, uint16_t position)>;

struct StoreCounts {
  int stored = 0, duplicates = 0, refused = 0;
  bool failed = false;  // a database operation failed; the rest was not tried
};

// Into the open database, in order. DbError is 0 afterwards.
StoreCounts StoreFigures(const std::vector<FigureToStore>& figures, const StoreNews& news = {});
