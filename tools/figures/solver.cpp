#include "tools/figures/solver.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <thread>
#include <vector>

#include "puzzle/pieces.h"

namespace {

// A figure has at most 60 cells, so its cells, numbered in search order, fit one 64-bit
// word whatever their bounding box: a set of cells is a mask, the first free cell is the
// lowest set bit, and testing a piece is one AND.
using Cells = uint64_t;
constexpr int MaxCells = 60;
constexpr PieceId XPiece = 7;
constexpr unsigned AllPieces = (1u << PieceCount) - 1;

Cells Bit(int n) { return Cells(1) << n; }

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

// The distinct shapes of a piece, as cell offsets, each with the lowest orientation
// number that gives it.
struct Shape {
  uint8_t orientation;
  int8_t dx[5], dy[5];  // from the top-left of the bounding box
};

int PieceShapes(PieceId piece, Shape out[8]) {
  int count = 0;
  for (uint8_t o = 0; o < 8; ++o) {
    Shape s{o, {}, {}};
    int n = 0;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col)
        if (PieceShapeRow(piece, o, uint8_t(row)) & BitMask[size_t(col)]) {
          s.dx[n] = int8_t(col), s.dy[n] = int8_t(row);
          ++n;
        }
    bool seen = false;
    for (int k = 0; k < count && !seen; ++k)
      seen = std::equal(s.dx, s.dx + 5, out[k].dx) && std::equal(s.dy, s.dy + 5, out[k].dy);
    if (!seen) out[count++] = s;
  }
  return count;
}

bool Prepare(const CellBitmap& bitmap, Figure& f) {
  int minX = 20, maxX = -1, minY = 20, maxY = -1, cells = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (CellSet(bitmap, x, y)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        ++cells;
      }
  if (cells == 0 || cells % 5 != 0 || cells > MaxCells) return false;
  f.cellCount = cells;
  f.left = minX, f.top = minY;
  f.width = maxX - minX + 1, f.height = maxY - minY + 1;

  // Cells are numbered along the figure's shorter side first: filling the first free cell
  // then works across the narrow direction, which keeps the search tree small.
  const bool downColumns = f.width > f.height;
  const int outer = downColumns ? f.width : f.height, inner = downColumns ? f.height : f.width;
  for (auto& row : f.number) std::fill(std::begin(row), std::end(row), int8_t(-1));
  int n = 0;
  for (int a = 0; a < outer; ++a)
    for (int b = 0; b < inner; ++b) {
      const int x = minX + (downColumns ? a : b), y = minY + (downColumns ? b : a);
      if (!CellSet(bitmap, x, y)) continue;
      f.number[y][x] = int8_t(n);
      f.colOf[n] = uint8_t(x), f.rowOf[n] = uint8_t(y);
      ++n;
    }
  f.all = cells == 64 ? ~Cells(0) : Bit(cells) - 1;
  auto numberAt = [&](int x, int y) {
    return x < 0 || y < 0 || x >= 20 || y >= 20 ? -1 : int(f.number[y][x]);
  };
  for (int i = 0; i < cells; ++i) {
    Cells around = 0;
    const int x = f.colOf[i], y = f.rowOf[i];
    const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& c : next)
      if (int k = numberAt(c[0], c[1]); k >= 0) around |= Bit(k);
    f.neighbours[i] = around;
  }
  f.shiftCount = 0;
  for (int i = 0; i < cells; ++i)
    for (Cells m = f.neighbours[i] & ~(Bit(i + 1) - 1); m; m &= m - 1) {
      const int d = std::countr_zero(m) - i;
      int k = 0;
      while (k < f.shiftCount && f.shift[k] != d) ++k;
      if (k == f.shiftCount) f.shift[f.shiftCount++] = uint8_t(d), f.pairs[k] = 0;
      f.pairs[k] |= Bit(i);
    }

  // Each shape is laid with its first cell in numbering order on each figure cell in turn,
  // which yields the placements already grouped by that cell.
  Shape shapes[PieceCount][8];
  int shapeCount[PieceCount];
  int firstCell[PieceCount][8];  // index of the shape cell that comes first in numbering
  for (PieceId p = 0; p < PieceCount; ++p) {
    shapeCount[p] = PieceShapes(p, shapes[p]);
    for (int s = 0; s < shapeCount[p]; ++s) {
      const Shape& sh = shapes[p][s];
      int best = 0;
      for (int k = 1; k < 5; ++k) {
        const bool earlier =
            downColumns
                ? (sh.dx[k] < sh.dx[best] || (sh.dx[k] == sh.dx[best] && sh.dy[k] < sh.dy[best]))
                : (sh.dy[k] < sh.dy[best] || (sh.dy[k] == sh.dy[best] && sh.dx[k] < sh.dx[best]));
        if (earlier) best = k;
      }
      firstCell[p][s] = best;
    }
  }
  f.placements.clear();
  f.placements.reserve(size_t(cells) * 40);
  for (int c = 0; c < cells; ++c) {
    f.piecesAt[c] = 0;
    for (PieceId p = 0; p < PieceCount; ++p) {
      f.start[c][p] = uint16_t(f.placements.size());
      for (int s = 0; s < shapeCount[p]; ++s) {
        const Shape& sh = shapes[p][s];
        const int x = f.colOf[c] - sh.dx[firstCell[p][s]];
        const int y = f.rowOf[c] - sh.dy[firstCell[p][s]];
        Cells mask = 0;
        bool fits = true;
        for (int k = 0; k < 5 && fits; ++k) {
          const int at = numberAt(x + sh.dx[k], y + sh.dy[k]);
          fits = at >= 0;
          if (fits) mask |= Bit(at);
        }
        if (!fits) continue;
        Cells around = 0;
        for (Cells m = mask; m; m &= m - 1) around |= f.neighbours[std::countr_zero(m)];
        // Every cell before c is covered when the search lays a piece there.
        const Cells open = f.all & ~(Bit(c) - 1) & ~mask;
        Cells pockets = 0;
        // A region grows from its last ring only, and stops once it holds five cells: it
        // is then no pocket.
        for (Cells seeds = around & open; seeds;) {
          Cells region = seeds & (0 - seeds);
          for (Cells ring = region; ring && std::popcount(region) < 5;) {
            Cells next = 0;
            for (Cells m = ring; m; m &= m - 1) next |= f.neighbours[std::countr_zero(m)];
            ring = next & open & ~region;
            region |= ring;
          }
          if (std::popcount(region) < 5) pockets |= region;
          seeds &= ~region;
        }
        f.placements.push_back(
            {mask, around & ~mask, pockets, p, uint8_t(x), uint8_t(y), sh.orientation});
        f.piecesAt[c] = uint16_t(f.piecesAt[c] | (1u << p));
      }
    }
    f.start[c][PieceCount] = uint16_t(f.placements.size());
  }
  return true;
}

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

// How many coverings a set of free cells has with the pieces left. Near the end of the
// search the same state is reached by many paths (two pieces swapped within the cells they
// share, the same cells covered in another order), so the counts of small states are kept
// in a table of fixed size: a slot keeps the last state that fell into it.
class CountCache {
 public:
  // 2^bits slots of 16 bytes.
  explicit CountCache(int sizeBits) : bits(sizeBits), slots(size_t(1) << sizeBits) {}

  // States with at most this many free cells are kept.
  static constexpr int MaxFree = 30;

  struct Slot {
    Cells free;  // 0: empty (a state with no free cell is never asked for)
    uint32_t unused, count;
    bool Holds(Cells f, unsigned u) const { return free == f && unused == u; }
  };
  Slot& For(Cells free, unsigned unused) {
    const uint64_t h = (free ^ free >> 29 ^ uint64_t(unused) << 52) * 0x9E3779B97F4A7C15u;
    return slots[size_t(h >> (64 - bits))];
  }
  static void Keep(Slot& slot, Cells free, unsigned unused, uint64_t count) {
    if (count <= UINT32_MAX) slot = Slot{free, unused, uint32_t(count)};
  }

 private:
  int bits;
  std::vector<Slot> slots;
};

// The search of Search, counting the coverings instead of visiting them.
template <class Shifts>
struct Count {
  const Figure& f;
  Shifts shifts;
  CountCache& cache;

  uint64_t Run(Cells free, unsigned unused) {
    const Placement* fits[64];
    const int n = GatherFits(f, free, unused, fits);
    uint64_t total = 0;
    for (int k = 0; k < n; ++k) {
      const Placement* pl = fits[k];
      const Cells rest = free ^ pl->cells;
      if (!rest) {
        ++total;
        continue;
      }
      if (LoneCell(shifts, rest)) continue;
      const unsigned left = unused & ~(1u << pl->piece);
      if (std::popcount(rest) > CountCache::MaxFree) {
        if (!SmallRegion(shifts, rest, pl->around & rest)) total += Run(rest, left);
        continue;
      }
      CountCache::Slot& slot = cache.For(rest, left);
      if (slot.Holds(rest, left)) {
        total += slot.count;
        continue;
      }
      const uint64_t below = SmallRegion(shifts, rest, pl->around & rest) ? 0 : Run(rest, left);
      CountCache::Keep(slot, rest, left, below);
      total += below;
    }
    return total;
  }
};

uint64_t CountAll(const Figure& f, Cells free, unsigned unused, CountCache& cache) {
  if (std::popcount(free) > 5 * std::popcount(unused)) return 0;
  if (free == 0) return 1;
  return WithShifts(f, [&](auto shifts) {
    return Count<decltype(shifts)>{f, shifts, cache}.Run(free, unused);
  });
}

// The X placements of the figure. The X is the most constraining piece: every covering
// that uses it is found by laying the X first, at each of its places in turn, and
// searching the rest, which is an order of magnitude less work than meeting the X
// somewhere deep in the tree.
std::vector<const Placement*> XPlacements(const Figure& f) {
  std::vector<const Placement*> out;
  for (int c = 0; c < f.cellCount; ++c)
    for (int i = f.start[c][XPiece]; i < f.start[c][XPiece + 1]; ++i)
      out.push_back(&f.placements[size_t(i)]);
  return out;
}

uint16_t PlaceWord(const Placement& p) { return uint16_t(160 * p.y + 8 * p.x + p.orientation); }

// A turn or mirror of the figure onto itself, as a map of cell numbers.
using Symmetry = std::array<int8_t, MaxCells>;

std::vector<Symmetry> FigureSymmetries(const Figure& f) {
  std::vector<Symmetry> out;
  const int w = f.width, h = f.height;
  for (int t = 1; t < 8; ++t) {
    const bool transpose = (t & 4) != 0;
    if (transpose && w != h) continue;
    Symmetry map{};
    bool keeps = true;
    for (int i = 0; i < f.cellCount && keeps; ++i) {
      const int col = f.colOf[i] - f.left, row = f.rowOf[i] - f.top;
      int x = (t & 1) ? w - 1 - col : col, y = (t & 2) ? h - 1 - row : row;
      if (transpose) std::swap(x, y);
      const int j = f.number[y + f.top][x + f.left];
      keeps = j >= 0;
      map[size_t(i)] = int8_t(j);
    }
    if (keeps) out.push_back(map);
  }
  return out;
}

Cells Image(const Symmetry& map, Cells cells) {
  Cells out = 0;
  for (Cells m = cells; m; m &= m - 1) out |= Bit(map[size_t(std::countr_zero(m))]);
  return out;
}

}  // namespace

bool SolveFigure(const CellBitmap& figure, uint16_t solution[12]) {
  for (int p = 0; p < PieceCount; ++p) solution[p] = 0xFFFF;
  Figure f;
  if (!Prepare(figure, f)) return false;
  const Placement* x = nullptr;
  auto keep = [&](const Placement* const* chosen, int depth) {
    for (int i = 0; i < depth; ++i) solution[chosen[i]->piece] = PlaceWord(*chosen[i]);
    if (x) solution[XPiece] = PlaceWord(*x);
    return false;
  };
  const unsigned withoutX = AllPieces & ~(1u << XPiece);
  for (const Placement* place : XPlacements(f)) {
    x = place;
    if (!RunSearch(f, f.all & ~place->cells, withoutX, keep)) return true;
  }
  x = nullptr;
  return !RunSearch(f, f.all, withoutX, keep);
}

namespace {

// One independent part of the count: the coverings of the free cells with the pieces
// left, those that are the smallest of their images under the group counted apart.
struct CountJob {
  Cells free;
  unsigned unused;                     // the pieces left
  std::array<int8_t, MaxCells> laid;   // the pieces laid before the search, by cell
  const std::vector<Symmetry>* group;  // the symmetries that keep the X where it was laid
  uint64_t times;                      // how many coverings each one found stands for
  uint64_t found = 0, smallest = 0;
};

void RunCountJob(const Figure& f, CountJob& job, CountCache& cache) {
  // Where no symmetry keeps what was laid before, every covering found is the smallest of
  // its images, and only their number matters.
  if (job.group->empty()) {
    job.found = job.smallest = CountAll(f, job.free, job.unused, cache);
    return;
  }
  // A covering is counted once up to symmetry when its labelling of the cells with pieces
  // is the smallest among its images under the group.
  std::array<int8_t, MaxCells> pieceAt = job.laid;
  auto count = [&](const Placement* const* chosen, int depth) {
    ++job.found;
    for (int i = 0; i < depth; ++i)
      for (Cells m = chosen[i]->cells; m; m &= m - 1)
        pieceAt[std::countr_zero(m)] = int8_t(chosen[i]->piece);
    for (const Symmetry& map : *job.group)
      for (int cell = 0; cell < f.cellCount; ++cell) {
        const int a = pieceAt[cell], b = pieceAt[map[size_t(cell)]];
        if (b < a) return true;
        if (b > a) break;
      }
    ++job.smallest;
    return true;
  };
  RunSearch(f, job.free, job.unused, count);
}

// A job split by the placements that cover its first free cell, exactly as the search
// would take them there: parts of similar size, so that no thread is left with a big one.
void SplitJob(const Figure& f, const CountJob& job, std::vector<CountJob>& out) {
  // Too small to be worth it, or one that the search gives up at once.
  if (std::popcount(job.free) <= 10 || std::popcount(job.free) > 5 * std::popcount(job.unused)) {
    out.push_back(job);
    return;
  }
  const int c = std::countr_zero(job.free);
  for (unsigned u = job.unused & f.piecesAt[c]; u; u &= u - 1) {
    const int p = std::countr_zero(u);
    for (int i = f.start[c][p]; i < f.start[c][p + 1]; ++i) {
      const Placement& pl = f.placements[size_t(i)];
      if (pl.cells & ~job.free) continue;
      const Cells rest = job.free ^ pl.cells;
      if (SmallRegion(AnyShifts(f), rest, pl.around & rest)) continue;
      CountJob part = job;
      part.free = rest;
      part.unused = job.unused & ~(1u << p);
      for (Cells m = pl.cells; m; m &= m - 1) part.laid[size_t(std::countr_zero(m))] = int8_t(p);
      out.push_back(part);
    }
  }
}

// The processors this process may run on (taskset narrows them).
unsigned CoresAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

CoveringCount CountCoverings(const CellBitmap& figure, unsigned threads) {
  Figure f;
  if (!Prepare(figure, f)) return {0, 0};
  const std::vector<Symmetry> symmetries = FigureSymmetries(f);

  // The coverings without the X, under every symmetry of the figure.
  const unsigned withoutX = AllPieces & ~(1u << XPiece);
  std::vector<CountJob> whole;
  whole.push_back(CountJob{f.all, withoutX, {}, &symmetries, 1});

  // Coverings with the X: one X place of each orbit under the symmetries is searched.
  // The coverings with the X at any place of that orbit are the images of these, as many
  // times over as the orbit has places; up to symmetry, two of them are the same only
  // through a symmetry that keeps that X place.
  const std::vector<const Placement*> xs = XPlacements(f);
  std::vector<bool> covered(xs.size(), false);
  std::vector<std::vector<Symmetry>> keeping;  // for each X place searched
  keeping.reserve(xs.size());
  for (size_t i = 0; i < xs.size(); ++i) {
    if (covered[i]) continue;
    std::vector<Symmetry>& keepers = keeping.emplace_back();
    std::vector<Cells> orbit{xs[i]->cells};
    for (const Symmetry& map : symmetries) {
      const Cells image = Image(map, xs[i]->cells);
      if (image == xs[i]->cells)
        keepers.push_back(map);
      else if (std::find(orbit.begin(), orbit.end(), image) == orbit.end())
        orbit.push_back(image);
    }
    for (size_t j = i; j < xs.size(); ++j)
      if (std::find(orbit.begin(), orbit.end(), xs[j]->cells) != orbit.end()) covered[j] = true;
    CountJob job{f.all & ~xs[i]->cells, withoutX, {}, &keepers, orbit.size()};
    for (Cells m = xs[i]->cells; m; m &= m - 1)
      job.laid[size_t(std::countr_zero(m))] = int8_t(XPiece);
    whole.push_back(job);
  }
  std::vector<CountJob> jobs;
  for (const CountJob& job : whole) SplitJob(f, job, jobs);

  // The parts share nothing but the figure, so each core takes the next one left; the
  // sums are made in job order afterwards, the same whatever the threads did.
  if (threads == 0) threads = CoresAvailable();
  threads = unsigned(std::min<size_t>(threads, jobs.size()));
  // Each thread keeps its own counts, exact whoever found them; together they take about
  // 2 MB, as a larger table costs more to fill than it saves.
  const int cacheBits = std::max(12, 17 - int(std::bit_width(threads - 1)));
  std::atomic<size_t> next{0};
  auto work = [&] {
    CountCache cache(cacheBits);
    for (size_t k; (k = next.fetch_add(1)) < jobs.size();) RunCountJob(f, jobs[k], cache);
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& h : helpers) h.join();

  CoveringCount total{0, 0};
  for (const CountJob& job : jobs) {
    total.placements += job.found * job.times;
    total.upToSymmetry += job.smallest;
  }
  return total;
}
