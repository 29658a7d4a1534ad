// Bit grids: a CellBitmap is 20 rows of 3 bytes, the most significant bit leftmost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::array<uint8_t, 8> BitMask = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// The board and every figure are GridSize x GridSize cells.
inline constexpr int GridSize = 20;

using CellBitmap = std::array<uint8_t, 60>;

inline bool CellSet(const CellBitmap& bitmap, int col, int row) {
  return (bitmap[size_t(3 * row + col / 8)] & BitMask[size_t(col % 8)]) != 0;
}
inline void SetCell(CellBitmap& bitmap, int col, int row) {
  bitmap[size_t(3 * row + col / 8)] |= BitMask[size_t(col % 8)];
}
inline void ToggleCell(CellBitmap& bitmap, int col, int row) {
  bitmap[size_t(3 * row + col / 8)] ^= BitMask[size_t(col % 8)];
}
