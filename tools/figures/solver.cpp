#include "tools/figures/solver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "puzzle/pieces.h"

namespace {

using u128 = unsigned __int128;

// Cells are numbered row by row over the figure's bounding box, shifted by Pad so that
// a window starting Pad bits before any cell never starts below bit 0.
constexpr int Pad = 4;
constexpr int Words = 8;  // 512 bits: 400 cells, the pad and room for 128-bit windows

struct Placement {
  u128 mask;  // cells relative to the window that starts Pad bits before the first cell
  uint8_t piece;
  uint8_t x, y, orientation;  // on the 20 x 20 grid
};

struct Search {
  int width = 0, height = 0, left = 0, top = 0;
  // Cells are numbered along the shorter side first: filling the first free cell then
  // works across the figure's narrow direction, which keeps the search tree small.
  bool acrossColumns = false;  // numbering runs down the columns (the figure is wide)
  int stride = 0;              // cells per line of the numbering
  // The placements whose first cell (in numbering order) is a given cell, sorted by which
  // of the six cells after it they need: the three next along the line and the three
  // below. A node looks only at those whose needed cells are free.
  std::vector<std::vector<Placement>> byFirstCell;  // [cell * 64 + free pattern]
  int keyBits[6] = {};

  int Key(u128 window) const {
    int key = 0;
    for (int i = 0; i < 6; ++i) key |= int((window >> keyBits[i]) & 1) << i;
    return key;
  }
  uint64_t freeCells[Words + 2] = {};
  bool used[12] = {};
  const Placement* chosen[12] = {};
  int depth = 0;
  // what to do with each covering found; returns false to stop the search
  bool (*found)(Search&, void*) = nullptr;
  void* context = nullptr;

  int Bit(int col, int row) const {
    return acrossColumns ? Pad + col * stride + row : Pad + row * stride + col;
  }

  u128 Window(int start) const {
    int w = start / 64, s = start % 64;
    uint64_t a = freeCells[w], b = freeCells[w + 1], c = freeCells[w + 2];
    uint64_t lo = s ? (a >> s) | (b << (64 - s)) : a;
    uint64_t hi = s ? (b >> s) | (c << (64 - s)) : b;
    return (u128(hi) << 64) | lo;
  }

  void Toggle(int start, u128 mask) {
    int w = start / 64, s = start % 64;
    uint64_t lo = uint64_t(mask), hi = uint64_t(mask >> 64);
    freeCells[w] ^= lo << s;
    if (s) {
      freeCells[w + 1] ^= (lo >> (64 - s)) | (hi << s);
      freeCells[w + 2] ^= hi >> (64 - s);
    } else {
      freeCells[w + 1] ^= hi;
    }
  }

  int FirstFree() const {
    for (int w = 0; w < Words; ++w)
      if (freeCells[w]) return w * 64 + __builtin_ctzll(freeCells[w]);
    return -1;
  }

  bool Free(int n) const { return (freeCells[n / 64] >> (n % 64)) & 1; }

  // The free cells next to a piece just placed may have been closed off into a small
  // region; fewer than five free cells can never be covered, so the branch is cut.
  // Only regions touching the piece can have changed, and only small ones are looked
  // for: a bounded fill from each free neighbour stops as soon as it reaches five cells.
  bool NoSmallRegionNear(int start, u128 mask) const {
    int pieceCells[5], k = 0;
    for (u128 m = mask; m; m &= m - 1) {
      uint64_t lo = uint64_t(m);
      pieceCells[k++] = start + (lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(uint64_t(m >> 64)));
    }
    int seen[32], seenCount = 0;
    auto neighbours = [&](int c, int out[4]) {
      int minor = (c - Pad) % stride;
      out[0] = minor > 0 ? c - 1 : -1;
      out[1] = minor + 1 < stride ? c + 1 : -1;
      out[2] = c - stride >= Pad ? c - stride : -1;
      out[3] = c + stride < Words * 64 ? c + stride : -1;
    };
    for (int pc : pieceCells) {
      int around[4];
      neighbours(pc, around);
      for (int seed : around) {
        if (seed < 0 || !Free(seed)) continue;
        if (std::find(seen, seen + seenCount, seed) != seen + seenCount) continue;
        int region[5], size = 0, done = 0;
        region[size++] = seed;
        while (done < size && size < 5) {
          int next[4];
          neighbours(region[done++], next);
          for (int n : next)
            if (n >= 0 && size < 5 && Free(n) && std::find(region, region + size, n) == region + size)
              region[size++] = n;
        }
        if (size < 5) return false;
        if (seenCount < 32) seen[seenCount++] = seed;
      }
    }
    return true;
  }

  bool Run() {
    int first = FirstFree();
    if (first < 0) return found(*this, context);
    int start = first - Pad;
    u128 window = Window(start);
    for (const Placement& p : byFirstCell[size_t(first) * 64 + size_t(Key(window))]) {
      if (used[p.piece] || (window & p.mask) != p.mask) continue;
      Toggle(start, p.mask);
      used[p.piece] = true;
      chosen[depth++] = &p;
      bool goOn = NoSmallRegionNear(start, p.mask) ? Run() : true;
      --depth;
      used[p.piece] = false;
      Toggle(start, p.mask);
      if (!goOn) return false;
    }
    return true;
  }
};

bool Prepare(const CellBitmap& figure, Search& s) {
  int minX = 20, maxX = -1, minY = 20, maxY = -1, cells = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (CellSet(figure, x, y)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        ++cells;
      }
  if (cells == 0 || cells % 5 || cells > 60) return false;
  s.left = minX, s.top = minY;
  s.width = maxX - minX + 1, s.height = maxY - minY + 1;
  s.acrossColumns = s.width > s.height;
  s.stride = s.acrossColumns ? s.height : s.width;
  s.byFirstCell.assign(Words * 64 * 64, {});
  const int after[6] = {Pad + 1, Pad + 2, Pad + 3, Pad + s.stride - 1, Pad + s.stride,
                        Pad + s.stride + 1};
  for (int i = 0; i < 6; ++i) s.keyBits[i] = after[i];
  auto inFigure = [&](int col, int row) {
    return col >= 0 && row >= 0 && col < s.width && row < s.height &&
           CellSet(figure, col + minX, row + minY);
  };
  for (int row = 0; row < s.height; ++row)
    for (int col = 0; col < s.width; ++col)
      if (inFigure(col, row)) {
        int bit = s.Bit(col, row);
        s.freeCells[bit / 64] |= 1ull << (bit % 64);
      }

  for (uint8_t piece = 0; piece < 12; ++piece) {
    std::vector<std::array<uint8_t, 5>> seen;
    for (uint8_t o = 0; o < 8; ++o) {
      std::array<uint8_t, 5> rows;
      for (int r = 0; r < 5; ++r) rows[size_t(r)] = PieceShapeRow(piece, o, uint8_t(r));
      if (std::find(seen.begin(), seen.end(), rows) != seen.end()) continue;
      seen.push_back(rows);
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {  // top-left of the piece's bounding box
          int bits[5], n = 0;
          for (int r = 0; r < 5 && n >= 0; ++r)
            for (int c = 0; c < 5; ++c)
              if (rows[size_t(r)] & BitMask[size_t(c)]) {
                if (!inFigure(x + c, y + r)) {
                  n = -1;
                  break;
                }
                bits[n++] = s.Bit(x + c, y + r);
              }
          if (n != 5) continue;
          int first = *std::min_element(bits, bits + 5);
          u128 mask = 0;
          for (int b : bits) mask |= u128(1) << (b - first + Pad);
          int needs = s.Key(mask);
          for (int key = 0; key < 64; ++key)
            if ((key & needs) == needs)
              s.byFirstCell[size_t(first) * 64 + size_t(key)].push_back(
                  {mask, piece, uint8_t(x + minX), uint8_t(y + minY), o});
        }
    }
  }
  return true;
}

bool KeepFirst(Search& s, void* context) {
  auto* solution = static_cast<uint16_t*>(context);
  for (int p = 0; p < 12; ++p) solution[p] = 0xFFFF;
  for (int i = 0; i < s.depth; ++i) {
    const Placement& p = *s.chosen[i];
    solution[p.piece] = uint16_t(160 * p.y + 8 * p.x + p.orientation);
  }
  return false;
}

struct Counter {
  uint64_t placements = 0, upToSymmetry = 0;
  std::vector<int> cellOf;  // figure cells in row order, as (row * width + col)
  std::vector<std::vector<int>> symmetries;
  std::vector<int> pieceAt;
};

bool CountOne(Search& s, void* context) {
  auto* c = static_cast<Counter*>(context);
  ++c->placements;
  // Label every cell with its piece; a covering is counted up to symmetry when its
  // labelling is the smallest among its images.
  int n = s.width * s.height;
  c->pieceAt.assign(size_t(n), -1);
  for (int i = 0; i < s.depth; ++i) {
    const Placement& p = *s.chosen[i];
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 5; ++col)
        if (PieceShapeRow(p.piece, p.orientation, uint8_t(r)) & BitMask[size_t(col)])
          c->pieceAt[size_t((p.y - s.top + r) * s.width + (p.x - s.left + col))] = p.piece;
  }
  bool smallest = true;
  for (const auto& map : c->symmetries) {
    for (int cell : c->cellOf) {
      int a = c->pieceAt[size_t(cell)], b = c->pieceAt[size_t(map[size_t(cell)])];
      if (b < a) {
        smallest = false;
        break;
      }
      if (b > a) break;
    }
    if (!smallest) break;
  }
  if (smallest) ++c->upToSymmetry;
  return true;
}

}  // namespace

bool SolveFigure(const CellBitmap& figure, uint16_t solution[12]) {
  Search s;
  if (!Prepare(figure, s)) return false;
  for (int p = 0; p < 12; ++p) solution[p] = 0xFFFF;
  s.found = KeepFirst;
  s.context = solution;
  return !s.Run();
}

CoveringCount CountCoverings(const CellBitmap& figure) {
  Search s;
  if (!Prepare(figure, s)) return {0, 0};
  Counter c;
  int w = s.width, h = s.height;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      if (CellSet(figure, col + s.left, row + s.top)) c.cellOf.push_back(row * w + col);
  // The seven non-trivial turns and mirrors of the bounding box that keep the figure.
  for (int t = 1; t < 8; ++t) {
    bool transpose = t & 4;
    if (transpose && w != h) continue;
    std::vector<int> map(size_t(w * h));
    bool keeps = true;
    for (int row = 0; row < h && keeps; ++row)
      for (int col = 0; col < w; ++col) {
        int x = (t & 1) ? w - 1 - col : col, y = (t & 2) ? h - 1 - row : row;
        if (transpose) std::swap(x, y);
        map[size_t(row * w + col)] = y * w + x;
        if (CellSet(figure, col + s.left, row + s.top) != CellSet(figure, x + s.left, y + s.top)) {
          keeps = false;
          break;
        }
      }
    if (keeps) c.symmetries.push_back(map);
  }
  s.found = CountOne;
  s.context = &c;
  s.Run();
  return {c.placements, c.upToSymmetry};
}
