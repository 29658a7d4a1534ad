/*
 * Keeps a fixed table of unfinished boards, looked up by player, piece count and record number.
 * Each operation reads the whole table from the file, and a change writes the whole table back, so
 * nothing is held in memory between calls. KeepBoard and ForgetKeptBoard read it only once their
 * DbChange is granted, so that what they write back rests on the file's current contents.
 */
#include "db/keptboards.h"

#include <cstring>
#include <string>

#include "db/blocks.h"
#include "db/common.h"
#include "db/lock.h"
#include "platform/files.h"

namespace {

// Read and written as one raw block: 32 slots of 112 bytes are 3584, and with the header of 30 the
// file is 3614 bytes long.
struct KeptTable {
  KeptBoard slots[KeptBoardSlots];
};

std::string KeptBoardsPath() { return DatabaseDir + KeptBoardsFileName; }

bool SameKey(const KeptBoard& slot, const Name12& player, uint8_t n, uint16_t recordNo) {
  // The length is checked before Str() is used, so a free slot or one with an impossible length
  // never matches.
  return slot.player.length != 0 && slot.player.length <= 12 && slot.player.Str() == player.Str() &&
         slot.pieceCount == n && slot.recordNo == recordNo;
}

// The table as the file holds it; an empty one when there is no sound file.
KeptTable ReadTable() {
  KeptTable table{};
  FileHandle file;
  if (!FileOpenReadOnly(file, KeptBoardsPath())) return table;
  uint32_t length = 0;
  uint8_t header[30];
  // A separate table takes the bytes, so a read that fails half way still returns the empty one.
  KeptTable read{};
  const bool sound = FileLength(file, length) && length == KeptBoardsFileSize &&
                     ReadBlock(file, header, sizeof header) &&
                     std::memcmp(header, DbHeader, sizeof header) == 0 &&
                     ReadBlock(file, &read, sizeof read);
  FileClose(file);
  if (sound) table = read;
  return table;
}

int16_t WriteTable(const KeptTable& table) {
  WholeFile whole;
  if (!BeginWholeFile(whole, KeptBoardsPath()))
    return DbCode(DbDataFiles, FaultKind(DbCreateFault));
  DbFault kind = WriteBlock(whole.file, DbHeader, sizeof DbHeader);
  if (kind == DbNoFault) kind = WriteBlock(whole.file, &table, sizeof table);
  if (kind != DbNoFault) {
    AbandonWholeFile(whole);
    return DbCode(DbDataFiles, kind);
  }
  kind = FinishWholeFile(whole);
  return kind == DbNoFault ? 0 : DbCode(DbDataFiles, kind);
}

}  // namespace

bool FindKeptBoard(const Name12& player, uint8_t pieceCount, uint16_t recordNo,
                   const CellBitmap& cells, KeptBoard& board) {
  // Most games have no board kept: without the file nothing is opened at all.
  if (!FileExists(KeptBoardsPath())) return false;
  DbRead reading;
  const KeptTable table = ReadTable();
  for (const KeptBoard& slot : table.slots) {
    if (!SameKey(slot, player, pieceCount, recordNo) || slot.cells != cells) continue;
    board = slot;
    return true;
  }
  return false;
}

void KeepBoard(const KeptBoard& board) {
  DbError = 0;
  DbChange change;
  if (!change) return;
  KeptTable table = ReadTable();
  int at = -1;
  uint32_t newest = 0;
  for (int i = 0; i < KeptBoardSlots; ++i) {
    const KeptBoard& slot = table.slots[i];
    if (slot.player.length != 0 && slot.keptAt > newest) newest = slot.keptAt;
    if (at < 0 && SameKey(slot, board.player, board.pieceCount, board.recordNo)) at = i;
  }
  for (int i = 0; i < KeptBoardSlots && at < 0; ++i)
    if (table.slots[i].player.length == 0) at = i;
  // With no match and no free slot, the lowest keptAt gives way; on a tie the lower slot goes.
  if (at < 0) {
    at = 0;
    for (int i = 1; i < KeptBoardSlots; ++i)
      if (table.slots[i].keptAt < table.slots[at].keptAt) at = i;
  }
  table.slots[at] = board;
  // The caller's keptAt is overwritten: if the newest is 7 this board gets 8, and in an empty
  // table 1.
  table.slots[at].keptAt = newest + 1;
  DbError = WriteTable(table);
}

void ForgetKeptBoard(const Name12& player, uint8_t pieceCount, uint16_t recordNo) {
  DbError = 0;
  DbChange change;
  if (!change) return;
  KeptTable table = ReadTable();
  bool found = false;
  for (KeptBoard& slot : table.slots) {
    if (!SameKey(slot, player, pieceCount, recordNo)) continue;
    slot = KeptBoard{};
    found = true;
  }
  // Without a match the file is left alone, and DbError stays 0.
  if (found) DbError = WriteTable(table);
}
