// The database: opening and checking it at start-up, the folder's lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/common.h"  // DbError, DatabaseDir, the header, file names and codes

// Set by OpenDatabase when another copy's change held the folder's lock for longer than
// the lock's wait (db/lock.h): then nothing was read, created or changed, and DbError is 0.
extern bool DatabaseInUse;
// Set by OpenDatabase when the index file could not be stored (a read-only folder, a full
// disk, a folder in its place): the code of that failure, or 0. The lists were made from
// the figure files all the same and the game plays; the index is only a cache of them.
extern int16_t IndexNotStored;
// Set by OpenDatabase when the folder's lock cannot be taken at all (a link, a folder or a
// FIFO in the lock file's place, no permission): the database was read as it lies, without
// repairs, and every change is refused with DbLockUnusable.
extern bool DatabaseReadOnly;

// The start-up check and repair, as one change under the folder's lock. Many copies of
// the game and of the figure tool may have the database open at once.
void OpenDatabase();

// A first start that adds figures to a new folder (the classic collection) marks the
// folder before it begins and clears the mark when every figure is in: a mark found later
// is a first start that did not finish, which the next start completes.
inline constexpr const char* FirstStartMarkName = "FIRSTRUN.KDB";
bool MarkFirstStart(const std::string& dir);  // false when the mark cannot be made
bool FirstStartUnfinished(const std::string& dir);
void FinishFirstStart(const std::string& dir);  // removes the mark, durably

// The start-up's reading steps alone, changing no file: for tools that look at a
// database (db/inspect.h). Each behaves as the same step of OpenDatabase.
// Each fails with one of DbOpenFailed, DbReadFailed, DbBadHeader, DbBadLength.
void ReadPlayersFile(const std::string& path);         // PlayerTable, or DbError set
int16_t ReadFigureFileState(const std::string& path);  // the record count, or the code
// The state of a figure file from its first 32 bytes and its length.
int16_t FigureStateFromHead(const uint8_t (&head)[32], uint32_t length);
// The same state, read as a re-reading under the lock does: with calls that fault
// injection does not count, so that a test's n-th call stays the one it meant.
int16_t PeekFigureFileState(const std::string& path);  // the record count, or the code
bool ReadIndexFile(const std::string& path);           // true: the lists were taken from it
