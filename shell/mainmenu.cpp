#include <string_view>

#include "db/figures.h"
#include "db/players.h"
#include "game/gamescreen.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "players/playersscreen.h"
#include "select/taskselection.h"
#include "shell/program.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/strings.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

// Result codes of the four entries, top to bottom; Esc gives 1 as well.
enum : int16_t { EndProgram = 1, ChangePlayer = 2, ComposeTask = 3, SolveTask = 4 };

// The keys of the menu, shown on F1.
constexpr std::string_view MenuHelp =
    N_("\x03Главное меню\n\n"
       "Tab, Shift+Tab  следующий / предыдущий пункт\n"
       "Enter           выбрать пункт\n"
       "Esc             завершить работу\n");

// Who plays, on a small plate of the menu's own kind below the entries (coordinates
// relative to the menu's origin, 10, 10); the plate is as wide as its text.
void DrawPlayerLine() {
  // Room: the entries' plates' width less the plate's margins.
  // fit: 66
  const std::string text = FillIn(T_("Игрок: %1   IQ: %2"),
                                  {CurrentPlayer.name.Str(), NumberToText(CurrentPlayer.iq, 1, 0)});
  const int w = 8 * int(text.size()) + 16;
  const int x = (640 - w) / 2 - 10, y = 406;
  SetFillStyle(SolidFill, 2);
  Bar(x + 1, y + 1, x + w - 1, y + 21);
  SetColor(0);
  Rectangle(x, y, x + w, y + 22);
  DrawText(int16_t(x + 8), int16_t(y + 4), text, Font8x14, 0, 255);
}

int16_t RunMenu() {
  // The window only carries the buttons; the menu covers the whole screen around it.
  OpenWindow(10, 10, 50, 50, "");
  SetWindowHelp(Translate(MenuHelp));
  SetViewPort(10, 10, 629, 469, false);
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 4; ++i)
      DrawImage(int16_t(160 * i - 10), int16_t(96 * j - 10), BACKGRND, 255);
  }
  SetColor(0);
  Line(-10, 469, 629, 469);
  Line(629, -10, 629, 469);
  for (int i = 0; i < 4; ++i) {
    SetFillStyle(SolidFill, 2);
    Bar(38, 86 + 80 * i, 580, 132 + 80 * i);
    SetColor(0);
    Rectangle(37, 85 + 80 * i, 581, 133 + 80 * i);
    // the captions are pictures, drawn in Russian and in English
    AddButton(45, int16_t(93 + 80 * i), 529, 33,
              ImageInLanguage(ImageId(MM01ICON + i), CurrentLanguage()), "", int16_t(SolveTask - i),
              false);
  }
  DrawPlayerLine();
  FadeIn(ProgramPalette);
  const int16_t result = RunDialog();
  FadeOut();
  CloseWindow();
  return result;
}

}  // namespace

void MainMenu() {
  for (;;) {
    switch (RunMenu()) {
      case SolveTask:
        // After a solve the task selection comes back at the solved figure; Esc there
        // leads to the menu.
        while (TaskSelection()) {
          GameScreen(Solve);
          if (!GameSolved) break;
          StartSelectionAt(CurrentFigure.pieceCount, CurrentListPos);
        }
        break;
      case ComposeTask:
        GameScreen(Compose);
        break;
      case ChangePlayer:
        PlayersScreen();
        break;
      case EndProgram:
        return;
      default:
        break;
    }
  }
}
