// kvadrello-figures check: every kind of damage it names, found in real database files,
// nothing found in a sound database, and not a byte changed either way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "db/database.h"
#include "db/players.h"
#include "platform/cp866.h"
#include "tests/tools/tool_support.h"

namespace {

// The suite shares one sound database. It is built once, and its files are also held in memory.
// The damage cases work on copies restored from that memory into folders of their own, so the
// shared folder must stay untouched for the tests that run after.
class CheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sound_ = new TempDir;
    MakeSoundDatabase(sound_->path);
    // Taken only after the database has been made. This snapshot is both the source of the copies
    // and the reference that the sound folder is compared with.
    soundFiles_ = new Files(Snapshot(sound_->path));
  }
  static void TearDownTestSuite() {
    delete soundFiles_;
    delete sound_;
  }
  static TempDir* sound_;
  static Files* soundFiles_;
};
// Static members need a definition outside the class. They stay null until SetUpTestSuite fills
// them, so nothing may use them during static initialisation.
TempDir* CheckTest::sound_ = nullptr;
Files* CheckTest::soundFiles_ = nullptr;

using Bytes = std::vector<uint8_t>;

// Reads the whole file, hands its bytes to edit and writes them all back. The edit may change the
// length too, which is how the cases cut a file short.
void EditFile(const std::string& path, const std::function<void(Bytes&)>& edit) {
  Bytes bytes = ReadFileBytes(path);
  edit(bytes);
  WriteFileBytes(path, bytes);
}

// Changes record r, counted from 0, in the figure file for n pieces. Neither the file's record
// count nor PICINDEX.KDB follows the change, so a case that alters an IQ must also expect a line
// about the index, and one that adds a record must set the count itself.
void EditRecord(const std::string& dir, int n, int r,
                const std::function<void(FigureRecord&)>& edit) {
  FigureRecord record = ReadRecord(dir, n, r);
  edit(record);
  WriteRecord(dir, n, r, record);
}

// The index as start-up rebuilds it from the figure files.
void RebuildIndexIn(const std::string& dir) {
  // With the old index gone, opening the database has to make the lists anew from the figure
  // files, so they take in records written behind its back.
  std::filesystem::remove(dir + "/PICINDEX.KDB");
  OpenIn(dir);
}

// Offset of the list for n pieces, n from 2 to 12. After the 30-byte header comes one block per
// piece count: a 2-byte count, then room for 1024 entries of 4 bytes, 4098 bytes in all. The block
// for 12 starts at 30 + 10 * 4098 = 41010 and ends at 45108, the file's length.
constexpr size_t IndexBlock(int n) { return 30 + size_t(n - 2) * 4098; }

// The counterpart of the damage table: a check that complained about good data would pass every
// case there that looks for its line, but fail here.
TEST_F(CheckTest, SoundDatabaseHasNoProblem) {
  const ToolRun run = Tool({sound_->path, "check"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Same(Snapshot(sound_->path), *soundFiles_));
}

// Runs a table of cases, each damaging a fresh copy of the sound database in one way. Damage often
// shows in more than one place, so a case lists the knock-on lines as well.
TEST_F(CheckTest, FindsEachKindOfDamage) {
  const std::string P = "PLAYERS.KDB", X = "PICINDEX.KDB";
  const struct {
    const char* name;
    std::function<void(const std::string& dir)> damage;
    // The number of entries must equal the number of lines printed; their order does not matter.
    std::vector<std::string> lines;  // a part of each line check must print
  } cases[] = {
      {"players file missing",
       [](const std::string& d) { std::filesystem::remove(d + "/PLAYERS.KDB"); },
       {"PLAYERS.KDB: missing"}},
      {"players file a byte short",
       [](const std::string& d) { EditFile(d + "/PLAYERS.KDB", [](Bytes& b) { b.pop_back(); }); },
       {"PLAYERS.KDB: is not 14410 bytes long; the game does not start"}},
      {"players file header",
       [](const std::string& d) { EditFile(d + "/PLAYERS.KDB", [](Bytes& b) { b[3] ^= 1; }); },
       {"PLAYERS.KDB: does not begin with the database header"}},
      {"a figure file's header",
       [](const std::string& d) { EditFile(d + "/PIC09.KDB", [](Bytes& b) { b[0] ^= 1; }); },
       {"PIC09.KDB: does not begin with the database header; the game does not offer its figures"}},
      {"a figure file's count",
       [](const std::string& d) { EditFile(d + "/PIC04.KDB", [](Bytes& b) { b[30] += 1; }); },
       {"PIC04.KDB: has a length that does not fit its record count"}},
      {"a figure file cut short",
       [](const std::string& d) { EditFile(d + "/PIC03.KDB", [](Bytes& b) { b.resize(20); }); },
       {"PIC03.KDB: is shorter than its 32-byte beginning"}},
      {"no figures at all",
       [](const std::string& d) {
         // Not all of these files need exist: remove just returns false for a missing one. Slot 0
         // has solved record 0 of 3 and of 12 pieces, and those flags now point at nothing, hence
         // the two lines about the player.
         for (int n = 2; n <= 12; ++n)
           std::filesystem::remove(d + "/" + FigureFileName(uint8_t(n)));
         std::filesystem::remove(d + "/PICINDEX.KDB");
       },
       {"no figures: start-up stores its built-in figure in PIC12.KDB", "PICINDEX.KDB: missing",
        "slot 0 (Вася): solved flags of 3 pieces for records 0, which PIC03.KDB does not hold",
        "slot 0 (Вася): solved flags of 12 pieces for records 0, which PIC12.KDB does not hold"}},
      {"index missing",
       [](const std::string& d) { std::filesystem::remove(d + "/PICINDEX.KDB"); },
       {"PICINDEX.KDB: missing; start-up rebuilds it"}},
      {"index a byte short",
       [](const std::string& d) { EditFile(d + "/PICINDEX.KDB", [](Bytes& b) { b.pop_back(); }); },
       {"PICINDEX.KDB: is 45107 bytes long, not 45108; start-up rebuilds it"}},
      {"index header",
       [](const std::string& d) { EditFile(d + "/PICINDEX.KDB", [](Bytes& b) { b[29] ^= 1; }); },
       {"PICINDEX.KDB: does not begin with the database header"}},
      {"index count",
       [](const std::string& d) {
         // The low byte of the count for 12 pieces, at offset 41010. The entries themselves stay,
         // so the count alone disagrees with the six figures in the file.
         EditFile(d + "/PICINDEX.KDB", [](Bytes& b) { b[IndexBlock(12)] = 5; });
       },
       {"PICINDEX.KDB: gives 5 figures of 12 pieces, PIC12.KDB holds 6; start-up rebuilds it"}},
      {"index order (two figures of equal IQ swapped)",
       [](const std::string& d) {
         // Swaps entries 0 and 1 of the list for 4 pieces, bytes 8228 to 8231 with 8232 to 8235.
         // As their IQs are equal the list is still sorted by IQ, and only the order among equals
         // is wrong.
         EditFile(d + "/PICINDEX.KDB", [](Bytes& b) {
           for (int i = 0; i < 4; ++i)
             std::swap(b[IndexBlock(4) + 2 + i], b[IndexBlock(4) + 6 + i]);
         });
       },
       {"PICINDEX.KDB: the list of 4 pieces differs from PIC04.KDB's figures from position 0 on; "
        "start-up rebuilds it"}},
      {"index IQ that start-up does not question",
       [](const std::string& d) {
         // The IQ byte of entry 5, the last of the six, at 41010 + 2 + 20 = 41032. Unlike the swap
         // above, this difference is expected to be reported as one that start-up leaves alone.
         EditFile(d + "/PICINDEX.KDB", [](Bytes& b) { b[IndexBlock(12) + 2 + 4 * 5] = 250; });
       },
       {"PICINDEX.KDB: the list of 12 pieces differs from PIC12.KDB's figures from position 5 on; "
        "start-up takes it as it is"}},
      {"a figure not centred",
       [](const std::string& d) {
         // Moves the figure and its answer together one column to the left, so that nothing but
         // the centring is wrong. Moving the cells alone would also bring a line about the answer
         // not covering them.
         EditRecord(d, 3, 0, [](FigureRecord& f) {
           CellBitmap moved{};
           for (int y = 0; y < 20; ++y)
             for (int x = 1; x < 20; ++x)
               if (CellSet(f.cells, x, y)) SetCell(moved, x - 1, y);
           f.cells = moved;
           // An answer word is 160 * row + 8 * column plus a remainder below 8, so one column left
           // is minus 8. 0xFFFF marks a piece not used and must be skipped: less 8 it would read
           // as a placed piece.
           for (int p = 0; p < 12; ++p)
             if (f.solution[p] != 0xFFFF) f.solution[p] = uint16_t(f.solution[p] - 8);
         });
       },
       {"PIC03.KDB record 0: not centred: the editor would shift it by (1, 0)"}},
      {"a piece count",
       [](const std::string& d) {
         // One line is expected, so the cells and the answer have to be judged by the file's 12
         // pieces and not by the record's 11.
         EditRecord(d, 12, 5, [](FigureRecord& f) { f.pieceCount = 11; });
       },
       {"PIC12.KDB record 5: piece count 11, the file is for 12"}},
      {"a cell too many",
       [](const std::string& d) {
         // Relies on cell (9, 9) being empty in record 4; otherwise the figure would keep its 60
         // cells and nothing would be reported.
         EditRecord(d, 12, 4, [](FigureRecord& f) { SetCell(f.cells, 9, 9); });
       },
       {"PIC12.KDB record 4: 61 cells, where 12 pieces cover 60",
        "PIC12.KDB record 4: the answer's pieces do not cover exactly the figure's cells"}},
      {"a cell beyond the last column",
       [](const std::string& d) {
         // A row takes three bytes, the leftmost cell in the highest bit. Bit 0x08 of the third
         // byte is therefore column 16 + 4 = 20, one past the last column, 19. It still counts as
         // a cell, which brings the other two lines.
         EditRecord(d, 12, 0, [](FigureRecord& f) { f.cells[2] |= 0x08; });
       },
       {"PIC12.KDB record 0: cells beyond the board's last column",
        "PIC12.KDB record 0: 61 cells, where 12 pieces cover 60",
        "PIC12.KDB record 0: the answer's pieces do not cover exactly the figure's cells"}},
      {"an IQ",
       [](const std::string& d) { EditRecord(d, 12, 0, [](FigureRecord& f) { f.iq = 239; }); },
       {"PIC12.KDB record 0: IQ 239, its outline gives 240",
        "PICINDEX.KDB: the list of 12 pieces differs from PIC12.KDB's figures from position 4 on"}},
      {"an author's name length",
       [](const std::string& d) {
         EditRecord(d, 12, 1, [](FigureRecord& f) { f.author.length = 13; });
       },
       {"PIC12.KDB record 1: the author's name has a length of 13, more than 12"}},
      {"an answer's piece missing",
       [](const std::string& d) {
         // A wrong number of pieces is expected to be reported by itself, without a further line
         // about uncovered cells.
         EditRecord(d, 12, 3, [](FigureRecord& f) { f.solution[0] = 0xFFFF; });
       },
       {"PIC12.KDB record 3: the answer has 11 pieces, the figure needs 12"}},
      {"an answer's pieces on each other",
       [](const std::string& d) {
         EditRecord(d, 12, 0, [](FigureRecord& f) {
           // Taking off the remainder leaves the bare place, so 1274 would become 1272. Piece 1
           // lands on piece 0's place with remainder 0.
           f.solution[1] = uint16_t(f.solution[0] - f.solution[0] % 8);
         });
       },
       {"PIC12.KDB record 0: pieces of the answer overlap"}},
      {"an answer moved beside its figure",
       [](const std::string& d) {
         // One column to the right for all twelve pieces. A figure of 12 uses every piece, so
         // there is no 0xFFFF to skip here.
         EditRecord(d, 12, 0, [](FigureRecord& f) {
           for (int p = 0; p < 12; ++p) f.solution[p] = uint16_t(f.solution[p] + 8);
         });
       },
       {"PIC12.KDB record 0: the answer's pieces do not cover exactly the figure's cells"}},
      {"an answer's piece below the board",
       [](const std::string& d) {
         EditRecord(d, 3, 0, [](FigureRecord& f) {
           // Looks for the first piece in use, since filling an unused entry would add a fourth
           // piece instead of misplacing one. It stops after one, as a single line is expected.
           for (int p = 0; p < 12; ++p)
             if (f.solution[p] != 0xFFFF) {
               // Row 25, column 0, on a board whose rows end at 19.
               f.solution[p] = 160 * 25;
               break;
             }
         });
       },
       {"is placed below the board (word 4000)"}},
      {"an answer's piece past the right edge",
       [](const std::string& d) {
         // Row 7, column 19: 1120 + 152 = 1272. The piece begins in the last column, and its other
         // cells fall outside.
         EditRecord(d, 12, 0, [](FigureRecord& f) { f.solution[0] = 160 * 7 + 8 * 19; });
       },
       {"PIC12.KDB record 0: piece I reaches past the board's edge (word 1272)"}},
      {"a best result after an empty one",
       [](const std::string& d) {
         // Needs a second result in this record: the fault is the gap before it, as an empty table
         // would be in order.
         EditRecord(d, 12, 0, [](FigureRecord& f) { f.results[0] = BestResult{}; });
       },
       {"PIC12.KDB record 0: a best result follows an empty entry"}},
      {"best results out of order",
       [](const std::string& d) {
         EditRecord(d, 12, 0, [](FigureRecord& f) { std::swap(f.results[0], f.results[1]); });
       },
       {"PIC12.KDB record 0: the best results are not in order of time"}},
      {"a best result's name length",
       [](const std::string& d) {
         // The message counts results from 1, so results[1] is named best result 2.
         EditRecord(d, 12, 0, [](FigureRecord& f) { f.results[1].name.length = 40; });
       },
       {"PIC12.KDB record 0: best result 2 has a name length of 40, more than 12"}},
      {"a figure stored twice",
       [](const std::string& d) {
         FigureRecord copy = ReadRecord(d, 3, 0);
         WriteRecord(d, 3, 1, copy);
         // The file held one record. Its count starts at byte 30, and without this change the
         // length would no longer fit the count.
         EditFile(d + "/PIC03.KDB", [](Bytes& b) { b[30] = 2; });
         // Comes after the count is set, so that the new index lists both records; with the old
         // one, check would also report a differing index.
         RebuildIndexIn(d);
       },
       {"PIC03.KDB record 1: the same figure as record 0, turned, mirrored or moved"}},
      {"a solved flag for a record that does not exist",
       [](const std::string& d) {
         // slot 0's tail: password (11 bytes), then the flag blocks of 2, 3, ... pieces
         EditFile(d + "/PLAYERS.KDB", [](Bytes& b) { b[220 + 11 + 128] |= 0x08; });
       },
       {"PLAYERS.KDB slot 0 (Вася): solved flags of 3 pieces for records 4, which PIC03.KDB does "
        "not hold"}},
      {"a name in two slots",
       [](const std::string& d) {
         // Names lie from byte 30 in fields of 19 bytes, a length byte first, so slot 1 starts at
         // 49. Ten of them end at 220, where the slots' tails begin.
         EditFile(d + "/PLAYERS.KDB", [](Bytes& b) { std::memcpy(&b[30 + 19], &b[30], 19); });
       },
       {"PLAYERS.KDB slot 1: the same name as slot 0's, which the game always finds first"}},
      {"a name in two slots, one in Latin letters",
       [](const std::string& d) {
         EditFile(d + "/PLAYERS.KDB", [](Bytes& b) {
           // Copies the whole field, then puts Latin letters over the first two characters. The
           // bytes now differ while the name looks the same, which calls for another message than
           // an exact copy.
           std::memcpy(&b[30 + 19], &b[30], 19);
           b[30 + 19 + 1] = 'B';  // В
           b[30 + 19 + 2] = 'a';  // а
         });
       },
       {"PLAYERS.KDB slot 1: a name that looks the same as slot 0's, which the game always "
        "finds first"}},
      // Each object in a file's place, with what start-up really does about it.
      {"a folder in the players file's place",
       [](const std::string& d) {
         // The file has to go first, as a folder cannot be made under a name that a file holds.
         std::filesystem::remove(d + "/PLAYERS.KDB");
         std::filesystem::create_directory(d + "/PLAYERS.KDB");
       },
       {"PLAYERS.KDB: a folder stands in its place; start-up cannot create the file and the game "
        "does not start"}},
      {"a folder in the index's place",
       [](const std::string& d) {
         std::filesystem::remove(d + "/PICINDEX.KDB");
         std::filesystem::create_directory(d + "/PICINDEX.KDB");
       },
       {"PICINDEX.KDB: a folder stands in its place; start-up makes the lists in memory"}},
      {"a folder in a figure file's place",
       [](const std::string& d) { std::filesystem::create_directory(d + "/PIC02.KDB"); },
       {"PIC02.KDB: a folder stands in its place; the game offers no figures of 2 pieces"}},
      {"a folder in the journal's place",
       [](const std::string& d) {
         std::filesystem::remove(d + "/JOURNAL.KDB");
         std::filesystem::create_directory(d + "/JOURNAL.KDB");
       },
       {"JOURNAL.KDB: something other than a file stands in its place"}},
      {"a journal cut short",
       [](const std::string& d) { EditFile(d + "/JOURNAL.KDB", [](Bytes& b) { b[30] = 1; }); },
       {"JOURNAL.KDB: holds a save cut short before it was stored; start-up throws it away"}},
      {"a journal of the wrong length",
       [](const std::string& d) { EditFile(d + "/JOURNAL.KDB", [](Bytes& b) { b.pop_back(); }); },
       {"JOURNAL.KDB: not the journal's length or header; it holds no save, and start-up makes "
        "it anew"}},
      {"a first start that did not finish",
       [](const std::string& d) { WriteText(d + "/FIRSTRUN.KDB", ""); },
       {"FIRSTRUN.KDB: the first start of this folder did not finish"}},
      {"a password field no text matches",
       [](const std::string& d) { EditFile(d + "/PLAYERS.KDB", [](Bytes& b) { b[220] = 0x0B; }); },
       {"PLAYERS.KDB slot 0 (Вася): the password field begins with 0Bh, which no typed password "
        "matches"}},
      {"a name with a control character",
       [](const std::string& d) {
         // Byte 30 is the name's length and 31 its first letter, so this hits the second. The
         // expected line gives the slot without the name, unlike the other lines about slot 0.
         EditFile(d + "/PLAYERS.KDB", [](Bytes& b) { b[30 + 2] = 0x1B; });
       },
       {"PLAYERS.KDB slot 0: the name holds a control character (1Bh)"}},
      {"an author with a control character",
       [](const std::string& d) {
         EditRecord(d, 3, 0, [](FigureRecord& f) { f.author.chars[0] = 0x0D; });
       },
       {"PIC03.KDB record 0: the author's name holds a control character (0Dh)"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Restore(dir.path, *soundFiles_);
    c.damage(dir.path);
    // Taken after the damage and before the tool runs, so that the comparison at the end shows the
    // tool's own changes and not those of the case.
    const Files damaged = Snapshot(dir.path);
    const ToolRun run = Tool({dir.path, "check"});
    EXPECT_EQ(run.status, 1) << c.name;
    const std::vector<std::string> lines = Lines(run.out);
    // Catches lines too many, which the search below would not notice.
    EXPECT_EQ(lines.size(), c.lines.size()) << c.name << ":\n" << run.out;
    for (const std::string& expected : c.lines) {
      bool found = false;
      for (const std::string& line : lines)
        found = found || line.find(expected) != std::string::npos;
      EXPECT_TRUE(found) << c.name << ": no line with \"" << expected << "\" in\n" << run.out;
    }
    EXPECT_TRUE(Same(Snapshot(dir.path), damaged)) << c.name << ": check changed a file";
  }
}

// Opening a game folder creates files that are missing; check must report them and create none.
// With no players file there are no solved flags to complain about, so three lines are all.
TEST_F(CheckTest, EmptyFolderStaysEmpty) {
  TempDir dir;
  const ToolRun run = Tool({dir.path, "check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.out).size(), 3u) << run.out;  // players file, figures, index missing
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

}  // namespace
