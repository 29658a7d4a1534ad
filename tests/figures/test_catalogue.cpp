// The figure catalogue on real database files: the classics a first start adds, the store
// loop's account of each figure, and the duplicate search with a reader that fails.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "db/database.h"
#include "db/figures.h"
#include "figures/classics.h"
#include "figures/placing.h"
#include "figures/store.h"
#include "figures/textformat.h"
#include "platform/files.h"
#include "tests/tools/tool_support.h"

extern const std::string_view CollectionText;  // figures/collection.txt

namespace {

// A first start of any back end and the tool's add-classics give the same files, and a
// second adding changes nothing.
TEST(FigureCatalogue, ClassicsOfAFirstStartAreTheTools) {
  TempDir started, tool;
  ASSERT_TRUE(AddClassicFigures(started.path));
  ASSERT_EQ(Tool({tool.path, "add-classics"}).status, 0);
  const Files once = Snapshot(started.path);
  EXPECT_TRUE(Same(once, Snapshot(tool.path)));
  ASSERT_TRUE(AddClassicFigures(started.path));
  EXPECT_TRUE(Same(Snapshot(started.path), once));
}

// The graded collection with the classics: at least 300 figures, at least 20 of every piece
// count from 2 to 12 with IQs spread over a range, each stored (no two alike by the editor's
// test, the game's own 6 x 10 rectangle the one already there) with an answer that the
// figure tool's check finds sound, and with the IQ its text gives.
TEST(FigureCatalogue, TheCollectionIsGradedAndSound) {
  std::vector<FigureToStore> all;
  std::string why;
  ASSERT_TRUE(ClassicRecords(all, why)) << why;
  const size_t classics = all.size();
  ASSERT_TRUE(CollectionRecords(all, why)) << why;
  EXPECT_GE(all.size(), 300u);
  std::map<int, std::set<int>> iqs;
  std::map<int, int> counts;
  for (const FigureToStore& f : all) {
    ++counts[f.record.pieceCount];
    iqs[f.record.pieceCount].insert(f.record.iq);
  }
  for (int n = 2; n <= 12; ++n) {
    EXPECT_GE(counts[n], 20) << n << " pieces";
    EXPECT_GE(iqs[n].size(), 5u) << n << " pieces: IQs " << *iqs[n].begin() << ".."
                                 << *iqs[n].rbegin();
  }

  std::vector<TextFigure> texts;
  std::vector<std::string> errors;
  ParseFigureText(CollectionText, texts, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(texts.size(), all.size() - classics);
  for (size_t k = 0; k < texts.size(); ++k)
    EXPECT_EQ(texts[k].iq, all[classics + k].record.iq) << all[classics + k].label;

  TempDir dir;
  OpenIn(dir.path);
  const StoreCounts stored = StoreFigures(all);
  EXPECT_EQ(stored.stored, int(all.size()) - 1);
  EXPECT_EQ(stored.duplicates, 1);
  EXPECT_EQ(stored.refused, 0);
  EXPECT_FALSE(stored.failed);
  const ToolRun check = Tool({dir.path, "check"});
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.status, 0);
}

struct Told {
  std::string label;
  StoreStep step;
  uint16_t position;
};

// Each figure's step, in order, as StoreFigures tells it.
std::vector<Told> StoreTelling(const std::vector<FigureToStore>& figures, StoreCounts& counts) {
  std::vector<Told> told;
  counts = StoreFigures(figures, [&](const FigureToStore& f, StoreStep step, uint16_t k) {
    told.push_back({f.label, step, k});
  });
  return told;
}

TEST(FigureCatalogue, StoreTellsEachFiguresStep) {
  TempDir dir;
  std::vector<FigureToStore> classics;
  std::string why;
  ASSERT_TRUE(ClassicRecords(classics, why)) << why;
  // The 3 x 5 rectangle (three pieces), the 4 x 5 one (four) and, of four pieces too,
  // the 2 x 10 one.
  ASSERT_EQ(classics[0].record.pieceCount, 3);
  ASSERT_EQ(classics[1].record.pieceCount, 4);
  ASSERT_EQ(classics[2].record.pieceCount, 4);
  OpenIn(dir.path);
  FigureToStore again = classics[0];
  again.label = "again";
  StoreCounts counts;
  std::vector<Told> told = StoreTelling({classics[0], classics[1], again}, counts);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0].step, StoreStep::Stored);
  EXPECT_EQ(told[1].step, StoreStep::Stored);
  EXPECT_EQ(told[2].step, StoreStep::AlreadyThere);
  EXPECT_EQ(told[2].position, 0);
  EXPECT_EQ(counts.stored, 2);
  EXPECT_EQ(counts.duplicates, 1);

  // A list that cannot be used, or is full, refuses; the next figure is still tried. A
  // full list is one whose file holds as many figures (each store reads the file's count
  // again); an unusable one stays so for the run, as start-up found it.
  const int16_t kept = FigureLists[4].state;
  const std::string path = dir.path + "/" + FigureFileName(4);
  const std::vector<uint8_t> four = ReadFileBytes(path);
  for (const int16_t state : {int16_t(-1), int16_t(FigureListCapacity)}) {
    if (state < 0) {
      FigureLists[4].state = state;
    } else {
      std::vector<uint8_t> full = four;
      full[30] = uint8_t(FigureListCapacity & 0xFF);
      full[31] = uint8_t(FigureListCapacity >> 8);
      full.resize(32 + sizeof(FigureRecord) * FigureListCapacity);
      ASSERT_TRUE(WriteFileBytes(path, full));
      FigureLists[4].state = kept;
    }
    told = StoreTelling({classics[2], classics[0]}, counts);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].step, state < 0 ? StoreStep::ListUnusable : StoreStep::ListFull);
    EXPECT_EQ(told[1].step, StoreStep::AlreadyThere);
    EXPECT_EQ(counts.refused, 1);
    EXPECT_FALSE(counts.failed);
  }
  ASSERT_TRUE(WriteFileBytes(path, four));
  OpenIn(dir.path);
  EXPECT_EQ(ListCount(4), 1);
}

bool FailingReader(uint8_t, uint16_t, FigureRecord&) { return false; }

TEST(FigureCatalogue, DuplicateSearchEndsOnAFailedRead) {
  TempDir dir;
  ASSERT_TRUE(AddClassicFigures(dir.path));
  FigureRecord stored{};
  ReadFigure(3, 0, stored);
  ASSERT_EQ(DbError, 0);
  std::string why;
  ASSERT_TRUE(PutAnswerOnBoard(stored, why)) << why;
  CentrePiecesOnBoard();
  uint16_t position = 99;
  EXPECT_EQ(FindStoredDuplicate(3, stored.iq, position), DuplicateSearch::Found);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(FindStoredDuplicate(3, stored.iq, position, FailingReader),
            DuplicateSearch::ReadFailed);
  // No stored figure has this IQ: nothing is read, so the reader is never asked.
  EXPECT_EQ(FindStoredDuplicate(3, uint16_t(stored.iq + 1), position, FailingReader),
            DuplicateSearch::None);
}

}  // namespace
