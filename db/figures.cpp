#include "db/figures.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "db/blocks.h"
#include "db/common.h"
#include "db/database.h"
#include "db/journal.h"
#include "db/lock.h"
#include "platform/cp866.h"
#include "platform/files.h"

FigureList FigureLists[13];
FigureRecord CurrentFigure;
uint16_t CurrentListPos;

namespace {

constexpr uint32_t RecordSize = sizeof(FigureRecord);
constexpr uint32_t EntriesSize = sizeof(FigureList::entries);

constexpr uint32_t RecordOffset(uint32_t recordNo) { return 32 + RecordSize * recordNo; }
constexpr uint32_t IndexBlockOffset(uint32_t n) { return 30 + (n - 2) * (2 + EntriesSize); }

struct FigureFilesState {
  // Lists checked against their figure files since they were loaded: while this copy
  // holds the folder only its own appends change them, and those keep them right.
  bool listVerified[13] = {};
  // Room to work in, too large for the stack: an index block as it is written, a figure
  // file's records, a list being made.
  uint8_t indexBlock[2 + EntriesSize];
  FigureRecord records[FigureListCapacity];
  IndexEntry entries[FigureListCapacity];
};

FigureFilesState FigureFiles;

constexpr FigureRecord MakeDefaultFigure() {
  FigureRecord figure{};
  for (int row = 7; row <= 12; ++row) {
    figure.cells[size_t(3 * row)] = 0x07;
    figure.cells[size_t(3 * row + 1)] = 0xFE;
  }
  figure.pieceCount = 12;
  constexpr uint16_t solution[12] = {1184, 1327, 1804, 1648, 1699, 1229,
                                     1690, 1368, 1674, 1352, 1183, 1160};
  for (int p = 0; p < 12; ++p) figure.solution[p] = solution[p];
  constexpr std::string_view author = "\"Квадрелло\""_866;
  figure.author.length = uint8_t(author.size());
  for (size_t i = 0; i < author.size(); ++i) figure.author.chars[i] = author[i];
  figure.iq = 240;
  return figure;
}

std::string FigurePath(uint8_t n) { return DatabaseDir + FigureFileName(n); }

void ReadRecordNo(uint8_t n, uint16_t recordNo, FigureRecord& record) {
  DbError = 0;
  FileHandle file;
  if (!FileOpenReadOnly(file, FigurePath(n))) {
    DbError = DbOpenFailed;
    return;
  }
  if (!FileSeek(file, RecordOffset(recordNo)))
    DbError = DbSeekFailed;
  else if (!ReadBlock(file, &record, RecordSize))
    DbError = DbReadFailed;
  FileClose(file);
}

// A new figure file holding the record alone. Leaves no file behind when it fails.
bool CreateFigureFile(uint8_t n, const FigureRecord& record) {
  WholeFile out;
  if (!BeginWholeFile(out, FigurePath(n))) {
    DbError = DbCode(DbDataFiles, FaultKind(DbCreateFault));
    return false;
  }
  uint8_t head[32];
  std::memcpy(head, DbHeader, 30);
  head[30] = 1;
  head[31] = 0;
  DbFault kind = WriteBlock(out.file, head, 32);
  if (kind == DbNoFault) kind = WriteBlock(out.file, &record, RecordSize);
  if (kind == DbNoFault)
    kind = FinishWholeFile(out);
  else
    AbandonWholeFile(out);
  if (kind != DbNoFault) {
    DbError = DbCode(DbDataFiles, kind);
    return false;
  }
  return true;
}

// Appends the record to the existing figure file of its list. On failure the file gets
// back its former length and count.
bool ExtendFigureFile(uint8_t n, const FigureRecord& record) {
  FigureList& list = FigureLists[n];
  FileHandle file;
  if (!FileOpen(file, FigurePath(n))) {
    DbError = DbOpenFailed;
    return false;
  }
  uint32_t length = 0;
  if (!FileLength(file, length)) {
    DbError = DbSeekFailed;
    FileClose(file);
    return false;
  }
  // The list must describe the file exactly, or the new record number and count would be
  // wrong; such a file is left as it is. A stray record after the counted ones (an
  // append that was cut short) is written over.
  const uint32_t end = RecordOffset(uint32_t(list.state));
  bool fits = length == end;
  if (length == end + RecordSize) {
    // Only a stray record is written over, never one that the file's count takes in.
    uint16_t stored = 0;
    fits = FileSeek(file, 30) && ReadBlock(file, &stored, 2) && stored == list.state;
  }
  if (!fits) {
    DbError = DbBadLength;
    FileClose(file);
    return false;
  }
  uint16_t oldCount = uint16_t(list.state);
  uint16_t newCount = uint16_t(oldCount + 1);
  bool countTouched = false;
  DbFault kind;
  // The record reaches the disk before the count that takes it in, so that no crash can
  // leave a count naming a record that is not there.
  if (!FileSeek(file, end)) {
    DbError = DbSeekFailed;
  } else if ((kind = WriteBlock(file, &record, RecordSize)) != DbNoFault) {
    DbError = DbCode(DbDataFiles, kind);
  } else if (!FileSync(file)) {
    DbError = DbCode(DbDataFiles, FaultKind(DbWriteFault));
  } else if (!FileSeek(file, 30)) {
    DbError = DbSeekFailed;
  } else {
    countTouched = true;
    // The figure is stored once its count is on the disk too: a count lost in a power cut
    // after the figure was reported stored would leave it a stray record.
    if (DbFault kind = WriteBlockDurably(file, &newCount, 2); kind != DbNoFault)
      DbError = DbCode(DbDataFiles, kind);
  }
  if (DbError != 0) {
    // A count written in part would make the whole file unusable: put the old one back.
    if (countTouched && FileSeek(file, 30)) WriteBlock(file, &oldCount, 2);
    if (FileSeek(file, end)) FileTruncate(file);
    FileClose(file);
    return false;
  }
  FileClose(file);
  return true;
}

void InsertEntry(FigureList& list, IndexEntry entry) {
  int p = list.state;
  while (p > 0 && list.entries[p - 1].iq > entry.iq) {
    list.entries[p] = list.entries[p - 1];
    --p;
  }
  list.entries[p] = entry;
  ++list.state;
}

// Writes the list's block into the index file; false when the index needs a rebuild.
// An index that cannot be opened keeps its old block, which the next start-up notices.
// A hard-linked index is never written through: a rebuild gives the name a file of its own.
bool WriteIndexBlock(uint8_t n) {
  FileHandle file;
  const std::string path = DatabaseDir + IndexFileName;
  if (!FileOpen(file, path)) return !HasOtherLinks(path);
  const FigureList& list = FigureLists[n];
  // One write for the count and the entries: a crash between the two could leave a block
  // whose count fits the figure file but whose entries do not.
  uint8_t* block = FigureFiles.indexBlock;
  std::memcpy(block, &list.state, 2);
  std::memcpy(block + 2, list.entries, EntriesSize);
  bool written = FileSeek(file, IndexBlockOffset(n)) &&
                 WriteBlock(file, block, sizeof FigureFiles.indexBlock) == DbNoFault;
  FileClose(file);
  return written;
}

// Fills entries with the list of n read from its figure file, in IQ order: all its
// records in one read, then a stable sort, so that equal IQs keep their record order.
// entries are left as they were when the file cannot be read.
int16_t ReadListFromFile(uint8_t n, IndexEntry* entries) {
  const int count = std::clamp<int>(FigureLists[n].state, 0, FigureListCapacity);
  FigureRecord* records = FigureFiles.records;
  FileHandle file;
  if (!FileOpenReadOnly(file, FigurePath(n))) return DbIndexOpenFailed;
  int16_t code = 0;
  if (!FileSeek(file, 32))
    code = DbIndexSeekFailed;
  else if (count > 0 && !ReadBlock(file, records, RecordSize * uint32_t(count)))
    code = DbIndexReadFailed;
  FileClose(file);
  if (code != 0) return code;
  for (int r = 0; r < count; ++r) entries[r] = IndexEntry{records[r].iq, uint16_t(r)};
  std::stable_sort(entries, entries + count,
                   [](const IndexEntry& a, const IndexEntry& b) { return a.iq < b.iq; });
  return 0;
}

}  // namespace

constinit const FigureRecord DefaultFigure = MakeDefaultFigure();

uint16_t ListCount(uint8_t n) {
  int16_t state = FigureLists[n].state;
  return state > 0 ? uint16_t(state) : 0;
}

uint16_t ListRecNo(uint8_t n, uint16_t k) { return FigureLists[n].entries[k].recordNo; }

void ReadFigure(uint8_t n, uint16_t k, FigureRecord& record) {
  DbError = 0;
  DbRead read;
  if (read) ReadRecordNo(n, ListRecNo(n, k), record);
}

void ReadRecord(uint8_t n, uint16_t recordNo, FigureRecord& record) {
  ReadRecordNo(n, recordNo, record);
}

void WriteFigure(uint8_t n, uint16_t k, const FigureRecord& record) {
  DbError = 0;
  DbChange change;
  if (!change) return;
  // In place through the slot journal: whole after any crash, synced when it returns.
  const SlotWrite write{n, RecordOffset(ListRecNo(n, k)), &record, uint16_t(RecordSize)};
  DbError = WriteSlotsTogether(&write, 1);
}

void RefreshFigureList(uint8_t n) {
  FigureList& list = FigureLists[n];
  // A file found unusable stays so for the run, as start-up found it.
  if (list.state < 0) return;
  const std::string path = FigurePath(n);
  const int16_t state = FileExists(path) ? PeekFigureFileState(path) : 0;
  // Records are only ever appended and their IQs never change: the same count is the same
  // list.
  if (state == list.state) return;
  list.state = state;
  if (state > 0 && ReadListFromFile(n, list.entries) != 0) list.state = DbReadFailed;
}

void RefreshFigureLists() {
  const int16_t before = DbError;
  {
    DbRead read;
    if (read)
      for (uint8_t n = 2; n <= 12; ++n) RefreshFigureList(n);
  }
  DbError = before;
}

void AppendFigure(const FigureRecord& record) {
  DbError = 0;
  DbChange lock;
  if (!lock) return;
  uint8_t n = record.pieceCount;
  RefreshFigureList(n);
  FigureList& list = FigureLists[n];
  // An unusable file stays as start-up found it; its state names the reason.
  if (list.state < 0) {
    DbError = list.state;
    return;
  }
  // No entry and no solved flag is left for a further figure.
  if (list.state >= int(FigureListCapacity)) {
    DbError = DbListFull;
    return;
  }
  if (!FileExists(FigurePath(n))) {
    if (!CreateFigureFile(n, record)) return;
    list.state = 1;
    list.entries[0] = IndexEntry{record.iq, 0};
  } else {
    if (!ExtendFigureFile(n, record)) return;
    InsertEntry(list, IndexEntry{record.iq, uint16_t(list.state)});
  }
  // The figure is stored; the index follows the figure files, so its trouble is not the
  // caller's: a retry would store the figure a second time.
  if (!WriteIndexBlock(n)) RebuildIndex();
  DbError = 0;
}

void FindIQ(uint8_t n, uint16_t iq, uint16_t& first, uint16_t& count) {
  const FigureList& list = FigureLists[n];
  int state = list.state;
  int k = 0;
  while (k < state && list.entries[k].iq < iq) ++k;
  int c = 0;
  while (k + c < state && list.entries[k + c].iq == iq) ++c;
  first = uint16_t(k);
  count = uint16_t(c);
}

void RebuildIndex() {
  DbError = 0;
  DbChange lock;
  if (!lock) return;
  // Other copies may have added figures since this one counted them.
  for (uint8_t n = 2; n <= 12; ++n) {
    FigureList& list = FigureLists[n];
    const std::string figures = FigurePath(n);
    if (list.state >= 0) list.state = FileExists(figures) ? PeekFigureFileState(figures) : 0;
  }
  // The lists first, from the figure files: they serve the game even when the index file
  // cannot be stored. Each list takes the new order only once all its records were read.
  IndexEntry* entries = FigureFiles.entries;
  for (uint8_t n = 2; n <= 12 && DbError == 0; ++n) {
    FigureList& list = FigureLists[n];
    if (list.state <= 0) continue;
    std::memcpy(entries, list.entries, EntriesSize);
    DbError = ReadListFromFile(n, entries);
    if (DbError == 0) std::memcpy(list.entries, entries, EntriesSize);
  }
  std::string path = DatabaseDir + IndexFileName;
  if (DbError == 0) {
    WholeFile out;
    if (!BeginWholeFile(out, path)) {
      DbError = DbCode(DbIndexFile, FaultKind(DbCreateFault));
    } else {
      DbFault kind = WriteBlock(out.file, DbHeader, 30);
      for (uint8_t n = 2; n <= 12 && kind == DbNoFault; ++n) {
        const FigureList& list = FigureLists[n];
        kind = WriteBlock(out.file, &list.state, 2);
        if (kind == DbNoFault) kind = WriteBlock(out.file, list.entries, EntriesSize);
      }
      if (kind != DbNoFault) {
        AbandonWholeFile(out);
      } else {
        // The index is made again from the figure files whenever it disagrees with them,
        // so an index that a crash loses costs one rebuild: it need not wait for the disk.
        kind = FinishWholeFile(out, false);
      }
      if (kind != DbNoFault) DbError = DbCode(DbIndexFile, kind);
    }
  }
  // An old index left in place might disagree with the lists: the next start-up rebuilds.
  if (DbError != 0) FileDelete(path);
}

void ForgetVerifiedLists() {
  for (bool& v : FigureFiles.listVerified) v = false;
}

bool VerifyListIqs(uint8_t n) {
  const FigureList& list = FigureLists[n];
  bool rebuilt = false;
  if (FigureFiles.listVerified[n]) return false;
  FigureFiles.listVerified[n] = true;
  if (list.state > 0) {
    static IndexEntry fromFile[FigureListCapacity];
    if (ReadListFromFile(n, fromFile) == 0 &&
        std::memcmp(fromFile, list.entries, sizeof(IndexEntry) * size_t(list.state)) != 0) {
      RebuildIndex();
      rebuilt = true;
    }
  }
  DbError = 0;
  return rebuilt;
}

int16_t ReadListFromFigureFile(uint8_t n, IndexEntry* entries) {
  return ReadListFromFile(n, entries);
}
