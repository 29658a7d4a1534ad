// The game in a browser page. Its database folder is kept by the browser (the page loads
// it before main runs); a database the player loaded into the page waits in a folder of
// its own and replaces the old one here only when start-up's checks accept its files. A
// folder without a database is given the classic figures first. The program speaks the
// page's language (web_page.js chooses it: its switch, else the browser's languages).
#include <emscripten.h>

#include <string>

#include "db/database.h"
#include "db/lock.h"
#include "figures/classics.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/language.h"
#include "shell/loaded.h"
#include "shell/program.h"

namespace {

const std::string Folder = "/kvadrello/";
const std::string Incoming = Folder + "incoming/";

// clang-format off
EM_JS(void, WebLoadResult, (int accepted, const char* text), {
  Module.kvLoadResult(accepted, UTF8ToString(text));
});
EM_JS(void, WebSyncNow, (), { Module.kvSyncFolder(); });
// The language the page chose, and the one the program speaks (for the page's tests).
EM_JS(void, WebPageLanguage, (char* code, int size), {
  stringToUTF8(Module.kvLanguage || "", code, size);
});
EM_JS(void, WebProgramLanguage, (const char* code), {
  Module.kvProgramLanguage = UTF8ToString(code);
});
EM_JS(void, WebDatabaseFileNames, (const char* names), {
  Module.kvDatabaseNames = UTF8ToString(names).split(' ');
});
// The lock the page's tabs share (web_page.js): taken when the page has made the folder
// what the other tabs left, given back when a change is in IndexedDB.
EM_ASYNC_JS(int, WebTakeDatabase, (int exclusive, int waitMilliseconds), {
  return await new Promise(function(done) {
    Module.kvTakeDatabase(exclusive, waitMilliseconds, done);
  });
});
EM_ASYNC_JS(void, WebGiveBackDatabase, (int exclusive), {
  await new Promise(function(done) { Module.kvGiveBackDatabase(exclusive, done); });
});
// clang-format on

bool TakeDatabase(bool exclusive, int waitMilliseconds) {
  return WebTakeDatabase(exclusive ? 1 : 0, waitMilliseconds) != 0;
}
void GiveBackDatabase(bool exclusive) { WebGiveBackDatabase(exclusive ? 1 : 0); }

void TakeLoadedDatabase() {
  std::string refusal;
  // As a change of the database: another tab may be using it.
  DbChange change;
  if (!change) return;
  if (!AdoptLoadedDatabase(Folder, Incoming, refusal)) return;
  WebLoadResult(refusal.empty() ? 1 : 0, Cp866ToUtf8(refusal).c_str());
  WebSyncNow();
}

// The page's archive buttons take the database's files by these names.
void TellDatabaseFileNames() {
  std::string names;
  for (const std::string& name : DatabaseFileNames()) names += (names.empty() ? "" : " ") + name;
  WebDatabaseFileNames(names.c_str());
}

// The page's language when the program has it; the texts as written otherwise.
void TakePageLanguage() {
  char code[16] = {};
  WebPageLanguage(code, sizeof code);
  if (!SetLanguage(code)) SetLanguage(SourceLanguage);
  WebProgramLanguage(std::string(CurrentLanguage()).c_str());
}

}  // namespace

int main() {
  TakePageLanguage();
  DbLockHooks hooks;
  hooks.take = TakeDatabase;
  hooks.giveBack = GiveBackDatabase;
  SetDbLockHooks(hooks);
  TellDatabaseFileNames();
  DatabaseDir = Folder;
  TakeLoadedDatabase();
  // The first start: the figures of the desktop game's first start, as one change, so that
  // the folder is copied to IndexedDB once and not after each figure.
  {
    DbChange change;
    CompleteFirstStart(Folder.substr(0, Folder.size() - 1));
  }
  SetExecutablePath(Folder + "kvadrello");
  KvadrelloMain();
  return 0;
}
