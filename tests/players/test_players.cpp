// The login gate, driven by keys on the headless screen with a real players file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/players.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "platform/language.h"
#include "platform/video.h"
#include "players/playersscreen.h"
#include "tests/support/scenario.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

std::vector<KeyCode> Typed(std::string_view utf8) {
  std::vector<KeyCode> keys;
  for (char c : Utf8ToCp866(utf8)) keys.push_back(KeyCode(uint8_t(c)));
  return keys;
}

// Builds a key list from pieces: key codes and typed texts.
struct Keys {
  std::vector<KeyCode> list;
  Keys& operator<<(KeyCode k) {
    list.push_back(k);
    return *this;
  }
  Keys& operator<<(const char* utf8) {
    for (KeyCode k : Typed(utf8)) list.push_back(k);
    return *this;
  }
};

class PlayersScreenTest : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    SetExecutablePath(dir.File("kvadrello"));
    HeadlessClearKeys();
    HeadlessSetClock(2026, 12, 22, 10, 0, 0);
    OpenDatabase();
    ASSERT_EQ(DbError, 0);
    int driver = VGA, mode = VGAHi;
    InitGraph(driver, mode, "");
    SetColourScheme(ProgramColourScheme);
    SetWindowPicture(255, ImagePointer(BTNCLOSE));
    SetFont(Font8x14, 14);
    std::memset(&CurrentPlayer, 0, sizeof CurrentPlayer);
  }

  void TearDown() override { EXPECT_EQ(CurrentWindow, nullptr) << "a window was left open"; }

  // Saves a player as the game screen would, with a given login time.
  void AddPlayer(const char* utf8Name, const char* utf8Password, uint16_t iq, int hour) {
    HeadlessSetClock(2026, 12, 1, hour, 0, 0);
    PlayerRecord record{};
    SelectPlayer(Utf8ToCp866(utf8Name), record);
    record.iq = iq;
    SetTypedPassword(record, Utf8ToCp866(utf8Password));
    SavePlayer(record);
    ASSERT_EQ(DbError, 0);
    HeadlessSetClock(2026, 12, 22, 10, 0, 0);
  }

  std::vector<uint8_t> PlayersFile() { return ReadFileBytes(dir.File("PLAYERS.KDB")); }

  bool Run(const Keys& keys) {
    HeadlessQueueKeys(keys.list);
    return PlayersScreen();
  }
};

TEST_F(PlayersScreenTest, EscOnTheListLeavesWithoutLogin) {
  CurrentPlayer.name.Set("before");
  std::vector<uint8_t> file = PlayersFile();
  EXPECT_FALSE(Run(Keys() << KeyEsc));
  EXPECT_EQ(CurrentPlayer.name.Str(), "before");
  EXPECT_EQ(PlayersFile(), file);
}

TEST_F(PlayersScreenTest, RegisteringANewPlayerLogsInWithoutWritingTheFile) {
  std::vector<uint8_t> file = PlayersFile();
  // An empty table shows only the new-player row, which has the focus.
  ASSERT_TRUE(
      Run(Keys() << KeyEnter << "Анна" << KeyTab << "тайна1" << KeyTab << "тайна1" << KeyEnter));
  EXPECT_EQ(CurrentPlayer.name.Str(), Utf8ToCp866("Анна"));
  EXPECT_EQ(+CurrentPlayer.iq, 0);
  EXPECT_EQ(+CurrentPlayer.lastSeen, PackLastSeen(2026, 12, 22, 10, 0));
  for (uint8_t b : CurrentPlayer.solved) ASSERT_EQ(b, 0);
  EXPECT_TRUE(PasswordMatches(Utf8ToCp866("тайна1"), CurrentPlayer));
  EXPECT_FALSE(PasswordMatches(Utf8ToCp866("тайна"), CurrentPlayer));
  EXPECT_EQ(PlayersFile(), file);
}

// The letters and Space that stand for keys on the board are text in every field.
TEST_F(PlayersScreenTest, FieldsKeepTheBoardsLetters) {
  ASSERT_TRUE(Run(Keys() << KeyEnter << "Qe fWsй уАц" << KeyTab << "qef wsЙУ" << KeyTab
                         << "qef wsЙУ" << KeyEnter));
  EXPECT_EQ(CurrentPlayer.name.Str(), Utf8ToCp866("Qe fWsй уАц"));
  EXPECT_TRUE(PasswordMatches(Utf8ToCp866("qef wsЙУ"), CurrentPlayer));
}

// The message boxes centre themselves, so the left edge of the frame (the light line
// 4 pixels outside the window) tells which message is up.
struct MessageGeometry {
  const char* what;
  int x, y;  // the window's top-left corner
};
constexpr MessageGeometry EnterName = {"Введите имя !", 254, 162};
constexpr MessageGeometry EnterPassword = {"Введите пароль !", 242, 162};
constexpr MessageGeometry RepeatPassword = {"Повторите ввод пароля !", 214, 162};
constexpr MessageGeometry WrongPasswordBox = {"Пароль указан неверно", 226, 176};

void ExpectMessageShown(const std::string& shotPath, const MessageGeometry& m) {
  Screenshot shot;
  ASSERT_TRUE(ReadScreenshot(shotPath, shot)) << shotPath;
  EXPECT_EQ(shot.At(m.x - 4, m.y + 10), 0xFFFFFFu) << m.what;
  EXPECT_NE(shot.At(m.x - 5, m.y + 10), 0xFFFFFFu) << m.what;
  EXPECT_EQ(shot.At(m.x - 4, m.y + 20), 0xFFFFFFu) << m.what;
}

TEST_F(PlayersScreenTest, RegistrationRefusesIncompleteFormsInOrder) {
  // All empty, then a name only, then a missing and then a differing confirmation: each
  // gets its own message, dismissed with Enter.
  AddPlayer("Иван", "ключ", 77, 9);
  auto shot = [&](const char* name) { HeadlessQueueShot(dir.File(name), name); };
  HeadlessQueueKeys((Keys() << KeyShiftTab << KeyEnter << KeyEnter).list);
  shot("empty.png");
  HeadlessQueueKeys((Keys() << KeyEnter << "Олег" << KeyEnter).list);
  shot("no-password.png");
  HeadlessQueueKeys((Keys() << KeyEnter << KeyTab << "abc" << KeyEnter).list);
  shot("no-confirmation.png");
  HeadlessQueueKeys((Keys() << KeyEnter << KeyTab << "abd" << KeyEnter).list);
  shot("differs.png");
  HeadlessQueueKeys((Keys() << KeyEnter << KeyEsc << KeyEsc).list);
  CurrentPlayer.name.Set("before");
  std::vector<uint8_t> file = PlayersFile();
  EXPECT_FALSE(PlayersScreen());
  EXPECT_EQ(CurrentPlayer.name.Str(), "before");
  EXPECT_EQ(PlayersFile(), file);
  ExpectMessageShown(dir.File("empty.png"), EnterName);
  ExpectMessageShown(dir.File("no-password.png"), EnterPassword);
  ExpectMessageShown(dir.File("no-confirmation.png"), RepeatPassword);
  ExpectMessageShown(dir.File("differs.png"), RepeatPassword);
}

// The same refusals in English: each box is as wide as its own text, the form's labels
// stand centred over it as the Russian ones do, and the Russian screens are those above.
struct LanguageScope {
  explicit LanguageScope(const char* code) { EXPECT_TRUE(SetLanguage(code)); }
  ~LanguageScope() { SetLanguage(SourceLanguage); }
};

// The middle of the label's glyph pixels in the form's rows y0..y0+13 (window-relative),
// the window being at (160, 140) and 320 wide.
int LabelMiddle(const Screenshot& shot, int y0) {
  const uint32_t background = shot.At(162, 140 + y0);
  int left = 1000, right = -1;
  for (int y = 140 + y0; y < 140 + y0 + 14; ++y)
    for (int x = 162; x < 478; ++x)
      if (shot.At(x, y) != background) left = std::min(left, x), right = std::max(right, x);
  return (left + right + 1) / 2 - 160;
}

TEST_F(PlayersScreenTest, InEnglishTheBoxesFitTheirTextsAndTheLabelsStandCentred) {
  AddPlayer("Иван", "ключ", 77, 9);
  const struct {
    const char* language;
    MessageGeometry name, password, repeat, wrong;
  } cases[] = {
      {"ru", EnterName, EnterPassword, RepeatPassword, WrongPasswordBox},
      {"en",
       {"Type a name !", 254, 162},
       {"Type password !", 246, 162},
       {"Retype the password !", 222, 162},
       {"Wrong password", 254, 176}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    LanguageScope language(c.language);
    auto shot = [&](const char* name) { HeadlessQueueShot(dir.File(name), name); };
    HeadlessQueueKeys((Keys() << KeyShiftTab << KeyEnter).list);
    shot("form.png");
    HeadlessQueueKeys({KeyEnter});
    shot("empty.png");
    HeadlessQueueKeys((Keys() << KeyEnter << "Олег" << KeyEnter).list);
    shot("no-password.png");
    HeadlessQueueKeys((Keys() << KeyEnter << KeyTab << "abc" << KeyEnter).list);
    shot("differs.png");
    // Back to the list, on to the listed player, a wrong password.
    HeadlessQueueKeys(
        (Keys() << KeyEnter << KeyEsc << KeyTab << KeyEnter << "замок" << KeyEnter).list);
    shot("wrong.png");
    EXPECT_FALSE(Run(Keys() << KeyEnter << KeyEsc << KeyEsc));
    ExpectMessageShown(dir.File("empty.png"), c.name);
    ExpectMessageShown(dir.File("no-password.png"), c.password);
    ExpectMessageShown(dir.File("differs.png"), c.repeat);
    ExpectMessageShown(dir.File("wrong.png"), c.wrong);
    Screenshot form;
    ASSERT_TRUE(ReadScreenshot(dir.File("form.png"), form));
    for (int labelY : {28, 68, 108}) EXPECT_NEAR(LabelMiddle(form, labelY), 160, 4) << labelY;
  }
}

TEST_F(PlayersScreenTest, ListedPlayerLogsInWithTheRightPassword) {
  AddPlayer("Иван", "ключ", 77, 9);
  std::vector<uint8_t> file = PlayersFile();
  HeadlessSetClock(2026, 12, 22, 14, 5, 0);
  ASSERT_TRUE(Run(Keys() << KeyEnter << "ключ" << KeyEnter));
  EXPECT_EQ(CurrentPlayer.name.Str(), Utf8ToCp866("Иван"));
  EXPECT_EQ(+CurrentPlayer.iq, 77);
  EXPECT_EQ(+CurrentPlayer.lastSeen, PackLastSeen(2026, 12, 22, 14, 5));
  EXPECT_EQ(PlayersFile(), file);
}

TEST_F(PlayersScreenTest, WrongPasswordThenBackThenEscKeepsThePreviousPlayer) {
  AddPlayer("Иван", "ключ", 77, 9);
  CurrentPlayer.name.Set("before");
  HeadlessQueueKeys((Keys() << KeyEnter << "замок" << KeyEnter).list);  // wrong password
  HeadlessQueueShot(dir.File("wrong.png"), "wrong password");
  Keys keys;
  keys << KeyEnter                      // dismissed; the field keeps the focus
       << KeyTab << KeyTab << KeyEnter  // "Назад..."
       << KeyEsc;                       // and Esc on the list
  EXPECT_FALSE(Run(keys));
  EXPECT_EQ(CurrentPlayer.name.Str(), "before");
  ExpectMessageShown(dir.File("wrong.png"), WrongPasswordBox);
}

// After a wrong password the field is empty and has the focus, wherever Enter was pressed:
// the password window looks as it did when it opened, and the right password typed
// straight away logs in.
TEST_F(PlayersScreenTest, AWrongPasswordIsClearedAndTheFieldKeepsTheFocus) {
  AddPlayer("Иван", "ключ", 77, 9);
  struct Case {
    const char* what;
    std::vector<KeyCode> toEnter;  // after typing the wrong password
  };
  const Case cases[] = {
      {"Enter in the field", {KeyEnter}},
      {"Enter on \"Вперед !\"", {KeyTab, KeyEnter}},
      {"Enter on \"Вперед !\" by Shift+Tab twice", {KeyShiftTab, KeyShiftTab, KeyEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessQueueKeys({KeyEnter});
    HeadlessQueueShot(dir.File("fresh.png"), "fresh");
    Keys keys;
    keys << "замок";
    keys.list.insert(keys.list.end(), c.toEnter.begin(), c.toEnter.end());
    keys << KeyEnter;  // the message dismissed
    HeadlessQueueKeys(keys.list);
    HeadlessQueueShot(dir.File("cleared.png"), "cleared");
    ASSERT_TRUE(Run(Keys() << "ключ" << KeyEnter));
    EXPECT_EQ(CurrentPlayer.name.Str(), Utf8ToCp866("Иван"));
    Screenshot fresh, cleared;
    ASSERT_TRUE(ReadScreenshot(dir.File("fresh.png"), fresh));
    ASSERT_TRUE(ReadScreenshot(dir.File("cleared.png"), cleared));
    int differing = 0;
    for (int y = 160; y < 320; ++y)
      for (int x = 220; x < 440; ++x) differing += fresh.At(x, y) != cleared.At(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the password window unlike its first showing";
  }
}

TEST_F(PlayersScreenTest, RegisteringAnExistingNameLogsThatPlayerInWithItsPassword) {
  AddPlayer("Иван", "ключ", 77, 9);
  // Focus on the new-player row: Shift+Tab from the first row wraps to the last control.
  ASSERT_TRUE(Run(Keys() << KeyShiftTab << KeyEnter << "Иван" << KeyTab << "ключ" << KeyTab
                         << "ключ" << KeyEnter));
  EXPECT_EQ(+CurrentPlayer.iq, 77) << "the stored record, not a fresh one";
  EXPECT_EQ(CurrentPlayer.name.Str(), Utf8ToCp866("Иван"));
}

TEST_F(PlayersScreenTest, RegisteringAnExistingNameWithAnotherPasswordIsRefused) {
  AddPlayer("Иван", "ключ", 77, 9);
  HeadlessQueueKeys((Keys() << KeyShiftTab << KeyEnter << "Иван" << KeyTab << "замок" << KeyTab
                            << "замок" << KeyEnter)
                        .list);
  HeadlessQueueShot(dir.File("wrong.png"), "wrong password");
  EXPECT_FALSE(Run(Keys() << KeyEnter << KeyEsc << KeyEsc));
  ExpectMessageShown(dir.File("wrong.png"), WrongPasswordBox);
}

// «Bacя» typed with a Latin B, a and c looks like «Вася» on the screen: it is he, and his
// password decides; case still makes a different name.
TEST_F(PlayersScreenTest, ANameThatLooksLikeAListedOneIsThatPlayer) {
  AddPlayer("Вася", "ключ", 77, 9);
  HeadlessQueueKeys((Keys() << KeyShiftTab << KeyEnter << "Bacя" << KeyTab << "замок" << KeyTab
                            << "замок" << KeyEnter)
                        .list);
  HeadlessQueueShot(dir.File("wrong.png"), "wrong password");
  EXPECT_FALSE(Run(Keys() << KeyEnter << KeyEsc << KeyEsc));
  ExpectMessageShown(dir.File("wrong.png"), WrongPasswordBox);

  ASSERT_TRUE(Run(Keys() << KeyShiftTab << KeyEnter << "Bacя" << KeyTab << "ключ" << KeyTab
                         << "ключ" << KeyEnter));
  EXPECT_EQ(CurrentPlayer.name.Str(), Utf8ToCp866("Вася"));
  EXPECT_EQ(+CurrentPlayer.iq, 77);
  SavePlayer(CurrentPlayer);
  ASSERT_EQ(DbError, 0);
  int rows = 0;
  for (const PlayerEntry& e : PlayerTable) rows += e.name.length != 0;
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(PlayerSlotOf(Utf8ToCp866("BACЯ")), -1);  // another case: another name
}

// Nothing of a typed password stays in the key ring once it was read.
TEST_F(PlayersScreenTest, APasswordLeavesNothingInTheKeyRing) {
  AddPlayer("Иван", "ключ", 77, 9);
  ASSERT_TRUE(Run(Keys() << KeyEnter << "ключ" << KeyEnter));
  uint8_t ring[KeyRingBytes];
  KeyRingImage(ring);
  for (char c : Utf8ToCp866("ключ"))
    for (uint8_t b : ring) EXPECT_NE(b, uint8_t(c)) << "a password letter in the ring";
}

TEST_F(PlayersScreenTest, NamesDifferingInCaseAreDifferentPlayers) {
  AddPlayer("Ivan", "key", 50, 9);
  ASSERT_TRUE(Run(Keys() << KeyShiftTab << KeyEnter << "IVAN" << KeyTab << "other" << KeyTab
                         << "other" << KeyEnter));
  EXPECT_EQ(CurrentPlayer.name.Str(), "IVAN");
  EXPECT_EQ(+CurrentPlayer.iq, 0);
}

// Every row shows its slot number, name and IQ whole, whatever number the file holds: a
// longer IQ takes its room from the blanks before "IQ:".
TEST_F(PlayersScreenTest, RowsShowAnyIqWhole) {
  const struct {
    const char* name;
    uint16_t iq;
    const char* row;  // as it should stand on the button
  } rows[] = {
      {"Аня", 0, "1 . Аня            IQ:   0"},
      {"Боря", 7, "2 . Боря           IQ:   7"},
      {"Вера", 240, "3 . Вера           IQ: 240"},
      {"Гена", 999, "4 . Гена           IQ: 999"},
      {"Дина", 1000, "5 . Дина          IQ: 1000"},
      {"Ефим", 9999, "6 . Ефим          IQ: 9999"},
      {"Жора", 10000, "7 . Жора         IQ: 10000"},
      {"Зоя", 54321, "8 . Зоя          IQ: 54321"},
      {"Инна", 65534, "9 . Инна         IQ: 65534"},
      {"ЮляЮляЮляЮля", 65535, "10. ЮляЮляЮляЮля IQ: 65535"},
  };
  for (size_t j = 0; j < 10; ++j) AddPlayer(rows[j].name, "1", rows[j].iq, int(j));
  for (size_t j = 0; j < 10; ++j)
    ASSERT_EQ(int(PlayerTable[j].iq), int(rows[j].iq)) << "slot " << j;
  // The list as it stands while it waits for a key.
  std::vector<uint8_t> list;
  HeadlessQueueCall([&] {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) list.push_back(ScreenPixel(x, y));
  });
  EXPECT_FALSE(Run(Keys() << KeyEsc));
  ASSERT_EQ(list.size(), 640u * 480u);

  // Each button's text area as shown, against the expected text drawn on a clean face.
  SetViewPort(0, 0, 639, 479, false);
  const int left = 10 + 46 + 1, width = 222;
  for (size_t j = 0; j < 10; ++j) {
    SCOPED_TRACE(rows[j].row);
    const int top = 10 + 46 + 32 * int(j) + 1, height = 14;
    std::vector<uint8_t> shown, expected;
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) shown.push_back(list[size_t(640 * y + x)]);
    const uint8_t background = GetColourSlot(ButtonFaceSlot);
    uint8_t ink = background;
    for (uint8_t p : shown)
      if (p != background) ink = p;
    ASSERT_NE(ink, background) << "no text";
    SetFillStyle(SolidFill, background);
    Bar(left, top, left + width - 1, top + height - 1);
    const uint8_t dialog = GetColourSlot(DialogTextSlot);
    SetColourSlot(DialogTextSlot, ink);
    DrawDialogText(int16_t(left), int16_t(top), int16_t(width), int16_t(height),
                   "\x03" + Utf8ToCp866(rows[j].row));
    SetColourSlot(DialogTextSlot, dialog);
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) expected.push_back(ScreenPixel(x, y));
    EXPECT_TRUE(shown == expected) << "the row is not shown whole";
  }
}

TEST_F(PlayersScreenTest, RowsFollowTheUsedSlotsWithTheirSlotNumbers) {
  // Slots 0 and 2 in use, slot 1 empty (emptied in the table by hand).
  AddPlayer("Первый", "1", 10, 8);
  AddPlayer("Второй", "2", 20, 9);
  AddPlayer("Третий", "3", 30, 10);
  PlayerTable[1] = PlayerEntry{};
  EXPECT_FALSE(Run(Keys() << KeyEsc));
  // The list stays in video memory after the fade; rows are at y = 46 and y = 78
  // (window-relative), so the second button's face starts at absolute row 88.
  auto px = [](int x, int y) { return ScreenPixel(x, y); };
  int faceLeft = 10 + 46, firstTop = 10 + 46, secondTop = 10 + 78;
  EXPECT_EQ(px(faceLeft - 3, firstTop + 8), 0) << "outline of the first row's button";
  EXPECT_EQ(px(faceLeft - 3, secondTop + 8), 0) << "outline of the second row's button";
}

}  // namespace

namespace {

// The record of a new player holds the digest from the start; the typed text is nowhere
// in it.
TEST_F(PlayersScreenTest, RegistrationHoldsTheDigestNotTheTypedText) {
  ASSERT_TRUE(
      Run(Keys() << KeyEnter << "Анна" << KeyTab << "тайна1" << KeyTab << "тайна1" << KeyEnter));
  EXPECT_EQ(CurrentPlayer.password[0], 0xFF);
  const std::string typed = Utf8ToCp866("тайна1");
  const std::string bytes(reinterpret_cast<const char*>(&CurrentPlayer), sizeof CurrentPlayer);
  EXPECT_EQ(bytes.find(typed), std::string::npos);
  EXPECT_TRUE(PasswordMatches(typed, CurrentPlayer));
}

// A password in the plain form of older files is held as its digest from the login on;
// the file keeps it until the next save.
TEST_F(PlayersScreenTest, AnOlderPlainPasswordIsHeldAsItsDigestAfterLogin) {
  std::vector<uint8_t> file = ReadFileBytes(dir.File("PLAYERS.KDB"));
  const std::vector<uint8_t> entry = {3, 'O', 'l', 'd', 0, 0, 0, 0, 0, 0,
                                      0, 0,   0,   50,  0, 1, 0, 0, 0};
  std::copy(entry.begin(), entry.end(), file.begin() + 30);
  const std::vector<uint8_t> plain = {6, 'p', 'a', 's', 's', '1', '0'};
  std::copy(plain.begin(), plain.end(), file.begin() + 220);
  ASSERT_TRUE(WriteFileBytes(dir.File("PLAYERS.KDB"), file));
  OpenDatabase();
  ASSERT_EQ(DbError, 0);
  ASSERT_TRUE(Run(Keys() << KeyEnter << "pass10" << KeyEnter));
  EXPECT_EQ(CurrentPlayer.name.Str(), "Old");
  EXPECT_EQ(CurrentPlayer.password[0], 0xFF);
  EXPECT_TRUE(PasswordMatches("pass10", CurrentPlayer));
  EXPECT_EQ(PlayersFile(), file);
}

// A slot whose entry reached the file but whose tail did not (a save cut short) has an
// empty password field: an empty password must not open it. An entry whose name length
// no program wrote is not offered at all: Enter on the first row registers instead.
TEST_F(PlayersScreenTest, EmptyPasswordAndDamagedEntriesNeverLogIn) {
  struct Case {
    const char* what;
    uint8_t nameLength;
    Keys keys;
    bool login;
    const char* player;  // who is logged in afterwards
  };
  const Case cases[] = {
      {"empty password field", 4,
       Keys() << KeyEnter << KeyEnter << KeyEnter << KeyTab << KeyTab << KeyEnter << KeyEsc, false,
       "before"},
      {"name length 13", 13,
       Keys() << KeyEnter << "Петя" << KeyTab << "пароль" << KeyTab << "пароль" << KeyEnter, true,
       "Петя"},
      {"name length 255", 255,
       Keys() << KeyEnter << "Петя" << KeyTab << "пароль" << KeyTab << "пароль" << KeyEnter, true,
       "Петя"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = ReadFileBytes(dir.File("PLAYERS.KDB"));
    std::fill(file.begin() + 30, file.end(), 0);
    const std::string name = Utf8ToCp866("ВасяВасяВасяВася");
    file[30] = c.nameLength;
    std::copy(name.begin(), name.begin() + 12, file.begin() + 31);
    ASSERT_TRUE(WriteFileBytes(dir.File("PLAYERS.KDB"), file));
    OpenDatabase();
    ASSERT_EQ(DbError, 0);
    CurrentPlayer.name.Set("before");
    EXPECT_EQ(Run(c.keys), c.login);
    EXPECT_EQ(CurrentPlayer.name.Str(), Utf8ToCp866(c.player));
    EXPECT_EQ(HeadlessQueuedItems(), 0u);
    HeadlessClearKeys();
  }
}

}  // namespace
