// Plain cell-set geometry for the tests, written without the program's tables so that
// the tables can be checked against it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "puzzle/bitmap.h"

// (column, row), rows growing downward as on the screen.
using Cell = std::pair<int, int>;
using Cells = std::set<Cell>;

// Shifts a set so that its leftmost column and top row are 0.
inline Cells Anchor(const Cells& s) {
  int minC = 1000, minR = 1000;
  for (auto [c, r] : s) minC = std::min(minC, c), minR = std::min(minR, r);
  Cells out;
  for (auto [c, r] : s) out.insert({c - minC, r - minR});
  return out;
}

// A quarter turn as the eye sees it on a screen whose y grows downward: what pointed
// right points up afterwards.
inline Cells TurnCounterClockwise(const Cells& s) {
  Cells out;
  for (auto [c, r] : s) out.insert({r, -c});
  return Anchor(out);
}
inline Cells TurnClockwise(const Cells& s) {
  Cells out;
  for (auto [c, r] : s) out.insert({-r, c});
  return Anchor(out);
}
inline Cells MirrorTopBottom(const Cells& s) {
  Cells out;
  for (auto [c, r] : s) out.insert({c, -r});
  return Anchor(out);
}
inline Cells MirrorLeftRight(const Cells& s) {
  Cells out;
  for (auto [c, r] : s) out.insert({-c, r});
  return Anchor(out);
}

// Rows of '#' and '.', top row first.
inline Cells FromPicture(const std::vector<std::string>& rows) {
  Cells s;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c] == '#') s.insert({int(c), int(r)});
    }
  }
  return s;
}

inline Cells FromRowBytes(const uint8_t* rows, int count) {
  Cells s;
  for (int r = 0; r < count; ++r) {
    for (int c = 0; c < 8; ++c) {
      if (rows[r] & (0x80 >> c)) s.insert({c, r});
    }
  }
  return s;
}

inline Cells FromBitmap(const CellBitmap& b) {
  Cells s;
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 20; ++c) {
      if (b[size_t(3 * r + c / 8)] & (0x80 >> (c % 8))) s.insert({c, r});
    }
  }
  return s;
}

inline CellBitmap ToBitmap(const Cells& s) {
  CellBitmap b{};
  for (auto [c, r] : s) b[size_t(3 * r + c / 8)] |= uint8_t(0x80 >> (c % 8));
  return b;
}

// Places a set in the middle of the 20 x 20 grid; an odd spare column goes to the
// right, an odd spare row to the bottom.
inline Cells CentreOnGrid(const Cells& s) {
  Cells a = Anchor(s);
  int w = 0, h = 0;
  for (auto [c, r] : a) w = std::max(w, c + 1), h = std::max(h, r + 1);
  const int left = (20 - w) / 2, top = (20 - h) / 2;
  Cells out;
  for (auto [c, r] : a) out.insert({c + left, r + top});
  return out;
}

// The same shape up to shifting, turning and mirroring gives the same key.
inline Cells CongruenceKey(const Cells& s) {
  Cells best;
  bool first = true;
  Cells t = Anchor(s);
  for (int m = 0; m < 2; ++m) {
    for (int r = 0; r < 4; ++r) {
      if (first || t < best) best = t, first = false;
      t = TurnCounterClockwise(t);
    }
    t = MirrorTopBottom(t);
  }
  return best;
}
