/*
 * Makes a group of slot writes survive an interruption by first storing them in a journal.
 * WriteSlotsTogether opens the targets and builds the journal image, puts it on the disk, writes
 * and syncs the slots, and only then sets the pending count to 0. RecoverInterruptedWrites reads
 * that image back, lets ParseJournal check it, and repeats the writes through the same OpenTarget,
 * ApplyWrite and SyncTargets. The order journal, slots, mark must stay, since each step relies on
 * the one before being on the disk.
 */
#include "db/journal.h"

#include <cstring>
#include <vector>

#include "db/blocks.h"
#include "db/common.h"
#include "platform/files.h"

namespace {

constexpr uint32_t PendingAt = 30;
constexpr uint32_t PayloadAt = 38;
constexpr uint32_t WriteHead = 7;  // file, offset, length

std::string JournalPath() { return DatabaseDir + JournalFileName; }

// The helpers set this before they try a step, not after it fails, so on an early return it
// already names the file concerned.
uint8_t failedTarget = JournalPlayersFile;  // of the last failed WriteSlotsTogether

std::string TargetPath(uint8_t file) {
  return DatabaseDir +
         (file == JournalPlayersFile ? std::string(PlayersFileName) : FigureFileName(file));
}

bool ValidTarget(uint8_t file) { return file == JournalPlayersFile || (file >= 2 && file <= 12); }

// Works bit by bit with the reflected polynomial: 0u - (crc & 1u) is all ones when the low bit is
// set and 0 otherwise, so the polynomial is applied only then. For length 0 the result is 0.
uint32_t Crc32(const uint8_t* bytes, uint32_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint32_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

uint16_t Word(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t Long(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
void PutWord(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}
// Low half first, so 0x12345678 is stored as 78 56 34 12; PutWord drops the bits above 16.
void PutLong(uint8_t* at, uint32_t v) {
  PutWord(at, v);
  PutWord(at + 2, v >> 16);
}

// data points into the journal image and owns nothing, so the image must stay unchanged until the
// writes are applied.
struct Parsed {
  uint8_t file;
  uint32_t offset;
  const uint8_t* data;
  uint16_t length;
};

// The writes a journal image holds; false when it is not one a save wrote whole.
bool ParseJournal(const uint8_t* image, std::vector<Parsed>& writes) {
  writes.clear();
  if (std::memcmp(image, DbHeader, 30) != 0) return false;
  const uint16_t pending = Word(image + PendingAt);
  const uint16_t length = Word(image + 32);
  // Checked before the check sum is taken, which would otherwise read past the end of the image.
  if (length > JournalPayloadCapacity) return false;
  if (Crc32(image + PayloadAt, length) != Long(image + 34)) return false;
  uint32_t at = PayloadAt;
  const uint32_t end = PayloadAt + length;
  for (int i = 0; i < pending; ++i) {
    // at never passes end, so the unsigned difference cannot wrap. A payload of 10 bytes with one
    // write of 3 runs from 38 to end 48: the head takes at to 45, the data to 48. Bytes left over
    // after the last write make the journal invalid.
    if (end - at < WriteHead) return false;
    Parsed w{image[at], Long(image + at + 1), image + at + WriteHead, Word(image + at + 5)};
    at += WriteHead;
    if (!ValidTarget(w.file) || end - at < w.length) return false;
    at += w.length;
    writes.push_back(w);
  }
  return at == end;
}

// Reads the whole journal; false when there is none to read.
bool ReadJournal(uint8_t* image) {
  FileHandle file;
  if (!NameTaken(JournalPath())) return false;
  if (!FileOpenReadOnly(file, JournalPath())) return false;
  uint32_t length = 0;
  bool read = FileLength(file, length) && length == JournalFileSize &&
              ReadBlock(file, image, JournalFileSize);
  FileClose(file);
  return read;
}

// Nothing pending any more: the count at 30 is 0, on the disk.
bool MarkDone(FileHandle& journal) {
  // Payload and check sum stay as they are: a count of 0 is enough for recovery to pass the
  // journal by.
  static const uint8_t zero[2] = {};
  return FileSeek(journal, PendingAt) && WriteBlockDurably(journal, zero, 2) == DbNoFault;
}

// Opens each target for writing once; the handles are indexed by target.
struct Targets {
  // Slot 1 is unused, as there is no such target. The destructor closes the handles on every way
  // out, including the early returns.
  FileHandle handles[13];
  ~Targets() {
    for (FileHandle& h : handles) FileClose(h);
  }
};

int16_t OpenTarget(Targets& targets, uint8_t file, uint32_t end) {
  failedTarget = file;
  FileHandle& h = targets.handles[file];
  if (h.fd >= 0) return 0;
  if (!FileOpen(h, TargetPath(file))) return DbOpenFailed;
  uint32_t length = 0;
  if (!FileLength(h, length)) return DbSeekFailed;
  // A slot is written over what the file holds, never past its end: that would need room.
  if (end > length) return DbBadLength;
  return 0;
}

int16_t ApplyWrite(Targets& targets, uint8_t file, uint32_t offset, const void* data,
                   uint16_t length) {
  failedTarget = file;
  FileHandle& h = targets.handles[file];
  if (!FileSeek(h, offset)) return DbSeekFailed;
  DbFault kind = WriteBlock(h, data, length);
  if (kind != DbNoFault) return FileOutOfSpace() ? DbDiskFull : DbWriteFailed;
  return 0;
}

int16_t SyncTargets(Targets& targets) {
  for (uint8_t file = 0; file < 13; ++file) {
    failedTarget = file;
    FileHandle& h = targets.handles[file];
    if (h.fd >= 0 && !FileSync(h)) return FileOutOfSpace() ? DbDiskFull : DbWriteFailed;
  }
  return 0;
}

}  // namespace

std::string FailedSlotFileName() {
  return failedTarget == JournalPlayersFile ? std::string(PlayersFileName)
                                            : FigureFileName(failedTarget);
}

bool MakeJournal() {
  const std::string path = JournalPath();
  if (NameTaken(path)) {
    if (!IsRegularFile(path)) return false;
    // A file of another length or header can hold no save: it is made anew.
    uint8_t head[30];
    uint32_t got = 0, length = 0;
    // The pending count is not looked at: a journal that still holds a save is kept as it is, for
    // recovery to complete.
    if (PeekFile(path, head, sizeof head, got, length) && got == sizeof head &&
        length == JournalFileSize && std::memcmp(head, DbHeader, 30) == 0)
      return true;
  }
  WholeFile out;
  if (!BeginWholeFile(out, path)) return false;
  static uint8_t image[JournalFileSize];
  std::memcpy(image, DbHeader, 30);
  // The static image is otherwise zero, so the new journal has nothing pending and an empty
  // payload with its matching check sum.
  PutLong(image + 34, Crc32(image, 0));
  DbFault kind = WriteBlock(out.file, image, JournalFileSize);
  if (kind != DbNoFault) {
    AbandonWholeFile(out);
    return false;
  }
  return FinishWholeFile(out) == DbNoFault;
}

int16_t WriteSlotsTogether(const SlotWrite* writes, int count) {
  if (count <= 0) return 0;
  Targets targets;
  static uint8_t image[JournalFileSize];
  std::memset(image, 0, sizeof image);
  uint32_t at = PayloadAt;
  // Every target is opened and every slot copied before anything is written, so a refusal in this
  // loop leaves all files untouched. Two slots of 100 bytes make a payload of 214, each with its
  // head of 7, and leave at on 252.
  for (int i = 0; i < count; ++i) {
    const SlotWrite& w = writes[i];
    if (!ValidTarget(w.file)) return DbOpenFailed;
    if (int16_t code = OpenTarget(targets, w.file, w.offset + w.length); code != 0) return code;
    if (at + WriteHead + w.length > JournalFileSize) return DbWriteFailed;  // never so large
    image[at] = w.file;
    PutLong(image + at + 1, w.offset);
    PutWord(image + at + 5, w.length);
    std::memcpy(image + at + WriteHead, w.data, w.length);
    at += WriteHead + w.length;
  }
  std::memcpy(image, DbHeader, 30);
  PutWord(image + PendingAt, uint32_t(count));
  PutWord(image + 32, at - PayloadAt);
  PutLong(image + 34, Crc32(image + PayloadAt, at - PayloadAt));

  FileHandle journal;
  bool journalled =
      FileOpen(journal, JournalPath()) || (MakeJournal() && FileOpen(journal, JournalPath()));
  if (journalled) {
    uint32_t length = 0;
    journalled = FileLength(journal, length) && length == JournalFileSize;
    if (!journalled) FileClose(journal);  // not a journal this program made: go without it
  }
  int16_t code = 0;
  // Count, length, check sum and payload go out as one block from offset 30, 222 bytes when at is
  // 252. If only part of it arrives, the check sum is there to show it.
  if (journalled) {
    // The save holds from the moment its journal is on the disk.
    if (!FileSeek(journal, PendingAt)) {
      code = DbSeekFailed;
    } else if (DbFault kind = WriteBlockDurably(journal, image + PendingAt, at - PendingAt);
               kind != DbNoFault) {
      code = DbCode(DbDataFiles, kind);
    }
    if (code != 0) {
      // The journal has no target number of its own, so the first slot's file is named in its
      // place.
      failedTarget = writes[0].file;
      // Never to be replayed: the slots were not written, and the caller is told so.
      MarkDone(journal);
      FileClose(journal);
      return code;
    }
  }
  for (int i = 0; i < count && code == 0; ++i)
    code = ApplyWrite(targets, writes[i].file, writes[i].offset, writes[i].data, writes[i].length);
  if (code == 0) code = SyncTargets(targets);
  // A failure here leaves the journal holding the save: the next start-up completes it.
  if (journalled) {
    // Marked only after the targets are synced: done earlier, an interruption could leave slots
    // half written with no save to complete them from.
    if (code == 0) MarkDone(journal);
    FileClose(journal);
  }
  std::memset(image, 0, sizeof image);  // it held a player's password field
  return code;
}

bool InterruptedWritesPending() {
  FileHandle file;
  if (!NameTaken(JournalPath())) return false;
  if (!FileOpenReadOnly(file, JournalPath())) return false;
  uint8_t pending[2] = {};
  bool read = FileSeek(file, PendingAt) && ReadBlock(file, pending, 2);
  FileClose(file);
  return read && Word(pending) != 0;
}

JournalState InspectJournal() {
  const std::string path = JournalPath();
  if (!NameTaken(path)) return JournalState::Missing;
  if (!IsRegularFile(path)) return JournalState::NotAFile;
  static uint8_t image[JournalFileSize];
  // Damaged also covers a journal that cannot be read or has the wrong length; CutShort needs a
  // sound header and a count above 0.
  if (!ReadJournal(image) || std::memcmp(image, DbHeader, 30) != 0) return JournalState::Damaged;
  if (Word(image + PendingAt) == 0) return JournalState::Idle;
  std::vector<Parsed> writes;
  return ParseJournal(image, writes) ? JournalState::Held : JournalState::CutShort;
}

bool RecoverInterruptedWrites() {
  for (const std::string& name : DatabaseFileNames()) RemoveTemporaryNames(DatabaseDir + name);
  RemoveTemporaryNames(JournalPath());

  static uint8_t image[JournalFileSize];
  if (!ReadJournal(image) || Word(image + PendingAt) == 0) return true;
  std::vector<Parsed> writes;
  const bool held = ParseJournal(image, writes);
  // Stays true for a journal that does not parse: no target is touched then, and the journal is
  // only marked done.
  bool done = true;
  if (held) {
    Targets targets;
    for (const Parsed& w : writes) {
      done = done && OpenTarget(targets, w.file, w.offset + w.length) == 0 &&
             ApplyWrite(targets, w.file, w.offset, w.data, w.length) == 0;
    }
    done = done && SyncTargets(targets) == 0;
  }
  // The data pointers in writes lead into this image, so it may be cleared only now that they have
  // been used.
  std::memset(image, 0, sizeof image);
  if (!done) return false;
  FileHandle journal;
  // Failing to mark a cut-short journal is no error, as it would be rejected again next time. A
  // held save left unmarked gives false, although its slots are written.
  if (!FileOpen(journal, JournalPath())) return !held;
  bool marked = MarkDone(journal);
  FileClose(journal);
  return marked || !held;
}
