// The game in a browser page. Its database folder is kept by the browser (the page loads
// it before main runs); a database the player loaded into the page waits in a folder of
// its own and replaces the old one here only when start-up's checks accept its files.
#include <emscripten.h>

#include <string>

#include "db/database.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "shell/program.h"

namespace {

const std::string Folder = "/kvadrello/";
const std::string Incoming = Folder + "incoming/";

// clang-format off
EM_JS(void, WebLoadResult, (int accepted, const char* text), {
  Module.kvLoadResult(accepted, UTF8ToString(text));
});
EM_JS(void, WebSyncNow, (), { Module.kvSyncFolder(); });
// clang-format on

std::string DatabaseFileName(int i) {
  if (i == 0) return PlayersFileName;
  if (i == 1) return IndexFileName;
  return FigureFileName(uint8_t(i));  // 2..12
}

// The reading steps of start-up, on the loaded files: the players file must open as the
// game would open it, and every figure file must be sound (a damaged one would make its
// figures vanish without a word). A damaged index is rebuilt by start-up as usual.
std::string RefusalOf(const std::string& dir) {
  ReadPlayersFile(dir + PlayersFileName);
  if (DbError != 0) return DbErrorText(PlayersFileName, DbError);
  for (int n = 2; n <= 12; ++n) {
    std::string name = FigureFileName(uint8_t(n));
    if (!FileExists(dir + name)) continue;
    int16_t state = ReadFigureFileState(dir + name);
    if (state < 0) return DbErrorText(name, state);
  }
  return std::string();
}

void AdoptLoadedDatabase() {
  if (!FileExists(Incoming + PlayersFileName)) return;
  std::string refusal = RefusalOf(Incoming);
  DbError = 0;
  bool accepted = refusal.empty();
  for (int i = 0; i <= 12; ++i) {
    std::string name = DatabaseFileName(i);
    if (accepted) FileDelete(Folder + name);
    if (accepted && FileExists(Incoming + name))
      FileReplace(Incoming + name, Folder + name);
    else if (FileExists(Incoming + name))
      FileDelete(Incoming + name);
  }
  WebLoadResult(accepted ? 1 : 0, Cp866ToUtf8(refusal).c_str());
  WebSyncNow();
}

}  // namespace

int main() {
  AdoptLoadedDatabase();
  SetExecutablePath(Folder + "kvadrello");
  KvadrelloMain();
  return 0;
}
