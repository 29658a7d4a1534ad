#include "db/database.h"

#include <cstdlib>
#include <cstring>

#include "db/blocks.h"
#include "db/common.h"
#include "db/figures.h"
#include "db/inspect.h"
#include "db/journal.h"
#include "db/lock.h"
#include "db/players.h"
#include "platform/cp866.h"
#include "platform/files.h"

bool DatabaseInUse = false;
int16_t IndexNotStored = 0;
bool DatabaseReadOnly = false;

namespace {

constexpr uint32_t PlayerTableSize = sizeof(PlayerEntry) * 10;
constexpr uint32_t PlayerTailSize = sizeof(PlayerRecord) - sizeof(PlayerEntry);
static_assert(30 + PlayerTableSize + 10 * PlayerTailSize == PlayersFileSize);
constexpr uint32_t IndexBlockSize = 2 + sizeof(FigureList::entries);
static_assert(30 + 11 * IndexBlockSize == IndexFileSize);

bool IsHeader(const uint8_t* bytes) { return std::memcmp(bytes, DbHeader, 30) == 0; }

// An existing players file is only read: whatever is wrong with it stops the start-up.
void LoadPlayers(const std::string& path) {
  FileHandle file;
  if (!FileOpenReadOnly(file, path)) {
    DbError = DbOpenFailed;
    return;
  }
  uint32_t length = 0;
  uint8_t header[30];
  if (!FileLength(file, length) || length != PlayersFileSize) {
    DbError = DbBadLength;
  } else if (!ReadBlock(file, header, 30)) {
    DbError = DbReadFailed;
  } else if (!IsHeader(header)) {
    DbError = DbBadHeader;
  } else if (!ReadBlock(file, PlayerTable, PlayerTableSize)) {
    DbError = DbReadFailed;
  }
  FileClose(file);
}

void CreatePlayers(const std::string& path) {
  std::memset(PlayerTable, 0, sizeof PlayerTable);
  WholeFile out;
  if (!BeginWholeFile(out, path)) {
    DbError = DbCode(DbDataFiles, FaultKind(DbCreateFault));
    return;
  }
  static const uint8_t emptyTail[PlayerTailSize] = {};
  DbFault kind = WriteBlock(out.file, DbHeader, 30);
  if (kind == DbNoFault) kind = WriteBlock(out.file, PlayerTable, PlayerTableSize);
  for (int i = 0; i < 10 && kind == DbNoFault; ++i)
    kind = WriteBlock(out.file, emptyTail, PlayerTailSize);
  if (kind == DbNoFault)
    kind = FinishWholeFile(out);
  else
    AbandonWholeFile(out);
  if (kind != DbNoFault) DbError = DbCode(DbDataFiles, kind);
}

// The state a figure file gets at start-up: its record count, or why it is unusable (the
// code of that fault).
int16_t FigureFileState(const std::string& path) {
  FileHandle file;
  if (!FileOpenReadOnly(file, path)) return DbOpenFailed;
  uint8_t head[32];
  uint32_t length = 0;
  int16_t state;
  if (!ReadBlock(file, head, 32))
    state = DbReadFailed;
  else if (!FileLength(file, length))
    state = DbBadLength;
  else
    state = FigureStateFromHead(head, length);
  FileClose(file);
  return state;
}

void CreateDefaultFigureFile(const std::string& path) {
  WholeFile out;
  if (!BeginWholeFile(out, path)) {
    DbError = DbCode(DbDefaultFigureFile, FaultKind(DbCreateFault));
    return;
  }
  uint8_t head[32];
  std::memcpy(head, DbHeader, 30);
  head[30] = 1;
  head[31] = 0;
  DbFault kind = WriteBlock(out.file, head, 32);
  if (kind == DbNoFault) kind = WriteBlock(out.file, &DefaultFigure, sizeof DefaultFigure);
  if (kind == DbNoFault)
    kind = FinishWholeFile(out);
  else
    AbandonWholeFile(out);
  if (kind != DbNoFault) {
    DbError = DbCode(DbDefaultFigureFile, kind);
    return;
  }
  FigureLists[12].state = 1;
  FigureLists[12].entries[0] = IndexEntry{DefaultFigure.iq, 0};
}

// Every list the index holds for a sound figure file must name each record once, in
// IQ order: a damaged block could otherwise send reads and writes past a file's records.
bool ListIsOrdered(int16_t state, const IndexEntry* entries) {
  bool seen[FigureListCapacity] = {};
  for (int k = 0; k < state; ++k) {
    uint16_t r = entries[k].recordNo;
    if (r >= state || seen[r]) return false;
    seen[r] = true;
    if (k > 0) {
      const IndexEntry& before = entries[k - 1];
      if (before.iq > entries[k].iq || (before.iq == entries[k].iq && before.recordNo > r))
        return false;
    }
  }
  return true;
}

// Takes the lists from the index file when it matches the figure files; false when the
// index must be rebuilt. The lists are replaced only by a wholly sound index.
bool LoadIndex(const std::string& path) {
  FileHandle file;
  if (!FileOpenReadOnly(file, path)) return false;
  static IndexEntry blocks[13][FigureListCapacity];
  uint32_t length = 0;
  uint8_t header[30];
  bool valid = FileLength(file, length) && length == IndexFileSize && ReadBlock(file, header, 30) &&
               IsHeader(header);
  for (int n = 2; n <= 12 && valid; ++n) {
    int16_t stored = 0;
    int16_t state = FigureLists[n].state;
    valid = ReadBlock(file, &stored, 2) && (state < 0 || stored == state) &&
            ReadBlock(file, blocks[n], sizeof blocks[n]) &&
            (state < 0 || ListIsOrdered(state, blocks[n]));
  }
  FileClose(file);
  if (!valid) return false;
  for (int n = 2; n <= 12; ++n)
    std::memcpy(FigureLists[n].entries, blocks[n], sizeof FigureLists[n].entries);
  return true;
}

}  // namespace

int16_t FigureStateFromHead(const uint8_t (&head)[32], uint32_t length) {
  if (!IsHeader(head)) return DbBadHeader;
  uint32_t count = uint32_t(head[30]) | uint32_t(head[31]) << 8;
  // A list holds at most its capacity: a larger count cannot be one this program wrote,
  // and taking it would overrun the list.
  // One record more than the count is an append cut short between its record and its
  // count: the count holds, and the next append writes over the stray record.
  const uint32_t counted = 32 + uint32_t(sizeof(FigureRecord)) * count;
  if ((length != counted && length != counted + uint32_t(sizeof(FigureRecord))) ||
      count > FigureListCapacity)
    return DbBadLength;
  return static_cast<int16_t>(count);
}

int16_t PeekFigureFileState(const std::string& path) {
  uint8_t head[32];
  uint32_t got = 0, length = 0;
  if (!PeekFile(path, head, 32, got, length)) return DbOpenFailed;
  if (got != 32) return DbReadFailed;
  return FigureStateFromHead(head, length);
}

namespace {

// The start-up's checks and repairs, under the folder's exclusive lock.
void OpenLocked() {
  // A save a crash interrupted is completed or thrown away whole, and what a crash left
  // half made under a temporary name goes: the files it was to replace still hold. (The
  // lock's change has done so already; this is the start-up's own step.)
  RecoverInterruptedWrites();

  std::memset(PlayerTable, 0, sizeof PlayerTable);
  std::string players = DatabaseDir + PlayersFileName;
  if (FileExists(players))
    LoadPlayers(players);
  else
    CreatePlayers(players);
  if (DbError != 0) return;
  // Made before anything else can fill the disk: saves need no room after it.
  MakeJournal();

  int sum = 0;
  for (int n = 2; n <= 12; ++n) {
    FigureList& list = FigureLists[n];
    list.state = 0;
    std::memset(list.entries, 0, sizeof list.entries);
    std::string path = DatabaseDir + FigureFileName(uint8_t(n));
    if (FileExists(path)) list.state = FigureFileState(path);
    sum += std::abs(int(list.state));
  }
  if (sum == 0) {
    CreateDefaultFigureFile(DatabaseDir + FigureFileName(12));
    if (DbError != 0) return;
  }

  std::string index = DatabaseDir + IndexFileName;
  IndexNotStored = 0;
  if (!FileExists(index) || !LoadIndex(index)) {
    RebuildIndex();
    // Only the file failed, not the lists: the game can play without it.
    const int fault = -DbError % 100;
    if (DbError / 100 == -DbIndexFile &&
        (fault == DbCreateFault || fault == DbWriteFault || fault == DbDiskFullFault)) {
      IndexNotStored = DbError;
      DbError = 0;
    }
  }
}

}  // namespace

void OpenDatabase() {
  std::string start = ExecutablePath();
  size_t slash = start.rfind('/');
  DatabaseDir = slash == std::string::npos ? std::string() : start.substr(0, slash + 1);
  DbError = 0;
  DatabaseInUse = false;
  DatabaseReadOnly = false;
  ForgetVerifiedLists();
  if (BeginDbChange()) {
    OpenLocked();
    EndDbChange();
    return;
  }
  if (DbError == DbLockBusy) {
    // Another copy's change has not ended within the wait: nothing was read.
    DbError = 0;
    DatabaseInUse = true;
    std::memset(PlayerTable, 0, sizeof PlayerTable);
    for (FigureList& list : FigureLists) list.state = 0;
    return;
  }
  // No lock can be taken here: the database is read as it lies, and every change will be
  // refused with the same code; one that does not exist yet cannot be made.
  DbError = 0;
  DatabaseReadOnly = true;
  ReadOnlyDatabase db;
  LoadDatabaseReadOnly(DatabaseDir, db);
  if (!db.playersPresent)
    DbError = DbLockUnusable;
  else if (db.playersCode != 0)
    DbError = db.playersCode;
}

// The start-up's reading steps alone, for tools that look at a database without
// changing it (db/inspect.cpp).
void ReadPlayersFile(const std::string& path) { LoadPlayers(path); }
int16_t ReadFigureFileState(const std::string& path) { return FigureFileState(path); }
bool ReadIndexFile(const std::string& path) { return LoadIndex(path); }

bool MarkFirstStart(const std::string& dir) {
  const std::string mark = dir + "/" + FirstStartMarkName;
  if (IsRegularFile(mark)) return true;
  RemoveName(mark);
  WholeFile out;
  if (!BeginWholeFile(out, mark)) return false;
  // The header alone: a database file like the others, holding nothing.
  if (WriteBlock(out.file, DbHeader, 30) != DbNoFault) {
    AbandonWholeFile(out);
    return false;
  }
  return FinishWholeFile(out) == DbNoFault;
}

bool FirstStartUnfinished(const std::string& dir) {
  return NameTaken(dir + "/" + FirstStartMarkName);
}

void FinishFirstStart(const std::string& dir) {
  const std::string mark = dir + "/" + FirstStartMarkName;
  if (NameTaken(mark) && RemoveName(mark)) FolderSync(mark);
}
