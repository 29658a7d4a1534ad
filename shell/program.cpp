#include "shell/program.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/database.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "platform/mouse.h"
#include "players/playersscreen.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

// The modules come up in a fixed order before the program body runs. The console and
// the graphics driver need nothing; the driver is part of the program, so no driver
// file is looked for.
void StartModules() {
  // Output to a closed pipe must not end the program with a signal: the exit code stays
  // 0, and a message that cannot be written is dropped.
  std::signal(SIGPIPE, SIG_IGN);
  ClearKeyBuffer();
  SetColourScheme(DefaultColourScheme);
  DetectMouse();
}

}  // namespace

void StartUp() {
  OpenDatabase();
  if (DatabaseInUse) {
    // Another copy's change of the database has not ended within the lock's wait: this
    // copy leaves the folder alone and says why.
    std::string folder = DatabaseDir;
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    ConsoleWriteLine(FillIn(T_("База данных в папке %1 занята другой копией программы."),
                            {Utf8ToCp866(folder)}));
    EndProgram();
  }
  if (DbError != 0) {
    ConsoleWriteLine(T_("Ошибка инициализации базы данных."));
    if (const char* name = DbCodeFileName(DbError)) ConsoleWrite(DbErrorText(name, DbError));
    EndProgram();
  }
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  if (driver < 0) {
    ConsoleWriteLine(T_("Невозможно проинициализировать VGA-графику"));
    EndProgram();
  }
  SetColourScheme(ProgramColourScheme);
  SetWindowPicture(255, ImagePointer(BTNCLOSE));
  SetFont(Font8x14, 14);
}

void KvadrelloMain() {
  StartModules();
  StartUp();
  // The players screen is the login gate: without a login the program ends at once.
  if (PlayersScreen()) MainMenu();
  CloseGraph();
}
