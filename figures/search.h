// The exact-cover search that the solver and the covering count share: the figure's cells
// numbered into one 64-bit word, its placements, and the search over them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "puzzle/bitmap.h"
#include "puzzle/pieces.h"

namespace figure_search {

// A figure has at most 60 cells, so its cells, numbered in search order, fit one 64-bit
// word whatever their bounding box: a set of cells is a mask, the first free cell is the
// lowest set bit, and testing a piece is one AND.
using Cells = uint64_t;
constexpr int MaxCells = 60;
constexpr PieceId XPiece = 7;
constexpr unsigned AllPieces = (1u << PieceCount) - 1;

inline Cells Bit(int n) { return Cells(1) << n; }

// A piece laid on the figure.
struct Placement {
  Cells cells;
  Cells around;  // figure cells next to the piece
  // Cells that the piece closes into regions smaller than a piece even when every cell
  // after its first is still free: when one of them is free, the branch is dead.
  Cells pockets;
  uint8_t piece, x, y, orientation;  // its place word's parts, on the 20 x 20 grid
};

struct Figure {
  int cellCount = 0;
  int left = 0, top = 0, width = 0, height = 0;
  Cells all = 0;
  int8_t number[20][20];  // -1 outside the figure
  uint8_t colOf[MaxCells], rowOf[MaxCells];
  Cells neighbours[MaxCells];
  // Neighbours of a whole set at once: cells i and i + shift[k] are neighbours exactly for
  // the i in pairs[k]. Numbered along the columns, a rectangle needs two shifts (1 and its
  // height), a ragged figure a few more.
  int shiftCount = 0;
  uint8_t shift[2 * MaxCells];
  Cells pairs[2 * MaxCells];
  // The placements whose lowest numbered cell is c, grouped by piece in catalogue order:
  // piece p's are placements[start[c][p] .. start[c][p + 1]).
  std::vector<Placement> placements;
  uint16_t start[MaxCells][PieceCount + 1];
  uint16_t piecesAt[MaxCells];  // the pieces with a placement there
};

// The figure's cells numbered and every placement of every piece on them; false when the
// figure has more than MaxCells cells or none.
bool Prepare(const CellBitmap& bitmap, Figure& f);

// At least five cells in the set.
inline bool FiveOrMore(Cells s) {
  s &= s - 1;
  s &= s - 1;
  s &= s - 1;
  s &= s - 1;
  return s != 0;
}

// How a set of cells grows by its neighbours. Most figures (every rectangle) need only
// two shifts; kept in the search's own state they stay in registers and the loop over
// them disappears.
struct TwoShifts {
  int d0, d1;
  Cells p0, p1;
  explicit TwoShifts(const Figure& f)
      : d0(f.shift[0]), d1(f.shift[1]), p0(f.pairs[0]), p1(f.pairs[1]) {}
  // The cells next to a cell of the set (which may be cells of the set too).
  Cells Next(Cells set) const {
    return (set & p0) << d0 | (set >> d0 & p0) | (set & p1) << d1 | (set >> d1 & p1);
  }
};

// A rectangle numbered along its columns: stepping a whole column (the second shift)
// never joins cells that are not neighbours, so that shift needs no mask (what leaves the
// figure is cut off by the free set the result is taken with).
struct ColumnShifts {
  int d0, d1;
  Cells p0;
  explicit ColumnShifts(const Figure& f) : d0(f.shift[0]), d1(f.shift[1]), p0(f.pairs[0]) {}
  static bool Fits(const Figure& f) {
    return f.shiftCount == 2 && f.pairs[1] == f.all >> f.shift[1];
  }
  Cells Next(Cells set) const {
    return (set & p0) << d0 | (set >> d0 & p0) | set << d1 | set >> d1;
  }
};

struct AnyShifts {
  const Figure& f;
  explicit AnyShifts(const Figure& fig) : f(fig) {}
  Cells Next(Cells set) const {
    Cells out = 0;
    for (int k = 0; k < f.shiftCount; ++k) {
      const int d = f.shift[k];
      out |= (set & f.pairs[k]) << d | (set >> d & f.pairs[k]);
    }
    return out;
  }
};

// Calls use(shifts) with the cheapest of the above that serves the figure.
template <class Use>
auto WithShifts(const Figure& f, Use use) {
  if (ColumnShifts::Fits(f)) return use(ColumnShifts(f));
  if (f.shiftCount == 2) return use(TwoShifts(f));
  return use(AnyShifts(f));
}

// The set and the cells next to it.
template <class Shifts>
inline Cells Grow(const Shifts& g, Cells set) {
  return set | g.Next(set);
}

// A free cell with no free neighbour: the cheapest small region to find, and the most
// common one by far, so it is looked for in the whole set at once before the seeds are
// grown one by one.
template <class Shifts>
inline bool LoneCell(const Shifts& g, Cells free) {
  return (free & ~g.Next(free)) != 0;
}

// True when one of the seeds lies in a region of free cells smaller than a piece: such a
// branch can never be completed. Only the regions next to the piece just laid can have
// changed. Four rings of neighbours around a seed hold five cells of its region exactly
// when the region has five, so the test grows each seed four times, without branching on
// the cells it meets.
template <class Shifts>
inline bool SmallRegion(const Shifts& g, Cells free, Cells seeds) {
  while (seeds) {
    Cells region = seeds & (0 - seeds);
    region = Grow(g, region) & free;
    region = Grow(g, region) & free;
    region = Grow(g, region) & free;
    region = Grow(g, region) & free;
    if (!FiveOrMore(region)) return true;
    seeds &= ~region;
  }
  return false;
}

// The placements of unused pieces that fit on the first free cell, in catalogue order
// (at most 63: one per shape). They are gathered without a branch on the test: whether
// one fits is as good as random, and a mispredicted branch costs more than the test itself.
inline int GatherFits(const Figure& f, Cells free, unsigned unused, const Placement* fits[64]) {
  const int c = std::countr_zero(free);
  int n = 0;
  for (unsigned u = unused & f.piecesAt[c]; u; u &= u - 1) {
    const int p = std::countr_zero(u);
    const Placement* end = f.placements.data() + f.start[c][p + 1];
    for (const Placement* pl = f.placements.data() + f.start[c][p]; pl != end; ++pl) {
      fits[n] = pl;
      // It fits, and none of the pockets it closes is still free.
      n += ((pl->cells & ~free) | (pl->pockets & free)) == 0;
    }
  }
  return n;
}

// The search: the first free cell is covered by each unused piece that fits there, in
// catalogue order. The visitor gets every covering; returning false stops the search.
template <class Visitor, class Shifts>
struct Search {
  const Figure& f;
  Visitor& visit;
  Shifts shifts;
  const Placement* chosen[PieceCount];

  bool Run(Cells free, unsigned unused, int depth) {
    const Placement* fits[64];
    const int n = GatherFits(f, free, unused, fits);
    for (int k = 0; k < n; ++k) {
      const Placement* pl = fits[k];
      const Cells rest = free ^ pl->cells;
      chosen[depth] = pl;
      if (!rest) {
        if (!visit(chosen, depth + 1)) return false;
        continue;
      }
      if (LoneCell(shifts, rest) || SmallRegion(shifts, rest, pl->around & rest)) continue;
      if (!Run(rest, unused & ~(1u << pl->piece), depth + 1)) return false;
    }
    return true;
  }
};

template <class Visitor>
bool RunSearch(const Figure& f, Cells free, unsigned unused, Visitor& visit) {
  // Every piece covers five cells: too few pieces left can never cover the rest.
  if (std::popcount(free) > 5 * std::popcount(unused)) return true;
  // Nothing left to cover (a figure that is the X alone): that is one covering.
  if (free == 0) {
    const Placement* none[1] = {nullptr};
    return visit(none, 0);
  }
  return WithShifts(f, [&](auto shifts) {
    Search<Visitor, decltype(shifts)> search{f, visit, shifts, {}};
    return search.Run(free, unused, 0);
  });
}

// The X placements of the figure. The X is the most constraining piece: every covering
// that uses it is found by laying the X first, at each of its places in turn, and
// searching the rest, which is an order of magnitude less work than meeting the X
// somewhere deep in the tree.
std::vector<const Placement*> XPlacements(const Figure& f);

inline uint16_t PlaceWord(const Placement& p) {
  return uint16_t(160 * p.y + 8 * p.x + p.orientation);
}

}  // namespace figure_search
