// The database: files beside the executable, their check at start-up, error codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Status of the last database operation: 0, or -(file kind * 100 + error kind).
extern int16_t DbError;
// The directory of the executable, ending with '/'.
extern std::string DatabaseDir;

// The 30 header bytes every database file begins with.
extern const uint8_t DbHeader[30];

// Set by OpenDatabase when another running copy of the game or of the figure tool holds
// the database folder: then nothing was read, created or changed, and DbError is 0.
extern bool DatabaseInUse;
// The lock file in the database folder; a running copy holds a lock on it.
inline constexpr const char* LockFileName = "KVADRELO.LCK";

void OpenDatabase();
// Gives up the folder's lock (the lists and the table stay in memory), for a process that
// hands the folder to another; the next OpenDatabase takes it again.
void CloseDatabase();
// The folder lock of DatabaseDir alone, for a tool that changes a database without
// opening it as start-up does. False when another copy holds it.
bool TakeDatabaseLock();
std::string DbErrorText(std::string_view fileName, int16_t code);
std::string FigureFileName(uint8_t pieceCount);  // "PIC02.KDB" .. "PIC12.KDB"
bool FileExists(const std::string& path);

inline constexpr const char* PlayersFileName = "PLAYERS.KDB";
inline constexpr const char* IndexFileName = "PICINDEX.KDB";
inline constexpr uint32_t PlayersFileSize = 14410;
inline constexpr uint32_t IndexFileSize = 45108;

// The start-up's reading steps alone, changing no file: for tools that look at a
// database (db/inspect.h). Each behaves as the same step of OpenDatabase.
void ReadPlayersFile(const std::string& path);         // PlayerTable, or DbError -1/-4/-7/-8
int16_t ReadFigureFileState(const std::string& path);  // the record count, or -1/-4/-7/-8
bool ReadIndexFile(const std::string& path);           // true: the lists were taken from it
