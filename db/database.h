// The database: opening and checking it at start-up, the folder's lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/common.h"  // DbError, DatabaseDir, the header, file names and codes

// Set by OpenDatabase when another running copy of the game or of the figure tool holds
// the database folder: then nothing was read, created or changed, and DbError is 0.
extern bool DatabaseInUse;
// Set by OpenDatabase when the index file could not be stored (a read-only folder, a full
// disk, a folder in its place): the code of that failure, or 0. The lists were made from
// the figure files all the same and the game plays; the index is only a cache of them.
extern int16_t IndexNotStored;

void OpenDatabase();
// Gives up the folder's lock (the lists and the table stay in memory), for a process that
// hands the folder to another; the next OpenDatabase takes it again.
void CloseDatabase();
// The folder lock of DatabaseDir alone, for a tool that changes a database without
// opening it as start-up does. False when another copy holds it.
bool TakeDatabaseLock();

// The start-up's reading steps alone, changing no file: for tools that look at a
// database (db/inspect.h). Each behaves as the same step of OpenDatabase.
void ReadPlayersFile(const std::string& path);         // PlayerTable, or DbError -1/-4/-7/-8
int16_t ReadFigureFileState(const std::string& path);  // the record count, or -1/-4/-7/-8
bool ReadIndexFile(const std::string& path);           // true: the lists were taken from it
