// The information panel: its exact picture, its texts, the wipe, the beams, and how it
// gives way to a key.
#include <gtest/gtest.h>

#include "db/database.h"
#include "db/figures.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/language.h"
#include "platform/video.h"
#include "puzzle/board.h"
#include "tests/select/select_fixture.h"
#include "ui/text.h"

namespace {

constexpr int PanelX1 = 499, PanelY1 = 41, PanelX2 = 639, PanelY2 = 316;

BestResult Result(std::string_view name, uint16_t seconds) {
  BestResult r{};
  r.name.Set(name);
  r.seconds = seconds;
  return r;
}

TEST(ResultLine, FormatsNamesAndTimesInEighteenCharacters) {
  struct Case {
    BestResult result;
    std::string line;
  };
  const Case cases[] = {
      {BestResult{}, "____________ __:__"},
      {Result("Аня"_866, 65), std::string("Аня"_866) + "          " + " 1: 5"},
      {Result("Константинов"_866, 3600), std::string("Константинов"_866) + " " + "60: 0"},
      {Result("Иван"_866, 599), std::string("Иван"_866) + std::string(9, ' ') + " 9:59"},
      {Result("Z", 0), "Z" + std::string(12, ' ') + " 0: 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultLine(c.result), c.line);
    EXPECT_EQ(ResultLine(c.result).size(), 18u);
  }
}

class FigureInfoTest : public SelectTest {
 protected:
  FigureRecord figure;

  void SetUp() override {
    SelectTest::SetUp();
    MakeDatabase({{5, 3}});
    ReadFigure(5, 0, figure);
    ASSERT_EQ(DbError, 0);
    // Twelve letters that end in the underscore, the one glyph that reaches column 5.
    figure.author.Set("Иван_Петров_"_866);
    figure.iq = 137;
    figure.results[0] = Result("Аня"_866, 65);
    figure.results[1] = Result("Константинов"_866, 3600);
    figure.results[2] = Result("Ли"_866, 3599);
    WriteFigure(5, 0, figure);
    ASSERT_EQ(DbError, 0);
    ResetFileFaults();
    OpenScreen(5);
    CurrentListPos = 0;
    frames.clear();
  }
};

// The panel's frame: everything of the panel pictures outside the content area.
std::vector<uint8_t> PanelFrame() {
  std::vector<uint8_t> pixels;
  for (int y = PanelY1; y <= PanelY2; ++y)
    for (int x = PanelX1; x <= PanelX2; ++x)
      if (x < AreaX1 || x > AreaX2 || y < AreaY1 || y > AreaY2) pixels.push_back(ScreenPixel(x, y));
  return pixels;
}

TEST_F(FigureInfoTest, CompletePanelShowsPreviewAuthorIqAndResults) {
  std::vector<uint8_t> frameBefore = PanelFrame();
  int64_t start = HeadlessNow();
  ShowFigureInfo();
  double seconds = double(HeadlessNow() - start) / 1e6;
  EXPECT_TRUE(Selection.infoComplete);
  ScreenArea expected = ExpectedPanelContent(figure);
  ScreenArea actual = CopyArea(AreaX1, AreaY1, AreaX2, AreaY2);
  EXPECT_TRUE(actual == expected) << DescribeDifferences(actual, expected);
  EXPECT_EQ(PanelFrame(), frameBefore) << "the beams leave the panel's frame as it was";
  // The eighteenth character of the author's line ends at the area's right edge.
  int underscoreRow = -1;
  for (int row = 0; row < 8; ++row)
    if (Font8x8['_' * 8 + row] & 0x04) underscoreRow = row;
  ASSERT_GE(underscoreRow, 0);
  EXPECT_EQ(ScreenPixel(623, 172 + underscoreRow), 14);
  // Whole, the panel is an effect of a few seconds.
  EXPECT_GE(seconds, 1.5);
  EXPECT_LE(seconds, 3.0);
  RecordProperty("PanelSeconds", std::to_string(seconds));
  std::printf("panel: %zu frames, %.2f s\n", frames.size(), seconds);
  // Both fonts and modes are back: text after it is in the 8 x 14 font.
  EXPECT_EQ(CurrentFont, Font8x14);
  EXPECT_EQ(GlyphHeight, 14);
}

// In English the panel's labels are English and its lines still fit the panel; what the
// database holds, the author's and the players' names, is shown as stored.
TEST_F(FigureInfoTest, InEnglishTheLabelsChangeAndTheStoredNamesStay) {
  const LanguageScope english("en");
  // The twelve letters of the fixture's author, then a name that looks like the
  // placeholders of a translated text.
  for (const char* author : {"", "50%_%1%%2"}) {
    SCOPED_TRACE(author);
    if (*author) {
      figure.author.Set(author);
      WriteFigure(5, 0, figure);
      ASSERT_EQ(DbError, 0);
      Selection.infoComplete = false;
    }
    ShowFigureInfo();
    EXPECT_TRUE(Selection.infoComplete);
    const ScreenArea expected = ExpectedPanelContent(figure, {"BY: ", "IQ:", "BEST TIMES:"});
    const ScreenArea actual = CopyArea(AreaX1, AreaY1, AreaX2, AreaY2);
    EXPECT_TRUE(actual == expected) << DescribeDifferences(actual, expected);
  }
  EXPECT_TRUE(UntranslatedTexts().empty()) << UntranslatedTexts().front();
}

// Ё and ё are drawn, not left blank, in the author's line and in a best result.
TEST_F(FigureInfoTest, NamesWithYoShowTheirLetters) {
  figure.author.Set("Алёна"_866);
  figure.results[0] = Result("Пётр"_866, 61);
  WriteFigure(5, 0, figure);
  ASSERT_EQ(DbError, 0);
  ShowFigureInfo();
  ASSERT_TRUE(Selection.infoComplete);
  struct Cell {
    const char* where;
    int x, y;
    uint8_t code;
  } cells[] = {
      {"author", 516 + 6 * 8, 172, 0xF1},  // "АВТОР:Алёна", its ninth character
      {"best result", 516 + 6 * 1, 208, 0xF1},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.where);
    int lit = 0;
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 6; ++col) {
        const bool glyph = Font8x8[c.code * 8 + row] & (0x80 >> col);
        EXPECT_EQ(ScreenPixel(c.x + col, c.y + row) != 0, glyph) << col << "," << row;
        lit += glyph;
      }
    EXPECT_GE(lit, 8) << "a letter, not the blank of a space";
  }
  // and a capital: Ё in the author's line
  figure.author.Set("ЁЖИК"_866);
  WriteFigure(5, 0, figure);
  ShowFigureInfo();
  int lit = 0;
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 6; ++col) lit += ScreenPixel(516 + 6 * 6 + col, 172 + row) != 0;
  EXPECT_GE(lit, 10);
}

TEST_F(FigureInfoTest, EveryBeamIsSeenInSomeShownFrame) {
  bool previewRow = false, textRow = false, fromBottom = false;
  onFrame = [&](size_t) {
    for (int y = AreaY1; y <= AreaY2; ++y)
      if (ScreenPixel(623, y) == 14) (y <= 160 ? previewRow : textRow) = true;
    for (int x = AreaX1; x <= AreaX2; ++x)
      if (ScreenPixel(x, 303) == 14) fromBottom = true;
  };
  ShowFigureInfo();
  EXPECT_TRUE(previewRow);
  EXPECT_TRUE(textRow);
  EXPECT_TRUE(fromBottom);
  // Nothing of a beam is left once it is done.
  for (int x = AreaX1; x <= AreaX2; ++x) EXPECT_EQ(ScreenPixel(x, 303), 0);
}

TEST_F(FigureInfoTest, KeyDuringTheWipeStopsEverything) {
  ShowFigureInfo();
  ScreenArea old = CopyArea(AreaX1, AreaY1, AreaX2, AreaY2);
  CurrentListPos = 1;
  Selection.infoComplete = false;
  frames.clear();
  constexpr int Steps = 11;
  onFrame = [&](size_t i) {
    if (i + 1 == Steps) HeadlessQueueKeys({KeyEsc});
  };
  ShowFigureInfo();
  EXPECT_EQ(frames.size(), size_t(Steps));
  EXPECT_FALSE(Selection.infoComplete);
  ScreenArea now = CopyArea(AreaX1, AreaY1, AreaX2, AreaY2);
  for (int y = AreaY1; y <= AreaY2; ++y)
    for (int x = AreaX1; x <= AreaX2; ++x) {
      uint8_t expected = y + 8 * Steps <= AreaY2 ? old.At(x, y + 8 * Steps) : 0;
      ASSERT_EQ(now.At(x, y), expected) << "(" << x << "," << y << ")";
    }
  EXPECT_EQ(CurrentFont, Font8x14);
  EXPECT_EQ(GlyphHeight, 14);
  // Lines are drawn in copy mode again.
  SetColor(5);
  Line(0, 0, 0, 0);
  Line(0, 0, 0, 0);
  EXPECT_EQ(ScreenPixel(10, 10), 5);

  // The next call starts with the wipe and draws the new figure whole.
  HeadlessClearKeys();
  onFrame = nullptr;
  ShowFigureInfo();
  EXPECT_TRUE(Selection.infoComplete);
  FigureRecord second;
  ReadFigure(5, 1, second);
  ScreenArea expected = ExpectedPanelContent(second);
  ScreenArea actual = CopyArea(AreaX1, AreaY1, AreaX2, AreaY2);
  EXPECT_TRUE(actual == expected) << DescribeDifferences(actual, expected);
}

// A key while the tenth line is drawn leaves the panel incomplete, whichever letter it
// came at: the next call draws it again, and whole, even for the same figure.
TEST_F(FigureInfoTest, KeyDuringTheTenthLineLeavesThePanelToBeDrawnAgain) {
  // The tenth line is a free entry; its underscores are on the glyph's bottom row, where
  // no beam passes.
  const int underscoreY = 199 + 9 * 10 + 7;
  auto underscoreAt = [&](int k) {
    for (int dx = 0; dx < 6; ++dx)
      if (ScreenPixel(516 + 6 * k + dx, underscoreY) == 14) return true;
    return false;
  };
  ShowFigureInfo();
  ASSERT_TRUE(Selection.infoComplete);
  const ScreenArea whole = CopyArea(AreaX1, AreaY1, AreaX2, AreaY2);
  // After the first, a middle and the last-but-one of the line's letters.
  for (int letter : {0, 8, 16}) {
    SCOPED_TRACE(letter);
    Selection.infoComplete = false;
    bool pressed = false;
    onFrame = [&](size_t) {
      if (!pressed && underscoreAt(letter) && !underscoreAt(17)) {
        HeadlessQueueKeys({KeyEsc});
        pressed = true;
      }
    };
    ShowFigureInfo();
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(Selection.infoComplete);
    EXPECT_FALSE(underscoreAt(17)) << "the line was cut";

    HeadlessClearKeys();
    onFrame = nullptr;
    ShowFigureInfo();
    EXPECT_TRUE(Selection.infoComplete);
    const ScreenArea again = CopyArea(AreaX1, AreaY1, AreaX2, AreaY2);
    EXPECT_TRUE(again == whole) << DescribeDifferences(again, whole);
  }
}

TEST_F(FigureInfoTest, FailedReadDrawsNothingAndAsksNothing) {
  ShowFigureInfo();
  ScreenArea before = CopyArea(0, 0, 639, 479);
  CurrentListPos = 1;
  Selection.infoComplete = false;
  frames.clear();
  ResetFileFaults();
  InjectFileFault(FileCall::Read, 1, FileFault::Fail);
  ShowFigureInfo();
  EXPECT_NE(DbError, 0);
  EXPECT_FALSE(Selection.infoComplete);
  EXPECT_TRUE(frames.empty());
  EXPECT_TRUE(CopyArea(0, 0, 639, 479) == before);
}

}  // namespace
