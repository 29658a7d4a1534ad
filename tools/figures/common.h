// What the figure tool's commands share: exit statuses, reading arguments and text files,
// the stored answer on the board, opening the database, the loop over stored figures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "db/records.h"
#include "figures/textformat.h"

inline constexpr int Done = 0, Problems = 1, Usage = 2;

using Args = std::vector<std::string>;

std::string Utf8(std::string_view cp866Text);
std::string Place(int n, int k);     // N:POS
std::string Time(unsigned seconds);  // M:SS
bool ParseNumber(const std::string& text, int& value);
bool ParsePieceCount(const std::string& text, int& n);

// A text file of figures is read whole, but only a plain file of at most this size: an
// export of a full database is under 6 MB, while a FIFO would wait for ever and a device
// such as /dev/zero never ends.
constexpr size_t MaxTextFileSize = size_t(16) << 20;

// False, with the reason, when the file is not a plain file, is too large or cannot be
// read.
bool ReadTextFile(const std::string& path, std::string& text, std::string& why);
// A text file of figures read and parsed. What went wrong is said on err: the reason a file
// cannot be read, put for %1 in the pattern `unreadable`, or each format error after the
// file's name.
enum class FigureText { Read, Unreadable, NotInFormat };
FigureText ReadFigureText(const std::string& path, std::vector<TextFigure>& figures,
                          std::ostream& err, std::string_view unreadable = "%1");

// The letters of the pieces on the board, for the answer rows of the text format.
void BoardLetters(char letters[20][20]);
// The stored answer, when it covers exactly the figure with its piece count.
bool SoundAnswer(const FigureRecord& record, uint8_t n, std::string& why);

// The optional piece count argument of list and export: 2..12, or all of them.
bool PieceCountRange(const Args& args, const char* command, int& from, int& to, std::ostream& err);
// Loads the database in dir without changing it; false, said on err, when the figures
// cannot be put in order.
bool LoadForReading(const std::string& dir, std::ostream& err);
// Opens the database in dir as the game's start-up does, files created or repaired.
bool OpenForWriting(const std::string& dir, std::ostream& err);
// Why a change could not take the folder's lock (DbError DbLockBusy or DbLockUnusable).
std::string LockRefusal(const std::string& dir);
// Reads the figures of n pieces in IQ order and hands each to use with its position; a
// read that fails is said on err and sets status to Problems.
void ForEachStoredFigure(int n, std::ostream& err, int& status,
                         const std::function<void(uint16_t k, const FigureRecord& record)>& use);

// The commands, one file each; args are the arguments after the command's name.
int CheckCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err);
int ListCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err);
int ExportCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err);
int ImportCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err);
int AddClassicsCommand(const std::string& dir, const Args& args, std::ostream& out,
                       std::ostream& err);
int SolveCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err);
