// The fixed layouts of the database files, held in memory exactly as stored.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "puzzle/bitmap.h"

static_assert(std::endian::native == std::endian::little,
              "records are stored as the host holds them: little-endian only");

#pragma pack(push, 1)

// A length byte and up to 12 CP866 characters.
struct Name12 {
  uint8_t length;
  char chars[12];
  std::string Str() const { return std::string(chars, length > 12 ? 12 : length); }
  void Set(std::string_view text) {
    *this = Name12{};
    length = uint8_t(text.size() > 12 ? 12 : text.size());
    for (int i = 0; i < length; ++i) chars[i] = text[size_t(i)];
  }
};
static_assert(sizeof(Name12) == 13);

struct BestResult {
  Name12 name;
  uint16_t seconds;  // 0: empty entry
};
static_assert(sizeof(BestResult) == 15);

struct FigureRecord {
  CellBitmap cells;
  uint8_t pieceCount;
  uint16_t solution[12];  // PiecePlacement words, 0xFFFF for an unused piece
  Name12 author;
  uint16_t iq;
  BestResult results[10];
};
static_assert(sizeof(FigureRecord) == 250);

struct IndexEntry {
  uint16_t iq;
  uint16_t recordNo;
};
static_assert(sizeof(IndexEntry) == 4);

struct PlayerEntry {
  Name12 name;  // empty: a free slot
  uint16_t iq;
  uint32_t lastSeen;
};
static_assert(sizeof(PlayerEntry) == 19);

struct PlayerRecord {
  Name12 name;
  uint16_t iq;
  uint32_t lastSeen;
  uint8_t password[11];
  uint8_t solved[1408];  // 11 blocks of 128 bytes, piece counts 2..12
};
static_assert(sizeof(PlayerRecord) == 1438);

#pragma pack(pop)
