// Boards kept at the break reminder: a game of a figure that the hour ended is kept for
// its player, pieces, places and time, so that he can go on with it another time. They live
// in a file of their own beside the others, BOARDS.KDB, which no other file depends on: a
// missing or damaged one only means that no board is kept.
#pragma once

#include <cstdint>

#include "db/records.h"

inline constexpr const char* KeptBoardsFileName = "BOARDS.KDB";
inline constexpr int KeptBoardSlots = 32;

#pragma pack(push, 1)
struct KeptBoard {
  Name12 player;       // the player's name; length 0: a free slot
  uint8_t pieceCount;  // the figure: its piece count and record number
  uint16_t recordNo;
  CellBitmap cells;         // and its cells, so that another figure there is never taken for it
  uint16_t seconds;         // the clock when the game was kept
  uint16_t placements[12];  // each piece's placement word; FFFF: in the list
  uint8_t floating;         // the floating piece, 255 for none
  uint8_t hinted;           // 1 when a hint was used in the game
  uint32_t keptAt;          // the order in which boards were kept: the oldest goes when full
  uint8_t reserved[4];      // zero
};
#pragma pack(pop)
static_assert(sizeof(KeptBoard) == 112);
inline constexpr uint32_t KeptBoardsFileSize = 30 + KeptBoardSlots * sizeof(KeptBoard);

// The board kept for the player and figure, if any. Nothing is reported: a file that is
// missing, damaged or cannot be read holds no board.
bool FindKeptBoard(const Name12& player, uint8_t pieceCount, uint16_t recordNo,
                   const CellBitmap& cells, KeptBoard& board);
// Keeps the board, in place of the one kept before for the same player and figure, or in a
// free slot, or in place of the oldest. The file is written whole under a temporary name
// and renamed into place once it is on the disk, under the folder's lock; DbError tells a
// failure, and the former file is then as it was.
void KeepBoard(const KeptBoard& board);
// Forgets the player's board of the figure (when he takes it up again or declines it).
void ForgetKeptBoard(const Name12& player, uint8_t pieceCount, uint16_t recordNo);
