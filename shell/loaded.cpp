/*
 * Tries a waiting database with the game's own file readers, then moves it into place or discards
 * it.
 */
#include "shell/loaded.h"

#include "db/database.h"
#include "platform/files.h"

std::string LoadedDatabaseRefusal(const std::string& dir) {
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

bool AdoptLoadedDatabase(const std::string& folder, const std::string& incoming,
                         std::string& refusal) {
  if (!FileExists(incoming + PlayersFileName)) return false;
  refusal = LoadedDatabaseRefusal(incoming);
  // The trial reading may leave its error in this global, where it would pass for one of the
  // current database.
  DbError = 0;
  const bool accepted = refusal.empty();
  // Old files go even when the new set has no counterpart, so the two databases never mix.
  for (const std::string& name : DatabaseFileNames()) {
    if (accepted) FileDelete(folder + name);
    if (accepted && FileExists(incoming + name))
      FileReplace(incoming + name, folder + name);
    else if (FileExists(incoming + name))
      FileDelete(incoming + name);
  }
  return true;
}
