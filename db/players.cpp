#include "db/players.h"

#include <sodium.h>

#include <cstring>
#include <functional>

#include "db/blocks.h"
#include "db/common.h"
#include "db/figures.h"
#include "db/journal.h"
#include "db/lock.h"
#include "platform/clock.h"
#include "platform/files.h"

PlayerEntry PlayerTable[10];
PlayerRecord CurrentPlayer;

namespace {

constexpr uint32_t EntrySize = sizeof(PlayerEntry);
constexpr uint32_t TailSize = sizeof(PlayerRecord) - sizeof(PlayerEntry);
constexpr uint8_t DigestMarker = 0xFF;  // never a plain-form length (0..10)
constexpr size_t DigestBytes = 10;

bool SameName(const Name12& a, const Name12& b) {
  return a.length == b.length && a.length <= 12 && std::memcmp(a.chars, b.chars, a.length) == 0;
}

// A name is found by how it looks: one that the screen shows as a player's name is that
// player, whatever alphabet each letter was typed in.
int FindSlot(const Name12& name) {
  for (int i = 0; i < 10; ++i)
    if (NamesLookAlike(PlayerTable[i].name, name)) return i;
  return -1;
}

// The slot a new name takes: the smallest lastSeen as a signed number, lowest slot first.
int OldestSlot() {
  int oldest = 0;
  for (int i = 1; i < 10; ++i)
    if (int32_t(PlayerTable[i].lastSeen) < int32_t(PlayerTable[oldest].lastSeen)) oldest = i;
  return oldest;
}

uint32_t StampNow() {
  uint16_t year, month, day, dayOfWeek, hour, minute, second, hundredths;
  GetDate(year, month, day, dayOfWeek);
  GetTime(hour, minute, second, hundredths);
  return PackLastSeen(year, month, day, hour, minute);
}

bool IsPlainForm(const uint8_t password[11]) { return password[0] <= 10; }

// An empty view may carry no pointer at all; the C calls below want one.
const char* Chars(std::string_view text) { return text.empty() ? "" : text.data(); }

}  // namespace

// The Latin letter that a Cyrillic one (code page 866) cannot be told from on the
// screen, or the character itself: the capitals А В Е К М Н О Р С Т Х and the small
// а е о р с у х. Case is kept: А and a stay different.
uint8_t LookOf(uint8_t c) {
  switch (c) {
    case 0x80:
      return 'A';
    case 0x82:
      return 'B';
    case 0x85:
      return 'E';
    case 0x8A:
      return 'K';
    case 0x8C:
      return 'M';
    case 0x8D:
      return 'H';
    case 0x8E:
      return 'O';
    case 0x90:
      return 'P';
    case 0x91:
      return 'C';
    case 0x92:
      return 'T';
    case 0x95:
      return 'X';
    case 0xA0:
      return 'a';
    case 0xA5:
      return 'e';
    case 0xAE:
      return 'o';
    case 0xE0:
      return 'p';
    case 0xE1:
      return 'c';
    case 0xE3:
      return 'y';
    case 0xE5:
      return 'x';
    default:
      return c;
  }
}

bool NamesLookAlike(const Name12& a, const Name12& b) {
  if (a.length != b.length || a.length > 12) return false;
  for (int i = 0; i < a.length; ++i)
    if (LookOf(uint8_t(a.chars[i])) != LookOf(uint8_t(b.chars[i]))) return false;
  return true;
}

int PlayerSlotOf(std::string_view name) {
  Name12 wanted;
  wanted.Set(name);
  return wanted.length == 0 ? -1 : FindSlot(wanted);
}

uint32_t PackLastSeen(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute) {
  return uint32_t(year & 0xFFF) << 20 | uint32_t(month & 0xF) << 16 | uint32_t(day & 0x1F) << 11 |
         uint32_t(hour & 0x1F) << 6 | uint32_t(minute & 0x3F);
}

bool SolvedFlag(const PlayerRecord& record, uint8_t n, uint16_t recordNo) {
  if (n < 2 || n > 12 || recordNo >= 1024) return false;
  return (record.solved[(n - 2) * 128 + recordNo / 8] & (0x80 >> (recordNo % 8))) != 0;
}

void SetSolvedFlag(PlayerRecord& record, uint8_t n, uint16_t recordNo) {
  if (n < 2 || n > 12 || recordNo >= 1024) return;
  record.solved[(n - 2) * 128 + recordNo / 8] |= uint8_t(0x80 >> (recordNo % 8));
}

bool StoredPassword(std::string_view typed, const Name12& name, uint8_t out[11]) {
  if (sodium_init() < 0) return false;
  // The salt comes from the name as stored, so equal passwords of two players differ.
  uint8_t nameBytes[13];
  size_t nameLength = name.length > 12 ? 12 : name.length;
  nameBytes[0] = uint8_t(nameLength);
  std::memcpy(nameBytes + 1, name.chars, nameLength);
  uint8_t salt[crypto_pwhash_SALTBYTES];
  crypto_generichash(salt, sizeof salt, nameBytes, nameLength + 1, nullptr, 0);
  uint8_t digest[crypto_pwhash_BYTES_MIN];
  static_assert(sizeof digest >= DigestBytes);
  bool done = crypto_pwhash(digest, sizeof digest, Chars(typed), typed.size(), salt,
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) == 0;
  if (done) {
    out[0] = DigestMarker;
    std::memcpy(out + 1, digest, DigestBytes);
  }
  sodium_memzero(digest, sizeof digest);
  return done;
}

void SetTypedPassword(PlayerRecord& record, std::string_view typed) {
  std::memset(record.password, 0, sizeof record.password);
  size_t length = typed.size() > 10 ? 10 : typed.size();
  record.password[0] = uint8_t(length);
  std::memcpy(record.password + 1, Chars(typed), length);
}

void KeepDigestOnly(PlayerRecord& record, std::string_view typed) {
  if (!IsPlainForm(record.password)) return;
  uint8_t stored[11];
  if (StoredPassword(typed, record.name, stored)) std::memcpy(record.password, stored, 11);
  sodium_memzero(stored, sizeof stored);
}

bool EntryIsDamaged(const PlayerEntry& entry) { return entry.name.length > 12; }

void WipeTypedText(std::string& text) {
  // Up to the capacity: the text may have been longer before an edit shortened it.
  text.resize(text.capacity());
  sodium_memzero(text.data(), text.size());
  text.clear();
}

bool PasswordMatches(std::string_view typed, const PlayerRecord& record) {
  // An empty field (a slot whose tail was never written, say) must not open to nothing.
  if (typed.empty()) return false;
  const uint8_t* field = record.password;
  if (field[0] == DigestMarker) {
    uint8_t digest[11];
    bool match =
        StoredPassword(typed, record.name, digest) && sodium_memcmp(digest, field, 11) == 0;
    sodium_memzero(digest, sizeof digest);
    return match;
  }
  if (!IsPlainForm(field)) return false;  // neither form: no text can match it
  return typed.size() == field[0] && std::memcmp(Chars(typed), field + 1, field[0]) == 0;
}

namespace {

// It held every player's password field: wiped when done with.
struct PlayersHead {
  uint8_t bytes[30 + sizeof PlayerTable];
  ~PlayersHead() { sodium_memzero(bytes, sizeof bytes); }
};

// The players file's table as the file holds it now, into PlayerTable, so that a slot
// is looked up in what other copies stored: 0 or the code (-1, -4, -7, -8). Called with
// the folder's lock held. quietly: a screen's look at the file again, through calls that
// fault injection does not count.
int16_t ReloadTable(bool quietly) {
  PlayersHead head;
  uint32_t got = 0, length = 0;
  if (quietly) {
    if (!PeekFile(DatabaseDir + PlayersFileName, head.bytes, sizeof head.bytes, got, length))
      return DbOpenFailed;
  } else {
    FileHandle file;
    if (!FileOpenReadOnly(file, DatabaseDir + PlayersFileName)) return DbOpenFailed;
    const bool read = ReadBlock(file, head.bytes, sizeof head.bytes) && FileLength(file, length);
    FileClose(file);
    if (!read) return DbReadFailed;
    got = sizeof head.bytes;
  }
  if (length != PlayersFileSize) return DbBadLength;
  if (got != sizeof head.bytes) return DbReadFailed;
  if (std::memcmp(head.bytes, DbHeader, 30) != 0) return DbBadHeader;
  std::memcpy(PlayerTable, head.bytes + 30, sizeof PlayerTable);
  return 0;
}

// The tail of a slot, after its entry from PlayerTable: 0, -1, -3 or -4.
int16_t ReadSlot(int slot, PlayerRecord& record) {
  FileHandle file;
  if (!FileOpenReadOnly(file, DatabaseDir + PlayersFileName)) return DbOpenFailed;
  int16_t code = 0;
  if (!FileSeek(file, 220 + TailSize * uint32_t(slot)))
    code = DbSeekFailed;
  else if (!ReadBlock(file, reinterpret_cast<uint8_t*>(&record) + EntrySize, TailSize))
    code = DbReadFailed;
  else
    std::memcpy(&record, &PlayerTable[slot], EntrySize);
  FileClose(file);
  return code;
}

}  // namespace

void ReloadPlayerTable() {
  DbError = 0;
  DbRead read;
  if (read) DbError = ReloadTable(true);
}

void RefreshPlayer(PlayerRecord& record) {
  const int16_t before = DbError;
  {
    DbRead read;
    // The whole file at once, through calls fault injection does not count: a look again.
    static uint8_t image[PlayersFileSize];
    uint32_t got = 0, length = 0;
    int slot = -1;
    if (read && ReloadTable(true) == 0) slot = FindSlot(record.name);
    if (slot >= 0 && PeekFile(DatabaseDir + PlayersFileName, image, PlayersFileSize, got, length) &&
        got == PlayersFileSize) {
      PlayerRecord stored;
      std::memcpy(&stored, image + 30 + EntrySize * uint32_t(slot), EntrySize);
      std::memcpy(reinterpret_cast<uint8_t*>(&stored) + EntrySize,
                  image + 220 + TailSize * uint32_t(slot), TailSize);
      // What either copy holds: a flag this copy could not save yet stays ticked.
      if (SameName(stored.name, record.name)) {
        if (stored.iq > record.iq) record.iq = stored.iq;
        for (size_t i = 0; i < sizeof record.solved; ++i) record.solved[i] |= stored.solved[i];
      }
      sodium_memzero(&stored, sizeof stored);
    }
    sodium_memzero(image, sizeof image);
  }
  DbError = before;
}

void SelectPlayer(std::string_view name, PlayerRecord& record) {
  DbError = 0;
  Name12 wanted;
  wanted.Set(name);
  {
    DbRead read;
    if (!read) return;
    DbError = ReloadTable(true);
    if (DbError != 0) return;
    const int slot = FindSlot(wanted);
    if (slot < 0) {
      record.name = wanted;
      record.iq = 0;
      std::memset(record.solved, 0, sizeof record.solved);
    } else {
      DbError = ReadSlot(slot, record);
      if (DbError != 0) return;
    }
  }
  record.lastSeen = StampNow();
}

namespace {

// The typed text never reaches the file: it becomes the digest first. False when the
// digest cannot be computed. Done before the lock is taken: the digest takes a noticeable
// time, which no other copy should wait for.
bool StoredFormOnly(PlayerRecord& record) {
  if (!IsPlainForm(record.password)) return true;
  uint8_t stored[11];
  std::string_view typed(reinterpret_cast<const char*>(record.password + 1), record.password[0]);
  if (!StoredPassword(typed, record.name, stored)) return false;
  std::memcpy(record.password, stored, sizeof stored);
  sodium_memzero(stored, sizeof stored);
  return true;
}

// The player's slot and figure record recordNo of n written as one save (either may be
// left out), in place through the journal: a crash between them can never leave a slot
// nobody can log into, nor the flag of a first solve without its time. The folder's lock
// is held; PlayerTable takes the entry once it is written.
int16_t WriteTogether(const PlayerRecord* player, int slot, uint8_t n, uint16_t recordNo,
                      const FigureRecord* figure) {
  SlotWrite writes[3] = {};
  int count = 0;
  if (player) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(player);
    writes[count++] =
        SlotWrite{JournalPlayersFile, 30 + EntrySize * uint32_t(slot), bytes, uint16_t(EntrySize)};
    writes[count++] = SlotWrite{JournalPlayersFile, 220 + TailSize * uint32_t(slot),
                                bytes + EntrySize, uint16_t(TailSize)};
  }
  if (figure)
    writes[count++] = SlotWrite{n, 32 + uint32_t(sizeof(FigureRecord)) * recordNo, figure,
                                uint16_t(sizeof(FigureRecord))};
  const int16_t code = WriteSlotsTogether(writes, count);
  if (code == 0 && player) std::memcpy(&PlayerTable[slot], player, EntrySize);
  return code;
}

}  // namespace

void SavePlayerAndFigure(PlayerRecord* player, uint8_t n, uint16_t k, const FigureRecord* figure) {
  DbError = 0;
  if (player && !StoredFormOnly(*player)) {
    DbError = DbWriteFailed;
    return;
  }
  DbChange change;
  if (!change) return;
  int slot = 0;
  if (player) {
    // The slot is the name's in the table as the file holds it now, or the oldest there.
    DbError = ReloadTable(true);
    if (DbError != 0) return;
    slot = FindSlot(player->name);
    if (slot < 0) slot = OldestSlot();
    // The table takes the entry before the file is touched: a save the journal holds is
    // completed by the next change even when this call reports a failure.
    std::memcpy(&PlayerTable[slot], player, EntrySize);
  }
  DbError = WriteTogether(player, slot, n, figure ? ListRecNo(n, k) : 0, figure);
}

void SavePlayer(PlayerRecord& record) { SavePlayerAndFigure(&record, 0, 0, nullptr); }

void ChangePlayerAndFigure(PlayerRecord* player,
                           const std::function<void(PlayerRecord&)>& changePlayer, uint8_t n,
                           uint16_t recordNo, FigureRecord* figure,
                           const std::function<bool(FigureRecord&)>& changeFigure) {
  DbError = 0;
  if (player && !StoredFormOnly(*player)) {
    DbError = DbWriteFailed;
    return;
  }
  DbChange change;
  if (!change) return;
  static PlayerRecord merged;
  static FigureRecord stored;
  int slot = 0;
  if (player) {
    DbError = ReloadTable(false);
    if (DbError != 0) return;
    slot = FindSlot(player->name);
    if (slot < 0) {
      // A new player, or one another copy's registration pushed out meanwhile: the oldest
      // slot of the table as it is now.
      slot = OldestSlot();
      merged = *player;
    } else {
      // What other copies stored for this player stays: the change is made to the stored
      // record; the moment of this login and a digest for a plain password are this copy's.
      DbError = ReadSlot(slot, merged);
      if (DbError != 0) return;
      if (IsPlainForm(merged.password)) std::memcpy(merged.password, player->password, 11);
      if (player->lastSeen > merged.lastSeen) merged.lastSeen = player->lastSeen;
    }
    changePlayer(merged);
  }
  bool figureChanged = false;
  if (figure) {
    RefreshFigureList(n);
    const int16_t state = FigureLists[n].state;
    if (state < 0 || recordNo >= state) {
      DbError = state < 0 ? state : DbReadFailed;
      return;
    }
    ReadRecord(n, recordNo, stored);
    if (DbError != 0) return;
    figureChanged = changeFigure(stored);
  }
  if (player || figureChanged)
    DbError = WriteTogether(player ? &merged : nullptr, slot, n, recordNo,
                            figureChanged ? &stored : nullptr);
  if (DbError == 0) {
    if (player) *player = merged;
    if (figure) *figure = stored;
  }
  sodium_memzero(&merged, sizeof merged);
}

void UpdatePlayer(PlayerRecord& record, const std::function<void(PlayerRecord&)>& change) {
  ChangePlayerAndFigure(&record, change, 0, 0, nullptr, {});
}
