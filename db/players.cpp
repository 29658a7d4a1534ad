#include "db/players.h"

#include <sodium.h>

#include <cstring>

#include "db/blocks.h"
#include "db/common.h"
#include "db/figures.h"
#include "db/journal.h"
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

int FindSlot(const Name12& name) {
  for (int i = 0; i < 10; ++i)
    if (SameName(PlayerTable[i].name, name)) return i;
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

void SelectPlayer(std::string_view name, PlayerRecord& record) {
  DbError = 0;
  Name12 wanted;
  wanted.Set(name);
  int slot = FindSlot(wanted);
  if (slot < 0) {
    record.name = wanted;
    record.iq = 0;
    std::memset(record.solved, 0, sizeof record.solved);
  } else {
    FileHandle file;
    if (!FileOpenReadOnly(file, DatabaseDir + PlayersFileName)) {
      DbError = DbOpenFailed;
      return;
    }
    if (!FileSeek(file, 220 + TailSize * uint32_t(slot))) {
      DbError = DbSeekFailed;
    } else if (!ReadBlock(file, reinterpret_cast<uint8_t*>(&record) + EntrySize, TailSize)) {
      DbError = DbReadFailed;
    } else {
      std::memcpy(&record, &PlayerTable[slot], EntrySize);
    }
    FileClose(file);
    if (DbError != 0) return;
  }
  record.lastSeen = StampNow();
}

namespace {

// The typed text never reaches the file: it becomes the digest first. False when the
// digest cannot be computed.
bool StoredFormOnly(PlayerRecord& record) {
  if (!IsPlainForm(record.password)) return true;
  uint8_t stored[11];
  std::string_view typed(reinterpret_cast<const char*>(record.password + 1), record.password[0]);
  if (!StoredPassword(typed, record.name, stored)) return false;
  std::memcpy(record.password, stored, sizeof stored);
  sodium_memzero(stored, sizeof stored);
  return true;
}

}  // namespace

void SavePlayerAndFigure(PlayerRecord* player, uint8_t n, uint16_t k, const FigureRecord* figure) {
  DbError = 0;
  SlotWrite writes[3];
  int count = 0;
  if (player) {
    if (!StoredFormOnly(*player)) {
      DbError = DbWriteFailed;
      return;
    }
    int slot = FindSlot(player->name);
    if (slot < 0) slot = OldestSlot();
    std::memcpy(&PlayerTable[slot], player, EntrySize);
    // Entry and tail in place, through the journal: a crash between the two can never
    // leave a slot nobody can log into, and the save needs no room on the disk.
    const auto* bytes = reinterpret_cast<const uint8_t*>(player);
    writes[count++] =
        SlotWrite{JournalPlayersFile, 30 + EntrySize * uint32_t(slot), bytes, uint16_t(EntrySize)};
    writes[count++] = SlotWrite{JournalPlayersFile, 220 + TailSize * uint32_t(slot),
                                bytes + EntrySize, uint16_t(TailSize)};
  }
  if (figure)
    writes[count++] = SlotWrite{n, 32 + uint32_t(sizeof(FigureRecord)) * ListRecNo(n, k), figure,
                                uint16_t(sizeof(FigureRecord))};
  DbError = WriteSlotsTogether(writes, count);
}

void SavePlayer(PlayerRecord& record) { SavePlayerAndFigure(&record, 0, 0, nullptr); }
