// The selection screen driven by keys that wait in the keyboard: every animation step is
// one recorded frame, and every frame of a sideways animation must look exactly like a
// full redraw of the state it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "platform/pointer.h"
#include "platform/video.h"
#include "puzzle/board.h"
#include "tests/select/select_fixture.h"
#include "ui/image.h"
#include "ui/strings.h"
#include "ui/text.h"

namespace {

struct Capture {
  FrameState state;
  ScreenArea band;
};

class TaskSelectionTest : public SelectTest {
 protected:
  std::vector<Capture> captures;

  // Records the strip band of every frame for which want() holds.
  void CaptureBands(std::function<bool(size_t)> want) {
    onFrame = [this, want](size_t i) {
      if (want(i)) captures.push_back({frames[i], CopyArea(BandX1, BandY1, BandX2, BandY2)});
    };
  }

  // Every captured band equals the full redraw of its state.
  void ExpectCapturesMatchRedraw(uint8_t n) {
    OpenScreen(n);
    for (const Capture& c : captures) {
      ScreenArea expected = ReferenceBand(c.state);
      ASSERT_TRUE(SameBand(c.band, expected))
          << "n " << int(c.state.n) << " scroll " << c.state.scroll << " frame "
          << c.state.frameColumn << ": " << DescribeDifferences(c.band, expected);
    }
    CloseScreen();
  }
};

std::vector<KeyCode> Repeat(KeyCode key, int times) {
  return std::vector<KeyCode>(size_t(times), key);
}

std::vector<KeyCode> Join(std::initializer_list<std::vector<KeyCode>> parts) {
  std::vector<KeyCode> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A picture's pixel as the library stores it.
uint8_t StoredPixel(ImageId id, int x, int y) {
  const Image4* p = ImagePointer(id);
  uint8_t byte = p[4 + y * ((ImageWidth(p) + 1) / 2) + x / 2];
  return x % 2 ? byte & 15 : byte >> 4;
}

TEST_F(TaskSelectionTest, LayoutPicturesStandWhereTheyBelong) {
  MakeDatabase({{5, 1}});
  OpenScreen(5);
  struct Placed {
    ImageId id;
    int x, y;
  };
  // Those drawn last, which nothing covers; the band's tiles left of the panel.
  std::vector<Placed> placed = {{BTNLT, 0, 316},
                                {BTNRT, 608, 316},
                                {DISPLAYT, 499, 41},
                                {DISPLAYB, 499, 299},
                                {VIEW2, 32, 315}};
  for (int i = 0; i < 15; ++i) placed.push_back({DISPLAYS, 499, 59 + 16 * i});
  for (const Placed& p : placed) {
    const Image4* picture = ImagePointer(p.id);
    for (int y = 0; y < ImageHeight(picture); ++y)
      for (int x = 0; x < ImageWidth(picture); ++x) {
        uint8_t stored = StoredPixel(p.id, x, y);
        if (p.id == VIEW2 && stored == 15) continue;
        bool panel = p.id == DISPLAYT || p.id == DISPLAYS || p.id == DISPLAYB;
        if (!panel && PanelOverlap(p.x + x, p.y + y)) continue;
        ASSERT_EQ(ScreenPixel(p.x + x, p.y + y), stored)
            << "picture " << int(p.id) << " at " << x << "," << y;
      }
  }
  for (int y = 0; y < 110; ++y)
    for (int x = 128; x < 499; ++x)
      if (y < 15 || y >= 95) {
        uint8_t stored = StoredPixel(SIDES2, x % 8, y);
        ASSERT_EQ(ScreenPixel(x, 315 + y), stored == 15 ? 2 : stored) << x << "," << y;
      }
  EXPECT_EQ(ScreenPixel(300, 100), 2) << "the background";
}

TEST_F(TaskSelectionTest, FilledCellsAreLightenedOnlyInsideTheFrame) {
  MakeDatabase({{5, 1}});
  OpenScreen(5);
  // Row 0 filled all along the window, row 1 empty.
  std::memset(ThumbnailStrip, 0xFF, StripRowBytes);
  std::memset(ThumbnailStrip + StripRowBytes, 0, StripRowBytes);
  Selection.frameColumn = 24;
  DrawStripCells(0, WindowColumns, 0, 0, 2);
  for (int j = 0; j < WindowColumns; ++j) {
    bool inside = j >= 26 && j <= 45;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        uint8_t filled = StoredPixel(SQRFLSM, x, y);
        if (inside && filled >= 4 && filled <= 7) ++filled;
        ASSERT_EQ(ScreenPixel(CellsLeft + 4 * j + x, CellsTop + y), filled) << "column " << j;
        ASSERT_EQ(ScreenPixel(CellsLeft + 4 * j + x, CellsTop + 4 + y), StoredPixel(SQREMSM, x, y));
      }
  }
}

// The solved figures carry a green tick in their bottom right corner, the same in every
// slot and at every scroll position, so every frame of the sideways animations still
// equals a full redraw; the display above the strip counts them for the piece count shown.
TEST_F(TaskSelectionTest, SolvedFiguresAreMarkedAndCounted) {
  MakeDatabase({{4, 9}, {6, 3}});
  for (int k : {0, 3, 8}) SetSolvedFlag(CurrentPlayer, 4, ListRecNo(4, uint16_t(k)));
  SetSolvedFlag(CurrentPlayer, 6, ListRecNo(6, 2));
  SetSolvedFlag(CurrentPlayer, 5, 0);  // no such figure: counts for nothing
  ScreenArea firstCount, otherCount, firstPieces, otherPieces;
  const auto countArea = [] { return CopyArea(36, 293, 36 + 8 * 19 - 1, 293 + 13); };
  const auto piecesArea = [] { return CopyArea(36, 275, 36 + 8 * 20 - 1, 275 + 13); };
  CaptureBands([&, countArea, piecesArea](size_t i) {
    if (i == 0) firstCount = countArea(), firstPieces = piecesArea();
    if (frames[i].n == 6) otherCount = countArea(), otherPieces = piecesArea();
    return frames[i].n == 4;
  });
  EXPECT_FALSE(RunSelection(Join({Repeat(KeyRight, 8),
                                  {KeyHome, KeyEnd, KeyLeft, KeyHome},
                                  Repeat(KeyRight, 2),
                                  {KeyUp, KeyEsc}})));
  ExpectCapturesMatchRedraw(4);

  // The text as the toolkit draws it, on a clear screen.
  const auto expected = [countArea](const char* utf8) {
    std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, 0);
    DrawText(36, 293, PadRight(Utf8ToCp866(utf8), 19), Font8x14, 14, 0);
    return countArea();
  };
  EXPECT_TRUE(firstCount == expected("решено 3 из 9"));
  EXPECT_TRUE(otherCount == expected("решено 1 из 3"));
  // Above it, the piece count the strip shows.
  const auto expectedPieces = [piecesArea](const char* utf8) {
    std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, 0);
    DrawText(36, 275, PadRight(Utf8ToCp866(utf8), 20), Font8x14, 14, 0);
    return piecesArea();
  };
  EXPECT_TRUE(firstPieces == expectedPieces("Фигуры из 4 деталей"));
  EXPECT_TRUE(otherPieces == expectedPieces("Фигуры из 6 деталей"));

  // The tick's cells in the first six figures at the start: green exactly where solved.
  OpenScreen(4);
  const int tick[][2] = {{19, 15}, {18, 16}, {19, 16}, {15, 17}, {17, 17},
                         {18, 17}, {15, 18}, {16, 18}, {17, 18}, {16, 19}};
  for (int k = 0; k < 6; ++k) {
    for (const auto& c : tick) {
      const uint8_t colour =
          ScreenPixel(CellsLeft + 4 * (24 * k + 2 + c[0]) + 1, CellsTop + 4 * c[1] + 1);
      EXPECT_EQ(colour >= 12 && colour <= 14, k == 0 || k == 3) << "figure " << k;
    }
  }
  CloseScreen();
}

// In English both lines above the strip are English, the numbers where the English
// puts them.
TEST_F(TaskSelectionTest, InEnglishTheCountsAboveTheStripAreEnglish) {
  MakeDatabase({{4, 9}, {12, 2}});
  for (int k : {0, 3, 8}) SetSolvedFlag(CurrentPlayer, 4, ListRecNo(4, uint16_t(k)));
  const LanguageScope english("en");
  const auto linesArea = [] { return CopyArea(36, 275, 36 + 8 * 20 - 1, 293 + 13); };
  ScreenArea first, other;
  onFrame = [&](size_t i) { (frames[i].n == 4 ? first : other) = linesArea(); };
  EXPECT_FALSE(RunSelection({KeyRight, KeyUp, KeyEsc}));
  EXPECT_TRUE(UntranslatedTexts().empty()) << UntranslatedTexts().front();

  // The texts as the toolkit draws them, on a clear screen.
  const auto expected = [linesArea](const char* pieces, const char* solved) {
    std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, 0);
    DrawText(36, 275, PadRight(pieces, 20), Font8x14, 14, 0);
    DrawText(36, 293, PadRight(solved, 20), Font8x14, 14, 0);
    return linesArea();
  };
  EXPECT_TRUE(first == expected("4-piece figures", "solved 3 of 9"));
  EXPECT_TRUE(other == expected("12-piece figures", "solved 0 of 2"));
}

TEST_F(TaskSelectionTest, SingleFigureOnlyBumpsAtBothEnds) {
  MakeDatabase({{7, 1}});
  CaptureBands([](size_t) { return true; });
  EXPECT_FALSE(RunSelection({KeyLeft, KeyRight, KeyHome, KeyEnd, KeyEsc}));
  std::vector<int> scrolls;
  for (const FrameState& f : frames) {
    scrolls.push_back(f.scroll);
    EXPECT_EQ(f.frameColumn, 0);
    EXPECT_EQ(f.listPos, 0);
    EXPECT_EQ(f.n, 7);
  }
  // Each bump jerks the strip toward the missing figure by one step and back.
  EXPECT_EQ(scrolls, (std::vector<int>{-2, 0, 2, 0, -2, 0, 2, 0}));
  ExpectCapturesMatchRedraw(7);
}

TEST_F(TaskSelectionTest, FourFiguresEndGoesToSlotThreeWithoutScrolling) {
  MakeDatabase({{6, 4}});
  CaptureBands([](size_t) { return true; });
  // Left waits while End runs: End's long slide ends at once, Left slides as ever.
  EXPECT_FALSE(RunSelection({KeyEnd, KeyLeft, KeyEsc}));
  ASSERT_EQ(frames.size(), 1u + 12u);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].scroll, 0);
    int expected = i < 1 ? 72 : 72 - 2 * int(i);
    EXPECT_EQ(frames[i].frameColumn, expected) << "frame " << i;
  }
  EXPECT_EQ(frames[0].listPos, 3);
  EXPECT_EQ(CurrentListPos, 2);
  EXPECT_EQ(Selection.slot, 2);
  ExpectCapturesMatchRedraw(6);
}

// After a solve the selection opens at the solved figure: the frame on it, as far left as
// the strip allows, and everything drawn as a redraw would draw it; a place the lists no
// longer hold, or one asked for once and used, opens at the first figure as ever.
TEST_F(TaskSelectionTest, ItOpensAtTheFigureItIsAskedFor) {
  MakeDatabase({{4, 9}, {6, 4}});
  struct Case {
    uint8_t n;
    uint16_t position;
    uint8_t openN;
    int slot, scroll;
  } cases[] = {
      {4, 7, 4, 5, 48}, {4, 2, 4, 2, 0}, {6, 3, 6, 3, 0}, {4, 9, 4, 0, 0}, {5, 0, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + ":" + std::to_string(c.position));
    StartSelectionAt(c.n, c.position);
    CaptureBands([](size_t) { return true; });
    EXPECT_TRUE(RunSelection({KeyEnter}));
    EXPECT_EQ(CurrentFigure.pieceCount, c.openN);
    EXPECT_EQ(CurrentListPos, c.slot + c.scroll / 24);
    EXPECT_EQ(Selection.slot, c.slot);
    EXPECT_EQ(Selection.scroll, c.scroll);
    ExpectCapturesMatchRedraw(c.openN);
  }
  // Asked for once: the next selection opens at the first figure again.
  StartSelectionAt(4, 5);
  EXPECT_FALSE(RunSelection({KeyEsc}));
  EXPECT_TRUE(RunSelection({KeyEnter}));
  EXPECT_EQ(CurrentListPos, 0);
}

TEST_F(TaskSelectionTest, NineFiguresHomeAndEndWithTheNextKeyWaitingEndAtOnce) {
  MakeDatabase({{4, 9}});
  CaptureBands([](size_t) { return true; });
  EXPECT_FALSE(RunSelection(Join({Repeat(KeyRight, 8), {KeyHome, KeyEnd, KeyEsc}})));
  // Five slides of the frame, then three scrolls under it: 8 x 12 steps, each shown.
  ASSERT_EQ(frames.size(), 96u + 1u + 1u);
  EXPECT_EQ(frames[59].frameColumn, 120);
  EXPECT_EQ(frames[59].scroll, 0);
  EXPECT_EQ(frames[95].scroll, 72);
  EXPECT_EQ(frames[95].listPos, 8);
  EXPECT_EQ(frames[96].scroll, 0);
  EXPECT_EQ(frames[96].frameColumn, 0);
  EXPECT_EQ(frames[96].listPos, 0);
  EXPECT_EQ(frames[97].scroll, 72);
  EXPECT_EQ(frames[97].frameColumn, 120);
  EXPECT_EQ(frames[97].listPos, 8);
  EXPECT_EQ(Selection.slot, 5);
  ExpectCapturesMatchRedraw(4);
}

// Whether the strip or the frame moved in frame i (the first frame moved from the start).
bool MovedIn(const std::vector<FrameState>& frames, size_t i) {
  if (i == 0) return frames[0].scroll != 0 || frames[0].frameColumn != 0;
  return frames[i].scroll != frames[i - 1].scroll ||
         frames[i].frameColumn != frames[i - 1].frameColumn;
}

// Home and End with nothing typed after them: strip and frame move together, two
// columns a step, each stopping when it arrives, and a jump of any length is shown in at
// most 30 frames (half a second): a long one takes several steps a frame.
TEST_F(TaskSelectionTest, HomeAndEndShowAnyDistanceInHalfASecond) {
  struct Case {
    const char* what;
    int figures;
    std::vector<KeyCode> before;  // with a pause after them
    KeyCode jump;
    int fromScroll, fromFrame, toScroll, toFrame;
    size_t frameCount;
  } cases[] = {
      {"four figures, End", 4, {}, KeyEnd, 0, 0, 0, 72, 18},
      {"nine figures, End", 9, {}, KeyEnd, 0, 0, 72, 120, 30},
      {"nine figures, Home from the last", 9, Repeat(KeyRight, 8), KeyHome, 72, 120, 0, 0, 30},
      {"400 figures, End", 400, {}, KeyEnd, 0, 0, 24 * 394, 120, 30},
      {"1024 figures, Home from the last", 1024, {KeyEnd}, KeyHome, 24 * 1018, 120, 0, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& file : std::filesystem::directory_iterator(dir.path))
      std::filesystem::remove(file.path());
    MakeDatabase({{5, c.figures}});
    frames.clear();
    captures.clear();
    if (!c.before.empty()) {
      HeadlessQueueKeys(c.before);
      HeadlessQueueWait(3000000);
    }
    HeadlessQueueKeys({c.jump});
    HeadlessQueueWait(3000000);
    HeadlessQueueKeys({KeyEsc});
    // Every frame of the jump is captured: it is the last run of moving frames.
    size_t firstOfLast = 0;
    onFrame = [&](size_t i) {
      if (!MovedIn(frames, i)) return;
      if (i == 0 || !MovedIn(frames, i - 1)) {
        captures.clear();
        firstOfLast = i;
      }
      captures.push_back({frames[i], CopyArea(BandX1, BandY1, BandX2, BandY2)});
    };
    EXPECT_FALSE(TaskSelection());
    ASSERT_EQ(captures.size(), c.frameCount) << "frames from " << firstOfLast;
    const int scrollSteps = std::abs(c.toScroll - c.fromScroll) / 2;
    const int frameSteps = std::abs(c.toFrame - c.fromFrame) / 2;
    const int steps = std::max(scrollSteps, frameSteps);
    const int perFrame = (steps + 29) / 30;
    for (size_t i = 0; i < captures.size(); ++i) {
      const int done = std::min(steps, int(i + 1) * perFrame);
      const int scroll =
          c.fromScroll + (c.toScroll > c.fromScroll ? 2 : -2) * std::min(done, scrollSteps);
      const int frame =
          c.fromFrame + (c.toFrame > c.fromFrame ? 2 : -2) * std::min(done, frameSteps);
      EXPECT_EQ(captures[i].state.scroll, scroll) << "frame " << i;
      EXPECT_EQ(captures[i].state.frameColumn, frame) << "frame " << i;
    }
    ExpectCapturesMatchRedraw(5);
    HeadlessClearKeys();
  }
}

// A key typed while a long jump runs ends it at once at its end; the key is then read.
TEST_F(TaskSelectionTest, AKeyWaitingEndsALongJumpAtItsEnd) {
  MakeDatabase({{7, 400}});
  CaptureBands([](size_t) { return true; });
  HeadlessQueueKeys({KeyEnd});
  HeadlessQueueWait(100000);  // six frames into the jump
  HeadlessQueueKeys({KeyLeft, KeyEsc});
  EXPECT_FALSE(TaskSelection());
  // Some frames of the jump, its last one, then Left's slide of 12 steps.
  size_t end = 0;
  while (end < frames.size() && frames[end].scroll != 24 * 394) ++end;
  EXPECT_GE(end, 5u);
  EXPECT_LE(end, 7u);
  ASSERT_EQ(frames.size(), end + 1 + 12);
  EXPECT_GT(frames[end - 1].scroll, 0);
  EXPECT_EQ(frames[end].frameColumn, 120);
  EXPECT_EQ(frames[end].listPos, 399);
  EXPECT_EQ(frames.back().frameColumn, 96);
  EXPECT_EQ(CurrentListPos, 398);
  ExpectCapturesMatchRedraw(7);
}

TEST_F(TaskSelectionTest, SwitchingCountsScrollsTheNewStripInAndStartsAtItsFirstFigure) {
  MakeDatabase({{4, 9}, {6, 3}, {9, 2}});
  std::vector<ScreenArea> bands;
  onFrame = [&](size_t) { bands.push_back(CopyArea(BandX1, BandY1, BandX2, BandY2)); };
  EXPECT_FALSE(RunSelection(
      Join({Repeat(KeyRight, 7), {KeyUp, KeyUp, KeyUp, KeyDown, KeyDown, KeyDown, KeyEsc}})));

  // Phases in frames: Right x 7; Up to 6 (scroll-in, then the frame slides home); Up to 9
  // skipping the empty counts; Up bumps at the top; Down to 6; Down to 4; Down bumps.
  const std::vector<std::pair<const char*, size_t>> phases = {
      {"right", 84}, {"in6", 20},  {"slide", 60}, {"in9", 20},
      {"bumpUp", 4}, {"in6b", 20}, {"in4", 20},   {"bumpDown", 4}};
  size_t total = 0;
  for (auto& p : phases) total += p.second;
  ASSERT_EQ(frames.size(), total);
  EXPECT_EQ(frames[83].scroll, 48);
  EXPECT_EQ(frames[83].frameColumn, 120);
  for (size_t i = 84; i < 104; ++i) {
    EXPECT_EQ(frames[i].n, 6);
    EXPECT_EQ(frames[i].scroll, 0);
    EXPECT_EQ(frames[i].listPos, 0);
    EXPECT_EQ(frames[i].frameColumn, 120) << "the frame waits during the scroll-in";
  }
  EXPECT_EQ(frames[163].frameColumn, 0);
  EXPECT_EQ(frames[164].n, 9);
  EXPECT_EQ(frames[187].n, 9);
  EXPECT_EQ(frames[188].n, 6);
  EXPECT_EQ(frames[208].n, 4);
  EXPECT_EQ(frames.back().n, 4);
  EXPECT_EQ(CurrentListPos, 0);
  EXPECT_EQ(Selection.slot, 0);

  OpenScreen(4);
  ScreenArea old4 = ReferenceBand({4, 7, 48, 120});
  ScreenArea new6 = ReferenceBand({6, 0, 0, 120});
  // Entering from the top: after step k the window rows 0..k show the new strip's last
  // k + 1 rows, the rows below the old picture moved down. Borders of the frame stay.
  auto isBorder = [](int x, int frameColumn) {
    int j = (x - CellsLeft) / 4;
    return j == frameColumn || j == frameColumn + 1 || j == frameColumn + 22 ||
           j == frameColumn + 23;
  };
  for (int k : {0, 6, 13, 19}) {
    const ScreenArea& band = bands[size_t(84 + k)];
    for (int y = CellsTop; y < CellsTop + 80; ++y) {
      int w = (y - CellsTop) / 4, dy = (y - CellsTop) % 4;
      for (int x = BandX1; x <= BandX2; ++x) {
        if (isBorder(x, 120)) continue;
        uint8_t expected = w <= k ? new6.At(x, CellsTop + 4 * (19 - k + w) + dy)
                                  : old4.At(x, CellsTop + 4 * (w - k - 1) + dy);
        ASSERT_EQ(band.At(x, y), expected) << "step " << k << " at (" << x << "," << y << ")";
      }
    }
  }
  // Entering from the bottom (Down to 4, from 6 at slot 0): rows rise from below.
  ScreenArea old6 = ReferenceBand({6, 0, 0, 0});
  ScreenArea new4 = ReferenceBand({4, 0, 0, 0});
  for (int k : {0, 9, 19}) {
    const ScreenArea& band = bands[size_t(208 + k)];
    for (int y = CellsTop; y < CellsTop + 80; ++y) {
      int w = (y - CellsTop) / 4, dy = (y - CellsTop) % 4;
      for (int x = BandX1; x <= BandX2; ++x) {
        if (isBorder(x, 0)) continue;
        uint8_t expected = w >= 19 - k ? new4.At(x, CellsTop + 4 * (w - 19 + k) + dy)
                                       : old6.At(x, CellsTop + 4 * (w + k + 1) + dy);
        ASSERT_EQ(band.At(x, y), expected) << "step " << k << " at (" << x << "," << y << ")";
      }
    }
  }
  // After every scroll-in, slide and bump the picture is exactly the new strip's.
  for (size_t i : {103u, 163u, 183u, 187u, 207u, 227u, 231u}) {
    ScreenArea expected = ReferenceBand(frames[i]);
    EXPECT_TRUE(SameBand(bands[i], expected))
        << "frame " << i << ": " << DescribeDifferences(bands[i], expected);
  }
  CloseScreen();
}

TEST_F(TaskSelectionTest, VerticalBumpMovesThePictureTwoRowsAndBack) {
  MakeDatabase({{5, 3}});
  std::vector<ScreenArea> bands;
  onFrame = [&](size_t) { bands.push_back(CopyArea(BandX1, BandY1, BandX2, BandY2)); };
  EXPECT_FALSE(RunSelection({KeyUp, KeyDown, KeyEsc}));
  ASSERT_EQ(frames.size(), 8u);
  for (const FrameState& f : frames) EXPECT_EQ(f.n, 5);
  OpenScreen(5);
  ScreenArea rest = ReferenceBand({5, 0, 0, 0});
  // Two rows down (Up) and two rows up (Down), away from the frame's borders.
  for (auto [frame, shift] : {std::pair{1, 2}, std::pair{5, -2}}) {
    const ScreenArea& band = bands[size_t(frame)];
    for (int y = CellsTop + 8; y < CellsTop + 72; ++y)
      for (int x = CellsLeft + 8; x < CellsLeft + 88; ++x)
        ASSERT_EQ(band.At(x, y), rest.At(x, y - 4 * shift))
            << "frame " << frame << " (" << x << "," << y << ")";
  }
  EXPECT_TRUE(SameBand(bands[3], rest)) << DescribeDifferences(bands[3], rest);
  EXPECT_TRUE(SameBand(bands[7], rest)) << DescribeDifferences(bands[7], rest);
  CloseScreen();
}

TEST_F(TaskSelectionTest, FullListFillsTheStripToItsLastColumn) {
  MakeDatabase({{3, 1024}});
  // The last figure reaches the grid's last column.
  FigureRecord last;
  ReadFigure(3, 1023, last);
  ASSERT_EQ(DbError, 0);
  last.cells[0] = 0xFF, last.cells[1] = 0xFF, last.cells[2] = 0xF0;
  WriteFigure(3, 1023, last);
  ASSERT_EQ(DbError, 0);

  OpenScreen(3);
  for (int k = 0; k < 1024; k += (k < 1020 ? 73 : 1)) {
    FigureRecord f;
    ReadFigure(3, uint16_t(k), f);
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 24; ++c) {
        bool expected = c >= 2 && c < 22 && CellSet(f.cells, c - 2, r);
        ASSERT_EQ(StripCell(24 * k + c, r), expected)
            << "figure " << k << " column " << c << " row " << r;
      }
  }
  EXPECT_TRUE(StripCell(StripColumns - 3, 0));
  EXPECT_FALSE(StripCell(StripColumns - 2, 0));
  EXPECT_FALSE(StripCell(StripColumns - 1, 0));
  CloseScreen();

  size_t endFrames = SIZE_MAX;
  CaptureBands([&](size_t i) {
    if (frames[i].listPos == 1023 && frames[i].frameColumn == 120 && frames[i].scroll == 24432 &&
        endFrames == SIZE_MAX)
      endFrames = i + 1;
    return i + 1 == endFrames || i == endFrames;  // End's last step and the bump's first
  });
  // Right waits while End runs: the long jump ends at once at its end.
  EXPECT_FALSE(RunSelection({KeyEnd, KeyRight, KeyEsc}));
  EXPECT_EQ(endFrames, 1u);
  ASSERT_EQ(frames.size(), endFrames + 2);
  EXPECT_EQ(frames[endFrames].scroll, 24434);
  ASSERT_EQ(captures.size(), 2u);
  ExpectCapturesMatchRedraw(3);
}

// Left at the first figure bumps and keeps the selection: a panel that the key cut short
// in its last line is drawn again, whole, as soon as no key waits.
TEST_F(TaskSelectionTest, APanelCutInItsLastLineIsDrawnAgainAfterABump) {
  MakeDatabase({{4, 3}});
  // The tenth line's first letter, an underscore, is drawn: its bottom row, where no beam
  // of the preview or of the texts passes.
  const int underscoreY = 199 + 9 * 10 + 7;
  auto tenthLineBegun = [&] {
    return ScreenPixel(516, underscoreY) == 14 && ScreenPixel(517, underscoreY) == 14;
  };
  bool pressed = false, completeAfterwards = false;
  ScreenArea panel;
  onFrame = [&](size_t) {
    if (pressed || !tenthLineBegun()) return;
    pressed = true;
    HeadlessQueueBurst({KeyLeft});
    HeadlessQueueWait(4000000);
    HeadlessQueueCall([&] {
      completeAfterwards = Selection.infoComplete;
      panel = CopyArea(AreaX1, AreaY1, AreaX2, AreaY2);
    });
    HeadlessQueueBurst({KeyEsc});
  };
  EXPECT_FALSE(TaskSelection());
  ASSERT_TRUE(pressed);
  EXPECT_EQ(CurrentListPos, 0);
  EXPECT_TRUE(completeAfterwards);
  FigureRecord first;
  ReadFigure(4, 0, first);
  const ScreenArea expected = ExpectedPanelContent(first);
  EXPECT_TRUE(panel == expected) << DescribeDifferences(panel, expected);
}

TEST_F(TaskSelectionTest, PanelIsDrawnOnlyWhenNoKeyWaits) {
  MakeDatabase({{4, 9}});
  GiveAuthorsAndResults(4);
  // Eight Rights typed at once, a pause, Home, a pause, Esc.
  HeadlessQueueBurst(Repeat(KeyRight, 8));
  HeadlessQueueWait(4000000);
  HeadlessQueueBurst({KeyHome});
  HeadlessQueueWait(4000000);
  HeadlessQueueBurst({KeyEsc});
  std::vector<bool> complete;
  std::vector<ScreenArea> panels;
  size_t homeDone = 0;
  onFrame = [&](size_t i) {
    complete.push_back(Selection.infoComplete);
    panels.push_back(CopyArea(AreaX1, AreaY1, AreaX2, AreaY2));
    // Kept beside the test for review: the strip halfway home, then the panel being drawn.
    const FrameState& f = frames[i];
    if (f.listPos == 0 && f.scroll == 40) HeadlessSavePng("select-scroll.png");
    if (homeDone == 0 && f.listPos == 0 && f.scroll == 0 && f.frameColumn == 0) homeDone = i;
    if (homeDone != 0 && i == homeDone + 112) HeadlessSavePng("select-beam.png");
  };
  EXPECT_FALSE(TaskSelection());
  // The strip, then the panel of the last figure only, then that of the first.
  EXPECT_EQ(FileCallCount(FileCall::Read), 9 + 2);
  // Home's first step is the first frame that scrolls after the Rights.
  size_t home = 96;
  while (home < frames.size() && frames[home].scroll == 72) ++home;
  ASSERT_LT(home + 30, frames.size());
  for (size_t i = 0; i < 96; ++i) EXPECT_FALSE(complete[i]) << "no panel between the Rights";
  EXPECT_GT(home - 96, 100u) << "the panel's frames";
  EXPECT_EQ(frames[home - 1].listPos, 8);
  FigureRecord last;
  ReadFigure(4, 8, last);
  ScreenArea expected = ExpectedPanelContent(last);
  EXPECT_TRUE(panels[home] == expected)
      << "complete when Home came: " << DescribeDifferences(panels[home], expected);
  // Home's 60 steps in 30 frames.
  EXPECT_FALSE(complete[home + 30]) << "a new panel for the first figure";
  EXPECT_EQ(frames[home + 28].frameColumn, 4);
  EXPECT_EQ(frames[home + 29].scroll, 0);
  EXPECT_EQ(frames[home + 29].frameColumn, 0);
  EXPECT_GT(frames.size() - home - 30, 100u) << "the first figure's panel";
}

TEST_F(TaskSelectionTest, EnterTakesTheSelectedFigureWithoutDrawingThePanelWhileKeysWait) {
  MakeDatabase({{5, 3}});
  ResetFileFaults();
  EXPECT_TRUE(RunSelection({KeyRight, KeyRight, KeyEnter}));
  EXPECT_EQ(CurrentListPos, 2);
  EXPECT_EQ(CurrentFigure.cells, GrowFigure(25, SeedOf(5, 2)));
  EXPECT_EQ(CurrentFigure.pieceCount, 5);
  // Three reads for the strip and one for Enter: the panel never ran.
  EXPECT_EQ(FileCallCount(FileCall::Read), 4);
  EXPECT_EQ(frames.size(), 24u);
}

TEST_F(TaskSelectionTest, ReadFailuresAskTheRetryQuestion) {
  struct Case {
    const char* name;
    int failingRead;  // 1..3 load the strip, 4 is the first read of Enter
    std::vector<KeyCode> keys;
    bool result;
    uint16_t listPos;
    int reads;
    bool keyLeft;  // a key is still waiting afterwards
  };
  const Case cases[] = {
      {"Enter, retried", 4, {KeyEnter, KeyEnter}, true, 0, 5, false},
      {"Enter, given up, screen goes on",
       4,
       {KeyEnter, KeyEsc, KeyRight, KeyEnter},
       true,
       1,
       5,
       false},
      {"load, retried", 2, {KeyEnter, KeyEsc}, false, 0, 4, false},
      {"load, middle figure given up", 2, {KeyEsc, KeyEnter}, true, 0, 4, false},
      {"load, last figure given up", 3, {KeyEsc, KeyRight}, false, 0, 3, true},
  };
  MakeDatabase({{5, 3}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFileFaults();
    InjectFileFault(FileCall::Read, c.failingRead, FileFault::Fail);
    EXPECT_EQ(RunSelection(c.keys), c.result);
    EXPECT_EQ(CurrentListPos, c.listPos);
    EXPECT_EQ(FileCallCount(FileCall::Read), c.reads);
    EXPECT_EQ(KeyWaiting(), c.keyLeft);
    HeadlessClearKeys();
    ClearKeyBuffer();
  }
}

TEST_F(TaskSelectionTest, PanelSkipsAFailedReadSilentlyAndEnterAsks) {
  MakeDatabase({{5, 3}});
  // The panel's read and Enter's first read fail. Were the panel to ask, its question
  // would take the first Enter and the screen would wait for a key that never comes.
  InjectFileFault(FileCall::Read, 4, FileFault::Fail);
  InjectFileFault(FileCall::Read, 5, FileFault::Fail);
  HeadlessQueueWait(2000000);
  HeadlessQueueBurst({KeyEnter});
  HeadlessQueueBurst({KeyEnter});  // "Повтор"
  EXPECT_TRUE(TaskSelection());
  EXPECT_TRUE(frames.empty()) << "the panel drew nothing";
  EXPECT_EQ(FileCallCount(FileCall::Read), 6);
  EXPECT_EQ(CurrentFigure.cells, GrowFigure(25, SeedOf(5, 0)));
}

TEST_F(TaskSelectionTest, RetryQuestionOfTheFirstLoadIsSeenAndTheScreenFadesInOnce) {
  MakeDatabase({{5, 3}});
  uint64_t start = HeadlessFrameCount();
  EXPECT_FALSE(RunSelection({KeyEsc}));
  uint64_t plain = HeadlessFrameCount() - start;
  ResetFileFaults();
  InjectFileFault(FileCall::Read, 2, FileFault::Fail);
  start = HeadlessFrameCount();
  HeadlessQueueShot(dir.File("question.png"), "test");  // taken while the question waits
  HeadlessQueueKeys({KeyEnter, KeyEsc});
  EXPECT_FALSE(TaskSelection());
  EXPECT_EQ(HeadlessFrameCount() - start, plain) << "one fade in, one fade out";
  Screenshot question;
  ASSERT_TRUE(ReadScreenshot(dir.File("question.png"), question));
  EXPECT_EQ(question.At(320, 240), 0xAAAAAAu) << "the question's grey window, in full colour";
}

TEST_F(TaskSelectionTest, GivenUpFigureLeavesItsThumbnailEmpty) {
  MakeDatabase({{5, 3}});
  InjectFileFault(FileCall::Read, 2, FileFault::Fail);
  CaptureBands([](size_t i) { return i == 11; });
  EXPECT_FALSE(RunSelection({KeyEsc, KeyRight, KeyEsc}));
  ASSERT_EQ(captures.size(), 1u);
  ScreenArea withGap = captures[0].band;
  // The redraw with figure 1 read normally differs exactly in figure 1's filled cells.
  OpenScreen(5);
  ScreenArea full = ReferenceBand(captures[0].state);
  CellBitmap cells = GrowFigure(25, SeedOf(5, 1));
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c) {
      int x = CellsLeft + 4 * (24 + 2 + c) + 1, y = CellsTop + 4 * r + 1;
      EXPECT_EQ(withGap.At(x, y) != full.At(x, y), CellSet(cells, c, r)) << c << "," << r;
    }
  CloseScreen();
}

TEST_F(TaskSelectionTest, FailedSwitchKeepsTheOldStrip) {
  struct Case {
    const char* name;
    std::vector<int> failingReads;  // 1..3 the first strip, 4..6 the new one, 7..9 the old again
    std::vector<KeyCode> keys;
    bool keyLeft;
  };
  const Case cases[] = {
      {"new strip fails", {6}, {KeyRight, KeyUp, KeyEsc, KeyEsc}, false},
      {"old strip fails too", {6, 9}, {KeyRight, KeyUp, KeyEsc, KeyEsc, KeyRight}, true},
  };
  MakeDatabase({{4, 3}, {6, 3}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFileFaults();
    for (int nth : c.failingReads) InjectFileFault(FileCall::Read, nth, FileFault::Fail);
    EXPECT_FALSE(RunSelection(c.keys));
    EXPECT_EQ(frames.size(), 12u) << "only the slide of Right, no scroll-in";
    EXPECT_EQ(Selection.n, 4);
    EXPECT_EQ(CurrentListPos, 1);
    EXPECT_EQ(Selection.slot, 1);
    EXPECT_EQ(FileCallCount(FileCall::Read), 9);
    EXPECT_EQ(KeyWaiting(), c.keyLeft);
    HeadlessClearKeys();
    ClearKeyBuffer();
  }
}

TEST_F(TaskSelectionTest, NoFiguresAtAllShowsTheMessage) {
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  // A damaged file for five pieces and no other figure file: nothing to offer.
  ASSERT_TRUE(WriteFileBytes(DatabaseDir + FigureFileName(5), std::vector<uint8_t>(32, 'X')));
  ASSERT_TRUE(FileDelete(DatabaseDir + FigureFileName(12)));
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  for (uint8_t n = 2; n <= 12; ++n) ASSERT_EQ(ListCount(n), 0);
  EXPECT_FALSE(RunSelection({KeyEnter, KeyRight}));
  EXPECT_TRUE(frames.empty());
  EXPECT_TRUE(KeyWaiting()) << "the message took one key";
}

}  // namespace

namespace {

// The buttons leave the rows above the band alone: the right one lies under the panel's
// bottom edge (row 316, x 608..639), the left one under the grey background. Every shown
// frame, with a button pressed or let go again, keeps rows 315..316 as the layout drew them.
TEST_F(TaskSelectionTest, ButtonsLeaveTheRowsAboveTheBandAlone) {
  MakeDatabase({{4, 9}});
  OpenScreen(4);
  const ScreenArea above = CopyArea(0, 315, 639, 316);
  CloseScreen();
  std::vector<ScreenArea> seen;
  onFrame = [&](size_t) { seen.push_back(CopyArea(0, 315, 639, 316)); };
  EXPECT_FALSE(RunSelection(Join(
      {Repeat(KeyRight, 2), {KeyEnd, KeyRight, KeyLeft, KeyHome, KeyLeft, KeyRight, KeyEsc}})));
  ASSERT_GT(seen.size(), 20u);
  for (size_t i = 0; i < seen.size(); ++i)
    ASSERT_TRUE(seen[i] == above) << "frame " << i << ": " << DescribeDifferences(seen[i], above);
  // the panel's edge runs on over the right button
  for (int x = 608; x < 640; ++x) EXPECT_EQ(above.At(x, 316), above.At(600, 316)) << x;
}

}  // namespace

namespace {

// A bump at either end stays out for three frames when no key follows it; keys typed
// ahead cut it to one frame out (as SingleFigureOnlyBumpsAtBothEnds shows).
TEST_F(TaskSelectionTest, BumpStaysOutForThreeFramesWhenNoKeyWaits) {
  MakeDatabase({{7, 1}});
  HeadlessQueueKeys({KeyRight});
  HeadlessQueueWait(500000);
  HeadlessQueueKeys({KeyHome});
  HeadlessQueueWait(500000);
  HeadlessQueueKeys({KeyEsc});
  frames.clear();
  EXPECT_FALSE(TaskSelection());
  // the panel's own frames come between, at scroll 0
  std::vector<int> scrolls;
  for (const FrameState& f : frames)
    if (scrolls.empty() || f.scroll != 0 || scrolls.back() != 0) scrolls.push_back(f.scroll);
  EXPECT_EQ(scrolls, (std::vector<int>{2, 2, 2, 0, -2, -2, -2, 0}));
}

}  // namespace

namespace {

// A record of PIC04 that names twelve pieces would, once solved, write its results into
// PIC12: it is not offered, and the figures around it are.
TEST_F(TaskSelectionTest, RecordOfAnotherPieceCountIsNotOffered) {
  MakeDatabase({{4, 3}});
  OpenDatabase();
  FigureRecord damaged;
  ReadFigure(4, 1, damaged);
  damaged.pieceCount = 12;
  WriteFigure(4, 1, damaged);
  ASSERT_EQ(DbError, 0);
  OpenScreen(4);
  int cells[3] = {};
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 24; ++c)
      for (int r = 0; r < 20; ++r) cells[k] += StripCell(24 * k + c, r);
  CloseScreen();
  EXPECT_EQ(cells[0], 20);
  EXPECT_EQ(cells[1], 0);
  EXPECT_EQ(cells[2], 20);
  // Enter on it does nothing; on the next figure it starts the game.
  EXPECT_TRUE(RunSelection({KeyRight, KeyEnter, KeyRight, KeyEnter}));
  EXPECT_EQ(CurrentListPos, 2);
  EXPECT_EQ(CurrentFigure.pieceCount, 4);
}

}  // namespace

namespace {

// The strip with the mouse: each action leaves the selection, the strip and the answer
// the keys it stands for leave.
TEST_F(TaskSelectionTest, TheMouseOnTheStripDoesWhatItsKeysDo) {
  MakeDatabase({{6, 9}});
  auto event = [](PointerKind kind, int x, int y, int wheel = 0) {
    PointerEvent e;
    e.kind = kind;
    e.button = kind == PointerKind::Press ? PointerButton::Left : PointerButton::None;
    e.x = int16_t(x);
    e.y = int16_t(y);
    e.wheel = int16_t(wheel);
    return e;
  };
  auto click = [&](int x, int y) { return event(PointerKind::Press, x, y); };
  const int thumb = 32 + 48, row = 370;  // the middle of the first thumbnail in view
  struct Case {
    const char* name;
    std::vector<PointerEvent> pointer;
    std::vector<KeyCode> after, keys;
  };
  const Case cases[] = {
      {"a thumbnail further on",
       {click(thumb + 96 * 3, row)},
       {KeyEsc},
       {KeyRight, KeyRight, KeyRight, KeyEsc}},
      {"the selected one starts it",
       {click(thumb + 96 * 2, row), click(thumb + 96 * 2, row)},
       {},
       {KeyRight, KeyRight, KeyEnter}},
      {"the arrow buttons",
       {click(10, 370), click(620, 370), click(620, 370)},
       {KeyEsc},
       {KeyLeft, KeyRight, KeyRight, KeyEsc}},
      {"the wheel, past the view",
       {event(PointerKind::Wheel, 300, 370, -6), event(PointerKind::Wheel, 300, 370, 1)},
       {KeyEsc},
       {KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyLeft, KeyEsc}},
      {"clicks off the strip and past its last figure",
       {click(300, 100), click(600, 440)},
       {KeyEnd, KeyEsc},
       {KeyEnd, KeyEsc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool byKeys = RunSelection(c.keys);
    const int pos = CurrentListPos, slot = Selection.slot, scroll = Selection.scroll;
    const ScreenArea band = CopyArea(BandX1, BandY1, BandX2, BandY2);
    HeadlessQueuePointer(c.pointer);
    const bool byMouse = RunSelection(c.after);
    EXPECT_TRUE(SameBand(CopyArea(BandX1, BandY1, BandX2, BandY2), band)) << "the strips differ";
    EXPECT_EQ(byMouse, byKeys);
    EXPECT_EQ(CurrentListPos, pos);
    EXPECT_EQ(Selection.slot, slot);
    EXPECT_EQ(Selection.scroll, scroll);
  }
}

}  // namespace
