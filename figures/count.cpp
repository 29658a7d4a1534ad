// The number of coverings of a figure, the search split among threads.
#include <sched.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "figures/search.h"
#include "figures/solver.h"

using namespace figure_search;

namespace {

// The memory of the tables of every thread of a count, in one block, zero. The system
// makes each page ready at its first touch, and on this kind of machine that costs as much
// as hundreds of lookups: a table of 2 MB in small pages took a tenth of a count's time.
// So the block is asked for in huge pages where the system gives them (one fault for
// 2 MB), and it is touched once before the threads start.
class TableMemory {
 public:
  explicit TableMemory(size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr size_t Huge = size_t(2) << 20;
    // Mapped one huge page larger, then trimmed to start on a huge page's boundary.
    const size_t whole = (bytes + Huge - 1) / Huge * Huge;
    void* p =
        mmap(nullptr, whole + Huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
      const uintptr_t at = uintptr_t(p), start = (at + Huge - 1) & ~(Huge - 1);
      if (start > at) munmap(p, start - at);
      munmap(reinterpret_cast<void*>(start + whole), at + Huge - start);
      block = reinterpret_cast<char*>(start);
      mapped = whole;
      madvise(block, mapped, MADV_HUGEPAGE);
    }
#endif
    if (!block) block = static_cast<char*>(std::calloc(bytes, 1));
    if (!block) throw std::bad_alloc();
    // Written, not read: a read would first map a shared page of zeros, and the write
    // after it would take a second fault.
    for (size_t at = 0; at < bytes; at += 4096) static_cast<volatile char*>(block)[at] = 0;
  }
  ~TableMemory() {
#if defined(MADV_HUGEPAGE)
    if (mapped) {
      munmap(block, mapped);
      return;
    }
#endif
    std::free(block);
  }
  TableMemory(const TableMemory&) = delete;
  TableMemory& operator=(const TableMemory&) = delete;
  char* Data() { return block; }

 private:
  char* block = nullptr;
  size_t mapped = 0;  // the length of a mapping of our own; 0 for calloc's memory
};

// How many coverings a set of free cells has with the pieces left. Near the end of the
// search the same state is reached by many paths (two pieces swapped within the cells they
// share, the same cells covered in another order), so the counts of small states are kept
// in a table of fixed size: a slot keeps the last state that fell into it. Each thread has
// its own: 2^bits slots of 16 bytes in zeroed memory.
class CountCache {
 public:
  struct Slot {
    Cells free;  // 0: empty (a state with no free cell is never asked for)
    uint32_t unused, count;
  };
  static size_t Bytes(int bits) { return sizeof(Slot) << bits; }

  // States with at most this many free cells are kept.
  static constexpr int MaxFree = 30;

  CountCache(char* zeroed, int sizeBits) : bits(sizeBits), slots(reinterpret_cast<Slot*>(zeroed)) {}

  Slot& For(Cells free, unsigned unused) {
    const uint64_t h = (free ^ free >> 29 ^ uint64_t(unused) << 52) * 0x9E3779B97F4A7C15u;
    return slots[size_t(h >> (64 - bits))];
  }
  static bool Find(const Slot& slot, Cells free, unsigned unused, uint64_t& count) {
    count = slot.count;
    return slot.free == free && slot.unused == unused;
  }
  static void Keep(Slot& slot, Cells free, unsigned unused, uint64_t count) {
    if (count <= UINT32_MAX) slot = Slot{free, unused, uint32_t(count)};
  }

 private:
  int bits;
  Slot* slots;
};

// The search of Search, counting the coverings instead of visiting them.
template <class Shifts>
struct Count {
  const Figure& f;
  Shifts shifts;
  CountCache& cache;

  // freeCount: the number of cells in free, known from the depth.
  uint64_t Run(Cells free, unsigned unused, int freeCount) {
    const Placement* fits[64];
    const int n = GatherFits(f, free, unused, fits);
    // Every piece that fits covers the last five cells.
    if (freeCount == 5) return uint64_t(n);
    const int restCount = freeCount - 5;
    uint64_t total = 0;
    if (restCount > CountCache::MaxFree) {
      for (int k = 0; k < n; ++k) {
        const Placement* pl = fits[k];
        const Cells rest = free ^ pl->cells;
        if (LoneCell(shifts, rest) || SmallRegion(shifts, rest, pl->around & rest)) continue;
        total += Run(rest, unused & ~(1u << pl->piece), restCount);
      }
      return total;
    }
    // The table's slots are far apart in memory and most lookups miss the processor's
    // caches: the slots of all the branches are asked for first, so that their loads
    // overlap, and only then is each branch taken.
    CountCache::Slot* slots[64];
    int live = 0;
    for (int k = 0; k < n; ++k) {
      const Placement* pl = fits[k];
      const Cells rest = free ^ pl->cells;
      if (LoneCell(shifts, rest)) continue;
      fits[live] = pl;
      slots[live] = &cache.For(rest, unused & ~(1u << pl->piece));
      __builtin_prefetch(slots[live]);
      ++live;
    }
    for (int k = 0; k < live; ++k) {
      const Placement* pl = fits[k];
      const Cells rest = free ^ pl->cells;
      const unsigned left = unused & ~(1u << pl->piece);
      uint64_t below;
      if (CountCache::Find(*slots[k], rest, left, below)) {
        total += below;
        continue;
      }
      below = SmallRegion(shifts, rest, pl->around & rest) ? 0 : Run(rest, left, restCount);
      CountCache::Keep(*slots[k], rest, left, below);
      total += below;
    }
    return total;
  }
};

uint64_t CountAll(const Figure& f, Cells free, unsigned unused, CountCache& cache) {
  if (std::popcount(free) > 5 * std::popcount(unused)) return 0;
  if (free == 0) return 1;
  return WithShifts(f, [&](auto shifts) {
    return Count<decltype(shifts)>{f, shifts, cache}.Run(free, unused, std::popcount(free));
  });
}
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
  // The parts that the search would give up at once are left out: they hold no covering.
  WithShifts(f, [&](auto shifts) {
    const Placement* fits[64];
    const int n = GatherFits(f, job.free, job.unused, fits);
    for (int k = 0; k < n; ++k) {
      const Placement& pl = *fits[k];
      const Cells rest = job.free ^ pl.cells;
      if (LoneCell(shifts, rest) || SmallRegion(shifts, rest, pl.around & rest)) continue;
      CountJob& part = out.emplace_back(job);
      part.free = rest;
      part.unused = job.unused & ~(1u << pl.piece);
      for (Cells m = pl.cells; m; m &= m - 1)
        part.laid[size_t(std::countr_zero(m))] = int8_t(pl.piece);
    }
  });
}

constexpr int MaxSplitLevels = 4;
constexpr size_t PartsPerThread = 64;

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
  // For several threads the parts are split again, a level at a time, until there are
  // many for each: the parts of one level differ in size by far more than the number of
  // threads, and a thread left alone with the largest would make the others wait.
  if (threads == 0) threads = CoresAvailable();
  for (int level = 1;
       level < MaxSplitLevels && threads > 1 && jobs.size() < PartsPerThread * threads; ++level) {
    std::vector<CountJob> finer;
    for (const CountJob& job : jobs) SplitJob(f, job, finer);
    jobs.swap(finer);
  }

  // The parts share nothing but the figure, so each core takes the next one left; the
  // sums are made in job order afterwards, the same whatever the threads did.
  threads = unsigned(std::min<size_t>(threads, jobs.size()));
  // Each thread keeps its own counts, exact whoever found them; together they take about
  // 2 MB (one huge page), as a larger table costs more to fill than it saves.
  const int cacheBits = std::max(12, 17 - int(std::bit_width(threads - 1)));
  TableMemory memory(threads * CountCache::Bytes(cacheBits));
  std::atomic<unsigned> nextTable{0};
  std::atomic<size_t> next{0};
  auto work = [&] {
    CountCache cache(memory.Data() + nextTable.fetch_add(1) * CountCache::Bytes(cacheBits),
                     cacheBits);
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
