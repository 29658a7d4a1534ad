// Figure files, the lists in IQ order and the index file.
#include "platform/cp866.h"
#include "tests/db/db_fixture.h"

namespace {

class FiguresTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Open();
    ASSERT_EQ(DbError, 0);
  }
  // Appends figures of n with these IQs; record r is tagged r + 1.
  std::vector<FigureRecord> AppendAll(uint8_t n, const std::vector<uint16_t>& iqs) {
    std::vector<FigureRecord> records;
    for (uint16_t iq : iqs) {
      records.push_back(MakeFigure(n, iq, uint8_t(records.size() + 1)));
      AppendFigure(records.back());
      EXPECT_EQ(DbError, 0);
    }
    return records;
  }
  std::vector<std::pair<int, int>> ListOf(uint8_t n) {
    std::vector<std::pair<int, int>> list;
    for (uint16_t k = 0; k < ListCount(n); ++k)
      list.emplace_back(FigureLists[n].entries[k].iq, FigureLists[n].entries[k].recordNo);
    return list;
  }
};

TEST_F(FiguresTest, FirstAppendCreatesTheFigureFile) {
  FigureRecord figure = MakeFigure(5, 77, 9);
  AppendFigure(figure);
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(ReadBytes(FigurePath(5)), FigureFileBytes({figure}));  // 282 bytes, count 1
  EXPECT_EQ(ListOf(5), (std::vector<std::pair<int, int>>{{77, 0}}));
  EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), IndexBytesOfLists());
  FigureRecord back{};
  ReadFigure(5, 0, back);
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(RecordBytes(back), RecordBytes(figure));
}

TEST_F(FiguresTest, EqualIqsFollowRecordOrder) {
  std::vector<FigureRecord> records = AppendAll(4, {150, 100, 150, 200, 150, 100});
  EXPECT_EQ(ListOf(4), (std::vector<std::pair<int, int>>{
                           {100, 1}, {100, 5}, {150, 0}, {150, 2}, {150, 4}, {200, 3}}));
  EXPECT_EQ(ReadBytes(FigurePath(4)), FigureFileBytes(records));
  EXPECT_EQ(ListCount(4) - 1, 5);  // the last one appended is record 5
  for (uint16_t k = 0; k < ListCount(4); ++k) {
    FigureRecord back{};
    ReadFigure(4, k, back);
    EXPECT_EQ(DbError, 0);
    EXPECT_EQ(RecordBytes(back), RecordBytes(records[ListRecNo(4, k)])) << k;
  }
  // The index written block by block is the one a rebuild makes.
  Bytes incremental = ReadBytes(Path("PICINDEX.KDB"));
  EXPECT_EQ(incremental, IndexBytesOfLists());
  MemoryState before = SnapshotMemory();
  RebuildIndex();
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), incremental);
  EXPECT_TRUE(SameLists(before, SnapshotMemory()));
  // And the next start-up takes it unchanged.
  Open();
  EXPECT_TRUE(SameLists(before, SnapshotMemory()));
}

TEST_F(FiguresTest, FindIq) {
  AppendAll(6, {150, 200, 100, 150});
  struct Case {
    uint16_t iq, first, count;
  };
  const Case cases[] = {{150, 1, 2}, {120, 1, 0}, {250, 4, 0}, {100, 0, 1},
                        {50, 0, 0},  {200, 3, 1}, {201, 4, 0}};
  for (const Case& c : cases) {
    uint16_t first = 99, count = 99;
    FindIQ(6, c.iq, first, count);
    EXPECT_EQ(first, c.first) << c.iq;
    EXPECT_EQ(count, c.count) << c.iq;
  }
  // An empty list and an unusable one.
  FigureLists[7].state = -7;
  FigureLists[7].entries[0] = IndexEntry{150, 0};
  for (uint8_t n : {3, 7}) {
    uint16_t first = 99, count = 99;
    FindIQ(n, 150, first, count);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ListCount(n), 0);
  }
}

TEST_F(FiguresTest, WriteFigureRewritesInPlace) {
  std::vector<FigureRecord> records = AppendAll(3, {40, 30, 50});
  FigureRecord changed = records[0];
  changed.results[1].name.Set("Петя");
  changed.results[1].seconds = 300;
  WriteFigure(3, 1, changed);  // position 1 is record 0
  EXPECT_EQ(DbError, 0);
  records[0] = changed;
  EXPECT_EQ(ReadBytes(FigurePath(3)), FigureFileBytes(records));
}

// Every file step of each operation made to fail in turn.
struct FaultCase {
  const char* what;
  FileCall call;
  int nth;
  FileFault fault;
  int16_t code;
};

TEST_F(FiguresTest, ReadAndWriteFaults) {
  std::vector<FigureRecord> records = AppendAll(3, {40, 30});
  Bytes file = ReadBytes(FigurePath(3));
  const FaultCase reads[] = {
      {"open", FileCall::Open, 1, FileFault::Fail, -1},
      {"seek", FileCall::Seek, 1, FileFault::Fail, -3},
      {"read", FileCall::Read, 1, FileFault::Fail, -4},
      {"short read", FileCall::Read, 1, FileFault::Short, -4},
  };
  for (const FaultCase& c : reads) {
    ResetFileFaults();
    InjectFileFault(c.call, c.nth, c.fault);
    FigureRecord back{};
    ReadFigure(3, 0, back);
    EXPECT_EQ(DbError, c.code) << c.what;
  }
  const FaultCase writes[] = {
      {"open", FileCall::Open, 1, FileFault::Fail, -1},
      {"seek", FileCall::Seek, 1, FileFault::Fail, -3},
      {"write", FileCall::Write, 1, FileFault::Fail, -5},
      {"short write", FileCall::Write, 1, FileFault::Short, -5},
      {"sync", FileCall::Sync, 1, FileFault::Fail, -5},
  };
  for (const FaultCase& c : writes) {
    ResetFileFaults();
    InjectFileFault(c.call, c.nth, c.fault);
    WriteFigure(3, 0, records[1]);
    EXPECT_EQ(DbError, c.code) << c.what;
    EXPECT_EQ(ReadBytes(FigurePath(3)).size(), file.size()) << c.what;
  }
  ResetFileFaults();
  FigureRecord back{};
  ReadFigure(3, 1, back);
  EXPECT_EQ(DbError, 0);
}

// A figure file or an index with a second hard link is a damaged place: nothing is
// written through to the other name's file.
TEST_F(FiguresTest, HardLinkedFilesAreNotWrittenThrough) {
  std::vector<FigureRecord> records = AppendAll(3, {40});
  const std::string other = Path("other"), index = Path("other-index");
  ASSERT_EQ(link(FigurePath(3).c_str(), other.c_str()), 0);
  ASSERT_EQ(link(Path("PICINDEX.KDB").c_str(), index.c_str()), 0);
  const Bytes figureBytes = ReadBytes(other), indexBytes = ReadBytes(index);
  FigureRecord changed = records[0];
  changed.results[0].seconds = 9;
  WriteFigure(3, 0, changed);
  EXPECT_EQ(DbError, -1);
  AppendFigure(MakeFigure(3, 50, 2));
  EXPECT_EQ(DbError, -1);
  AppendFigure(MakeFigure(4, 50, 3));  // a new figure file; the index takes a name of its own
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(ReadBytes(other), figureBytes);
  EXPECT_EQ(ReadBytes(index), indexBytes);
  EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), IndexBytesOfLists());
}

TEST_F(FiguresTest, FailedAppendToAnExistingFileChangesNothing) {
  AppendAll(5, {60, 50});
  Bytes figureFile = ReadBytes(FigurePath(5));
  Bytes index = ReadBytes(Path("PICINDEX.KDB"));
  // Steps: open, length, seek to the end, write the record and sync it, seek to the count,
  // write it and sync it.
  const FaultCase cases[] = {
      {"open", FileCall::Open, 1, FileFault::Fail, -1},
      {"length", FileCall::Length, 1, FileFault::Fail, -3},
      {"seek to the end", FileCall::Seek, 1, FileFault::Fail, -3},
      {"record write", FileCall::Write, 1, FileFault::Fail, -5},
      {"record short write", FileCall::Write, 1, FileFault::Short, -6},
      {"seek to the count", FileCall::Seek, 2, FileFault::Fail, -3},
      {"count write", FileCall::Write, 2, FileFault::Fail, -5},
      {"count short write", FileCall::Write, 2, FileFault::Short, -5},
      {"record sync", FileCall::Sync, 1, FileFault::Fail, -5},
      {"record sync, disk full", FileCall::Sync, 1, FileFault::NoSpace, -6},
      {"count sync", FileCall::Sync, 2, FileFault::Fail, -5},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryState before = SnapshotMemory();
    ResetFileFaults();
    InjectFileFault(c.call, c.nth, c.fault);
    AppendFigure(MakeFigure(5, 55, 40));
    EXPECT_EQ(DbError, c.code);
    EXPECT_EQ(ReadBytes(FigurePath(5)), figureFile);
    EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), index);
    EXPECT_TRUE(SameLists(before, SnapshotMemory()));
  }
  ResetFileFaults();
  AppendFigure(MakeFigure(5, 55, 40));
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(ListOf(5), (std::vector<std::pair<int, int>>{{50, 1}, {55, 2}, {60, 0}}));
}

constexpr uint32_t RecordSize = sizeof(FigureRecord);
std::vector<FileWriteOrSync> WritesAndSyncs;
void NoteWriteOrSync(const FileWriteOrSync& call) { WritesAndSyncs.push_back(call); }

// What reaches the disk in what order when a figure is appended: the record is synced
// before its count is written, so that no power cut leaves a count naming a record that is
// not there, and the count is synced before the figure is called stored.
TEST_F(FiguresTest, AnAppendedRecordIsOnTheDiskBeforeItsCount) {
  const struct {
    const char* what;
    bool strayRecord;  // an earlier append cut short left a record after the counted ones
  } cases[] = {{"after the counted records", false}, {"over a stray record", true}};
  uint8_t tag = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppendAll(6, {70, 80});
    const uint16_t count = ListCount(6);
    if (c.strayRecord) {
      Bytes file = ReadBytes(FigurePath(6));
      file.resize(file.size() + RecordSize, 0x5A);
      WriteBytes(FigurePath(6), file);
    }
    const uint32_t end = 32 + RecordSize * count;
    WritesAndSyncs.clear();
    WatchWritesAndSyncs(NoteWriteOrSync);
    AppendFigure(MakeFigure(6, 75, uint8_t(100 + tag++)));
    WatchWritesAndSyncs(nullptr);
    ASSERT_EQ(DbError, 0);
    ASSERT_EQ(ListCount(6), count + 1);

    // The record's write, and the file it went to.
    size_t record = WritesAndSyncs.size(), countWrite = WritesAndSyncs.size();
    for (size_t i = 0; i < WritesAndSyncs.size(); ++i) {
      const FileWriteOrSync& w = WritesAndSyncs[i];
      if (w.call == FileCall::Write && w.position == end && w.count == RecordSize) record = i;
    }
    ASSERT_LT(record, WritesAndSyncs.size()) << "no write of the record at " << end;
    const int fd = WritesAndSyncs[record].fd;
    for (size_t i = record + 1; i < WritesAndSyncs.size(); ++i) {
      const FileWriteOrSync& w = WritesAndSyncs[i];
      if (w.call == FileCall::Write && w.fd == fd && w.position <= 30 && w.position + w.count > 30)
        countWrite = i;
    }
    ASSERT_LT(countWrite, WritesAndSyncs.size()) << "no write of the count after the record";
    auto syncedBetween = [&](size_t from, size_t to) {
      for (size_t i = from + 1; i < to; ++i)
        if (WritesAndSyncs[i].call == FileCall::Sync && WritesAndSyncs[i].fd == fd) return true;
      return false;
    };
    EXPECT_TRUE(syncedBetween(record, countWrite))
        << "the count was written before the record was synced";
    EXPECT_TRUE(syncedBetween(countWrite, WritesAndSyncs.size())) << "the count was not synced";
    // The count on the disk takes the record in.
    const Bytes file = ReadBytes(FigurePath(6));
    EXPECT_EQ(file.size(), end + RecordSize);
    EXPECT_EQ(file[30] | file[31] << 8, count + 1);
  }
}

TEST_F(FiguresTest, FailedAppendOfANewFileLeavesNoFile) {
  Bytes index = ReadBytes(Path("PICINDEX.KDB"));
  const FaultCase cases[] = {
      {"create", FileCall::Create, 1, FileFault::Fail, -2},
      {"head write", FileCall::Write, 1, FileFault::Fail, -5},
      {"head short write", FileCall::Write, 1, FileFault::Short, -6},
      {"record write", FileCall::Write, 2, FileFault::Fail, -5},
      {"record short write", FileCall::Write, 2, FileFault::Short, -6},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryState before = SnapshotMemory();
    ResetFileFaults();
    InjectFileFault(c.call, c.nth, c.fault);
    AppendFigure(MakeFigure(8, 120, 1));
    EXPECT_EQ(DbError, c.code);
    EXPECT_FALSE(Exists(FigurePath(8)));
    EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), index);
    EXPECT_TRUE(SameLists(before, SnapshotMemory()));
  }
}

// Once the record and count are in the figure file the figure is stored: the index is
// repaired from the figure files, and the caller is not asked to store it again.
TEST_F(FiguresTest, IndexTroubleAfterAStoredFigure) {
  AppendAll(5, {60});
  // Steps after the figure file: open the index, seek to the block, write state, entries.
  // A failed seek or write rebuilds: create, header, then a state and block per list.
  const FaultCase cases[] = {
      {"index open", FileCall::Open, 2, FileFault::Fail, 0},
      {"block seek", FileCall::Seek, 3, FileFault::Fail, 0},
      {"state write", FileCall::Write, 3, FileFault::Fail, 0},
      {"entries short write", FileCall::Write, 4, FileFault::Short, 0},
      {"entries write, rebuild fails too", FileCall::Write, 4, FileFault::Fail, 0},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFileFaults();
    InjectFileFault(c.call, c.nth, c.fault);
    if (std::string(c.what).find("rebuild fails") != std::string::npos)
      InjectFileFault(FileCall::Create, 1, FileFault::Fail);
    uint16_t count = ListCount(5);
    AppendFigure(MakeFigure(5, 50, uint8_t(count + 1)));
    EXPECT_EQ(DbError, c.code);
    EXPECT_EQ(ListCount(5), count + 1);
    EXPECT_EQ(Word(ReadBytes(FigurePath(5)), 30), count + 1);
    MemoryState stored = SnapshotMemory();
    // The next start-up finds the lists the append made.
    Open();
    EXPECT_EQ(DbError, 0);
    EXPECT_TRUE(SameLists(stored, SnapshotMemory()));
    EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), IndexBytesOfLists());
  }
}

TEST_F(FiguresTest, FullListRefusesWithoutTouchingFiles) {
  std::vector<FigureRecord> records;
  for (int r = 0; r < FigureListCapacity; ++r)
    records.push_back(MakeFigure(2, uint16_t(r % 40), uint8_t(r)));
  WriteBytes(FigurePath(2), FigureFileBytes(records));
  Open();
  ASSERT_EQ(ListCount(2), FigureListCapacity);
  Bytes file = ReadBytes(FigurePath(2));
  Bytes index = ReadBytes(Path("PICINDEX.KDB"));
  MemoryState before = SnapshotMemory();
  ResetFileFaults();
  AppendFigure(MakeFigure(2, 20, 7));
  EXPECT_EQ(DbError, -6);
  EXPECT_EQ(DbErrorText(FigureFileName(2), DbError), std::string("Нет места на диске"_866));
  EXPECT_EQ(FileCallCount(FileCall::Open) + FileCallCount(FileCall::Create), 0);
  EXPECT_EQ(ReadBytes(FigurePath(2)), file);
  EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), index);
  EXPECT_TRUE(SameLists(before, SnapshotMemory()));
}

TEST_F(FiguresTest, UnusableFileRefusesWithItsReason) {
  struct Case {
    const char* what;
    int16_t state;
    std::string_view text;
  };
  const Case cases[] = {
      {"cannot open", -1, "Ошибка открытия файла PIC07.KDB"_866},
      {"cannot read", -4, "Ошибка чтения файла PIC07.KDB"_866},
      {"bad header", -7, "Файл PIC07.KDB имеет неверный заголовок"_866},
      {"bad length", -8, "Файл PIC07.KDB имеет неверную длину"_866},
  };
  Bytes damaged = FigureFileBytes({MakeFigure(7, 100, 1)}, 2);
  WriteBytes(FigurePath(7), damaged);
  Open();
  ASSERT_EQ(FigureLists[7].state, -8);
  Bytes index = ReadBytes(Path("PICINDEX.KDB"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FigureLists[7].state = c.state;
    MemoryState before = SnapshotMemory();
    ResetFileFaults();
    AppendFigure(MakeFigure(7, 90, 2));
    EXPECT_EQ(DbError, c.state);
    EXPECT_EQ(DbErrorText(FigureFileName(7), DbError), std::string(c.text));
    EXPECT_EQ(FileCallCount(FileCall::Open) + FileCallCount(FileCall::Create), 0);
    EXPECT_EQ(ReadBytes(FigurePath(7)), damaged);
    EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), index);
    EXPECT_TRUE(SameLists(before, SnapshotMemory()));
  }
}

TEST_F(FiguresTest, AppendAfterAnotherCopysAppendKeepsBoth) {
  std::vector<FigureRecord> records = AppendAll(9, {100, 120});
  // Another copy of the program appended a record since this one started.
  records.push_back(MakeFigure(9, 110, 3));
  WriteBytes(FigurePath(9), FigureFileBytes(records));
  const FigureRecord mine = MakeFigure(9, 130, 4);
  AppendFigure(mine);
  EXPECT_EQ(DbError, 0);
  records.push_back(mine);
  EXPECT_EQ(ReadBytes(FigurePath(9)), FigureFileBytes(records));
  // The list is the file's: both new figures in IQ order, each by its record number.
  ASSERT_EQ(ListCount(9), 4);
  const IndexEntry expected[] = {{100, 0}, {110, 2}, {120, 1}, {130, 3}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(FigureLists[9].entries[k].iq, expected[k].iq);
    EXPECT_EQ(FigureLists[9].entries[k].recordNo, expected[k].recordNo);
  }
  EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), IndexBytesOfLists());
}

TEST_F(FiguresTest, RebuildIndex) {
  AppendAll(3, {45, 35, 45});
  AppendAll(11, {200});
  Bytes bad = FigureFileBytes({MakeFigure(10, 150, 1)});
  bad[29] = 0;
  WriteBytes(FigurePath(10), bad);
  Open();
  ASSERT_EQ(FigureLists[10].state, -7);
  // The sound index did not compare the broken file's count; a rebuild writes its state.
  EXPECT_EQ(Word(ReadBytes(Path("PICINDEX.KDB")), 30 + 8 * 4098), 0);
  RebuildIndex();
  ASSERT_EQ(DbError, 0);
  Bytes sound = ReadBytes(Path("PICINDEX.KDB"));
  ASSERT_EQ(sound.size(), IndexFileSize);
  for (int n = 2; n <= 12; ++n)
    EXPECT_EQ(int16_t(Word(sound, 30 + size_t(n - 2) * 4098)), FigureLists[n].state) << n;

  // Writes: header, then state and entries for n = 2..12. Figure files read: 3, 11, 12,
  // each in a single read.
  const FaultCase cases[] = {
      {"create", FileCall::Create, 1, FileFault::Fail, -202},
      {"header", FileCall::Write, 1, FileFault::Fail, -205},
      {"header short", FileCall::Write, 1, FileFault::Short, -206},
      {"state of 2", FileCall::Write, 2, FileFault::Fail, -205},
      {"entries of 3", FileCall::Write, 5, FileFault::Short, -206},
      {"entries of 12", FileCall::Write, 23, FileFault::Fail, -205},
      {"figure open", FileCall::Open, 2, FileFault::Fail, -201},
      {"figure seek", FileCall::Seek, 1, FileFault::Fail, -203},
      {"records of 3", FileCall::Read, 1, FileFault::Fail, -204},
      {"records of 11", FileCall::Read, 2, FileFault::Short, -204},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryState before = SnapshotMemory();
    ResetFileFaults();
    InjectFileFault(c.call, c.nth, c.fault);
    RebuildIndex();
    EXPECT_EQ(DbError, c.code);
    EXPECT_FALSE(Exists(Path("PICINDEX.KDB")));
    EXPECT_TRUE(SameLists(before, SnapshotMemory()));
  }
  ResetFileFaults();
  RebuildIndex();
  EXPECT_EQ(DbError, 0);
  EXPECT_EQ(FileCallCount(FileCall::Read), 3);
  EXPECT_EQ(ReadBytes(Path("PICINDEX.KDB")), sound);
}

}  // namespace
