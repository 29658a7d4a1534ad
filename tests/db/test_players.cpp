// The players file: slots, login records, solved flags and stored passwords.
#include <algorithm>
#include <filesystem>

#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/headless/headless.h"
#include "tests/db/db_fixture.h"

using namespace std::string_view_literals;

namespace {

uint32_t Now() {
  uint16_t year, month, day, dayOfWeek, hour, minute, second, hundredths;
  GetDate(year, month, day, dayOfWeek);
  GetTime(hour, minute, second, hundredths);
  return PackLastSeen(year, month, day, hour, minute);
}

Bytes Of(const void* p, size_t size) {
  const auto* b = static_cast<const uint8_t*>(p);
  return Bytes(b, b + size);
}

bool Contains(const Bytes& haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// A player whose password field is already in the stored form, so that saving it costs
// no hashing.
PlayerRecord MakePlayer(std::string_view name, uint32_t lastSeen, uint8_t tag = 1) {
  PlayerRecord record{};
  record.name.Set(name);
  record.iq = uint16_t(10 * tag);
  record.lastSeen = lastSeen;
  record.password[0] = 0xFF;
  for (int i = 1; i < 11; ++i) record.password[i] = uint8_t(tag + i);
  record.solved[tag] = 0x81;
  return record;
}

class PlayersTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    HeadlessSetClock(1996, 3, 3, 14, 5, 42);
    Open();
    ASSERT_EQ(DbError, 0);
  }
  Bytes Entry(int slot) {
    Bytes file = ReadBytes(Path("PLAYERS.KDB"));
    return Bytes(file.begin() + 30 + 19 * slot, file.begin() + 30 + 19 * (slot + 1));
  }
  Bytes Tail(int slot) {
    Bytes file = ReadBytes(Path("PLAYERS.KDB"));
    return Bytes(file.begin() + 220 + 1419 * slot, file.begin() + 220 + 1419 * (slot + 1));
  }
  int SlotOf(std::string_view name) {
    for (int i = 0; i < 10; ++i)
      if (PlayerTable[i].name.Str() == name) return i;
    return -1;
  }
};

TEST_F(PlayersTest, NewNameGivesAFreshRecordWithoutTouchingTheFile) {
  Bytes file = ReadBytes(Path("PLAYERS.KDB"));
  PlayerRecord record;
  std::memset(&record, 0xAA, sizeof record);
  ResetFileFaults();
  SelectPlayer("Вася"_866, record);
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(record.name.Str(), std::string("Вася"_866));
  EXPECT_EQ(int(record.iq), 0);
  EXPECT_EQ(Of(record.solved, sizeof record.solved), Bytes(1408, 0));
  EXPECT_EQ(uint32_t(record.lastSeen), 2093161349u);    // 14:05 on 3 March 1996
  EXPECT_EQ(Of(record.password, 11), Bytes(11, 0xAA));  // the caller fills it
  // The table is read again (another copy may have stored the name), and nothing written.
  EXPECT_EQ(FileCallCount(FileCall::Create) + FileCallCount(FileCall::Write), 0);
  EXPECT_EQ(ReadBytes(Path("PLAYERS.KDB")), file);
}

TEST_F(PlayersTest, SavedPlayersFillSlotsInOrderAndComeBack) {
  const std::string_view names[] = {"Аня"_866, "Боря"_866, "Вера"_866};
  PlayerRecord saved[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = MakePlayer(names[i], 0x100 + uint32_t(i), uint8_t(i + 1));
    SavePlayer(saved[i]);
    EXPECT_EQ(DbError, 0);
    EXPECT_EQ(SlotOf(names[i]), i);
    EXPECT_EQ(Entry(i), Of(&saved[i], 19));
    EXPECT_EQ(Tail(i), Of(reinterpret_cast<uint8_t*>(&saved[i]) + 19, 1419));
  }
  // The table survives a restart, and a login reads the rest of the record.
  Open();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Of(&PlayerTable[i], 19), Of(&saved[i], 19));
  PlayerRecord back{};
  SelectPlayer("Боря"_866, back);
  EXPECT_EQ(DbError, 0);
  PlayerRecord expected = saved[1];
  expected.lastSeen = Now();
  EXPECT_EQ(Of(&back, sizeof back), Of(&expected, sizeof expected));
  // Saving a known name again keeps its slot.
  back.iq = 77;
  SavePlayer(back);
  EXPECT_EQ(SlotOf("Боря"_866), 1);
  EXPECT_EQ(Entry(1), Of(&back, 19));
}

TEST_F(PlayersTest, NewNameTakesTheLeastRecentlySeenSlot) {
  struct Case {
    const char* what;
    uint32_t lastSeen[10];  // 0 with an empty name for a free slot
    int slot;
  };
  const uint32_t early = PackLastSeen(1996, 3, 3, 14, 5);
  const uint32_t late = PackLastSeen(2024, 1, 2, 3, 4);
  const uint32_t y2048 = PackLastSeen(2048, 1, 1, 0, 0);  // bit 31: negative when signed
  const Case cases[] = {
      {"free slots first, the lowest", {late, late, 0, late, 0, 0, late, late, 0, 0}, 2},
      {"oldest", {late, late, late, late, late, late, late, early, late, late}, 7},
      {"equal oldest: lower slot",
       {late, late, late, early, late, late, late, late, early, late},
       3},
      {"signed comparison", {late, late, late, late, late, early, late, late, late, y2048}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 10; ++i) {
      PlayerTable[i] = PlayerEntry{};
      if (c.lastSeen[i] != 0) {
        PlayerTable[i].name.Set("P" + std::to_string(i));
        PlayerTable[i].lastSeen = c.lastSeen[i];
      }
    }
    // The slot is chosen in the table as the file holds it.
    Bytes players = ReadBytes(Path("PLAYERS.KDB"));
    std::memcpy(players.data() + 30, PlayerTable, sizeof PlayerTable);
    WriteBytes(Path("PLAYERS.KDB"), players);
    PlayerRecord record = MakePlayer("Новичок"_866, late);
    SavePlayer(record);
    EXPECT_EQ(DbError, 0);
    EXPECT_EQ(SlotOf("Новичок"_866), c.slot);
    EXPECT_EQ(Entry(c.slot), Of(&record, 19));
    for (int i = 0; i < 10; ++i) {
      if (i != c.slot && c.lastSeen[i] != 0) {
        EXPECT_EQ(PlayerTable[i].name.Str(), "P" + std::to_string(i));
      }
    }
  }
}

TEST_F(PlayersTest, NamesAreCutToTwelveAndCaseCounts) {
  PlayerRecord record{};
  SelectPlayer("ABCDEFGHIJKLMNO", record);
  EXPECT_EQ(record.name.Str(), "ABCDEFGHIJKL");
  std::memcpy(record.password, MakePlayer("x", 0).password, 11);
  SavePlayer(record);
  EXPECT_EQ(SlotOf("ABCDEFGHIJKL"), 0);

  PlayerRecord again{};
  ResetFileFaults();
  SelectPlayer("ABCDEFGHIJKLXYZ", again);  // the same first twelve: the stored player
  EXPECT_EQ(FileCallCount(FileCall::Open), 1);
  EXPECT_EQ(Of(again.password, 11), Of(record.password, 11));

  for (std::string_view name : {"abcdefghijkl"sv, "Abcdefghijkl"sv}) {
    ResetFileFaults();
    SelectPlayer(name, again);
    EXPECT_EQ(FileCallCount(FileCall::Seek), 0) << name;  // a new player: no tail is read
  }
  PlayerRecord lower = MakePlayer("abcdefghijkl", 5);
  SavePlayer(lower);
  EXPECT_EQ(SlotOf("abcdefghijkl"), 1);
  EXPECT_EQ(SlotOf("ABCDEFGHIJKL"), 0);
}

TEST(SolvedFlags, BitOfEachRecordNumber) {
  struct Case {
    uint8_t n;
    uint16_t recordNo;
    size_t byte;  // offset in the PlayerRecord
    uint8_t mask;
  };
  const Case cases[] = {
      {5, 9, 415, 0x40},
      {2, 0, 30, 0x80},
      {3, 8, 159, 0x80},
      {12, 1023, 1437, 0x01},
      {7, 130, 30 + 5 * 128 + 16, 0x20},
  };
  for (const Case& c : cases) {
    PlayerRecord record{};
    EXPECT_FALSE(SolvedFlag(record, c.n, c.recordNo));
    SetSolvedFlag(record, c.n, c.recordNo);
    Bytes expected(sizeof record, 0);
    expected[c.byte] = c.mask;
    EXPECT_EQ(Of(&record, sizeof record), expected) << c.byte;
    EXPECT_TRUE(SolvedFlag(record, c.n, c.recordNo));
    EXPECT_FALSE(SolvedFlag(record, c.n, uint16_t(c.recordNo ^ 1)));
  }
  // Beyond the flags' 1024 record numbers nothing is touched.
  PlayerRecord record{};
  SetSolvedFlag(record, 5, 1024);
  EXPECT_EQ(Of(&record, sizeof record), Bytes(sizeof record, 0));
  EXPECT_FALSE(SolvedFlag(record, 5, 1024));
}

TEST_F(PlayersTest, LastSeenPacking) {
  EXPECT_EQ(PackLastSeen(1996, 3, 3, 14, 5), 2093161349u);
  // A later moment is a greater number.
  const uint32_t moments[] = {
      PackLastSeen(1995, 12, 31, 23, 59), PackLastSeen(1996, 1, 1, 0, 0),
      PackLastSeen(1996, 1, 1, 0, 1),     PackLastSeen(1996, 1, 1, 1, 0),
      PackLastSeen(1996, 1, 2, 0, 0),     PackLastSeen(1996, 2, 1, 0, 0),
  };
  for (size_t i = 1; i < std::size(moments); ++i) EXPECT_LT(moments[i - 1], moments[i]);
  PlayerRecord record = MakePlayer("Вася"_866, 2093161349u);
  SavePlayer(record);
  Bytes entry = Entry(0);
  EXPECT_EQ(Bytes(entry.begin() + 15, entry.end()), (Bytes{0x85, 0x1B, 0xC3, 0x7C}));
}

TEST_F(PlayersTest, SaveFaults) {
  PlayerRecord first = MakePlayer("Аня"_866, 100, 1);
  SavePlayer(first);
  Bytes file = ReadBytes(Path("PLAYERS.KDB"));
  struct Case {
    const char* what;
    FileCall call;
    int nth;
    FileFault fault;
    int16_t code;
    bool held;  // the next start-up finds the new record: the journal held the save
  };
  // Steps: open the players file and the journal, write the slots into the journal and
  // sync it; then write the entry and the tail in place and sync the file. A failure
  // before the journal holds the save leaves the former file; one after it leaves a save
  // the next start-up completes. Either way the file is never a mix of the two.
  const Case cases[] = {
      {"open", FileCall::Open, 1, FileFault::Fail, -1, false},
      {"journal write", FileCall::Write, 1, FileFault::Fail, -5, false},
      {"journal short write", FileCall::Write, 1, FileFault::Short, -5, false},
      {"journal write, disk full", FileCall::Write, 1, FileFault::NoSpace, -6, false},
      {"journal sync", FileCall::Sync, 1, FileFault::Fail, -5, false},
      {"entry write", FileCall::Write, 2, FileFault::Fail, -5, true},
      {"tail short write", FileCall::Write, 3, FileFault::Short, -5, true},
      {"file sync", FileCall::Sync, 2, FileFault::Fail, -5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Path("PLAYERS.KDB"), file);
    PlayerRecord record = MakePlayer("Аня"_866, 200, 2);
    ResetFileFaults();
    InjectFileFault(c.call, c.nth, c.fault);
    SavePlayer(record);
    ResetFileFaults();
    EXPECT_EQ(DbError, c.code);
    // The table takes the entry before the file is touched.
    EXPECT_EQ(Of(&PlayerTable[0], 19), Of(&record, 19));
    if (!c.held) {
      EXPECT_EQ(ReadBytes(Path("PLAYERS.KDB")), file);
    }
    Open();
    ASSERT_EQ(DbError, 0);
    const Bytes now = ReadBytes(Path("PLAYERS.KDB"));
    if (c.held) {
      EXPECT_EQ(Entry(0), Of(&record, 19));
      EXPECT_EQ(Bytes(now.begin() + 220, now.begin() + 220 + 1419), Of(&record.password, 1419));
    } else {
      EXPECT_EQ(now, file);
    }
    // Asked again, the same save goes through.
    SavePlayer(record);
    EXPECT_EQ(DbError, 0);
    EXPECT_EQ(Entry(0), Of(&record, 19));
  }
}

TEST_F(PlayersTest, SelectFaults) {
  PlayerRecord saved = MakePlayer("Аня"_866, 100, 1);
  SavePlayer(saved);
  struct Case {
    const char* what;
    FileCall call;
    FileFault fault;
    int16_t code;
  };
  const Case cases[] = {
      {"open", FileCall::Open, FileFault::Fail, -1},
      {"seek", FileCall::Seek, FileFault::Fail, -3},
      {"read", FileCall::Read, FileFault::Fail, -4},
      {"short read", FileCall::Read, FileFault::Short, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryState before = SnapshotMemory();
    PlayerRecord record{};
    record.lastSeen = 12345;
    ResetFileFaults();
    InjectFileFault(c.call, 1, c.fault);
    SelectPlayer("Аня"_866, record);
    EXPECT_EQ(DbError, c.code);
    EXPECT_EQ(uint32_t(record.lastSeen), 12345u);
    EXPECT_TRUE(SameTable(before, SnapshotMemory()));
  }
}

// Argon2id is slow by design: these tests hash only a few times.
TEST_F(PlayersTest, PasswordIsStoredAsASaltedDigest) {
  const std::string typed("секрет12"_866);
  PlayerRecord record{};
  SelectPlayer("Вася"_866, record);
  SetTypedPassword(record, typed);
  EXPECT_TRUE(PasswordMatches(typed, record));  // just registered: the typed text
  SavePlayer(record);
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(record.password[0], 0xFF);
  Bytes file = ReadBytes(Path("PLAYERS.KDB"));
  Bytes tail = Tail(0);
  EXPECT_EQ(Bytes(tail.begin(), tail.begin() + 11), Of(record.password, 11));
  EXPECT_FALSE(Contains(file, typed));
  EXPECT_FALSE(Contains(file, typed.substr(0, 4)));

  Open();
  PlayerRecord login{};
  SelectPlayer("Вася"_866, login);
  EXPECT_TRUE(PasswordMatches(typed, login));
  for (std::string_view wrong :
       {std::string_view("СЕКРЕТ12"_866), std::string_view("секрет1"_866), std::string_view()}) {
    EXPECT_FALSE(PasswordMatches(wrong, login));
  }
  // The same password of another player is stored differently.
  Name12 other;
  other.Set("Петя"_866);
  uint8_t stored[11];
  ASSERT_TRUE(StoredPassword(typed, other, stored));
  EXPECT_EQ(stored[0], 0xFF);
  EXPECT_NE(Of(stored, 11), Of(login.password, 11));
}

TEST_F(PlayersTest, PlainPasswordStillLogsInAndIsReplacedAtTheNextSave) {
  Bytes file = HeaderBytes();
  file.resize(PlayersFileSize, 0);
  const Bytes entry = {3, 'O', 'l', 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 0, 1, 0, 0, 0};
  std::copy(entry.begin(), entry.end(), file.begin() + 30);
  const Bytes plain = {6, 'p', 'a', 's', 's', '1', '0'};
  std::copy(plain.begin(), plain.end(), file.begin() + 220);
  file[220 + 11 + 3] = 0x12;  // some solved flags
  WriteBytes(Path("PLAYERS.KDB"), file);
  Open();
  ASSERT_EQ(DbError, 0);
  PlayerRecord record{};
  SelectPlayer("Old", record);
  EXPECT_TRUE(PasswordMatches("pass10", record));
  EXPECT_FALSE(PasswordMatches("Pass10", record));
  EXPECT_FALSE(PasswordMatches("pass1", record));
  EXPECT_FALSE(PasswordMatches("pass100", record));

  SavePlayer(record);
  EXPECT_EQ(DbError, 0);
  Bytes saved = ReadBytes(Path("PLAYERS.KDB"));
  EXPECT_EQ(saved[220], 0xFF);
  EXPECT_FALSE(Contains(saved, "pass10"));
  EXPECT_EQ(saved[220 + 11 + 3], 0x12);
  Open();
  PlayerRecord login{};
  SelectPlayer("Old", login);
  EXPECT_TRUE(PasswordMatches("pass10", login));
}

TEST(Passwords, FieldOfNeitherFormNeverMatches) {
  PlayerRecord record{};
  record.name.Set("Odd");
  record.password[0] = 11;
  std::memcpy(record.password + 1, "abcdefghij", 10);
  EXPECT_FALSE(PasswordMatches("abcdefghij", record));
  EXPECT_FALSE(PasswordMatches("abcdefghijk", record));
  // The typed form holds ten characters at most.
  SetTypedPassword(record, "abcdefghijkl");
  EXPECT_EQ(record.password[0], 10);
  EXPECT_TRUE(PasswordMatches("abcdefghij", record));
}

}  // namespace

namespace {

TEST(Passwords, AnEmptyTypedTextMatchesNoField) {
  PlayerRecord record{};
  record.name.Set("Вася"_866);
  EXPECT_FALSE(PasswordMatches("", record));  // a field never written: length 0
  SetTypedPassword(record, "abc");
  EXPECT_FALSE(PasswordMatches("", record));
  EXPECT_TRUE(PasswordMatches("abc", record));
}

TEST(Passwords, TypedTextIsWipedFromItsBuffer) {
  std::string typed = "0123456789";
  const char* buffer = typed.data();
  const size_t capacity = typed.capacity();
  typed.resize(3);  // an edit shortened it: the old characters are still there
  WipeTypedText(typed);
  EXPECT_TRUE(typed.empty());
  EXPECT_EQ(typed.data(), buffer);
  for (size_t i = 0; i < capacity; ++i) EXPECT_EQ(buffer[i], 0) << i;
}

}  // namespace

namespace {

// A save writes over bytes the files already hold: on a disk with no room left (every new
// file and every write past an end refused) a registration and a first solve still go
// through, and a journal that cannot be used leaves the slots written in place. A players
// file with a second hard link is never written through.
TEST_F(PlayersTest, SavesNeedNoRoomOnTheDisk) {
  struct Case {
    const char* what;
    void (*prepare)(const std::string& dir);
  } cases[] = {
      {"journal in place", [](const std::string&) {}},
      {"no journal", [](const std::string& d) { std::remove((d + "/JOURNAL.KDB").c_str()); }},
      {"a folder as the journal",
       [](const std::string& d) {
         std::remove((d + "/JOURNAL.KDB").c_str());
         mkdir((d + "/JOURNAL.KDB").c_str(), 0700);
         WriteBytes(d + "/JOURNAL.KDB/inside", {1});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(dir);
    dir = MakeTempDir();
    SetExecutablePath(dir + "/kvadrello");
    Open();
    c.prepare(dir);
    for (int nth = 1; nth <= 8; ++nth) InjectFileFault(FileCall::Create, nth, FileFault::NoSpace);
    PlayerRecord record = MakePlayer("Аня"_866, 0, 1);
    SavePlayer(record);  // the registration
    EXPECT_EQ(DbError, 0);
    SetSolvedFlag(record, 12, 0);
    record.iq = 200;
    FigureRecord figure{};
    ReadFigure(12, 0, figure);
    figure.results[0] = BestResult{record.name, 42};
    SavePlayerAndFigure(&record, 12, 0, &figure);
    EXPECT_EQ(DbError, 0);
    // With its journal the save does not even try to make a file.
    if (c.what == cases[0].what) {
      EXPECT_EQ(FileCallCount(FileCall::Create), 0);
    }
    ResetFileFaults();
    Open();
    PlayerRecord back{};
    SelectPlayer("Аня"_866, back);
    EXPECT_TRUE(SolvedFlag(back, 12, 0));
    EXPECT_EQ(int(back.iq), 200);
    FigureRecord stored{};
    ReadFigure(12, 0, stored);
    EXPECT_EQ(int(stored.results[0].seconds), 42);
  }
  const std::string other = Path("elsewhere");
  ASSERT_EQ(link(Path("PLAYERS.KDB").c_str(), other.c_str()), 0);
  const Bytes before = ReadBytes(other);
  PlayerRecord record = MakePlayer("Оля"_866, 0, 2);
  SavePlayer(record);
  EXPECT_EQ(DbError, -1);
  EXPECT_EQ(ReadBytes(other), before);
}

}  // namespace
