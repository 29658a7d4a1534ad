// The whole program through the headless runner: the main menu's entries, a figure
// solved from a fresh database, and the screens of a game at chosen moments. With
// KV_DOCS_DIR set, the screenshots are also copied there for the documentation (those in
// another language than the texts as written into a folder of its code). The checks of
// a text drawn letter by letter are made on the texts as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "db/figures.h"
#include "platform/cp866.h"
#include "puzzle/board.h"
#include "puzzle/startplace.h"
#include "tests/game/game_support.h"
#include "ui/text.h"

namespace {

std::string KeyName(KeyCode key) {
  static const std::map<KeyCode, std::string> names = {
      {KeyTab, "Tab"},    {KeyShiftTab, "ShiftTab"}, {KeyEnter, "Enter"}, {KeyEsc, "Esc"},
      {KeyHome, "Home"},  {KeyEnd, "End"},           {KeyPgUp, "PgUp"},   {KeyPgDn, "PgDn"},
      {KeyUp, "Up"},      {KeyDown, "Down"},         {KeyLeft, "Left"},   {KeyRight, "Right"},
      {KeyInsert, "Ins"}, {KeyDelete, "Del"}};
  auto it = names.find(key);
  return it != names.end() ? it->second : std::to_string(key);
}

// One key a line: each is read before the next is pressed.
std::string KeyLines(const Keys& keys) {
  std::string lines;
  for (KeyCode k : keys) lines += "key " + KeyName(k) + "\n";
  return lines;
}

// Keys typed ahead: fifteen at a time, as many as the keyboard holds.
std::string KeyBursts(const Keys& keys) {
  std::string lines;
  for (size_t i = 0; i < keys.size(); i += 15) {
    lines += "key";
    for (size_t k = i; k < std::min(keys.size(), i + 15); ++k) lines += " " + KeyName(keys[k]);
    lines += "\n";
  }
  return lines;
}

const std::string Login =
    "clock 2026-03-02 12:00:00\n"
    "key Enter\n"
    "type Вася\n"
    "key Tab\n"
    "type 12345\n"
    "key Tab\n"
    "type 12345\n"
    "key Enter\n";

const Keys Take = Keys{KeyInsert, KeyEnter} + ToCorner();

Keys PlacePiece(int p) { return Take + PlaceKeys(DecodeWord(DefaultFigure.solution[p])); }

uint32_t Rgb(int r, int g, int b) {
  auto v = [](int c) { return uint32_t((c * 255 + 31) / 63); };
  return v(r) << 16 | v(g) << 8 | v(b);
}
const uint32_t Black = 0, Grey = Rgb(42, 42, 42);

class ScenarioTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Runs the script after logging in a new player; the program must end by itself.
  void Run(const std::string& script) {
    // Screenshots go into the game folder.
    std::string full;
    size_t start = 0;
    const std::string text = Login + script;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (line.rfind("shot ", 0) == 0) line = "shot " + dir.File(line.substr(5));
      full += line + "\n";
      start = end + 1;
    }
    const RunResult r = RunScenario(dir.path, full);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  Screenshot Shot(const std::string& name) {
    Screenshot s;
    if (!ReadScreenshot(dir.File(name), s)) {
      ADD_FAILURE() << "no screenshot " << name;
      s.width = 640;
      s.height = 480;
      s.pixels.assign(640 * 480, 0x123456);
      return s;
    }
    KeepForDocs(dir.File(name), name);
    return s;
  }
  std::vector<uint8_t> File(const std::string& name) const { return ReadFileBytes(dir.File(name)); }
};

// How many pixels of a cell's square (inside its grid lines) have the colour.
int CellPixels(const Screenshot& s, int col, int row, uint32_t rgb) {
  int n = 0;
  for (int y = 1; y < 20; ++y) {
    for (int x = 1; x < 20; ++x) n += s.At(117 + 20 * col + x, 70 + 20 * row + y) == rgb;
  }
  return n;
}

bool Reddish(uint32_t rgb) { return (rgb >> 16) > (rgb & 0xFF) + 40; }
bool Bluish(uint32_t rgb) { return (rgb & 0xFF) > (rgb >> 16) + 40; }

int CountCell(const Screenshot& s, int col, int row, bool (*test)(uint32_t)) {
  int n = 0;
  for (int y = 1; y < 20; ++y) {
    for (int x = 1; x < 20; ++x) n += test(s.At(117 + 20 * col + x, 70 + 20 * row + y));
  }
  return n;
}

TEST_F(ScenarioTest, EscInTheMainMenuEndsTheProgram) {
  Run("shot menu.png\nkey Esc\n");
  const Screenshot s = Shot("menu.png");
  for (int i = 0; i < 4; ++i) {
    // The grey bar around each button, inside its black frame.
    EXPECT_EQ(s.At(49, 97 + 80 * i), Grey) << i;
    EXPECT_EQ(s.At(47, 95 + 80 * i), Black) << i;
  }
  for (int x = 0; x < 640; x += 7) EXPECT_EQ(s.At(x, 479), Black);
  for (int y = 0; y < 480; y += 7) EXPECT_EQ(s.At(639, y), Black);
  // The new player was never saved: nothing was played.
  const std::vector<uint8_t> players = File("PLAYERS.KDB");
  ASSERT_EQ(players.size(), 14410u);
  EXPECT_EQ(std::count(players.begin() + 30, players.end(), 0), 14380);
}

TEST_F(ScenarioTest, MenuEntriesComeBackToTheMenu) {
  Run(
      // Task selection left with Esc: no game, the menu again.
      "key Enter\nkey Esc\nshot after-selection.png\n"
      // Composing left at once.
      "key Tab\nkey Enter\nshot compose.png\nkey Esc\nkey Enter\nshot after-compose.png\n"
      // The players screen left with Esc.
      "key Tab\nkey Tab\nkey Enter\nkey Esc\nshot after-players.png\n"
      "key Esc\n");
  for (const char* name : {"after-selection.png", "after-compose.png", "after-players.png"}) {
    const Screenshot s = Shot(name);
    EXPECT_EQ(s.At(49, 97), Grey) << name;
  }
  const Screenshot c = Shot("compose.png");
  EXPECT_EQ(c.At(300, 240), Black);  // the empty board
}

// The default figure solved with the mouse alone, as a script: the list's column opens
// the list, its first row takes the next piece; over the piece's place the right button
// mirrors it and the wheel turns it, the piece following the pointer by its anchor cell
// (its own cell nearest the middle of its box); a click there puts it down and opens the
// list again. The last piece lands in its place as it is taken.
std::string MouseSolveLines() {
  std::string lines = "click 600 240\n";
  for (int p = 0; p < 12; ++p) {
    const Placement t = DecodeWord(DefaultFigure.solution[p]);
    const PieceState saved = Pieces[p];
    Pieces[p] = PieceState{};
    Pieces[p].rotation = uint8_t(t.rotation);
    Pieces[p].flip = uint8_t(t.flip);
    ShapePiece(PieceId(p));
    int ax = 0, ay = 0;
    PieceAnchor(PieceId(p), ax, ay);
    Pieces[p] = saved;
    const std::string at = std::to_string(117 + 20 * (t.x + ax) + 10) + " " +
                           std::to_string(70 + 20 * (t.y + ay) + 10);
    lines += "click 580 89\nmove " + at + "\n";
    if (t.flip) lines += "click " + at + " right\n";
    if (t.rotation) lines += "wheel " + std::to_string(t.rotation) + "\n";
    if (p < 11) lines += "click " + at + "\n";
  }
  return lines;
}

// Solved with the mouse, the figure leaves the same files (time, rating, solved flag and
// best result), the same result window and the same menu as solved by keys.
TEST_F(ScenarioTest, SolvingWithTheMouseLeavesWhatTheKeysLeave) {
  const std::string end =
      "wait 1.5\nkey Enter\nshot result-%.png\nkey Enter\nkey Esc\nshot menu-%.png\nkey Esc\n";
  auto named = [&](const char* way) {
    std::string e = end;
    for (size_t at; (at = e.find('%')) != std::string::npos;) e.replace(at, 1, way);
    return e;
  };
  Run("key Enter\nkey Enter\n" + KeyLines(SolveDefaultFigureKeys()) + named("keys"));
  const std::vector<uint8_t> players = File("PLAYERS.KDB"), figures = File("PIC12.KDB");
  for (const char* name : {"PLAYERS.KDB", "PIC12.KDB", "PICINDEX.KDB", "JOURNAL.KDB"})
    std::filesystem::remove(dir.File(name));
  Run("key Enter\nkey Enter\n" + MouseSolveLines() + named("mouse"));
  EXPECT_EQ(File("PLAYERS.KDB"), players);
  EXPECT_EQ(File("PIC12.KDB"), figures);
  EXPECT_TRUE(Shot("result-mouse.png").pixels == Shot("result-keys.png").pixels);
  EXPECT_TRUE(Shot("menu-mouse.png").pixels == Shot("menu-keys.png").pixels);
}

// The players screen's button, the registration form's fields and its first button
// with the mouse register the same player, in the same files, as the keys do; a click on
// a window's close box is Esc.
TEST_F(ScenarioTest, RegisteringWithTheMouseLeavesWhatTheKeysLeave) {
  const std::string byMouse =
      "clock 2026-03-02 12:00:00\nclick 167 415\nclick 320 191\ntype Вася\n"
      "click 320 231\ntype 12345\nclick 320 271\ntype 12345\nclick 250 307\n"
      "shot registered-mouse.png\nkey Esc\n";
  RunResult r =
      RunScenario(dir.path, Login + "shot " + dir.File("registered-keys.png") + "\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<uint8_t> players = File("PLAYERS.KDB");
  std::filesystem::remove(dir.File("PLAYERS.KDB"));
  std::string script = byMouse;
  script.replace(script.find("registered-mouse.png"), 20, dir.File("registered-mouse.png"));
  r = RunScenario(dir.path, script);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(File("PLAYERS.KDB"), players);
  EXPECT_TRUE(Shot("registered-mouse.png").pixels == Shot("registered-keys.png").pixels);
  // The form left by its close box: back on the players screen, nobody registered.
  std::filesystem::remove(dir.File("PLAYERS.KDB"));
  r = RunScenario(dir.path, "click 167 415\nclick 471 148\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(File("PLAYERS.KDB")[30], 0) << "no player stored";
}

// The road of one figure: logged in, chosen, solved by keys in about 100 seconds, glowing gold
// until a key, recorded and told in the result window; then back in the task selection, and
// with Esc in the menu.
TEST_F(ScenarioTest, SolvingTheDefaultFigure) {
  const Keys keys = SolveDefaultFigureKeys();
  Run("key Enter\nclock 2026-03-02 12:00:00\nkey Enter\n" +
      KeyLines(Keys(keys.begin(), keys.end() - 1)) + "wait 100\nshot full-board.png\n" +
      KeyLines({keys.back()}) +
      "wait 1.5\nshot gold.png\nkey Enter\nshot result.png\nkey Enter\nkey Esc\n"
      "shot menu-after-solve.png\nkey Esc\n");

  const Screenshot full = Shot("full-board.png");
  const Screenshot gold = Shot("gold.png");
  for (int j = 7; j <= 12; ++j) {
    for (int i = 5; i <= 14; ++i) {
      EXPECT_EQ(CountCell(gold, i, j, Bluish), 0) << i << "," << j;
      EXPECT_GT(
          CountCell(gold, i, j, [](uint32_t c) { return (c >> 16) > 200 && (c & 0xFF) < 200; }),
          50);
    }
  }
  EXPECT_EQ(Shot("result.png").At(230, 300), Grey) << "the result window";
  EXPECT_EQ(Shot("menu-after-solve.png").At(49, 97), Grey);

  const std::string name = std::string("Вася"_866);
  const std::vector<uint8_t> players = File("PLAYERS.KDB");
  ASSERT_EQ(players.size(), 14410u);
  EXPECT_EQ(std::string(players.begin() + 31, players.begin() + 31 + long(name.size())), name);
  EXPECT_EQ(players[43] | players[44] << 8, 240);
  EXPECT_EQ(players[220 + 30 + 10 * 128 - 19], 0x80);  // record 0 of twelve pieces
  const std::vector<uint8_t> figures = File("PIC12.KDB");
  ASSERT_EQ(figures.size(), 282u);
  EXPECT_EQ(figures[132], name.size());
  EXPECT_EQ(std::string(figures.begin() + 133, figures.begin() + 133 + long(name.size())), name);
  // The pause, and the piece list's animations on the way.
  EXPECT_GE(figures[145] | figures[146] << 8, 100);
  EXPECT_LE(figures[145] | figures[146] << 8, 102);
}

// Whether the screenshot shows the CP866 text in Font8x14 at (x, y), glyphs in fg on bg.
bool TextShown(const Screenshot& s, int x, int y, std::string_view text, uint32_t fg, uint32_t bg) {
  for (size_t k = 0; k < text.size(); ++k) {
    const uint8_t* glyph = Font8x14 + 14 * uint8_t(text[k]);
    for (int r = 0; r < 14; ++r)
      for (int c = 0; c < 8; ++c) {
        const bool set = (glyph[r] & (0x80 >> c)) != 0;
        if (s.At(x + 8 * int(k) + c, y + r) != (set ? fg : bg)) return false;
      }
  }
  return true;
}

// The main menu's line of who plays: centred on its plate below the entries.
bool PlayerLineShown(const Screenshot& s, const char* utf8) {
  const std::string text = Utf8ToCp866(utf8);
  const int w = 8 * int(text.size()) + 16;
  return TextShown(s, (640 - w) / 2 + 8, 420, text, Black, Grey);
}

// Two players, two lines; the rest of the menu is the same.
TEST_F(ScenarioTest, TheMenuNamesWhoPlays) {
  Run("shot menu.png\nkey Esc\n");
  TempDir other;
  const RunResult r = RunScenario(
      other.path, "key Enter\ntype Петя\nkey Tab\ntype 1\nkey Tab\ntype 1\nkey Enter\nshot " +
                      other.File("menu.png") + "\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const Screenshot vasya = Shot("menu.png");
  Screenshot petya;
  ASSERT_TRUE(ReadScreenshot(other.File("menu.png"), petya));
  if (ScenarioInRussian()) {
    EXPECT_TRUE(PlayerLineShown(vasya, "Игрок: Вася   IQ: 0"));
    EXPECT_TRUE(PlayerLineShown(petya, "Игрок: Петя   IQ: 0"));
  }
  int inLine = 0, elsewhere = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool differ = vasya.At(x, y) != petya.At(x, y);
      (y >= 416 && y <= 438 ? inLine : elsewhere) += differ;
    }
  EXPECT_GT(inLine, 0);
  EXPECT_EQ(elsewhere, 0);
}

// After the default figure is solved, the task strip marks it and the count says so.
TEST_F(ScenarioTest, ASolvedFigureIsMarkedInTheStrip) {
  const Keys keys = SolveDefaultFigureKeys();
  Run("key Enter\nwait 5\nshot select-before.png\nkey Enter\n" + KeyLines(keys) +
      "wait 1.5\nkey Enter\nkey Enter\nwait 5\nshot select.png\nkey Esc\nshot menu-solved.png\n"
      "key Esc\n");
  const Screenshot menu = Shot("menu-solved.png");
  if (ScenarioInRussian()) {
    EXPECT_TRUE(PlayerLineShown(menu, "Игрок: Вася   IQ: 240"));
  }
  const Screenshot before = Shot("select-before.png"), after = Shot("select.png");
  int changed = 0;
  for (int y = 330; y < 410; ++y)
    for (int x = 32; x < 128; ++x) changed += before.At(x, y) != after.At(x, y);
  EXPECT_GT(changed, 0) << "the thumbnail of the solved figure";
  const uint32_t green = Rgb(21, 63, 21);
  if (ScenarioInRussian()) {
    EXPECT_TRUE(TextShown(before, 36, 293, "решено 0 из 1"_866, green, Black));
    EXPECT_TRUE(TextShown(after, 36, 293, "решено 1 из 1"_866, green, Black));
  }
  // Nothing else changed left of the panel (which shows the new best result).
  const auto inCount = [](int x, int y) { return x >= 32 && x <= 191 && y >= 290 && y <= 309; };
  const auto inThumbnail = [](int x, int y) { return x >= 32 && x <= 127 && y >= 330 && y <= 409; };
  int elsewhere = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 499; ++x)
      elsewhere += !inCount(x, y) && !inThumbnail(x, y) && before.At(x, y) != after.At(x, y);
  EXPECT_EQ(elsewhere, 0);
}

// A game in progress: three pieces down in the outline, the fourth floating over one of
// them in red; the clock runs.
TEST_F(ScenarioTest, GameScreenWhileSolving) {
  const Keys keys = PlacePiece(0) + PlacePiece(1) + PlacePiece(2) + Take + Repeat(KeyRight, 6) +
                    Repeat(KeyDown, 7);
  Run("key Enter\nkey Enter\n" + KeyLines(keys) +
      "wait 83\nshot game-solve.png\nkey Esc\nkey Enter\nkey Esc\nkey Esc\n");
  const Screenshot s = Shot("game-solve.png");
  // N covers (6, 7), (7, 7), (8, 7), (8, 8), (9, 8); I lies under it at (8, 7).
  EXPECT_GT(CountCell(s, 6, 7, Reddish), 0);
  EXPECT_GT(CountCell(s, 8, 7, Reddish), 0);
  EXPECT_EQ(CountCell(s, 10, 7, Reddish), 0);
  EXPECT_GT(CountCell(s, 10, 7, Bluish), 0);
  EXPECT_EQ(CellPixels(s, 2, 2, Black), 19 * 19);
  EXPECT_EQ(File("PIC12.KDB").size(), 282u);
}

TEST_F(ScenarioTest, GameScreenWhileComposing) {
  const Keys keys = Take + Keys{KeyHome} + Repeat(KeyRight, 6) + Repeat(KeyDown, 6) + Take +
                    Repeat(KeyRight, 7) + Repeat(KeyDown, 6) + Take + Repeat(KeyRight, 7) +
                    Repeat(KeyDown, 8) + Take + Keys{KeyHome} + Repeat(KeyRight, 10) +
                    Repeat(KeyDown, 9);
  Run("key Tab\nkey Enter\n" + KeyLines(keys) + "shot game-compose.png\n" +
      // Open the list and look at it in the middle.
      KeyLines({KeyInsert, KeyPgDn, KeyDown, KeyDown}) + "shot piecelist.png\n" +
      KeyLines({KeyEsc, KeyEsc, KeyEnter, KeyTab, KeyEnter, KeyEsc}));
  const Screenshot s = Shot("game-compose.png");
  EXPECT_GT(CountCell(s, 10, 10, Bluish), 0);  // the floating N fits: blue
  EXPECT_EQ(CountCell(s, 10, 10, Reddish), 0);
  // The thumbnail shows all four pieces, the floating one too.
  EXPECT_NE(s.At(5 + 5 * 10 + 2, 68 + 5 * 10 + 2), s.At(5 + 2, 68 + 2));
  const Screenshot list = Shot("piecelist.png");
  EXPECT_NE(list.At(600, 240), s.At(600, 240));  // the column is no longer shaded
  EXPECT_FALSE(std::filesystem::exists(dir.File("PIC04.KDB")));
}

// Space on the board is Insert: the same list, opened over the same game.
TEST_F(ScenarioTest, SpaceOnTheBoardIsInsert) {
  const Keys before =
      PlacePiece(0) + Keys{KeyInsert, KeyDown, KeyEnter} + ToCorner() + Keys{KeyRight};
  for (const char* key : {"Ins", "Space"}) {
    Run("key Enter\nkey Enter\n" + KeyLines(before) + "shot board.png\nkey " + key + "\nshot " +
        key + ".png\nkey Esc\nkey Esc\nkey Enter\nkey Esc\nkey Esc\n");
  }
  const Screenshot ins = Shot("Ins.png"), space = Shot("Space.png");
  EXPECT_TRUE(ins.pixels == space.pixels);
  // The list is open (no longer shaded) over the game.
  const Screenshot board = Shot("board.png");
  int changed = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 525; x < 640; ++x) changed += ins.At(x, y) != board.At(x, y);
  EXPECT_GT(changed, 1000);
}

// Giving up with the answer: the player's pieces go, the author's answer shows for five
// seconds, then the menu is back; nothing is recorded.
TEST_F(ScenarioTest, TheAnswerAfterGivingUp) {
  const Keys keys = Take + Repeat(KeyDown, 15);
  Run("key Enter\nkey Enter\n" + KeyLines(keys) + KeyLines({KeyEsc, KeyEnter, KeyEnter}) +
      "shot answer-question.png\nkey Enter\n"
      "wait 2\nshot answer.png\nwait 4\nshot menu-after.png\nkey Esc\n");
  const Screenshot s = Shot("answer.png");
  for (int j = 0; j < 20; ++j) {
    for (int i = 0; i < 20; ++i) {
      const bool figure = i >= 5 && i <= 14 && j >= 7 && j <= 12;
      EXPECT_EQ(CellPixels(s, i, j, Black) == 19 * 19, !figure) << i << "," << j;
    }
  }
  Shot("answer-question.png");
  EXPECT_EQ(Shot("menu-after.png").At(49, 97), Grey);
  EXPECT_EQ(File("PLAYERS.KDB")[30], 0);
  const std::vector<uint8_t> figures = File("PIC12.KDB");
  EXPECT_EQ(figures[145] | figures[146] << 8, 0);
}

// Composing a figure twice, the second time mirrored: the database refuses it.
TEST_F(ScenarioTest, ADuplicateIsRefused) {
  const Keys corner = Take + Keys{KeyHome} + Repeat(KeyRight, 3) + Repeat(KeyDown, 2) + Take +
                      Keys{KeyEnd, KeyHome, KeyHome} + Repeat(KeyRight, 4) + Repeat(KeyDown, 2);
  const Keys mirrored = Take + Keys{KeyHome} + Repeat(KeyRight, 12) + Repeat(KeyDown, 9) + Take +
                        Repeat(KeyRight, 8) + Repeat(KeyDown, 9);
  Run("key Tab\nkey Enter\n" + KeyLines(corner) + KeyLines({KeyEsc, KeyEnter, KeyEnter}) +
      "key Tab\nkey Enter\n" + KeyLines(mirrored) + KeyLines({KeyEsc, KeyEnter, KeyEnter}) +
      "shot duplicate.png\nkey Enter\nshot duplicate-back.png\n" +
      KeyLines({KeyEsc, KeyEnter, KeyTab, KeyEnter}) + "key Esc\n");
  const Screenshot s = Shot("duplicate.png");
  EXPECT_EQ(s.At(320, 200), Grey);
  // Back on the board with the two pieces where they were laid, not centred (that would
  // be columns 7..11, rows 7..11): the I upright in column 12 from row 9 to 13, the L
  // floating from (8, 9).
  const Screenshot back = Shot("duplicate-back.png");
  for (int row = 9; row <= 13; ++row) EXPECT_NE(CellPixels(back, 12, row, Black), 19 * 19) << row;
  EXPECT_NE(CellPixels(back, 8, 9, Black), 19 * 19);
  EXPECT_EQ(CellPixels(back, 7, 9, Black), 19 * 19);
  EXPECT_EQ(CellPixels(back, 12, 8, Black), 19 * 19);
  EXPECT_EQ(File("PIC02.KDB").size(), 282u);
  // The author's own figure counts as solved by them.
  EXPECT_EQ(File("PLAYERS.KDB")[220 + 30 - 19], 0x80);
}

// Whether the clock's cells show the text (glyph codes, Font8x14 in colour 14 on black);
// '?' in the text stands for the colon cell in either state.
bool ClockShows(const Screenshot& s, const std::string& text) {
  const uint32_t green = Rgb(21, 63, 21);
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '?') continue;
    const uint8_t code = text[k] == ' ' ? 0x20 : uint8_t(text[k] + 128);
    for (int row = 0; row < 14; ++row) {
      for (int col = 0; col < 8; ++col) {
        const bool on = (Font8x14[code * 14 + row] & (0x80 >> col)) != 0;
        if ((s.At(35 + 8 * int(k) + col, 251 + row) == green) != on) return false;
      }
    }
  }
  return true;
}

bool ColonLit(const Screenshot& s) { return ClockShows(s, "??:"); }

// A game begun at 23:40: the clock runs, its colon blinks, it counts on past midnight,
// and one second after the hour the break reminder ends the game once, recording nothing.
TEST_F(ScenarioTest, ClockAndBreakReminderAcrossMidnight) {
  std::string blink;
  for (int i = 0; i < 4; ++i) blink += "wait 0.25\nshot blink" + std::to_string(i) + ".png\n";
  Run("key Enter\nclock 2026-03-02 23:40:00\nkey Enter\nwait 65\nshot clock.png\n" + blink +
      "wait 1500\nshot midnight.png\nwait 2040\nshot reminder.png\nkey Enter\nshot menu-after.png\n"
      "key Esc\n");
  EXPECT_TRUE(ClockShows(Shot("clock.png"), "01?05"));
  int lit = 0;
  for (int i = 0; i < 4; ++i) lit += ColonLit(Shot("blink" + std::to_string(i) + ".png"));
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, 4);
  EXPECT_TRUE(ClockShows(Shot("midnight.png"), "26?06"));  // 00:06 by the time of day
  const Screenshot reminder = Shot("reminder.png");
  EXPECT_TRUE(ClockShows(reminder, "60?01"));
  EXPECT_EQ(reminder.At(320, 200), Grey);
  EXPECT_EQ(Shot("menu-after.png").At(49, 97), Grey);
  EXPECT_EQ(File("PLAYERS.KDB")[30], 0);
  const std::vector<uint8_t> figures = File("PIC12.KDB");
  EXPECT_EQ(figures[145] | figures[146] << 8, 0);
}

// The ten best results of the stored default figure: (name, seconds) in table order.
std::vector<std::pair<std::string, int>> DefaultFigureResults(const std::vector<uint8_t>& file) {
  std::vector<std::pair<std::string, int>> results;
  for (int r = 0; r < 10; ++r) {
    const size_t at = 32 + 100 + 15 * size_t(r);
    if (file.size() < at + 15) break;
    results.emplace_back(
        std::string(file.begin() + long(at) + 1, file.begin() + long(at) + 1 + file[at]),
        file[at + 13] | file[at + 14] << 8);
  }
  return results;
}

// A figure solved with every key typed ahead takes no time at all on the clock; it still
// counts one second, so that the table does not take it for an empty entry, and a second
// such solve goes after it.
TEST_F(ScenarioTest, ASolveTypedAheadCountsOneSecond) {
  const std::string solve = "key Enter\nkey Enter\n" + KeyBursts(SolveDefaultFigureKeys()) +
                            "wait 0.5\nkey Enter\nkey Enter\nkey Esc\n";
  Run(solve + solve + "key Esc\n");
  const std::string name = std::string("Вася"_866);
  const auto results = DefaultFigureResults(File("PIC12.KDB"));
  ASSERT_EQ(results.size(), 10u);
  EXPECT_EQ(results[0], std::make_pair(name, 1));
  EXPECT_EQ(results[1], std::make_pair(name, 1));
  EXPECT_EQ(results[2], std::make_pair(std::string(), 0));
}

// Blanks around a typed name are not part of it, and a name of blanks alone is no name.
TEST_F(ScenarioTest, NamesAreTrimmedAndBlanksAloneAreRefused) {
  // The message boxes centre themselves: the light left edge of the frame tells which.
  auto frameEdgeAt = [](const Screenshot& s, int x, int y) {
    return s.At(x - 4, y + 10) == 0xFFFFFFu && s.At(x - 5, y + 10) != 0xFFFFFFu;
  };
  const Keys corner = Take + Keys{KeyHome} + Repeat(KeyRight, 3) + Repeat(KeyDown, 2) + Take +
                      Keys{KeyEnd, KeyHome, KeyHome} + Repeat(KeyRight, 4) + Repeat(KeyDown, 2);
  RunResult r = RunScenario(dir.path,
                            "key Enter\ntype    \nkey Tab\ntype 12345\nkey Tab\ntype 12345\n"
                            "key Enter\nshot " +
                                dir.File("blank.png") +
                                "\nkey Enter\nkey Esc\n"
                                // Registered as "  Вася  ", then stored with a figure.
                                "key Enter\ntype   Вася  \nkey Tab\ntype 12345\nkey Tab\n"
                                "type 12345\nkey Enter\nkey Tab\nkey Enter\n" +
                                KeyLines(corner) + KeyLines({KeyEsc, KeyEnter, KeyEnter, KeyEsc}));
  ASSERT_EQ(r.status, 0) << r.output;
  const Screenshot blank = Shot("blank.png");
  if (ScenarioInRussian()) {
    EXPECT_TRUE(frameEdgeAt(blank, 254, 162)) << "Введите имя !";
  }
  const std::string name = std::string("Вася"_866);
  std::vector<uint8_t> players = File("PLAYERS.KDB");
  ASSERT_EQ(players.size(), 14410u);
  EXPECT_EQ(players[30], name.size());
  EXPECT_EQ(std::string(players.begin() + 31, players.begin() + 31 + long(name.size())), name);
  const std::vector<uint8_t> figures = File("PIC02.KDB");
  ASSERT_EQ(figures.size(), 282u);
  EXPECT_EQ(figures[32 + 85], name.size()) << "the author's name";

  // "Вася " is the stored Вася: with another password the registration is refused.
  r = RunScenario(dir.path,
                  "key ShiftTab\nkey Enter\ntype Вася \nkey Tab\ntype 54321\nkey Tab\n"
                  "type 54321\nkey Enter\nshot " +
                      dir.File("wrong.png") + "\nkey Enter\nkey Esc\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const Screenshot wrong = Shot("wrong.png");
  if (ScenarioInRussian()) {
    EXPECT_TRUE(frameEdgeAt(wrong, 226, 176)) << "Пароль указан неверно";
  }
  EXPECT_EQ(File("PLAYERS.KDB"), players);
}

// Keys that end the author's answer or the gold glow belong to them: the main menu or the
// result window that comes next does not read them (Esc there would end the program, Enter open the
// task selection).
TEST_F(ScenarioTest, KeysThatEndTheAnswerOrTheGlowStayThere) {
  const std::string answer = "key Enter\nkey Enter\n" + KeyLines(Take + Repeat(KeyDown, 15)) +
                             KeyLines({KeyEsc, KeyEnter, KeyEnter, KeyEnter}) + "wait 1\n";
  const std::string gold =
      "key Enter\nkey Enter\n" + KeyLines(SolveDefaultFigureKeys()) + "wait 1.5\n";
  Run(answer + "key Esc Esc\nshot after-answer-esc.png\n" +        //
      answer + "key Enter Enter\nshot after-answer-enter.png\n" +  //
      gold + "key Esc Esc\nshot after-gold.png\nkey Enter\nkey Esc\nkey Esc\n");
  for (const char* name : {"after-answer-esc.png", "after-answer-enter.png"})
    EXPECT_EQ(Shot(name).At(49, 97), Grey) << name << ": the main menu";
  // After the glow the result window is up, not closed by the keys that ended the glow.
  EXPECT_EQ(Shot("after-gold.png").At(230, 300), Grey) << "the result window";
}

// The clock counts the time spent, whatever the time of day does meanwhile: an hour
// forward and back again (daylight saving) neither adds an hour nor winds it back.
TEST_F(ScenarioTest, SolvingTimeIgnoresChangesOfTheTimeOfDay) {
  const Keys keys = SolveDefaultFigureKeys(true);  // the clock shows on the board
  Run("key Enter\nkey Enter\n" + KeyLines(Keys(keys.begin(), keys.end() - 1)) +
      "wait 10\nclock 2026-03-02 13:00:10\nwait 10\nshot forward.png\n"
      "clock 2026-03-02 12:00:20\nwait 10\nshot back.png\n" +
      KeyLines({keys.back()}) + "wait 1.5\nkey Enter\nkey Enter\nkey Esc\nkey Esc\n");
  EXPECT_TRUE(ClockShows(Shot("forward.png"), "00?2"));
  EXPECT_TRUE(ClockShows(Shot("back.png"), "00?3"));
  const auto results = DefaultFigureResults(File("PIC12.KDB"));
  ASSERT_FALSE(results.empty());
  EXPECT_GE(results[0].second, 30);
  EXPECT_LE(results[0].second, 32);
}

// A script file of the window and page tests, its screenshots put into the folder.
std::string ScriptFile(const std::string& name, const std::string& shots) {
  const std::vector<uint8_t> bytes = ReadFileBytes(std::string(KV_SOURCE_DIR) + "/tests/" + name);
  EXPECT_FALSE(bytes.empty()) << name;
  std::string script, line;
  for (const uint8_t b : bytes) {
    if (b != '\n') {
      line += char(b);
      continue;
    }
    if (line.rfind("shot ", 0) == 0) line = "shot " + shots + "/" + line.substr(5);
    script += line + "\n";
    line.clear();
  }
  return script + line;
}

// The scripts of the window and page tests played by the runner on the folders those tests
// give them (a fresh one, one where the built-in figure was solved, one with the whole
// catalogue): in English the screens they pass through ask only for translated texts, as
// RunScenario checks for every run.
TEST(ScenarioScripts, TheWindowAndPageScriptsAskOnlyForTranslatedTexts) {
  TempDir solved, catalogue, phone, shots;
  const std::string solve = ScriptFile("e2e/flows_register.txt", shots.path) +
                            KeyLines(SolveDefaultFigureKeys()) +
                            ScriptFile("e2e/flows_solve_end.txt", shots.path);
  EXPECT_EQ(RunScenario(solved.path, solve).status, 0);
  for (const char* flow : {"e2e/flows_compose.txt", "e2e/flows_wrong_password.txt"}) {
    SCOPED_TRACE(flow);
    TempDir dir;
    for (const char* file : {"PLAYERS.KDB", "PIC12.KDB", "PICINDEX.KDB"})
      WriteFileBytes(dir.File(file), ReadFileBytes(solved.File(file)));
    EXPECT_NE(RunScenario(dir.path, ScriptFile(flow, shots.path)).status, 2);
  }
  for (const TempDir* dir : {&catalogue, &phone}) {
    ASSERT_EQ(
        RunCommand("'" KV_FIGURES_TOOL "' '" + dir->path + "' add-classics >/dev/null").status, 0);
  }
  for (const char* page : {"web/browser_first.txt", "web/browser_again.txt"}) {
    SCOPED_TRACE(page);
    EXPECT_NE(RunScenario(catalogue.path, ScriptFile(page, shots.path)).status, 2);
  }
  EXPECT_NE(RunScenario(phone.path, ScriptFile("web/touch_start.txt", shots.path)).status, 2);
}

}  // namespace
