// Opening the database: the files it creates, checks and repairs, and the error texts.
#include <array>
#include <filesystem>

#include "platform/cp866.h"
#include "platform/language.h"
#include "tests/db/db_fixture.h"

namespace {

// Spelled out byte by byte because HeaderBytes() copies DbHeader: the files expected by the other
// tests would follow a changed header, and this list would not.
constexpr uint8_t ExpectedHeader[30] = {0x22, 0x8A, 0xA2, 0xA0, 0xA4, 0xE0, 0xA5, 0xAB, 0xAB, 0xAE,
                                        0x22, 0x2E, 0x20, 0x81, 0xA0, 0xA7, 0xA0, 0x20, 0xA4, 0xA0,
                                        0xAD, 0xAD, 0xEB, 0xE5, 0x2E, 0x0D, 0x0A, 0x1A, 0x0D, 0x0A};

TEST(DbTexts, HeaderBytes) {
  EXPECT_EQ(Bytes(DbHeader, DbHeader + 30), Bytes(ExpectedHeader, ExpectedHeader + 30));
}

TEST(DbTexts, FigureFileNames) {
  EXPECT_EQ(FigureFileName(2), "PIC02.KDB");
  EXPECT_EQ(FigureFileName(9), "PIC09.KDB");
  EXPECT_EQ(FigureFileName(10), "PIC10.KDB");
  EXPECT_EQ(FigureFileName(12), "PIC12.KDB");
}

// The last two digits of a code choose the message and the hundreds do not change it: -5 and -205
// both speak of writing, -6 and -206 of a full disk, and -200 is as empty as 0. The expected texts
// are converted to code page 866, the form in which DbErrorText gives them. The code -32768 is
// there because its positive value does not fit in an int16_t.
TEST(DbTexts, ErrorTexts) {
  struct Case {
    const char* file;
    int16_t code;
    std::string_view text;
  };
  const Case cases[] = {
      {"PLAYERS.KDB", 0, ""_866},
      {"PICINDEX.KDB", -200, ""_866},
      {"PLAYERS.KDB", -1, "Ошибка открытия файла PLAYERS.KDB"_866},
      {"PIC12.KDB", -102, "Ошибка создания файла PIC12.KDB"_866},
      {"PIC05.KDB", -3, "Ошибка поиска в файле PIC05.KDB"_866},
      {"PICINDEX.KDB", -204, "Ошибка чтения файла PICINDEX.KDB"_866},
      {"PLAYERS.KDB", -5, "Ошибка записи в файл PLAYERS.KDB"_866},
      {"PICINDEX.KDB", -206, "Нет места на диске"_866},
      {"PLAYERS.KDB", -6, "Нет места на диске"_866},
      {"PLAYERS.KDB", -7, "Файл PLAYERS.KDB имеет неверный заголовок"_866},
      {"PIC03.KDB", -8, "Файл PIC03.KDB имеет неверную длину"_866},
      {"PLAYERS.KDB", -9, "База данных занята другой копией"_866},
      {"PIC04.KDB", -10, "Нет блокировки KVADRELO.LCK: запись запрещена"_866},
      // Never produced: no text rather than a wrong one.
      {"PLAYERS.KDB", -11, ""_866},
      {"PLAYERS.KDB", -32768, ""_866},
  };
  for (const Case& c : cases) EXPECT_EQ(DbErrorText(c.file, c.code), std::string(c.text)) << c.code;
  // The name alone is 300 characters, so the message is cut to 255, the most that a length byte
  // can count.
  EXPECT_EQ(DbErrorText(std::string(300, 'A'), -1).size(), 255u);
}

// In English the same messages, the file's name in its place; the empty ones stay empty.
TEST(DbTexts, ErrorTextsInEnglish) {
  // An ASSERT, because without the language every comparison below would fail for the same reason.
  ASSERT_TRUE(SetLanguage("en"));
  const struct {
    const char* file;
    int16_t code;
    const char* text;
  } cases[] = {
      {"PLAYERS.KDB", 0, ""},
      {"PICINDEX.KDB", -200, ""},
      {"PLAYERS.KDB", -1, "Cannot open file PLAYERS.KDB"},
      {"PIC12.KDB", -102, "Cannot create file PIC12.KDB"},
      {"PIC05.KDB", -3, "Seek error in file PIC05.KDB"},
      {"PICINDEX.KDB", -204, "Cannot read file PICINDEX.KDB"},
      {"PLAYERS.KDB", -5, "Cannot write file PLAYERS.KDB"},
      {"PICINDEX.KDB", -206, "The disk is full"},
      {"PLAYERS.KDB", -7, "File PLAYERS.KDB has a wrong header"},
      {"PIC03.KDB", -8, "File PIC03.KDB has a wrong length"},
      {"PLAYERS.KDB", -9, "Database in use by another copy"},
      {"PIC04.KDB", -10, "Cannot lock KVADRELO.LCK: no saving"},
      {"%s.KDB", -1, "Cannot open file %s.KDB"},  // a name is put in once, as it is
      {"PLAYERS.KDB", -11, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DbErrorText(c.file, c.code), c.text) << c.code;
  // The language is global and outlives the test, so it is put back for the tests that follow; the
  // check after it shows that the first texts are back.
  SetLanguage(SourceLanguage);
  EXPECT_EQ(DbErrorText("PLAYERS.KDB", -1), std::string("Ошибка открытия файла PLAYERS.KDB"_866));
}

class OpenDatabaseTest : public DbTest {};

TEST_F(OpenDatabaseTest, EmptyDirectoryGetsTheThreeFiles) {
  // The database lives beside the executable, whatever the current directory.
  std::filesystem::path cwd = std::filesystem::current_path();
  // Moved away from the test's folder, so that a file name taken relative to the current directory
  // would miss it.
  std::filesystem::current_path("/");
  OpenDatabase();
  // Put back before the checks, since a failing ASSERT leaves the test at once and later tests
  // would then run in the root folder.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(DatabaseDir, dir + "/");

  Bytes players = HeaderBytes();
  players.resize(PlayersFileSize, 0);
  EXPECT_EQ(ReadBytes(Path("PLAYERS.KDB")), players);

  Bytes figures = ReadBytes(Path("PIC12.KDB"));
  // 282 is the header of 30 bytes, the count of 2 and one record of 250.
  ASSERT_EQ(figures.size(), 282u);
  EXPECT_EQ(Bytes(figures.begin(), figures.begin() + 30), HeaderBytes());
  EXPECT_EQ(Word(figures, 30), 1);
  EXPECT_EQ(Bytes(figures.begin() + 32, figures.end()), RecordBytes(DefaultFigure));

  Bytes index = ReadBytes(Path("PICINDEX.KDB"));
  Bytes expected = HeaderBytes();
  expected.resize(IndexFileSize, 0);
  // A list's block is 4098 bytes: a state of 2 and 1024 entries of 4, each an IQ and a record
  // number. The blocks start with piece count 2, so ten of them lie before that of 12, which
  // begins at 41010. The record number of entry 0 is 0 and needs no byte set here.
  size_t block12 = 30 + 10 * 4098;
  expected[block12] = 1;        // state 1
  expected[block12 + 2] = 240;  // entry 0: iq 240, record 0
  EXPECT_EQ(index, expected);

  for (int n = 2; n <= 11; ++n) {
    EXPECT_FALSE(Exists(FigurePath(uint8_t(n))));
    EXPECT_EQ(ListCount(uint8_t(n)), 0);
  }
  EXPECT_EQ(ListCount(12), 1);
  EXPECT_EQ(ListRecNo(12, 0), 0);
}

// Pins the record's layout by offset: cells at 0, piece count at 60, twelve solution words from
// 61, the author at 85 as a length byte and twelve characters, the IQ at 98 and the results from
// 100 to 249. Six rows with ten bits set each give the 60 cells of the figure. A field that moved
// or gained padding would make stored files unreadable, and shows up here.
TEST_F(OpenDatabaseTest, DefaultFigureBytes) {
  Bytes b = RecordBytes(DefaultFigure);
  for (int row = 0; row < 20; ++row) {
    std::array<uint8_t, 3> want = row >= 7 && row <= 12 ? std::array<uint8_t, 3>{0x07, 0xFE, 0x00}
                                                        : std::array<uint8_t, 3>{0, 0, 0};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[size_t(3 * row + i)], want[size_t(i)]) << row;
  }
  EXPECT_EQ(b[60], 12);
  const uint16_t solution[12] = {1184, 1327, 1804, 1648, 1699, 1229,
                                 1690, 1368, 1674, 1352, 1183, 1160};
  for (int p = 0; p < 12; ++p) EXPECT_EQ(Word(b, size_t(61 + 2 * p)), solution[p]);
  const Bytes author = {11, 0x22, 0x8A, 0xA2, 0xA0, 0xA4, 0xE0, 0xA5, 0xAB, 0xAB, 0xAE, 0x22, 0};
  EXPECT_EQ(Bytes(b.begin() + 85, b.begin() + 98), author);
  EXPECT_EQ(Word(b, 98), 240);
  EXPECT_EQ(Bytes(b.begin() + 100, b.end()), Bytes(150, 0));
}

// A damaged players file must end start-up before anything is written: the file keeps its bytes,
// and neither the default figure nor the index appears. FileCall::Count in a case means that no
// fault is injected. The folder holds no journal yet, so open 1 is the players file, read 1 its
// header and read 2 its table; once a journal exists these numbers move up by one.
TEST_F(OpenDatabaseTest, DamagedPlayersFileStopsStartUpUntouched) {
  Bytes good = HeaderBytes();
  good.resize(PlayersFileSize, 0);
  good[30] = 4;  // slot 0 holds a name
  struct Case {
    const char* what;
    size_t size;
    int headerByte;  // changed header byte, or -1
    FileCall call;
    int nth;
    FileFault fault;
    int16_t code;
  };
  const Case cases[] = {
      {"one byte short", 14409, -1, FileCall::Count, 0, FileFault::Fail, -8},
      {"one byte long", 14411, -1, FileCall::Count, 0, FileFault::Fail, -8},
      {"header byte 0", PlayersFileSize, 0, FileCall::Count, 0, FileFault::Fail, -7},
      {"header byte 29", PlayersFileSize, 29, FileCall::Count, 0, FileFault::Fail, -7},
      {"cannot open", PlayersFileSize, -1, FileCall::Open, 1, FileFault::Fail, -1},
      {"header read fails", PlayersFileSize, -1, FileCall::Read, 1, FileFault::Fail, -4},
      {"header read short", PlayersFileSize, -1, FileCall::Read, 1, FileFault::Short, -4},
      {"table read fails", PlayersFileSize, -1, FileCall::Read, 2, FileFault::Fail, -4},
      {"table read short", PlayersFileSize, -1, FileCall::Read, 2, FileFault::Short, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so that no file from the case before can satisfy or spoil the
    // checks.
    RemoveTree(dir);
    dir = MakeTempDir();
    SetExecutablePath(dir + "/kvadrello");
    Bytes bytes = good;
    bytes.resize(c.size, 0);
    // Flipping one bit changes the byte whatever its value was.
    if (c.headerByte >= 0) bytes[size_t(c.headerByte)] ^= 0x01;
    WriteBytes(Path("PLAYERS.KDB"), bytes);
    ResetFileFaults();
    if (c.call != FileCall::Count) InjectFileFault(c.call, c.nth, c.fault);
    OpenDatabase();
    EXPECT_EQ(DbError, c.code);
    // The length is checked first, so a file of the wrong size is refused without a single read.
    if (c.code == -8) {  // before the header
      EXPECT_EQ(FileCallCount(FileCall::Read), 0);
    }
    EXPECT_EQ(ReadBytes(Path("PLAYERS.KDB")), bytes);
    EXPECT_FALSE(Exists(Path("PIC12.KDB")));
    EXPECT_FALSE(Exists(Path("PICINDEX.KDB")));
  }
}

// An entry takes 19 bytes: 13 for the name with its length, 2 for the IQ and 4 for the time last
// seen, low byte first, so 85 1B C3 7C is 0x7CC31B85 or 2093161349. Slot 2 therefore starts at 30
// + 38 = 68. The file must come through the start unchanged.
TEST_F(OpenDatabaseTest, ExistingPlayersFileIsRead) {
  Bytes bytes = HeaderBytes();
  bytes.resize(PlayersFileSize, 0);
  const Bytes entry = {3, 'B', 'o', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 42, 0, 0x85, 0x1B, 0xC3, 0x7C};
  std::copy(entry.begin(), entry.end(), bytes.begin() + 30 + 19 * 2);
  WriteBytes(Path("PLAYERS.KDB"), bytes);
  Open();
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(PlayerTable[2].name.Str(), "Bob");
  EXPECT_EQ(int(PlayerTable[2].iq), 42);
  EXPECT_EQ(uint32_t(PlayerTable[2].lastSeen), 2093161349u);
  EXPECT_EQ(PlayerTable[0].name.length, 0);
  EXPECT_EQ(ReadBytes(Path("PLAYERS.KDB")), bytes);
}

// Walks a fault through each stage of a first start. The creates are players file, journal,
// default figure and index, in that order. The index writes follow the figure's: 16 is its header,
// then a state and a block for each of eleven lists, so 38 is the last block. The hundreds of a
// code name the stage, 1 for the default figure and 2 for the index, and a short write counts as a
// full disk (6) where a failed one gives 5. A file that was finished before the fault stays.
TEST_F(OpenDatabaseTest, FailedCreationLeavesNoHalfFile) {
  struct Case {
    const char* what;
    FileCall call;
    int nth;
    FileFault fault;
    int16_t code;
    const char* gone;     // the file that must not remain
    const char* present;  // a file made before the failure, or nullptr
  };
  // Writes: players header, table, ten tails (1..12); the journal (13); then the figure
  // head and record.
  const Case cases[] = {
      {"players create", FileCall::Create, 1, FileFault::Fail, -2, "PLAYERS.KDB", nullptr},
      {"players create, disk full", FileCall::Create, 1, FileFault::NoSpace, -6, "PLAYERS.KDB",
       nullptr},
      {"players refused, disk full", FileCall::Write, 1, FileFault::NoSpace, -6, "PLAYERS.KDB",
       nullptr},
      {"players sync, disk full", FileCall::Sync, 1, FileFault::NoSpace, -6, "PLAYERS.KDB",
       nullptr},
      {"players header", FileCall::Write, 1, FileFault::Fail, -5, "PLAYERS.KDB", nullptr},
      {"players table short", FileCall::Write, 2, FileFault::Short, -6, "PLAYERS.KDB", nullptr},
      {"players first tail", FileCall::Write, 3, FileFault::Fail, -5, "PLAYERS.KDB", nullptr},
      {"players last tail", FileCall::Write, 12, FileFault::Short, -6, "PLAYERS.KDB", nullptr},
      {"default create", FileCall::Create, 3, FileFault::Fail, -102, "PIC12.KDB", "PLAYERS.KDB"},
      {"default create, disk full", FileCall::Create, 3, FileFault::NoSpace, -106, "PIC12.KDB",
       "PLAYERS.KDB"},
      {"default head", FileCall::Write, 14, FileFault::Fail, -105, "PIC12.KDB", "PLAYERS.KDB"},
      {"default record", FileCall::Write, 15, FileFault::Short, -106, "PIC12.KDB", "PLAYERS.KDB"},
      {"index create", FileCall::Create, 4, FileFault::Fail, -202, "PICINDEX.KDB", "PIC12.KDB"},
      {"index create, disk full", FileCall::Create, 4, FileFault::NoSpace, -206, "PICINDEX.KDB",
       "PIC12.KDB"},
      {"index header", FileCall::Write, 16, FileFault::Short, -206, "PICINDEX.KDB", "PIC12.KDB"},
      {"index state", FileCall::Write, 17, FileFault::Fail, -205, "PICINDEX.KDB", "PIC12.KDB"},
      {"index last block", FileCall::Write, 38, FileFault::Short, -206, "PICINDEX.KDB",
       "PIC12.KDB"},
      {"index figure open", FileCall::Open, 1, FileFault::Fail, -201, "PICINDEX.KDB", "PIC12.KDB"},
      {"index figure seek", FileCall::Seek, 1, FileFault::Fail, -203, "PICINDEX.KDB", "PIC12.KDB"},
      {"index figure read", FileCall::Read, 1, FileFault::Short, -204, "PICINDEX.KDB", "PIC12.KDB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(dir);
    dir = MakeTempDir();
    SetExecutablePath(dir + "/kvadrello");
    ResetFileFaults();
    InjectFileFault(c.call, c.nth, c.fault);
    OpenDatabase();
    // The index is a cache of the figure files: when only its file fails, start-up goes
    // on with the lists in memory and says why the file is missing.
    const bool indexOnly = std::string(c.gone) == "PICINDEX.KDB" && c.code / 100 == -2 &&
                           (-c.code % 100 == 2 || -c.code % 100 == 5 || -c.code % 100 == 6);
    // With -205 the hundreds give -2 and the rest 5, a write error of the index file itself, so
    // DbError stays 0 and IndexNotStored takes the code. With -204 the rest is 4: a figure record
    // could not be read while the lists were being built, which does stop start-up.
    EXPECT_EQ(DbError, indexOnly ? 0 : c.code);
    EXPECT_EQ(IndexNotStored, indexOnly ? c.code : 0);
    if (indexOnly) {
      EXPECT_EQ(ListCount(12), 1);
    }
    EXPECT_FALSE(Exists(Path(c.gone)));
    if (c.present) {
      EXPECT_TRUE(Exists(Path(c.present)));
    }
    // A fault in the players file or the default figure ends start-up before the index is begun.
    if (std::string(c.gone) != "PICINDEX.KDB") {
      EXPECT_FALSE(Exists(Path("PICINDEX.KDB")));
    }
  }
}

// What a crash or a stranger left at a temporary name never blocks start-up: an empty
// folder or a FIFO there is removed, a folder with files in it is stepped around.
TEST_F(OpenDatabaseTest, LeftoversAtTemporaryNamesAreRemovedOrSteppedAround) {
  ASSERT_EQ(mkdir(Path("PLAYERS.KDB.tmp").c_str(), 0700), 0);
  WriteBytes(Path("PLAYERS.KDB.tmp/inside"), {1});
  ASSERT_EQ(mkdir(Path("PICINDEX.KDB.tmp").c_str(), 0700), 0);
  // A FIFO is the hard case: opening one for writing waits for a reader, so start-up would hang
  // instead of failing.
  ASSERT_EQ(mkfifo(Path("PIC12.KDB.tmp").c_str(), 0600), 0);
  Open();
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(ReadBytes(Path("PLAYERS.KDB")).size(), PlayersFileSize);
  EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")).size(), IndexFileSize);
  EXPECT_EQ(ListCount(12), 1);
  EXPECT_EQ(ReadBytes(Path("PLAYERS.KDB.tmp/inside")), Bytes{1});
  EXPECT_FALSE(NameTaken(Path("PICINDEX.KDB.tmp")));
  EXPECT_FALSE(NameTaken(Path("PIC12.KDB.tmp")));
  // The folder with a file in it keeps the plain temporary name taken, yet no numbered one may
  // stay behind.
  EXPECT_FALSE(NameTaken(Path("PLAYERS.KDB.tmp1")));
  // A save steps around it too.
  PlayerRecord player{};
  SelectPlayer("Ира"_866, player);
  SetTypedPassword(player, "1");
  SavePlayer(player);
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(ReadBytes(Path("PLAYERS.KDB.tmp/inside")), Bytes{1});
}

// A list's state is its count when the file is sound and a negative code without hundreds when it
// is not; one bad file neither stops start-up nor touches the other lists. File 5 ends after 31 of
// the 32 bytes of its head, hence a read error. File 9 counts one record and holds two: the extra
// one is ignored and the state is 1, while two extra records in file 7 are an error.
TEST_F(OpenDatabaseTest, FigureFileStates) {
  WriteBytes(Path("PLAYERS.KDB"), [] {
    Bytes b = HeaderBytes();
    b.resize(PlayersFileSize, 0);
    return b;
  }());
  std::vector<FigureRecord> two = {MakeFigure(2, 30, 1), MakeFigure(2, 20, 2)};
  struct Case {
    uint8_t n;
    Bytes bytes;
    int16_t state;
  };
  Bytes badHeader = FigureFileBytes({MakeFigure(4, 60, 3)});
  badHeader[7] = 'x';
  Bytes shortHead = HeaderBytes();
  shortHead.push_back(1);  // the count's second byte is missing
  Bytes tooMany = FigureFileBytes(std::vector<FigureRecord>(1025, MakeFigure(8, 100, 4)));
  const Case cases[] = {
      {2, FigureFileBytes(two), 2},
      {3, FigureFileBytes(two, 3), -8},  // count 3, two records
      {4, badHeader, -7},
      {5, shortHead, -4},
      {6, FigureFileBytes({}), 0},
      // Two records beyond the count; one alone is an append cut short, and sound.
      {7, FigureFileBytes({MakeFigure(7, 90, 5), MakeFigure(7, 80, 6)}, 0), -8},
      {8, tooMany, -8},  // more records than a list holds
      {9, FigureFileBytes({MakeFigure(9, 90, 5), MakeFigure(9, 80, 6)}, 1), 1},
  };
  for (const Case& c : cases) WriteBytes(FigurePath(c.n), c.bytes);
  ResetFileFaults();
  OpenDatabase();
  EXPECT_EQ(DbError, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.n));
    EXPECT_EQ(FigureLists[c.n].state, c.state);
    EXPECT_EQ(ReadBytes(FigurePath(c.n)), c.bytes);  // never rewritten
    if (c.state < 0) {
      EXPECT_EQ(ListCount(c.n), 0);
    }
  }
  EXPECT_FALSE(Exists(FigurePath(12)));  // figure files exist: no default
  // The sound file is listed in IQ order.
  EXPECT_EQ(int(FigureLists[2].entries[0].recordNo), 1);
  // Record 0 has IQ 30 and record 1 has IQ 20, and the order is rising, so record 1 comes first.
  EXPECT_EQ(int(FigureLists[2].entries[1].recordNo), 0);
  Bytes index = ReadBytes(Path("PICINDEX.KDB"));
  ASSERT_EQ(index.size(), IndexFileSize);
  // Broken states are stored in the index as well: -8 is the word 0xFFF8, and the cast brings the
  // sign back.
  for (const Case& c : cases) EXPECT_EQ(int16_t(Word(index, 30 + size_t(c.n - 2) * 4098)), c.state);
}

// The second start finds a journal, which is opened before the players file, so the first figure
// file is open 3. The failure costs that list alone: PIC12 is still read, and DbError stays 0.
TEST_F(OpenDatabaseTest, OpenFailureOfAFigureFile) {
  Open();  // players file, default figure and index
  WriteBytes(FigurePath(3), FigureFileBytes({MakeFigure(3, 50, 1)}));
  ResetFileFaults();
  InjectFileFault(FileCall::Open, 3, FileFault::Fail);  // after the journal and players: PIC03
  OpenDatabase();
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(FigureLists[3].state, -1);
  EXPECT_EQ(FigureLists[12].state, 1);
}

// Empty files count as no figures, and an empty PIC12 is replaced by one with the default figure.
// A file with a bad header is different: it may hold figures that cannot be read, so no default is
// made beside it and its bytes are kept.
TEST_F(OpenDatabaseTest, DefaultFigureOnlyWhenNoFigureFileCounts) {
  struct Case {
    const char* what;
    std::vector<uint8_t> emptyFiles;  // piece counts with a file of count 0
    uint8_t badN;                     // a piece count with a bad header, or 0
    bool defaultMade;
  };
  const Case cases[] = {
      {"no figure file", {}, 0, true},
      {"all eleven empty", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0, true},
      {"one empty file", {7}, 0, true},
      {"one bad header alone", {}, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(dir);
    dir = MakeTempDir();
    SetExecutablePath(dir + "/kvadrello");
    for (uint8_t n : c.emptyFiles) WriteBytes(FigurePath(n), FigureFileBytes({}));
    Bytes bad = FigureFileBytes({MakeFigure(5, 70, 1)});
    bad[0] = 0;
    if (c.badN) WriteBytes(FigurePath(c.badN), bad);
    Open();
    EXPECT_EQ(DbError, 0);
    if (c.defaultMade) {
      EXPECT_EQ(ReadBytes(FigurePath(12)), FigureFileBytes({DefaultFigure}));
      EXPECT_EQ(FigureLists[12].state, 1);
    } else {
      EXPECT_FALSE(Exists(FigurePath(12)));
      EXPECT_EQ(ReadBytes(FigurePath(c.badN)), bad);
      EXPECT_EQ(FigureLists[c.badN].state, -7);
    }
    // Holds in the last case too, because a broken file lists no figures.
    for (int n = 2; n <= 11; ++n) EXPECT_EQ(ListCount(uint8_t(n)), 0);
  }
}

// A database with figures in three lists and a sound index.
class IndexCheckTest : public DbTest {
 protected:
  // The first Open makes the players file, the default PIC12 and an index that knows nothing of
  // the files written next. Deleting that index makes the second Open build one from lists 3, 6
  // and 12 and the broken 9. An ASSERT that fails here keeps the test body from running.
  void SetUp() override {
    DbTest::SetUp();
    Open();
    WriteBytes(FigurePath(3),
               FigureFileBytes({MakeFigure(3, 40, 1), MakeFigure(3, 30, 2), MakeFigure(3, 40, 3)}));
    WriteBytes(FigurePath(6), FigureFileBytes({MakeFigure(6, 80, 4)}));
    Bytes bad = FigureFileBytes({MakeFigure(9, 90, 5)});
    bad[3] = 0;
    WriteBytes(FigurePath(9), bad);
    ASSERT_TRUE(FileDelete(Path("PICINDEX.KDB")));
    Open();
    ASSERT_EQ(DbError, 0);
    sound = ReadBytes(Path("PICINDEX.KDB"));
    // The file is compared with the lists in memory, so the tests below start from an index known
    // to match them.
    ASSERT_EQ(sound, IndexBytesOfLists());
  }
  // Offset of the state of list n, with its entries from 2 bytes further on: Block(3) is 4128, and
  // entry 500 of that list is at 4128 + 2 + 2000.
  size_t Block(int n) const { return 30 + size_t(n - 2) * 4098; }
  Bytes sound;
};

TEST_F(IndexCheckTest, SoundIndexIsTakenAsItIsAndReadsNoRecord) {
  // Bytes beyond a list's count and the stored count of a broken file are not checked:
  // a rebuild would write other bytes there.
  Bytes index = sound;
  index[Block(3) + 2 + 4 * 500] = 0x77;
  index[Block(9)] = 0x55;
  WriteBytes(Path("PICINDEX.KDB"), index);
  ResetFileFaults();
  OpenDatabase();
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), index);
  // The odd byte has reached memory, which shows that the list came from the index file and not
  // from the records.
  EXPECT_EQ(int(FigureLists[3].entries[500].iq), 0x77);
  EXPECT_EQ(FileCallCount(FileCall::Create), 0);
  // Players: header and table. Figure files: their 32-byte heads (3, 6, 9, 12).
  // Index: header, then eleven counts and blocks. No figure record. The journal: one.
  EXPECT_EQ(FileCallCount(FileCall::Read), 1 + 2 + 4 + 1 + 22);
  EXPECT_EQ(FileCallCount(FileCall::Write), 0);
}

// List 3 has IQs 40, 30 and 40, so its entry 0 is IQ 30 with record 1. Setting that IQ to 99
// breaks the order, setting its record to 7 points past three records, and giving entry 1 the
// record 1 names it twice. The two length cases write the value that byte 0 already has, so the
// length alone is wrong. Each time the rebuilt file must equal the sound one, byte for byte.
TEST_F(IndexCheckTest, DamagedIndexIsRebuiltSilently) {
  struct Case {
    const char* what;
    size_t at;  // byte to change
    uint8_t value;
    int resize;  // new length, or -1
  };
  const Case cases[] = {
      {"stale count", Block(3), 2, -1},
      {"count of an empty list", Block(4), 1, -1},
      {"header byte", 12, 0x21, -1},
      {"one byte short", 0, 0x22, int(IndexFileSize) - 1},
      {"one byte long", 0, 0x22, int(IndexFileSize) + 1},
      {"empty", 0, 0, 0},
      {"record number past the file", Block(3) + 2 + 2, 7, -1},
      {"record named twice", Block(3) + 2 + 4 + 2, 1, -1},
      {"out of IQ order", Block(3) + 2, 99, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes index = sound;
    if (c.resize >= 0) index.resize(size_t(c.resize), 0);
    // Tested after the resize, because the empty file has no byte to change.
    if (c.at < index.size()) index[c.at] = c.value;
    WriteBytes(Path("PICINDEX.KDB"), index);
    Open();
    EXPECT_EQ(DbError, 0);
    EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), sound);
  }
}

// Read 21 is the state of list 8, when lists 2 to 7 have already been taken from the index, so a
// rebuild must also replace what was half loaded.
TEST_F(IndexCheckTest, UnreadableIndexIsRebuilt) {
  const std::pair<FileCall, int> faults[] = {
      {FileCall::Open, 7},   // journal, players, four figure files, then the index
      {FileCall::Read, 8},   // index header (after the journal, players and four heads)
      {FileCall::Read, 21},  // a count or block in the middle
  };
  for (auto [call, nth] : faults) {
    // Written anew each round, so that a round does not depend on what the one before left.
    WriteBytes(Path("PICINDEX.KDB"), sound);
    ResetFileFaults();
    InjectFileFault(call, nth, FileFault::Fail);
    OpenDatabase();
    EXPECT_EQ(DbError, 0);
    // The rebuilt bytes equal the old ones, so the single create is what proves that the index was
    // made again.
    EXPECT_EQ(FileCallCount(FileCall::Create), 1);
    EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), sound);
  }
}

}  // namespace
