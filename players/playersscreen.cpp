// The login gate: the list of players, the password window and the registration form.
// Nothing here writes to the database; a new player reaches the players file with the
// first save of the game screen.
#include "players/playersscreen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "db/database.h"
#include "db/players.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "ui/boxes.h"
#include "ui/image.h"
#include "ui/inputfield.h"
#include "ui/palette.h"
#include "ui/strings.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

constexpr int16_t ResultLogin = 0;
constexpr int16_t ResultBack = 1;
constexpr int16_t ResultNewPlayer = 10;
constexpr int16_t ResultFirstSlot = 11;

constexpr std::string_view ContinueButton = N_("\n Продолжить \n\n");
constexpr std::string_view WrongPassword = N_("Пароль указан неверно");
constexpr std::string_view GoOnButton = N_("\x03Вперед !");
constexpr std::string_view BackButton = N_("\x03Назад...");

// The keys of each window, shown on F1.
constexpr std::string_view ListHelp =
    N_("\x03Выбор игрока\n\n"
       "Tab, Shift+Tab  следующий / предыдущий игрок\n"
       "Enter           войти под этим именем (нужен пароль)\n"
       "                на \"Новый игрок\" - зарегистрироваться\n"
       "Esc             выйти (при запуске - конец работы)\n");

constexpr std::string_view PasswordHelp =
    N_("\x03Проверка пароля\n\n"
       "Tab, Shift+Tab      следующее / предыдущее поле или кнопка\n"
       "Стрелки, Home, End  по тексту поля\n"
       "Backspace, Delete   стереть букву\n"
       "Enter               нажать кнопку; в поле - \"Вперед !\"\n"
       "Esc                 \"Назад...\": к списку игроков\n");

constexpr std::string_view FormHelp =
    N_("\x03Новый игрок\n\n"
       "Tab, Shift+Tab      следующее / предыдущее поле или кнопка\n"
       "Стрелки, Home, End  по тексту поля\n"
       "Backspace, Delete   стереть букву\n"
       "Enter               нажать кнопку; в поле - \"Вперед !\"\n"
       "Esc                 \"Назад...\": к списку игроков\n");

struct PlayersScreenState {
  // The record of the player logging in or registering; it becomes CurrentPlayer only
  // when the login succeeds.
  PlayerRecord working;
  bool noticeShown = false;  // the notice of an index not stored or a folder not lockable
};

PlayersScreenState Login;

// SelectPlayer into the working record, asking "retry or cancel" while it fails.
bool LoadWithRetry(std::string_view name) {
  return WithRetry(
      [&] {
        SelectPlayer(name, Login.working);
        return DbError == 0;
      },
      [] { return DbErrorText(PlayersFileName, DbError); });
}

// Blanks around a typed name are not part of it: "Вася " is Вася, and blanks alone are
// no name at all.
std::string_view TrimBlanks(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The x at which a label of plain text stands centred in a window of that width (at its
// left edge when the label is wider).
int16_t CentredIn(int width, std::string_view label) {
  return int16_t(std::max(0, (width - 8 * int(label.size())) / 2));
}

// A name that looks like a listed one is that player: the password decides.
bool NameInTable(std::string_view name) { return PlayerSlotOf(name) >= 0; }

// A row's text, in 26 characters whatever the IQ: an IQ of four or five digits (a file may
// hold up to 65535) takes its room from the blanks before "IQ:", which keep at least one.
// The button shows at most 27 characters and cuts a longer text at both ends.
std::string PlayerRowText(int slot, const PlayerEntry& entry) {
  const std::string iq = NumberToText(entry.iq, 3, 0);
  const size_t blanks = iq.size() > 3 ? std::max<size_t>(1, 6 - iq.size()) : 3;
  // Appended piece by piece: gcc 12 sees an overlap that cannot be in a literal added
  // to a temporary string (a false -Wrestrict in an optimised build).
  std::string row = "\x03";
  row += PadRight(NumberToText(slot + 1, 1, 0), 2);
  row += ". ";
  row += PadRight(entry.name.Str(), 12);
  row.append(blanks, ' ');
  row += "IQ: ";
  return row += iq;
}

void BuildPlayerList() {
  OpenWindow(10, 10, 50, 50, "");
  SetWindowHelp(Translate(ListHelp));
  SetViewPort(10, 10, 629, 469, false);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 5; ++k)
      DrawImage(int16_t(160 * i - 10), int16_t(96 * k - 10), BACKGRND, 255);
  SetColor(0);
  Line(-10, 469, 629, 469);
  Line(629, -10, 629, 469);

  int y = 46;
  for (int j = 0; j < 10; ++j) {
    const PlayerEntry& entry = PlayerTable[j];
    if (entry.name.length == 0 || EntryIsDamaged(entry)) continue;
    SetFillStyle(SolidFill, 2);
    SetColor(0);
    Rectangle(37, y - 9, 277, y + 23);
    Bar(38, y - 9, 276, y + 22);
    if (j == 0) Line(37, y - 9, 277, y - 9);
    AddButton(46, int16_t(y), 224, 16, nullptr, PlayerRowText(j, entry),
              int16_t(ResultFirstSlot + j), false);
    y += 32;
  }

  SetFillStyle(SolidFill, 2);
  SetColor(0);
  Bar(38, 390, 276, 420);
  Rectangle(37, 389, 277, 421);
  AddButton(46, 398, 224, 16, nullptr, T_("\x03Новый игрок"), ResultNewPlayer, false);
  FadeIn(ProgramPalette);
}

// The password window for a listed player; true when the right password was given.
bool LogInListed(int slot) {
  if (!LoadWithRetry(PlayerTable[slot].name.Str())) return false;

  std::string typed;
  OpenWindow(230, 170, 200, 140, T_("Проверка пароля"));
  SetWindowHelp(Translate(PasswordHelp));
  DrawDialogText(20, 40, 40, 14, T_("Игрок"));
  SetColourSlot(DialogTextSlot, GetColourSlot(FieldLabelSlot));
  DrawDialogText(84, 40, 96, 14, Login.working.name.Str());
  SetColourScheme(ProgramColourScheme);
  AddInputField(92, 65, typed, 10, 10, 20, 65, T_("Пароль"), true, '*');
  AddButton(10, 110, 80, 16, nullptr, Translate(GoOnButton), ResultLogin, true);
  AddButton(110, 110, 80, 16, nullptr, Translate(BackButton), ResultBack, false);

  int16_t r;
  for (;;) {
    r = RunDialog();
    if (r == ResultLogin && !PasswordMatches(typed, Login.working)) {
      MessageBox(Translate(WrongPassword), nullptr, Translate(ContinueButton));
      // A retyped password starts afresh rather than running on behind the wrong one.
      WipeTypedText(typed);
      RestartInputField(typed);
      continue;
    }
    if (r == ResultLogin) KeepDigestOnly(Login.working, typed);
    if (r == ResultLogin || r == ResultBack) break;
  }
  CloseWindow();
  WipeTypedText(typed);
  return r == ResultLogin;
}

// The registration form; true when a player logged in through it.
bool Register() {
  OpenWindow(160, 140, 320, 200, T_("Новый игрок"));
  SetWindowHelp(Translate(FormHelp));
  Login.working = PlayerRecord{};

  // The form keeps what was typed; the texts are copied into the working record only
  // when they are used, so a loaded player's stored password is never put on the screen.
  std::string name, password, confirmation;
  // The labels stand centred over the form, as the texts as written are placed.
  const std::string_view nameLabel = T_("Здесь введите свое имя");
  const std::string_view passwordLabel = T_("Здесь - свой пароль");
  const std::string_view againLabel = T_("А здесь еще раз пароль - для проверки");
  AddInputField(112, 45, name, 12, 12, CentredIn(320, nameLabel), 28, nameLabel, false, '*');
  AddInputField(120, 85, password, 10, 10, CentredIn(320, passwordLabel), 68, passwordLabel, true,
                '*');
  AddInputField(120, 125, confirmation, 10, 10, CentredIn(320, againLabel), 108, againLabel, true,
                '*');
  AddButton(40, 160, 100, 16, nullptr, Translate(GoOnButton), ResultLogin, true);
  AddButton(180, 160, 100, 16, nullptr, Translate(BackButton), ResultBack, false);

  bool done = false;
  for (;;) {
    int16_t r = RunDialog();
    if (r == ResultBack) break;
    if (r != ResultLogin) continue;
    // The field keeps what was typed; the trimmed name is the one that counts.
    const std::string_view typedName = TrimBlanks(name);
    if (typedName.empty()) {
      MessageBox(T_("\n\x03Введите имя !\n\n"), nullptr, Translate(ContinueButton));
      continue;
    }
    if (password.empty()) {
      MessageBox(T_("\n\x03Введите пароль !\n\n"), nullptr, Translate(ContinueButton));
      continue;
    }
    if (confirmation != password) {
      MessageBox(T_("\n\x03Повторите ввод пароля !\n\n"), nullptr, Translate(ContinueButton));
      continue;
    }
    if (!NameInTable(typedName)) {
      SelectPlayer(typedName, Login.working);  // a fresh player: iq 0, no flags, lastSeen now
      // The record holds the digest from the start: the typed text goes no further than
      // the form's fields, which are wiped below.
      if (!StoredPassword(password, Login.working.name, Login.working.password)) continue;
      done = true;
      break;
    }
    if (!LoadWithRetry(typedName)) continue;
    if (!PasswordMatches(confirmation, Login.working)) {
      MessageBox(Translate(WrongPassword), nullptr, Translate(ContinueButton));
      WipeTypedText(confirmation);
      RestartInputField(confirmation);
      WipeTypedText(password);
      RestartInputField(password);
      continue;
    }
    KeepDigestOnly(Login.working, confirmation);
    done = true;
    break;
  }
  CloseWindow();
  WipeTypedText(password);
  WipeTypedText(confirmation);
  return done;
}

}  // namespace

bool PlayersScreen() {
  // The players as every copy stored them; a table that cannot be read stays as it was.
  const int16_t before = DbError;
  ReloadPlayerTable();
  DbError = before;
  BuildPlayerList();
  // Said once a run: the game plays on what it could read, and saves may fail (in a
  // folder that cannot be locked for writing, every save does).
  if ((IndexNotStored != 0 || DatabaseReadOnly) && !Login.noticeShown) {
    Login.noticeShown = true;
    std::string text = "\r\x03" + (DatabaseReadOnly ? DbErrorText(LockFileName, DbLockUnusable)
                                                    : DbErrorText(IndexFileName, IndexNotStored));
    text += DatabaseReadOnly
                ? T_("\n\n\x03Игра продолжится, но сохранить\n\x03результаты не удастся.\n\n")
                : T_("\n\n\x03Игра продолжится, но сохранить\n\x03результаты, возможно, не "
                     "удастся.\n\n");
    MessageBox(text, nullptr, Translate(ContinueButton));
  }
  int16_t code;
  do {
    SetViewPort(10, 10, 629, 469, false);
    code = RunDialog();
    if (code >= ResultFirstSlot && code < ResultFirstSlot + 10) {
      if (LogInListed(code - ResultFirstSlot)) code = ResultLogin;
    } else if (code == ResultNewPlayer) {
      if (Register()) code = ResultLogin;
    }
  } while (code != ResultLogin && code != ResultBack);
  if (code == ResultLogin) CurrentPlayer = Login.working;
  FadeOut();
  CloseWindow();
  return code == ResultLogin;
}
