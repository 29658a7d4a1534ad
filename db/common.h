// What every database module shares: the status of the last operation and its codes,
// the folder, the header every file begins with, and the files' names. Below
// database.cpp, figures.cpp and players.cpp alike, so that none of them needs another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Status of the last database operation: 0, or DbCode(file kind, error kind).
extern int16_t DbError;
// The directory of the executable, ending with '/'.
extern std::string DatabaseDir;

// The 30 header bytes every database file begins with.
extern const uint8_t DbHeader[30];

inline constexpr const char* PlayersFileName = "PLAYERS.KDB";
inline constexpr const char* IndexFileName = "PICINDEX.KDB";
inline constexpr uint32_t PlayersFileSize = 14410;
inline constexpr uint32_t IndexFileSize = 45108;
// The lock file in the database folder: a copy holds a lock on it while it reads or
// changes the database (db/lock.h).
inline constexpr const char* LockFileName = "KVADRELO.LCK";
std::string FigureFileName(uint8_t pieceCount);  // "PIC02.KDB" .. "PIC12.KDB"
// Every file of a database by name: the players file, the index and the eleven figure
// files. The one list of them, for start-up, the choice of the data folder, the page's
// archives, the figure tool and tools/setup.sh (through the tool).
std::vector<std::string> DatabaseFileNames();
// Anything under one of those names in dir (a file, or whatever stands in its place).
bool HoldsDatabase(const std::string& dir);
bool FileExists(const std::string& path);

// Which file a code is about: the players file at start-up and every figure and player
// operation after it (whose caller names the file); the default figure file start-up
// creates; the index.
enum DbFileKind : int { DbDataFiles = 0, DbDefaultFigureFile = 1, DbIndexFile = 2 };
// What went wrong: the error kind of a code, which picks its message.
enum DbFault : int {
  DbNoFault = 0,        // done
  DbOpenFault = 1,      // opening an existing file
  DbCreateFault = 2,    // creating a file
  DbSeekFault = 3,      // positioning within a file
  DbReadFault = 4,      // reading failed or ended early
  DbWriteFault = 5,     // writing failed
  DbDiskFullFault = 6,  // a write transferred fewer bytes than asked
  DbHeaderFault = 7,    // the file does not begin with DbHeader
  DbLengthFault = 8,    // the file's length is not the expected one
  DbBusyFault = 9,      // another copy's change did not end within the lock's wait
  DbNoLockFault = 10,   // the folder's lock cannot be taken at all: no change is allowed
};
constexpr int16_t DbCode(DbFileKind file, DbFault fault) {
  return static_cast<int16_t>(-(int(file) * 100 + fault));
}

// The codes as the operations set them.
inline constexpr int16_t DbOpenFailed = DbCode(DbDataFiles, DbOpenFault);      // -1
inline constexpr int16_t DbCreateFailed = DbCode(DbDataFiles, DbCreateFault);  // -2
inline constexpr int16_t DbSeekFailed = DbCode(DbDataFiles, DbSeekFault);      // -3
inline constexpr int16_t DbReadFailed = DbCode(DbDataFiles, DbReadFault);      // -4
inline constexpr int16_t DbWriteFailed = DbCode(DbDataFiles, DbWriteFault);    // -5
inline constexpr int16_t DbDiskFull = DbCode(DbDataFiles, DbDiskFullFault);    // -6
// A full figure list refuses an append with the code of a full disk, as the game always did.
inline constexpr int16_t DbListFull = DbDiskFull;
inline constexpr int16_t DbBadHeader = DbCode(DbDataFiles, DbHeaderFault);     // -7
inline constexpr int16_t DbBadLength = DbCode(DbDataFiles, DbLengthFault);     // -8
inline constexpr int16_t DbLockBusy = DbCode(DbDataFiles, DbBusyFault);        // -9
inline constexpr int16_t DbLockUnusable = DbCode(DbDataFiles, DbNoLockFault);  // -10
inline constexpr int16_t DbDefaultFigureNotCreated =
    DbCode(DbDefaultFigureFile, DbCreateFault);                                     // -102
inline constexpr int16_t DbIndexOpenFailed = DbCode(DbIndexFile, DbOpenFault);      // -201
inline constexpr int16_t DbIndexCreateFailed = DbCode(DbIndexFile, DbCreateFault);  // -202
inline constexpr int16_t DbIndexSeekFailed = DbCode(DbIndexFile, DbSeekFault);      // -203
inline constexpr int16_t DbIndexReadFailed = DbCode(DbIndexFile, DbReadFault);      // -204

// The message of a code, naming fileName where the message names a file.
std::string DbErrorText(std::string_view fileName, int16_t code);
// The file a code names when no caller says which: the start-up report's choice by the
// file kind (PLAYERS.KDB, PIC12.KDB, PICINDEX.KDB); nullptr for a kind never produced.
const char* DbCodeFileName(int16_t code);
