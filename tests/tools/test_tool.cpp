// kvadrello-figures import, export, add-classics, list, solve and help, run in this process
// on real database files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "db/database.h"
#include "db/figures.h"
#include "db/inspect.h"
#include "figures/classics.h"
#include "figures/textformat.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "puzzle/figure.h"
#include "tests/tools/tool_support.h"

namespace {

// The sound database is built once for the whole suite, and its bytes are kept beside it as the
// reference. Tests run the tool on that shared folder only with commands expected to leave it
// alone, and several compare it with the snapshot afterwards. A test that means to change files
// restores the snapshot into a TempDir of its own; writing to the shared folder would upset the
// tests that run later.
class ToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sound_ = new TempDir;
    MakeSoundDatabase(sound_->path);
    // Taken only after the database is complete: these bytes serve both as the expected state of
    // the shared folder and as the source of each test's copy.
    soundFiles_ = new Files(Snapshot(sound_->path));
  }
  static void TearDownTestSuite() {
    delete soundFiles_;
    delete sound_;
  }
  // Faults are cleared on both sides of a test, since a failed ASSERT leaves the test early and
  // could otherwise carry an injected fault into the next one.
  void SetUp() override { ResetFileFaults(); }
  void TearDown() override { ResetFileFaults(); }
  static TempDir* sound_;
  static Files* soundFiles_;
};
TempDir* ToolTest::sound_ = nullptr;
Files* ToolTest::soundFiles_ = nullptr;

using Rows = std::vector<std::string>;

Rows Mirrored(Rows rows) {
  for (std::string& r : rows) std::reverse(r.begin(), r.end());
  return rows;
}

// A quarter turn clockwise.
Rows Turned(const Rows& rows) {
  // The new picture is as high as the old one is wide, so rows must not be empty and no row may be
  // longer than the first.
  Rows out(rows[0].size(), std::string(rows.size(), '.'));
  // Cell (x, y) moves to row x, column height - 1 - y. For a shape 8 wide and 4 high, the top left
  // cell (0, 0) lands in row 0, column 3, the top right corner of a picture 4 wide and 8 high.
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) out[x][rows.size() - 1 - y] = rows[y][x];
  return out;
}

std::string Text(const std::string& header, const Rows& rows) {
  std::string text = header + "\n";
  for (const std::string& r : rows) text += r + "\n";
  return text + "\n";
}

// The name is fixed, so a second call for the same folder replaces the first text. The file lies
// among the database files and is counted by Snapshot, so a snapshot meant for a later comparison
// has to be taken after this call.
std::string FileIn(const TempDir& dir, const std::string& text) {
  const std::string path = dir.File("figures.txt");
  WriteText(path, text);
  return path;
}

// A row of filled cells as list draws them.
std::string Cells(int n) {
  // Each cell is two block characters wide. They take several bytes each in UTF-8, so the row is
  // built by appending strings and not by repeating a char.
  std::string row;
  for (int i = 0; i < n; ++i) row += "██";
  return row;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The figure lists as a start-up in dir would have them.
void LoadLists(const std::string& dir) {
  // The lists outlive the local db object: callers use ListCount and ReadFigure after this
  // returns. They are shared by the process, so a call for another folder replaces them.
  ReadOnlyDatabase db;
  LoadDatabaseReadOnly(dir, db);
}

TEST_F(ToolTest, ExportThenImportIntoAnEmptyFolderGivesTheSameFigures) {
  const ToolRun exported = Tool({sound_->path, "export"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  EXPECT_TRUE(Same(Snapshot(sound_->path), *soundFiles_)) << "export changed a file";

  TempDir target;
  const ToolRun imported = Tool({target.path, "import", FileIn(target, exported.out)});
  // The empty folder gets the game's own figure from start-up; the exported copy of it is
  // then already there.
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_TRUE(Contains(imported.out, "38 stored, 1 already in the database, 0 refused"))
      << imported.out;
  std::filesystem::remove(target.File("figures.txt"));

  const ToolRun again = Tool({target.path, "export"});
  EXPECT_EQ(again.out, exported.out);
  // Both folders use the same lists in memory, so all records of one count are copied from the
  // sound folder before the target's lists are loaded over them. The next pass has to load the
  // sound folder again for the same reason. Best results are not compared, as the text format has
  // no place for them.
  for (int n = 2; n <= 12; ++n) {
    LoadLists(sound_->path);
    const uint16_t count = ListCount(uint8_t(n));
    std::vector<FigureRecord> before(count), after(count);
    for (uint16_t k = 0; k < count; ++k) ReadFigure(uint8_t(n), k, before[k]);
    LoadLists(target.path);
    // Asserted before the loop below, which reads count records from the target's list.
    ASSERT_EQ(ListCount(uint8_t(n)), count) << n;
    for (uint16_t k = 0; k < count; ++k) {
      ReadFigure(uint8_t(n), k, after[k]);
      EXPECT_EQ(after[k].cells, before[k].cells) << n << ":" << k;
      EXPECT_EQ(after[k].pieceCount, before[k].pieceCount) << n << ":" << k;
      EXPECT_EQ(std::memcmp(after[k].solution, before[k].solution, sizeof before[k].solution), 0)
          << n << ":" << k;
      EXPECT_EQ(after[k].author.Str(), before[k].author.Str()) << n << ":" << k;
      EXPECT_EQ(after[k].iq, before[k].iq) << n << ":" << k;
    }
  }
  // check prints nothing when it finds no problem, so an empty output is the whole test here and
  // in the tests below.
  EXPECT_EQ(Tool({target.path, "check"}).out, "");
}

TEST_F(ToolTest, ExportWritesHeaderFigureAndAnswer) {
  const ToolRun run = Tool({sound_->path, "export", "12"});
  // The line break at the front ties the header to the start of a line. The author's quotation
  // marks belong to the name itself. In the answer each letter fills five cells, so 12 letters
  // cover the 6 x 10 = 60 cells.
  EXPECT_TRUE(Contains(run.out,
                       "\nfigure 12 240 \"Квадрелло\"\n"
                       "##########\n##########\n##########\n##########\n##########\n##########\n"
                       "ZZFIIIIIPP\nLZFFFWWXPP\nLZZFWWXXXP\nLNNNWTUXUV\nLLYNNTUUUV\nYYYYTTTVVV\n"))
      << run.out;
  EXPECT_FALSE(Contains(run.out, "figure 3 ")) << "only the figures of twelve pieces";
}

TEST_F(ToolTest, TheReadmeExampleImports) {
  const std::vector<uint8_t> bytes = ReadFileBytes(KV_FIGURES_README);
  const std::string readme(bytes.begin(), bytes.end());
  const size_t from = readme.find("; two figures\n");
  ASSERT_NE(from, std::string::npos);
  const std::string example = readme.substr(from, readme.find("```", from) - from);
  TempDir dir;
  const ToolRun run = Tool({dir.path, "import", FileIn(dir, example)});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "line 2: stored as 3:0 (IQ 60)")) << run.out;
  EXPECT_TRUE(Contains(run.out, "2 stored, 0 already in the database, 0 refused")) << run.out;
}

TEST_F(ToolTest, DuplicatesAreRefusedUnderTurnsAndMirrors) {
  TempDir dir;
  Restore(dir.path, *soundFiles_);
  // An L of four pieces, at twice its size: it has no symmetry of its own.
  const Rows shape = {"########", "########", "......##", "......##"};
  // Six wide and ten high, a quarter turn of the game's own rectangle, which is stored ten wide
  // and six high.
  const Rows sixByTen(10, std::string(6, '#'));
  const std::string text = Text("figure 4 ? Оля", Mirrored(Turned(shape))) +  // a classic
                           Text("figure 4 ? Оля", {"..##.", "..##.", "..###", "..###"}) +
                           Text("figure 4 ? Оля", {"#######", "#######", "######"}) +
                           Text("figure 12 ? Оля", sixByTen);
  const std::string path = FileIn(dir, text);
  // Taken with the text file already in place, so that a difference can come only from the import.
  const Files before = Snapshot(dir.path);
  const ToolRun run = Tool({dir.path, "import", path});
  // One refused figure is enough for status 1, though another figure of the same file is stored.
  // Duplicates alone leave the status at 0, as the pair at the end of this test shows.
  EXPECT_EQ(run.status, 1) << run.err;  // the second figure has 10 cells
  EXPECT_TRUE(Contains(run.err, "line 1: already in the database as 4:1")) << run.err;
  EXPECT_TRUE(Contains(run.err, "line 22: already in the database as 12:4")) << run.err;
  EXPECT_TRUE(Contains(run.err, "line 11: refused: 10 cells, where 4 pieces cover 20")) << run.err;
  EXPECT_TRUE(Contains(run.out, "line 17: stored as 4:")) << run.out;
  EXPECT_TRUE(Contains(run.out, "1 stored, 2 already in the database, 1 refused")) << run.out;

  // The same file again: its one new figure is now a duplicate as well, and nothing changes.
  const Files once = Snapshot(dir.path);
  EXPECT_FALSE(Same(once, before));
  const ToolRun twice = Tool({dir.path, "import", path});
  EXPECT_TRUE(Contains(twice.out, "0 stored, 3 already in the database, 1 refused")) << twice.out;
  EXPECT_TRUE(Same(Snapshot(dir.path), once));

  // A figure and its mirror image in one file: the second is refused.
  TempDir fresh;
  // With no database there beforehand, the second figure can only be matched against the first one
  // of the same import, so a figure has to count as known as soon as it is stored.
  const ToolRun pair = Tool({fresh.path, "import",
                             FileIn(fresh, Text("figure 4 ? Оля", Turned(shape)) +
                                               Text("figure 4 ? Оля", Mirrored(Turned(shape))))});
  EXPECT_EQ(pair.status, 0);
  EXPECT_TRUE(Contains(pair.out, "line 1: stored as 4:0")) << pair.out;
  EXPECT_TRUE(Contains(pair.err, "line 11: already in the database as 4:0")) << pair.err;
}

TEST_F(ToolTest, RefusedFiguresWriteNothing) {
  // Several figures are right in all but one respect, so that the intended check is the one that
  // answers. The first has 2 + 6 + 2 = 10 cells, as two pieces need, but is two separate crosses
  // and would use the X twice. The figure too wide for the board has 21 + 4 = 25 cells, correct
  // for five pieces. In the wrong L the letter has five cells, but the last one touches the others
  // only at a corner.
  const struct {
    const char* name;
    std::string text;
    std::string why;
  } cases[] = {
      {"no covering", Text("figure 2 ? Оля", {".#...#.", "###.###", ".#...#."}),
       "line 1: refused: the figure has no covering with each piece used at most once"},
      {"the IQ given is not the figure's", Text("figure 3 61 Оля", {"#####", "#####", "#####"}),
       "line 1: refused: IQ 61 given, the figure's IQ is 60"},
      {"more cells than the pieces", Text("figure 3 ? Оля", {"######", "#####", "#####"}),
       "line 1: refused: 16 cells, where 3 pieces cover 15"},
      {"a piece count the game has no file for", Text("figure 13 ? Оля", {"#####"}),
       "line 1: refused: the piece count 13 is not 2 to 12"},
      {"a name too long", Text("figure 3 ? Оля-Николаевна", {"#####", "#####", "#####"}),
       "line 1: refused: the author's name has 14 characters; at most 12 fit"},
      {"a name code page 866 cannot hold", Text("figure 3 ? Zoë", {"#####", "#####", "#####"}),
       "line 1: refused: the author's name has characters that code page 866 lacks"},
      {"a name with a sign the fonts leave blank",
       Text("figure 3 ? Оля№1", {"#####", "#####", "#####"}),
       "line 1: refused: the author's name has \"№\", which the game's fonts do not draw"},
      {"a name with a box-drawing character", Text("figure 3 ? Оля╬", {"#####", "#####", "#####"}),
       "line 1: refused: the author's name has \"╬\", which the game's fonts do not draw"},
      {"wider than the board", Text("figure 5 ? Оля", {std::string(21, '#'), "####"}),
       "line 1: refused: the figure is 21 wide and 2 high; the board is 20 x 20"},
      {"an answer whose letters are not the piece",
       Text("figure 3 ? Оля", {"#####", "#####", "#####", "IIIII", "LLLLP", "PPPPL"}),
       "line 1: refused: the cells of L in the answer are not the piece L"},
      {"an answer that leaves a cell",
       Text("figure 3 ? Оля", {"#####", "#####", "#####", "IIIII", "LLLL.", "PPPPL"}),
       "line 1: refused: the answer's row 2 does not match the figure at column 5"},
  };
  // Each case runs twice. In an empty folder a refusal must come before start-up creates any
  // database file, so the text file stays alone there. In a copy of the sound database the
  // existing files must keep their bytes.
  for (const auto& c : cases) {
    TempDir empty;
    const ToolRun first = Tool({empty.path, "import", FileIn(empty, c.text)});
    EXPECT_EQ(first.status, 1) << c.name;
    EXPECT_TRUE(Contains(first.err, c.why)) << c.name << ": " << first.err;
    EXPECT_EQ(Snapshot(empty.path).size(), 1u) << c.name << ": only the file itself";

    TempDir dir;
    Restore(dir.path, *soundFiles_);
    const std::string path = FileIn(dir, c.text);
    const Files before = Snapshot(dir.path);
    EXPECT_EQ(Tool({dir.path, "import", path}).status, 1) << c.name;
    EXPECT_TRUE(Same(Snapshot(dir.path), before)) << c.name;
  }
}

TEST_F(ToolTest, FilesNotInTheFormatStoreNothing) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"figure 3 ?\n#####\n##x##\n", "line 3: neither a header nor a row"},
      {"#####\n", "line 1: a row outside a figure"},
      {"figure three ? Оля\n#####\n", "line 1: a header is \"figure PIECES IQ AUTHOR\""},
      {"figure 3\n#####\n", "line 1: a header is"},
      {"figure 3 ? Оля\n\nfigure 3 ? Оля\n###\n", "line 1: a header without the figure's rows"},
      {"figure 3 ? Оля\n#####\nIIIII\n#####\n", "line 4: a row of the figure after its answer"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const ToolRun run = Tool({dir.path, "import", FileIn(dir, c.text)});
    EXPECT_EQ(run.status, 2) << c.text;
    EXPECT_TRUE(Contains(run.err, c.error)) << c.text << run.err;
    EXPECT_TRUE(Contains(run.err, "nothing was stored")) << c.text;
    EXPECT_EQ(Snapshot(dir.path).size(), 1u) << c.text;
  }
}

TEST_F(ToolTest, ImportCentresRatesAndKeepsAGivenAnswer) {
  TempDir dir;
  // Drawn far from the centre, with margins of dots, comments and Windows line ends.
  const std::string text =
      "; a comment\r\n"
      "figure 3 ?   Оля  \r\n"
      ".......\r\n"
      ".#####\r\n"
      ".#####\r\n"
      ".#####\r\n"
      ".......\r\n"
      ".LLLLV\r\n"
      ".PPPLV\r\n"
      ".PPVVV\r\n"
      ".......\r\n";
  const ToolRun run = Tool({dir.path, "import", FileIn(dir, text)});
  ASSERT_EQ(run.status, 0) << run.err;
  const FigureRecord f = ReadRecord(dir.path, 3, 0);
  // Five columns of twenty: 7 free on the left, 8 on the right; three rows: 8 above, 9 below.
  CellBitmap expected{};
  // The bounds follow from halving the free space and rounding down: (20 - 5) / 2 = 7 for the
  // first column and (20 - 3) / 2 = 8 for the first row.
  for (int y = 8; y <= 10; ++y)
    for (int x = 7; x <= 11; ++x) SetCell(expected, x, y);
  EXPECT_EQ(f.cells, expected);
  EXPECT_EQ(f.pieceCount, 3);
  EXPECT_EQ(f.iq, FigureIq(3, expected));
  EXPECT_EQ(f.author.Str(), std::string("Оля"_866));
  const ToolRun exported = Tool({dir.path, "export", "3"});
  // The margins are gone from the export and the IQ stands in place of the question mark. The
  // letters are compared exactly because another valid covering of the rectangle would mean that
  // the given answer had been replaced.
  EXPECT_TRUE(Contains(exported.out, "figure 3 60 Оля\n#####\n#####\n#####\nLLLLV\nPPPLV\nPPVVV\n"))
      << exported.out;
  EXPECT_EQ(Tool({dir.path, "check"}).out, "");
}

TEST_F(ToolTest, FailedWriteLeavesTheFilesAsTheGameRollsBack) {
  // Both figures have the right number of cells, 6 + 6 + 3 = 15 and 2 + 4 + 4 = 10, and are not in
  // the sound database; a refusal or a duplicate would end the import before the write that is to
  // fail.
  const std::string threePieces = Text("figure 3 ? Оля", {"######", "######", "###"});
  const std::string twoPieces = Text("figure 2 ? Оля", {".##.", "####", "####"});
  const struct {
    const char* name;
    std::string text;
    FileCall call;
    // Which call of that kind fails, counted from 1: during an import into an existing figure file
    // the first write is the record and the second the count.
    int nth;
    FileFault fault;
    const char* message;
  } cases[] = {
      {"the record's write fails", threePieces, FileCall::Write, 1, FileFault::Fail,
       "Cannot write file PIC03.KDB"},
      {"the record's write falls short", threePieces, FileCall::Write, 1, FileFault::Short,
       "The disk is full"},
      {"the count's write fails", threePieces, FileCall::Write, 2, FileFault::Fail,
       "Cannot write file PIC03.KDB"},
      {"a new figure file cannot be created", twoPieces, FileCall::Create, 1, FileFault::Fail,
       "Cannot create file PIC02.KDB"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Restore(dir.path, *soundFiles_);
    const std::string path = FileIn(dir, c.text);
    const Files before = Snapshot(dir.path);
    ResetFileFaults();
    // Set only after the folder, the text and the snapshot are ready, so that the call that fails
    // is one of the import's own.
    InjectFileFault(c.call, c.nth, c.fault);
    const ToolRun run = Tool({dir.path, "import", path});
    // Cleared before the folder is read again, so that no fault can touch the comparison.
    ResetFileFaults();
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_TRUE(Contains(run.err, c.message)) << c.name << ": " << run.err;
    EXPECT_TRUE(Contains(run.err, "it was not stored")) << c.name;
    EXPECT_TRUE(Same(Snapshot(dir.path), before)) << c.name;
  }

  // Trouble with the index after the figure is stored is the game's to mend: not a failure.
  TempDir dir;
  Restore(dir.path, *soundFiles_);
  const std::string path = FileIn(dir, threePieces);
  InjectFileFault(FileCall::Write, 3, FileFault::Fail);
  const ToolRun run = Tool({dir.path, "import", path});
  ResetFileFaults();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "stored as 3:")) << run.out;
  EXPECT_EQ(Tool({dir.path, "check"}).out, "");
}

TEST_F(ToolTest, AddClassicsTwiceAddsOnce) {
  TempDir dir;
  const ToolRun first = Tool({dir.path, "add-classics"});
  ASSERT_EQ(first.status, 0) << first.err;
  // The classics and the graded collection, less the game's own 6 x 10 rectangle.
  std::vector<FigureToStore> all;
  std::string why;
  ASSERT_TRUE(ClassicRecords(all, why) && CollectionRecords(all, why)) << why;
  EXPECT_TRUE(
      Contains(first.out, std::to_string(all.size() - 1) + " stored, 1 already in the database"))
      << first.out;
  EXPECT_TRUE(Contains(first.out, "6 × 10 rectangle: already in the database as 12:")) << first.out;
  const Files once = Snapshot(dir.path);

  const ToolRun second = Tool({dir.path, "add-classics"});
  EXPECT_EQ(second.status, 0);
  EXPECT_TRUE(
      Contains(second.out, "0 stored, " + std::to_string(all.size()) + " already in the database"))
      << second.out;
  // The second run may not rewrite anything, not even with a different order or other header
  // bytes.
  EXPECT_TRUE(Same(Snapshot(dir.path), once));

  EXPECT_EQ(Tool({dir.path, "check"}).out, "");
  LoadLists(dir.path);
  for (uint8_t n = 3; n <= 12; ++n) {
    ASSERT_GT(ListCount(n), 0) << int(n);
    FigureRecord f{};
    ReadFigure(n, 0, f);
    // The file of twelve pieces also holds the game's own figure, by another author, so its entry
    // 0 is not held to this name.
    if (n != 12) {
      EXPECT_EQ(f.author.Str(), std::string("Классика"_866)) << int(n);
    }
  }
  for (uint8_t n = 2; n <= 12; ++n) EXPECT_GE(ListCount(n), 20) << int(n);
}

// A folder that an older version gave the classics alone gets the collection's figures
// from add-classics, and what it held stays where it was, byte for byte.
TEST_F(ToolTest, AddClassicsOnAnOlderFolderAddsWhatIsMissing) {
  TempDir dir;
  Restore(dir.path, *soundFiles_);
  const ToolRun run = Tool({dir.path, "add-classics"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (int n = 2; n <= 12; ++n) {
    const std::string name = FigureFileName(uint8_t(n));
    const std::vector<uint8_t> now = ReadFileBytes(dir.File(name));
    const auto old = soundFiles_->find(name);
    // A piece count without a file in the older folder has no records to preserve.
    if (old == soundFiles_->end()) continue;
    // The old records first, unchanged (their best results too); then the new ones.
    ASSERT_GE(now.size(), old->second.size()) << name;
    EXPECT_TRUE(std::equal(old->second.begin() + 32, old->second.end(), now.begin() + 32)) << name;
  }
  // The player's solved flags still name the records they named.
  EXPECT_TRUE(ReadFileBytes(dir.File("PLAYERS.KDB")) == soundFiles_->at("PLAYERS.KDB"));
  EXPECT_EQ(Tool({dir.path, "check"}).out, "");
}

TEST_F(ToolTest, ListShowsTheFiguresInIqOrder) {
  const ToolRun run = Tool({sound_->path, "list", "12"});
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0], "12 pieces: 6 figures");
  // The number after the colon is the place in IQ order, not in the file: record 3 with IQ 167
  // comes first, while record 0 with IQ 240 is at 12:4. The best time 1:05 is the 65 seconds
  // MakeSoundDatabase gives to Вася.
  EXPECT_TRUE(Contains(
      run.out, "  12:0  record 3  IQ 167  author Классика  best none\n    " + Cells(20) + "\n"))
      << run.out;
  EXPECT_TRUE(Contains(
      run.out,
      "  12:4  record 0  IQ 240  author \"Квадрелло\"  best 1:05 Вася\n    " + Cells(10) + "\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "    " + Cells(8) + "\n    " + Cells(3) + "· · " + Cells(3) + "\n"))
      << "the 8 x 8 square's hole";
  EXPECT_FALSE(Contains(run.out, "3 pieces"));
  EXPECT_TRUE(Same(Snapshot(sound_->path), *soundFiles_));

  TempDir empty;
  EXPECT_EQ(Tool({empty.path, "list"}).out, "no figures\n");
  EXPECT_EQ(Tool({empty.path, "list", "5"}).out, "5 pieces: no figures\n");
  // Listing is read-only even where there is no database, so unlike an import it may not create
  // the game's files.
  EXPECT_TRUE(std::filesystem::is_empty(empty.path));
}

TEST_F(ToolTest, SolveGivesAnAnswerOrTheCounts) {
  TempDir dir;
  const std::string path = FileIn(dir, Text("figure 12 ? Оля", Rows(3, std::string(20, '#'))) +
                                           Text("figure 2 ? Оля", {"#####", "#####"}));
  // With --count a figure without a covering is a result like any other, so the status is 0. The
  // same file without --count gives status 1 below.
  const ToolRun counted = Tool({dir.path, "solve", path, "--count"});
  EXPECT_EQ(counted.status, 0);
  // A rectangle with unequal sides has four symmetries: itself, the half turn and two mirrors.
  // Hence 8 placements are 2 different coverings, and for 12:2 below 1472 / 4 = 368.
  EXPECT_EQ(counted.out,
            "line 1: 8 coverings counted as distinct placements, 2 up to turns and mirrors\n"
            "line 6: 0 coverings counted as distinct placements, 0 up to turns and mirrors\n");

  const ToolRun solved = Tool({dir.path, "solve", path});
  EXPECT_EQ(solved.status, 1);
  EXPECT_TRUE(Contains(solved.err, "line 6: no covering")) << solved.err;
  // The answer comes in the text format, ready to import.
  std::vector<TextFigure> figures;
  std::vector<std::string> errors;
  // Parsing the tool's own output checks that it can be imported. Only one figure is expected, as
  // the message on the unsolvable one goes to the error stream, and its IQ must be the computed
  // 167, not the question mark of the input.
  ParseFigureText(solved.out, figures, errors);
  ASSERT_TRUE(errors.empty()) << solved.out;
  ASSERT_EQ(figures.size(), 1u) << solved.out;
  uint16_t solution[12];
  std::string why;
  EXPECT_TRUE(AnswerPlacements(figures[0], solution, why)) << why << solved.out;
  EXPECT_EQ(figures[0].iq, 167);

  const ToolRun stored = Tool({sound_->path, "solve", "12:2", "--count"});
  EXPECT_EQ(stored.out,
            "12:2: 1472 coverings counted as distinct placements, 368 up to turns and mirrors\n");
  const ToolRun one = Tool({sound_->path, "solve", "3:0"});
  EXPECT_EQ(one.status, 0);
  EXPECT_TRUE(Contains(one.out, "figure 3 60 Классика\n#####\n#####\n#####\n")) << one.out;
  EXPECT_EQ(Tool({sound_->path, "solve", "3:1"}).status, 2);
  EXPECT_TRUE(Same(Snapshot(sound_->path), *soundFiles_));
}

TEST_F(ToolTest, HelpAndUsage) {
  for (const char* command : {"check", "list", "export", "import", "solve", "add-classics"}) {
    const ToolRun help = Tool({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    // rfind with position 0 can match only at the very start, so this asks whether the help begins
    // with the command's own usage line.
    EXPECT_EQ(help.out.rfind(std::string("kvadrello-figures DIR ") + command, 0), 0u) << help.out;
    EXPECT_EQ(Tool({sound_->path, command, "--help"}).out, help.out) << command;
  }
  EXPECT_TRUE(
      Contains(Tool({"--help"}).out, "usage: kvadrello-figures [DIR | --data DIR] COMMAND"));
  // Status 2 stands for a request that cannot be carried out as given: no command, an unknown one,
  // a file in the folder's place, a piece count above 12, or an import whose text is unnamed,
  // absent or a folder.
  EXPECT_EQ(Tool({}).status, 2);
  EXPECT_EQ(Tool({sound_->path, "frobnicate"}).status, 2);
  EXPECT_EQ(Tool({sound_->path + "/PLAYERS.KDB", "check"}).status, 2);
  EXPECT_EQ(Tool({sound_->path, "list", "13"}).status, 2);
  EXPECT_EQ(Tool({sound_->path, "import"}).status, 2);
  EXPECT_EQ(Tool({sound_->path, "import", sound_->File("no such file")}).status, 2);
  EXPECT_EQ(Tool({sound_->path, "import", sound_->path}).status, 2);
}

}  // namespace

namespace {

// --if-new adds to an empty folder only: any one of the database's names there, even as
// an empty file, leaves the folder as it is.
TEST_F(ToolTest, AddClassicsIfNewLeavesAnyDatabaseAlone) {
  {
    TempDir empty;
    const ToolRun run = Tool({empty.path, "add-classics", "--if-new"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, " stored, 1 already in the database")) << run.out;
    // The line break matters: without it the search would also find "0 stored" inside a number
    // such as "10 stored".
    EXPECT_FALSE(Contains(run.out, "\n0 stored")) << run.out;
  }
  const std::vector<std::string> names = DatabaseFileNames();
  // Pins the length of the list, since a name dropped from it would otherwise go untested by the
  // loop without a failure.
  ASSERT_EQ(names.size(), 13u);
  for (const std::string& name : names) {
    TempDir dir;
    WriteText(dir.File(name), "");
    const Files before = Snapshot(dir.path);
    const ToolRun run = Tool({dir.path, "add-classics", "--if-new"});
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_TRUE(Same(Snapshot(dir.path), before)) << name;
  }
  TempDir dir;
  // An option cut short must be rejected; if it were ignored, the command would run without its
  // condition and fill the folder.
  EXPECT_EQ(Tool({dir.path, "add-classics", "--if"}).status, 2);
  EXPECT_TRUE(Snapshot(dir.path).empty());
}

}  // namespace
