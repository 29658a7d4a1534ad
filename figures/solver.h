// An exact-cover search for pentomino figures: every cell of the figure covered once,
// each of the twelve pieces used at most once.
#pragma once

#include <cstdint>

#include "puzzle/bitmap.h"

// One covering as the twelve placement words of a stored figure (0xFFFF: piece unused),
// at the figure's own place on the 20 x 20 grid. False when there is none.
bool SolveFigure(const CellBitmap& figure, uint16_t solution[12]);

struct CoveringCount {
  uint64_t placements;    // every covering counted, turned and mirrored ones apart
  uint64_t upToSymmetry;  // coverings that a turn or mirror of the figure maps onto
                          // each other counted once
};
// The search splits into independent parts (without the X, and the X at one place of
// each of its orbits), shared among `threads` threads; 0: one per processor available.
CoveringCount CountCoverings(const CellBitmap& figure, unsigned threads = 0);
// The same count with the shared tables of the small sets' coverings made as small as asked
// (the first of 2^shapeSlotBits slots, at most shapeTables of them, listBlocks blocks of 512
// entries for their lists): for the tests, which fill them up.
CoveringCount CountCoveringsWithTables(const CellBitmap& figure, unsigned threads,
                                       int shapeSlotBits, int shapeTables, size_t listBlocks);
