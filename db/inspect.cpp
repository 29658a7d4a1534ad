/*
 * Loads the players table and figure lists of a folder for inspection, and handles a single record
 * lying past a figure file's count. The counts in FigureLists must be loaded beforehand, here by
 * LoadDatabaseReadOnly, because the stray-record functions work out their offsets from them.
 * Reading, cutting off and taking in a record all start with HasStrayRecord, which compares the
 * file's length with that count.
 */
#include "db/inspect.h"

#include <cstring>

#include "db/blocks.h"
#include "db/database.h"
#include "db/figures.h"
#include "db/lock.h"
#include "db/players.h"
#include "platform/files.h"

void LoadDatabaseReadOnly(const std::string& dir, ReadOnlyDatabase& out) {
  out = ReadOnlyDatabase{};
  DatabaseDir = dir;
  if (!DatabaseDir.empty() && DatabaseDir.back() != '/') DatabaseDir += '/';
  DbError = 0;
  ForgetVerifiedLists();
  // Whole files only: no change runs meanwhile.
  DbRead read;
  DbError = 0;

  std::memset(PlayerTable, 0, sizeof PlayerTable);
  const std::string players = DatabaseDir + PlayersFileName;
  out.playersPresent = FileExists(players);
  if (out.playersPresent) {
    ReadPlayersFile(players);
    out.playersCode = DbError;
    // A read that failed part way may have filled some slots, so the table is emptied again;
    // playersCode keeps the reason.
    if (DbError != 0) std::memset(PlayerTable, 0, sizeof PlayerTable);
    DbError = 0;
  }

  for (uint8_t n = 2; n <= 12; ++n) {
    FigureList& list = FigureLists[n];
    list.state = 0;
    std::memset(list.entries, 0, sizeof list.entries);
    const std::string path = DatabaseDir + FigureFileName(n);
    if (FileExists(path)) list.state = ReadFigureFileState(path);
  }

  const std::string index = DatabaseDir + IndexFileName;
  out.indexPresent = FileExists(index);
  out.indexTaken = out.indexPresent && ReadIndexFile(index);
  if (out.indexTaken) return;
  // The first failure ends the loop: later lists keep their counts, but no entries are read for
  // them here.
  for (uint8_t n = 2; n <= 12 && out.listsCode == 0; ++n)
    if (FigureLists[n].state > 0) out.listsCode = ReadListFromFigureFile(n, FigureLists[n].entries);
}

int ReadIndexImage(IndexFileImage& image, uint32_t& length) {
  length = 0;
  FileHandle file;
  if (!FileOpenReadOnly(file, DatabaseDir + IndexFileName)) return DbOpenFault;
  int kind = 0;
  if (!FileLength(file, length) || length != sizeof image)
    kind = DbLengthFault;
  else if (!ReadBlock(file, &image, sizeof image))
    kind = DbReadFault;
  FileClose(file);
  return kind;
}

bool HasStrayRecord(uint8_t n) {
  const int16_t state = FigureLists[n].state;
  if (state < 0) return false;
  FileHandle file;
  if (!FileOpenReadOnly(file, DatabaseDir + FigureFileName(n))) return false;
  uint32_t length = 0;
  // Only one whole record too many counts: with state 5 the file must be 32 bytes plus 6 records
  // long. A partial record, or two extra ones, gives false.
  const bool stray = FileLength(file, length) &&
                     length == 32 + uint32_t(sizeof(FigureRecord)) * uint32_t(state + 1);
  FileClose(file);
  return stray;
}

bool TrimStrayRecord(uint8_t n) {
  if (!HasStrayRecord(n)) return false;
  FileHandle file;
  if (!FileOpen(file, DatabaseDir + FigureFileName(n))) return false;
  const bool cut =
      FileSeek(file, 32 + uint32_t(sizeof(FigureRecord)) * uint32_t(FigureLists[n].state)) &&
      FileTruncate(file) && FileSync(file);
  FileClose(file);
  return cut;
}

bool ReadStrayRecord(uint8_t n, FigureRecord& record) {
  if (!HasStrayRecord(n)) return false;
  FileHandle file;
  if (!FileOpenReadOnly(file, DatabaseDir + FigureFileName(n))) return false;
  const bool read =
      FileSeek(file, 32 + uint32_t(sizeof(FigureRecord)) * uint32_t(FigureLists[n].state)) &&
      ReadBlock(file, &record, sizeof record);
  FileClose(file);
  return read;
}

bool AdoptStrayRecord(uint8_t n) {
  // A list of 1023 may still grow to 1024, the size of its entries array; one of 1024 is refused.
  if (!HasStrayRecord(n) || FigureLists[n].state >= int16_t(FigureListCapacity)) return false;
  FileHandle file;
  if (!FileOpen(file, DatabaseDir + FigureFileName(n))) return false;
  const uint16_t count = uint16_t(FigureLists[n].state + 1);
  // The list's state follows only after the durable write of the count at offset 30, so a failed
  // write leaves memory at the old count.
  const bool written = FileSeek(file, 30) && WriteBlockDurably(file, &count, 2) == DbNoFault;
  FileClose(file);
  if (written) FigureLists[n].state = int16_t(count);
  return written;
}
