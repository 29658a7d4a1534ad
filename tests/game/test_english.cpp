// The game screen in English: the result window put together from its patterns, the
// figure panel's labels, and every text of the screen's states found in the catalogue.
#include <gtest/gtest.h>

#include "data/fonts.h"
#include "db/common.h"
#include "db/database.h"
#include "db/figures.h"
#include "game/clock.h"
#include "game/gameflow.h"
#include "game/gamescreen.h"
#include "platform/headless/headless.h"
#include "platform/language.h"
#include "tests/game/game_support.h"

namespace {

constexpr int64_t Second = 1000000;
const Keys Take = Keys{KeyInsert, KeyEnter} + ToCorner();
// I upright and L beside it, off the centre: a figure of two pieces to store.
const Keys Corner = Take + Keys{KeyHome} + Repeat(KeyRight, 3) + Repeat(KeyDown, 2) + Take +
                    Keys{KeyEnd, KeyHome, KeyHome} + Repeat(KeyRight, 4) + Repeat(KeyDown, 2);

class EnglishGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(SetLanguage("en"));
  }
  void TearDown() override {
    SetLanguage(SourceLanguage);
    GameTest::TearDown();
  }
};

TEST_F(EnglishGameTest, ResultTexts) {
  struct Case {
    SolveResult result;
    const char* text;
  } cases[] = {
      {{100, 0, 37, 1, true, false},
       "\r\x03Puzzle solved!\r\r\x03Time: 1 min 40 sec\r\x03Your IQ: was 0, now 37\r"
       "\r\x03New record!\r\r"},
      {{3599, 37, 37, 10, true, false},
       "\r\x03Puzzle solved!\r\r\x03Time: 59 min 59 sec\r\x03Your IQ: 37, unchanged\r"
       "\x03Place in the best results: 10\r\r"},
      {{5, 37, 37, 0, false, false},
       "\r\x03Puzzle solved!\r\r\x03Time: 0 min 5 sec\r\x03Your IQ: 37 (solved before)\r"
       "\x03Not in the best results\r\r"},
      {{61, 37, 37, 0, true, true},
       "\r\x03Puzzle solved!\r\r\x03Time: 1 min 1 sec\r"
       "\x03With a hint, IQ and time\r\x03"
       "do not go into the table.\r\x03Your IQ: 37\r\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(SolveResultText(c.result), c.text);
}

// Whether the screen shows the text as the figure panel draws it: Font8x8 glyphs 6 pixels
// apart, colour 14 on black.
bool NarrowTextShown(int x, int y, std::string_view text) {
  for (size_t k = 0; k < text.size(); ++k) {
    const int left = x + 6 * int(k);
    const std::vector<uint8_t> cell = ScreenBlock(left, y, left + 5, y + 7);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 6; ++c) {
        const bool set = (Font8x8[8 * uint8_t(text[k]) + r] & (0x80 >> c)) != 0;
        if (cell[size_t(6 * r + c)] != (set ? 14 : 0)) return false;
      }
  }
  return true;
}

// The panel's labels and the best time, drawn at the places the Russian ones take.
TEST_F(EnglishGameTest, TheFigurePanelSpeaksEnglish) {
  LoadDefaultFigure();
  CurrentFigure.results[0].name.Set("Tom");
  CurrentFigure.results[0].seconds = 125;
  HeadlessQueueCall([] {
    EXPECT_TRUE(NarrowTextShown(10, 180, "Author:"));
    EXPECT_TRUE(NarrowTextShown(10, 216, "Best time:"));
    EXPECT_TRUE(NarrowTextShown(34, 234, " 2min  5sec"));
  });
  PlaySolve({});
  EXPECT_TRUE(UntranslatedTexts().empty());
}

// Each state of the screen asks only for texts the English catalogue has.
TEST_F(EnglishGameTest, EveryStateAsksForTranslatedTexts) {
  struct Case {
    const char* name;
    GameMode mode;
    Keys keys;
    int64_t waitAfter;  // virtual time after the keys, then the closing keys
    Keys closing;
  } cases[] = {
      {"help on the board and in the list, a hint, giving up twice, the answer",
       Solve,
       {KeyF1, KeyEnter, KeyInsert, KeyF1, KeyEnter, KeyEsc, KeyF2, KeyEsc, KeyTab, KeyEnter,
        KeyEsc, KeyEnter, KeyEnter, KeyEnter},
       0,
       {}},
      {"the break reminder", Solve, Take, 3601 * Second, {KeyEnter}},
      {"the board taken up again, then given up without the answer",
       Solve,
       {KeyEnter},
       0,
       {KeyEsc, KeyEnter, KeyTab, KeyEnter}},
      {"solved, the glow and the result window",
       Solve,
       SolveDefaultFigureKeys() + Keys{KeyEnter},
       0,
       {KeyEnter}},
      {"solved with hints", Solve, Repeat(KeyF2, 12) + Keys{KeyEnter}, 0, {KeyEnter}},
      {"help, a figure stored",
       Compose,
       Keys{KeyF1, KeyEnter} + Corner,
       0,
       {KeyEsc, KeyEnter, KeyEnter}},
      {"the same figure refused",
       Compose,
       Corner,
       0,
       {KeyEsc, KeyEnter, KeyEnter, KeyEnter, KeyEsc, KeyEnter, KeyTab, KeyEnter}},
      {"a piece lying on another cannot be stored",
       Compose,
       Take + Take,
       0,
       {KeyEsc, KeyEnter, KeyEnter, KeyEnter, KeyEsc, KeyEnter, KeyTab, KeyEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLanguage("en");  // and the list of texts found untranslated empty again
    if (c.mode == Solve) LoadDefaultFigure();
    HeadlessQueueKeys(c.keys);
    if (c.waitAfter) HeadlessQueueWait(c.waitAfter);
    if (!c.closing.empty()) HeadlessQueueKeys(c.closing);
    GameScreen(c.mode);
    EXPECT_EQ(HeadlessQueuedItems(), 0u) << "the screen ended before its keys were read";
    HeadlessClearKeys();
    for (const std::string& text : UntranslatedTexts()) ADD_FAILURE() << "untranslated: " << text;
  }
}

// A full list of figures of two pieces takes no more: a message with only "Cancel", and
// nothing stored.
TEST_F(EnglishGameTest, AFullListIsNamed) {
  std::vector<uint8_t> file(DbHeader, DbHeader + 30);
  file.push_back(0);
  file.push_back(4);  // 1024 records
  FigureRecord filler{};
  filler.pieceCount = 2;
  filler.iq = 10;
  const uint8_t* record = reinterpret_cast<const uint8_t*>(&filler);
  for (int r = 0; r < 1024; ++r) file.insert(file.end(), record, record + sizeof filler);
  ASSERT_TRUE(WriteFileBytes(dir.File("PIC02.KDB"), file));
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  // Leave, store, and the message's one button.
  HeadlessQueueKeys(Corner + Keys{KeyEsc, KeyEnter, KeyEnter, KeyEnter});
  GameScreen(Compose);
  EXPECT_EQ(HeadlessQueuedItems(), 0u);
  HeadlessClearKeys();
  EXPECT_EQ(ReadFileBytes(dir.File("PIC02.KDB")), file);
  for (const std::string& text : UntranslatedTexts()) ADD_FAILURE() << "untranslated: " << text;
}

}  // namespace
