/*
 * Builds the world the selection tests run in and computes the pictures they compare against.
 * SetUp starts graphics, fonts and keyboard and hooks the frame callback, which copies the
 * selection's state into the running test's list. Figures are grown from seeds, so a test can
 * rebuild a stored shape without reading it back. Expected panels are painted into a pixel buffer
 * independently of the drawing code, while reference strip bands come from a full redraw by the
 * program's own routines. OpenScreen must precede ReferenceBand, and TearDown closes a screen that
 * a test left open.
 */
#include "tests/select/select_fixture.h"

#include <sstream>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/language.h"
#include "platform/video.h"
#include "puzzle/bitmap.h"
#include "puzzle/board.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

// The frame hook is a plain function without arguments, so it reaches the running fixture through
// this pointer; it is set in SetUp and cleared in TearDown.
SelectTest* recording = nullptr;

void RecordFrame() {
  if (recording == nullptr) return;
  recording->frames.push_back(
      {Selection.n, CurrentListPos, Selection.scroll, Selection.frameColumn});
  // The frame is stored first, so the callback can use its index at once, and keys it queues take
  // effect after this frame.
  if (recording->onFrame) recording->onFrame(recording->frames.size() - 1);
}

}  // namespace

// Repeatedly picks a grown cell and one of its four neighbours, which keeps the shape connected.
// The start cell is placed unconditionally, so a count below one still yields one cell.
CellBitmap GrowFigure(int cells, uint32_t seed) {
  CellBitmap bitmap{};
  std::vector<std::pair<int, int>> grown = {{10, 10}};
  SetCell(bitmap, 10, 10);
  uint32_t s = seed * 2654435761u + 12345u;
  auto next = [&s] {
    s = s * 1103515245u + 12345u;
    // The low bits of such a generator repeat with short periods, and the callers take remainders
    // by small numbers, so the low eight are dropped.
    return s >> 8;
  };
  static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
  while (int(grown.size()) < cells) {
    auto [c, r] = grown[next() % grown.size()];
    int d = int(next() % 4);
    int nc = c + dx[d], nr = r + dy[d];
    // A rejected step is simply drawn again. Columns and rows 0 and 19 stay empty, so at most 18 x
    // 18 cells can be asked for; more would loop forever.
    if (nc < 1 || nc > 18 || nr < 1 || nr > 18 || CellSet(bitmap, nc, nr)) continue;
    SetCell(bitmap, nc, nr);
    grown.push_back({nc, nr});
  }
  return bitmap;
}

FigureRecord MakeFigure(uint8_t n, uint16_t iq, uint32_t seed, std::string_view author) {
  FigureRecord record{};
  record.cells = GrowFigure(5 * n, seed);
  record.pieceCount = n;
  for (int i = 0; i < 12; ++i) record.solution[i] = 0xFFFF;
  record.author.Set(author);
  record.iq = iq;
  return record;
}

ScreenArea CopyArea(int x1, int y1, int x2, int y2) {
  ScreenArea area{x1, y1, x2, y2, {}};
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) area.pixels.push_back(ScreenPixel(x, y));
  return area;
}

std::string DescribeDifferences(const ScreenArea& actual, const ScreenArea& expected) {
  std::ostringstream out;
  int shown = 0, total = 0;
  for (int y = actual.y1; y <= actual.y2; ++y)
    for (int x = actual.x1; x <= actual.x2; ++x)
      if (!PanelOverlap(x, y) && actual.At(x, y) != expected.At(x, y)) {
        // The counter limits the listing to eight positions, while the total goes on counting.
        if (shown++ < 8)
          out << "(" << x << "," << y << ") is " << int(actual.At(x, y)) << " not "
              << int(expected.At(x, y)) << "; ";
        ++total;
      }
  out << total << " pixels differ";
  return out.str();
}

LanguageScope::LanguageScope(std::string_view code) { EXPECT_TRUE(SetLanguage(code)) << code; }
LanguageScope::~LanguageScope() { SetLanguage(SourceLanguage); }

// The content area as a finished panel shows it, built from the figure and the font.
PanelLabels RussianPanelLabels() {
  return {std::string("АВТОР:"_866), "IQ:", std::string("ЛУЧШИЕ РЕЗУЛЬТАТЫ:"_866)};
}

ScreenArea ExpectedPanelContent(const FigureRecord& f, const PanelLabels& labels) {
  ScreenArea a{AreaX1, AreaY1, AreaX2, AreaY2, {}};
  a.pixels.assign(size_t((AreaX2 - AreaX1 + 1) * (AreaY2 - AreaY1 + 1)), 0);
  auto put = [&](int x, int y, uint8_t c) {
    // Clips to the area: the eighteenth character of a line at x 516 starts at 618, so its columns
    // 6 and 7 would land on 624 and 625, past the edge at 623.
    if (x >= AreaX1 && x <= AreaX2 && y >= AreaY1 && y <= AreaY2)
      a.pixels[size_t((y - AreaY1) * (AreaX2 - AreaX1 + 1) + (x - AreaX1))] = c;
  };
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) {
      int x = 519 + 5 * j, y = 60 + 5 * i;
      if (CellSet(f.cells, j, i)) {
        for (int d = 1; d <= 4; ++d)
          for (int e = 1; e <= 4; ++e) put(x + d, y + e, 14);
        continue;
      }
      // An empty cell draws its top and left lines only where the neighbour is empty too or the
      // grid ends, so no line touches a filled square. Corner points stay 0 because d starts at 1.
      for (int d = 1; d <= 4; ++d) {
        if (i == 0 || !CellSet(f.cells, j, i - 1)) put(x + d, y, 14);
        if (i == 19) put(x + d, y + 5, 14);
        if (j == 0 || !CellSet(f.cells, j - 1, i)) put(x, y + d, 14);
        if (j == 19) put(x + 5, y + d, 14);
      }
    }
  auto text = [&](int x, int y, const std::string& s) {
    for (size_t k = 0; k < s.size(); ++k)
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
          uint8_t bits = Font8x8[uint8_t(s[k]) * 8u + unsigned(row)];
          // Glyphs are eight wide but advance by six, and zero bits are written too, so each
          // character overwrites the last two columns of the one before it. Going left to right
          // matters.
          put(x + 6 * int(k) + col, y + row, (bits & (0x80 >> col)) ? 14 : 0);
        }
  };
  text(516, 172, labels.author + f.author.Str());
  text(534, 181, labels.iq + std::to_string(f.iq));
  text(516, 199, labels.results);
  for (int r = 1; r <= 10; ++r) text(516, 199 + 9 * r, ResultLine(f.results[r - 1]));
  return a;
}

void SelectTest::SetUp() {
  SetExecutablePath(dir.File("kvadrello"));
  ResetFileFaults();
  HeadlessClearKeys();
  ClearKeyBuffer();
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  SetColourScheme(ProgramColourScheme);
  SetFont(Font8x14, 14);
  SetWindowPicture(255, ImagePointer(BTNCLOSE));
  recording = this;
  SelectionFrameHook = RecordFrame;
  CurrentPlayer = PlayerRecord{};  // no solved figures unless a test gives some
}

void SelectTest::TearDown() {
  // A strip still allocated means the screen is open; its window has to be closed while graphics
  // still runs.
  if (ThumbnailStrip != nullptr) CloseScreen();
  SelectionFrameHook = nullptr;
  recording = nullptr;
  ResetFileFaults();
  HeadlessClearKeys();
  ClearKeyBuffer();
  CloseGraph();
}

void SelectTest::MakeDatabase(const std::map<uint8_t, int>& counts) {
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  // The first opening stores the built-in figure for twelve pieces; it is removed once
  // another figure file exists, so that start-up does not bring it back.
  bool other = false;
  for (auto [n, count] : counts) {
    if (n == 12 || count == 0) continue;
    other = true;
    for (int k = 0; k < count; ++k) {
      AppendFigure(MakeFigure(n, uint16_t(10 + k), SeedOf(n, k), "Автор"_866));
      ASSERT_EQ(DbError, 0);
    }
  }
  ASSERT_TRUE(other) << "a database needs figures of a count below twelve";
  ASSERT_TRUE(FileDelete(DatabaseDir + FigureFileName(12)));
  // Opened again so that the lists reflect the deleted file before figures of twelve are appended.
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  ASSERT_EQ(ListCount(12), 0);
  if (auto it = counts.find(12); it != counts.end())
    for (int k = 0; k < it->second; ++k) {
      AppendFigure(MakeFigure(12, uint16_t(10 + k), SeedOf(12, k), "Автор"_866));
      ASSERT_EQ(DbError, 0);
    }
  for (auto [n, count] : counts) ASSERT_EQ(ListCount(n), count);
  ResetFileFaults();
}

void SelectTest::GiveAuthorsAndResults(uint8_t n) {
  const char* names[] = {"Марина", "Петр", "Ли", "Константинов", "Оля", "Гость"};
  for (uint16_t k = 0; k < ListCount(n); ++k) {
    FigureRecord f;
    ReadFigure(n, k, f);
    f.author.Set(Utf8ToCp866(names[k % 6]));
    // Gives two to six results with rising times: for k = 1 there are three, of 78, 175 and 272
    // seconds.
    for (int r = 0; r < k % 5 + 2; ++r) {
      f.results[r].name.Set(Utf8ToCp866(names[(k + r + 1) % 6]));
      f.results[r].seconds = uint16_t(65 + 97 * r + 13 * k);
    }
    WriteFigure(n, k, f);
    ASSERT_EQ(DbError, 0);
  }
  ResetFileFaults();
}

bool SameBand(const ScreenArea& a, const ScreenArea& b) {
  for (int y = a.y1; y <= a.y2; ++y)
    for (int x = a.x1; x <= a.x2; ++x)
      if (!PanelOverlap(x, y) && a.At(x, y) != b.At(x, y)) return false;
  return true;
}

bool SelectTest::RunSelection(const std::vector<KeyCode>& keys) {
  frames.clear();
  HeadlessQueueKeys(keys);
  return TaskSelection();
}

void SelectTest::OpenScreen(uint8_t n) {
  ThumbnailStrip = new uint8_t[ThumbnailStripSize];
  Selection = SelectionState{};
  Selection.n = n;
  Selection.figureCount = ListCount(n);
  OpenWindow(10, 10, 50, 50, "");
  // Drawing coordinates now count from (10, 10), whereas ScreenPixel and CopyArea take
  // whole-screen positions.
  SetViewPort(10, 10, 629, 469, false);
  DrawSelectionLayout();
  ASSERT_TRUE(LoadThumbnailStrip());
  DrawStripCells(0, WindowColumns, 0, 0, WindowRows);
  DrawThumbnailFrame();
  FadeIn(ProgramPalette);
}

void SelectTest::CloseScreen() {
  CloseWindow();
  delete[] ThumbnailStrip;
  // Cleared so that TearDown does not close the screen a second time.
  ThumbnailStrip = nullptr;
}

ScreenArea SelectTest::ReferenceBand(const FrameState& state) {
  // The strip is loaded again only when the piece count changes. Selection keeps the given state
  // afterwards.
  if (Selection.n != state.n) {
    Selection.n = state.n;
    Selection.figureCount = ListCount(state.n);
    LoadThumbnailStrip();
  }
  Selection.scroll = state.scroll;
  Selection.frameColumn = state.frameColumn;
  DrawSelectionLayout();
  DrawStripCells(0, WindowColumns, 0, 0, WindowRows);
  DrawThumbnailFrame();
  return CopyArea(BandX1, BandY1, BandX2, BandY2);
}
