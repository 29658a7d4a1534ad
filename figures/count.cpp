// The number of coverings of a figure, the search split among threads.
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

#include "figures/search.h"
#include "figures/solver.h"

using namespace figure_search;

namespace {

// The memory of a count's tables, shared and per thread, in one block, zero. The system
// makes each page ready at its first touch, and on this kind of machine that costs as much
// as hundreds of lookups: 2 MB in small pages took about 1 ms, a tenth of a count's time.
// So the block is asked for in huge pages where the system gives them (one fault for
// 2 MB), and it is touched once before the threads start.
class TableMemory {
 public:
  TableMemory() = default;
  explicit TableMemory(size_t bytes) {
    if (!Make(bytes)) throw std::bad_alloc();
  }
  ~TableMemory() { Free(); }
  TableMemory(const TableMemory&) = delete;
  TableMemory& operator=(const TableMemory&) = delete;
  char* Data() { return block; }

  // False when the system has no memory for it.
  bool Make(size_t bytes) {
    Free();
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
    if (!block) return false;
    // Written, not read: a read would first map a shared page of zeros, and the write
    // after it would take a second fault.
    for (size_t at = 0; at < bytes; at += 4096) static_cast<volatile char*>(block)[at] = 0;
    return true;
  }

 private:
  void Free() {
#if defined(MADV_HUGEPAGE)
    if (mapped) munmap(block, mapped);
#endif
    if (block && !mapped) std::free(block);
    block = nullptr;
    mapped = 0;
  }
  char* block = nullptr;
  size_t mapped = 0;  // the length of a mapping of our own; 0 for calloc's memory
};

// How many coverings a set of free cells has with the pieces left. In the middle of the
// search the same state is reached by many paths (two pieces swapped within the cells they
// share, the same cells covered in another order), so the counts of these states are kept
// in a table of fixed size: a slot keeps the last state that fell into it. Each thread has
// its own: 2^bits slots of 16 bytes in zeroed memory. (The smaller states have the shape
// lists below.)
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

// The coverings of the small sets of free cells met near the end of the search, for every
// choice of pieces at once. The same few thousand sets come back with dozens of different
// sets of pieces left, and nearly always with no covering: known once for all the pieces,
// each of them is a lookup afterwards.
//
// A set's list holds, for each set of pieces that covers it exactly, the number of such
// coverings. The lists are made by any thread that needs one and shared with the others
// through insert-only tables: a slot's key is claimed first and its list published after
// it, so a thread that finds a key without its list yet makes the list itself.
class ShapeLists {
 public:
  struct Entry {
    uint32_t pieces, count;
  };
  // Sets of at most this many cells are listed. Each piece of a covering is one of the at
  // most 63 placements whose first cell is the set's first free cell, so a set of 25 cells
  // has fewer than 63^5 < 2^32 coverings and a count fits 32 bits.
  static constexpr int MaxCells = 20;
  static_assert(MaxCells <= 25);
  struct Slot {
    std::atomic<Cells> key;
    std::atomic<const Entry*> list;  // its length, then the entries in order of pieces
  };
  // The first table has 2^bits slots, in the count's block. A figure whose shorter side is
  // long meets many more sets (the 6 x 10 rectangle about 10,500, some figures eight cells
  // across 180,000), so when a table is full a table four times larger is added after it,
  // up to `tables` of them; when the last is full too, a thread keeps the lists it makes to
  // itself. The lists' memory is handed out to the threads a block at a time (a thread
  // that asks the allocator for memory gets an arena of its own, and making one costs more
  // than a thread's whole share of a count); the 6 x 10 rectangle needs 40,000 entries.
  struct Size {
    int bits = 15;
    int tables = 4;
    size_t blocks = 192;
  };
  static constexpr size_t BlockEntries = 512;
  static size_t Bytes(Size size) {
    return (sizeof(Slot) << size.bits) + size.blocks * BlockEntries * sizeof(Entry);
  }

  ShapeLists(char* zeroed, Size size, unsigned allowedPieces)
      : blocks(reinterpret_cast<Entry*>(zeroed + (sizeof(Slot) << size.bits))),
        blockCount(size.blocks),
        tableCount(std::clamp(size.tables, 1, MaxTables)),
        allowed(allowedPieces) {
    table[0].slots = reinterpret_cast<Slot*>(zeroed);
    table[0].bits = size.bits;
    tables[0].store(&table[0], std::memory_order_relaxed);
  }
  ShapeLists(const ShapeLists&) = delete;
  ShapeLists& operator=(const ShapeLists&) = delete;
  unsigned Allowed() const { return allowed; }
  // A block of BlockEntries entries; null when the system has no more memory for them.
  // Past the count's block they come from regions added as they are needed: the thread that
  // takes a region's first block makes it ready, and the others wait for it.
  Entry* TakeBlock() {
    const size_t k = blocksTaken.fetch_add(1, std::memory_order_relaxed);
    if (k < blockCount) return blocks + k * BlockEntries;
    const size_t r = (k - blockCount) / RegionBlocks, i = (k - blockCount) % RegionBlocks;
    if (r >= MaxRegions) return nullptr;
    Region& region = regions[r];
    if (i == 0) {
      Entry* made = region.memory.Make(RegionBlocks * BlockEntries * sizeof(Entry))
                        ? reinterpret_cast<Entry*>(region.memory.Data())
                        : nullptr;
      region.state.store(made ? Region::Ready : Region::Failed, std::memory_order_release);
      region.state.notify_all();
      return made;
    }
    int state;
    while ((state = region.state.load(std::memory_order_acquire)) == Region::Making)
      region.state.wait(Region::Making, std::memory_order_acquire);
    return state == Region::Ready
               ? reinterpret_cast<Entry*>(region.memory.Data()) + i * BlockEntries
               : nullptr;
  }

  void Prefetch(Cells s) const { __builtin_prefetch(&table[0].slots[table[0].Home(s)]); }
  // Null when the set has no list yet.
  const Entry* Find(Cells s) const {
    for (int t = 0; t < tableCount; ++t) {
      const Table* table = tables[t].load(std::memory_order_acquire);
      if (!table) break;
      for (size_t j = table->Home(s), probes = 0; probes < MaxProbes;
           j = (j + 1) & table->Mask(), ++probes) {
        const Cells key = table->slots[j].key.load(std::memory_order_acquire);
        if (key == s) return table->slots[j].list.load(std::memory_order_acquire);
        if (key == 0) break;
      }
    }
    return nullptr;
  }
  // A table is full once a set finds no room within MaxProbes slots of its place (with
  // linear probing that happens when it is about three quarters full): the next is used.
  void Publish(Cells s, const Entry* list) {
    for (int t = 0; t < tableCount; ++t) {
      Table* table = tables[t].load(std::memory_order_acquire);
      if (!table && !(table = AddTable(t))) return;
      if (table->full.load(std::memory_order_relaxed)) continue;
      for (size_t j = table->Home(s), probes = 0;; j = (j + 1) & table->Mask(), ++probes) {
        if (probes == MaxProbes) {
          table->full.store(true, std::memory_order_relaxed);
          break;
        }
        Slot& slot = table->slots[j];
        Cells key = slot.key.load(std::memory_order_acquire);
        if (key == 0 && slot.key.compare_exchange_strong(key, s, std::memory_order_acq_rel)) {
          slot.list.store(list, std::memory_order_release);
          return;
        }
        if (key == s) return;  // another thread's, the same list
      }
    }
  }

 private:
  static constexpr size_t MaxProbes = 16;
  static constexpr int MaxTables = 4;
  static constexpr size_t RegionBlocks = 512, MaxRegions = 16;  // 2 MB each
  struct Table {
    TableMemory memory;  // the first is in the count's block
    Slot* slots = nullptr;
    int bits = 0;
    size_t Mask() const { return (size_t(1) << bits) - 1; }
    size_t Home(Cells s) const {
      return size_t((s ^ s >> 31) * 0x9E3779B97F4A7C15u >> (64 - bits));
    }
    std::atomic<bool> full{false};
  };
  struct Region {
    enum : int { Making, Ready, Failed };
    TableMemory memory;
    std::atomic<int> state{Making};
  };
  // A larger table after the one before t, made ready by the first thread to need it;
  // null while it is being made, and when the system has no memory for it.
  Table* AddTable(int t) {
    if (making[t].exchange(true, std::memory_order_acq_rel)) return nullptr;
    Table& made = table[t];
    made.bits = table[t - 1].bits + 2;
    if (!made.memory.Make(sizeof(Slot) << made.bits)) return nullptr;
    made.slots = reinterpret_cast<Slot*>(made.memory.Data());
    tables[t].store(&made, std::memory_order_release);
    return &made;
  }

  Entry* blocks;
  size_t blockCount;
  int tableCount;
  unsigned allowed;  // the pieces the lists are made with: every piece any part may use
  Table table[MaxTables];
  std::atomic<Table*> tables[MaxTables] = {};  // table[t] once it is ready
  std::atomic<bool> making[MaxTables] = {};
  Region regions[MaxRegions];
  // Taken by every thread as it makes lists: on a line of its own.
  alignas(64) std::atomic<size_t> blocksTaken{0};
};

// A thread's side of the shape lists: the lists it made live in its blocks until every
// thread is done, since the others read them too.
class ShapeMaker {
 public:
  using Entry = ShapeLists::Entry;
  explicit ShapeMaker(ShapeLists& shared) : lists(shared) {}
  void Prefetch(Cells s) const { lists.Prefetch(s); }

  // The coverings of s by pieces among unused, any number of them.
  template <class Shifts>
  uint64_t Count(const Figure& f, const Shifts& g, Cells s, unsigned unused) {
    const Entry* list = Get(f, g, s);
    uint64_t total = 0;
    for (uint32_t i = 1; i <= list[0].pieces; ++i)
      if ((list[i].pieces & ~unused) == 0) total += list[i].count;
    return total;
  }

 private:
  template <class Shifts>
  const Entry* Get(const Figure& f, const Shifts& g, Cells s) {
    if (const Entry* known = lists.Find(s)) return known;
    // Every covering has one piece on the first cell: the lists of what each leaves, with
    // that piece added where it is not used already. Those lists are had first; this one
    // is then made in place, in this thread's memory, and what it did not need given back.
    const Placement* fits[64];
    const Entry* below[64];
    const int n = GatherFits(f, s, lists.Allowed(), fits);
    int live = 0;
    size_t most = 0;
    for (int k = 0; k < n; ++k) {
      const Placement* pl = fits[k];
      const Cells rest = s ^ pl->cells;
      const Entry* rests = nullptr;  // none: the piece covers the whole set
      if (rest) {
        if (LoneCell(g, rest) || SmallRegion(g, rest, pl->around & rest)) continue;
        rests = Get(f, g, rest);
        if (rests[0].pieces == 0) continue;
      }
      fits[live] = pl;
      below[live++] = rests;
      most += rests ? rests[0].pieces : 1;
    }
    Entry* list = Room(most + 1);
    Entry* end = list + 1;
    for (int k = 0; k < live; ++k) {
      const uint32_t bit = 1u << fits[k]->piece;
      if (!below[k]) {
        *end++ = {bit, 1};
        continue;
      }
      for (uint32_t i = 1; i <= below[k][0].pieces; ++i)
        if (!(below[k][i].pieces & bit)) *end++ = {below[k][i].pieces | bit, below[k][i].count};
    }
    std::sort(list + 1, end, [](Entry a, Entry b) { return a.pieces < b.pieces; });
    Entry* last = list;  // the last entry kept
    for (Entry* e = list + 1; e != end; ++e)
      if (last != list && last->pieces == e->pieces)
        last->count += e->count;
      else
        *++last = *e;
    list[0] = {uint32_t(last - list), 0};
    room = last + 1;
    lists.Publish(s, list);
    return list;
  }
  // Memory that stays where it is: lists are handed out by address. A list is made in its
  // block, which its entries before merging seldom outgrow.
  Entry* Room(size_t entries) {
    if (room + entries > roomEnd) {
      Entry* block = entries <= ShapeLists::BlockEntries ? lists.TakeBlock() : nullptr;
      if (block) {
        room = block;
        roomEnd = block + ShapeLists::BlockEntries;
      } else {
        // The blocks are all taken (a figure that meets many sets): memory of the
        // thread's own, straight from the system and made ready, for the same reason.
        const size_t size = std::max(entries, ChunkEntries);
        if (chunkCount == MaxChunks || !chunks[chunkCount].Make(size * sizeof(Entry)))
          throw std::bad_alloc();
        room = reinterpret_cast<Entry*>(chunks[chunkCount++].Data());
        roomEnd = room + size;
      }
    }
    Entry* at = room;
    room += entries;
    return at;
  }

  static constexpr size_t ChunkEntries = (size_t(2) << 20) / sizeof(Entry);  // 2 MB
  static constexpr int MaxChunks = 64;
  ShapeLists& lists;
  TableMemory chunks[MaxChunks];
  int chunkCount = 0;
  Entry* room = nullptr;  // what is left of the block or chunk taken last
  Entry* roomEnd = nullptr;
};

// The search of Search, counting the coverings instead of visiting them.
template <class Shifts>
struct Count {
  const Figure& f;
  Shifts shifts;
  CountCache& cache;
  ShapeMaker& shapes;

  // freeCount: the number of cells in free, known from the depth; more than the shape
  // lists take.
  uint64_t Run(Cells free, unsigned unused, int freeCount) {
    const Placement* fits[64];
    const int n = GatherFits(f, free, unused, fits);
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
    // What is left is small enough to have its shape's list: a set closed off into a region
    // too small is a list without coverings, made once. The lists' slots are asked for
    // first, as below.
    if (restCount <= ShapeLists::MaxCells) {
      int live = 0;
      for (int k = 0; k < n; ++k) {
        const Placement* pl = fits[k];
        const Cells rest = free ^ pl->cells;
        if (LoneCell(shifts, rest)) continue;
        shapes.Prefetch(rest);
        fits[live++] = pl;
      }
      for (int k = 0; k < live; ++k)
        total += shapes.Count(f, shifts, free ^ fits[k]->cells, unused & ~(1u << fits[k]->piece));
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

uint64_t CountAll(const Figure& f, Cells free, unsigned unused, CountCache& cache,
                  ShapeMaker& shapes) {
  if (std::popcount(free) > 5 * std::popcount(unused)) return 0;
  if (free == 0) return 1;
  return WithShifts(f, [&](auto shifts) {
    const int cells = std::popcount(free);
    if (cells <= ShapeLists::MaxCells) return shapes.Count(f, shifts, free, unused);
    return Count<decltype(shifts)>{f, shifts, cache, shapes}.Run(free, unused, cells);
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

void RunCountJob(const Figure& f, CountJob& job, CountCache& cache, ShapeMaker& shapes) {
  // Where no symmetry keeps what was laid before, every covering found is the smallest of
  // its images, and only their number matters.
  if (job.group->empty()) {
    job.found = job.smallest = CountAll(f, job.free, job.unused, cache, shapes);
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
constexpr size_t PartsPerThread = 32;

// The helpers' stacks, in the count's memory that is made ready before they start: a new
// thread's own stack costs the system a mapping and several page faults, each as dear as
// hundreds of lookups on this kind of machine. A count goes at most twelve pieces deep, and
// a level of its search takes about 1.2 KB of stack, one of the shape lists about 1.1 KB
// (four of those at most): well within 64 KB. The sanitizer's frames are several times
// larger, so its builds keep the system's stacks.
#if defined(__SANITIZE_ADDRESS__)  // GCC
#define KV_SYSTEM_STACKS 1
#elif defined(__has_feature)  // Clang
#if __has_feature(address_sanitizer)
#define KV_SYSTEM_STACKS 1
#endif
#endif
#if defined(KV_SYSTEM_STACKS)
constexpr size_t HelperStackBytes = 0;
#else
constexpr size_t HelperStackBytes = 64 << 10;
#endif

template <class Work>
void* RunWork(void* work) {
  (*static_cast<Work*>(work))();
  return nullptr;
}

// The processors this process may run on (taskset narrows them).
unsigned CoresAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

CoveringCount CountCoverings(const CellBitmap& figure, unsigned threads) {
  const ShapeLists::Size size;
  return CountCoveringsWithTables(figure, threads, size.bits, size.tables, size.blocks);
}

CoveringCount CountCoveringsWithTables(const CellBitmap& figure, unsigned threads,
                                       int shapeSlotBits, int shapeTables, size_t listBlocks) {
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
  // A part whose X a symmetry keeps goes through every covering one by one, without the
  // tables: such parts are taken first, so that they do not end last, and split once more
  // when they are few among many others.
  if (threads > 1) {
    const size_t symmetric = size_t(std::count_if(
        jobs.begin(), jobs.end(), [](const CountJob& job) { return !job.group->empty(); }));
    std::vector<CountJob> ordered;
    for (const CountJob& job : jobs)
      if (!job.group->empty()) {
        if (symmetric < PartsPerThread * threads)
          SplitJob(f, job, ordered);
        else
          ordered.push_back(job);
      }
    for (const CountJob& job : jobs)
      if (job.group->empty()) ordered.push_back(job);
    jobs.swap(ordered);
  }

  // The parts share nothing but the figure, so each core takes the next one left; the
  // sums are made in job order afterwards, the same whatever the threads did.
  threads = unsigned(std::min<size_t>(threads, jobs.size()));
  // Each thread keeps its own counts of the middle states, exact whoever found them, in a
  // small table: most of the search's states are small enough for the shared shape lists.
  // The helpers' stacks come after the tables: with them, up to 8 threads fit one huge page.
  const int cacheBits = 11;
  const size_t cacheBytes = CountCache::Bytes(cacheBits);
  const ShapeLists::Size size{std::clamp(shapeSlotBits, 1, 24), shapeTables, listBlocks};
  const size_t tableBytes = ShapeLists::Bytes(size) + threads * cacheBytes;
  TableMemory memory(tableBytes + (threads - 1) * HelperStackBytes);
  ShapeLists shapeLists(memory.Data(), size, withoutX);
  std::vector<std::unique_ptr<ShapeMaker>> makers;
  for (unsigned t = 0; t < threads; ++t) makers.push_back(std::make_unique<ShapeMaker>(shapeLists));
  // Taken by every thread at each part: on lines of their own, away from the figure.
  alignas(64) std::atomic<unsigned> nextTable{0};
  alignas(64) std::atomic<size_t> next{0};
  auto work = [&] {
    const unsigned me = nextTable.fetch_add(1);
    CountCache cache(memory.Data() + ShapeLists::Bytes(size) + me * cacheBytes, cacheBits);
    for (size_t k; (k = next.fetch_add(1)) < jobs.size();)
      RunCountJob(f, jobs[k], cache, *makers[me]);
  };
  // The helpers are started straight through the system's threads: a std::thread frees
  // its start's memory in the new thread, and the allocator makes that thread an arena of
  // its own first. A helper that cannot be started leaves its parts to the others.
  std::vector<pthread_t> helpers;
  helpers.reserve(threads);
  for (unsigned t = 1; t < threads; ++t) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) break;
    if (HelperStackBytes > 0)
      pthread_attr_setstack(&attr, memory.Data() + tableBytes + (t - 1) * HelperStackBytes,
                            HelperStackBytes);
    pthread_t helper;
    const int started = pthread_create(&helper, &attr, RunWork<decltype(work)>, &work);
    pthread_attr_destroy(&attr);
    if (started != 0) break;
    helpers.push_back(helper);
  }
  work();
  for (pthread_t helper : helpers) pthread_join(helper, nullptr);

  CoveringCount total{0, 0};
  for (const CountJob& job : jobs) {
    total.placements += job.found * job.times;
    total.upToSymmetry += job.smallest;
  }
  return total;
}
