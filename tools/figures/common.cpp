/*
 * Turns arguments and text files into checked values, opens or loads the database, and tests
 * stored answers by laying them on the game's own board. Much of it works through the game's
 * global state: the figure lists, DbError, and the board with its pieces. The lists must therefore
 * be loaded, by LoadForReading or OpenForWriting, before ForEachStoredFigure walks them, and
 * BoardLetters shows whatever answer was last put on the board. Failures come back as false or a
 * status, with the reason in why or already said on err.
 */
#include "tools/figures/common.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "db/database.h"
#include "db/figures.h"
#include "db/inspect.h"
#include "db/lock.h"
#include "figures/placing.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/language.h"
#include "puzzle/board.h"

std::string Utf8(std::string_view cp866Text) { return Cp866ToUtf8(cp866Text); }

std::string Place(int n, int k) { return std::to_string(n) + ":" + std::to_string(k); }

// Seconds are padded to two digits and minutes are not carried into hours: 65 gives 1:05 and 3600
// gives 60:00.
std::string Time(unsigned seconds) {
  const unsigned s = seconds % 60;
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}
// Takes digits only, so a sign or a space is refused. Five digits at most keep the value within
// 99999, which atoi can return without overflow. On false, value is untouched.
bool ParseNumber(const std::string& text, int& value) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::atoi(text.c_str());
  return true;
}
// A number outside the range is still left in n: "13" returns false with n at 13, so n counts only
// after true.
bool ParsePieceCount(const std::string& text, int& n) {
  return ParseNumber(text, n) && n >= 2 && n <= 12;
}
bool ReadTextFile(const std::string& path, std::string& text, std::string& why) {
  // O_NONBLOCK lets the open return at once on a FIFO that has no writer, so that the check for a
  // plain file below is reached.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = FillIn(Tu_("cannot read %1"), {path});
    return false;
  }
  // The open descriptor is examined, not the path, so the file checked is the very one that is
  // read even if the path is replaced meanwhile.
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    why = FillIn(Tu_("%1 is not a plain file"), {path});
    ok = false;
  } else if (ok && uintmax_t(st.st_size) > MaxTextFileSize) {
    why = FillIn(Tu_("%1 is larger than 16 MB"), {path});
    ok = false;
  }
  text.clear();
  char buffer[65536];
  while (ok) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no error; the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) why = FillIn(Tu_("cannot read %1"), {path});
      // Zero bytes is the end of the file and means success; a negative count is a failure.
      ok = got == 0;
      break;
    }
    // The file may grow while it is read.
    if (text.size() + size_t(got) > MaxTextFileSize) {
      why = FillIn(Tu_("%1 is larger than 16 MB"), {path});
      ok = false;
      break;
    }
    text.append(buffer, size_t(got));
  }
  ::close(fd);
  // After false, text may hold the part read so far and is not to be used.
  return ok;
}

FigureText ReadFigureText(const std::string& path, std::vector<TextFigure>& figures,
                          std::ostream& err, std::string_view unreadable) {
  std::string text, why;
  if (!ReadTextFile(path, text, why)) {
    // With the pattern "%1; nothing was stored" the reason comes first and the caller's
    // consequence after it.
    err << "kvadrello-figures: " << FillIn(unreadable, {why}) << "\n";
    return FigureText::Unreadable;
  }
  std::vector<std::string> errors;
  ParseFigureText(text, figures, errors);
  for (const std::string& e : errors) err << path << ": " << e << "\n";
  return errors.empty() ? FigureText::Read : FigureText::NotInFormat;
}

// Indexed by row, then column. Cells without a piece stay at the zero character, not a dot or a
// space.
void BoardLetters(char letters[20][20]) {
  std::memset(letters, 0, 400);
  for (PieceId p = 0; p < PieceCount; ++p) {
    const PieceState& piece = Pieces[p];
    if (!piece.inUse) continue;
    for (const PieceCell& c : piece.cells)
      letters[piece.y + c.dy][piece.x + c.dx] = PieceLetters[p];
  }
}
// Leaves the answer on the board, where BoardLetters can read it. The piece count is compared
// before the cells, so a missing piece is named as such; the cells must match in place, without
// any shifting.
bool SoundAnswer(const FigureRecord& record, uint8_t n, std::string& why) {
  if (!PutAnswerOnBoard(record, why)) return false;
  if (PiecesOnBoard != n) {
    why = FillIn(Tu_("the answer has %1 pieces, the figure needs %2"),
                 {std::to_string(PiecesOnBoard), std::to_string(n)});
    return false;
  }
  if (!SameBitmap(Board, record.cells)) {
    why = Tu_("the answer's pieces do not cover exactly the figure's cells");
    return false;
  }
  return true;
}
bool PieceCountRange(const Args& args, const char* command, int& from, int& to, std::ostream& err) {
  from = 2, to = 12;
  if (args.empty()) return true;
  int n = 0;
  if (args.size() > 1 || !ParsePieceCount(args[0], n)) {
    err << "kvadrello-figures: " << FillIn(Tu_("%1 takes one piece count, 2 to 12"), {command})
        << "\n";
    return false;
  }
  // One count makes a range of one: "5" gives 5 to 5, so callers can loop the same way in both
  // cases.
  from = to = n;
  return true;
}
bool LoadForReading(const std::string& dir, std::ostream& err) {
  ReadOnlyDatabase db;
  LoadDatabaseReadOnly(dir, db);
  if (db.listsCode == 0) return true;
  err << "kvadrello-figures: "
      << Tu_("the figure files cannot be read to order the figures (the index file is damaged "
             "as well); see check")
      << "\n";
  return false;
}
// Reads DbError, so it must be called before that is cleared. Any code other than DbLockBusy gets
// the text about an unusable lock file.
std::string LockRefusal(const std::string& dir) {
  if (DbError == DbLockBusy)
    return FillIn(Tu_("the database in %1 stayed busy with another copy's change of it for %2 "
                      "seconds"),
                  {dir, std::to_string(DbLockWaitMilliseconds / 1000)});
  return FillIn(Tu_("the lock file %1 in %2 cannot be locked (a link, a folder or a FIFO in its "
                    "place, or no permission), and without the lock nothing is written"),
                {LockFileName, dir});
}
bool OpenForWriting(const std::string& dir, std::ostream& err) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(dir, ec);
  // OpenDatabase takes no folder, so the folder is given by naming a program file inside it, as an
  // absolute path.
  SetExecutablePath((path / "kvadrello").string());
  OpenDatabase();
  if (DatabaseInUse || DatabaseReadOnly) {
    // The two flags are turned into the codes LockRefusal words, and the code is cleared again
    // once the message is out.
    DbError = DatabaseInUse ? DbLockBusy : DbLockUnusable;
    err << "kvadrello-figures: " << FillIn(Tu_("%1; nothing was changed"), {LockRefusal(dir)})
        << "\n";
    DbError = 0;
    return false;
  }
  if (DbError == 0) return true;
  // Some codes belong to no file and give null, which is replaced by an empty name.
  const char* name = DbCodeFileName(DbError);
  err << "kvadrello-figures: "
      << FillIn(Tu_("the database cannot be opened: %1"),
                {Utf8(DbErrorText(name != nullptr ? name : "", DbError))})
      << "\n";
  return false;
}

// status is only ever changed to Problems, so a caller can pass the same variable for several
// piece counts and keep an earlier failure. One unreadable figure does not stop those after it.
void ForEachStoredFigure(int n, std::ostream& err, int& status,
                         const std::function<void(uint16_t k, const FigureRecord& record)>& use) {
  for (uint16_t k = 0; k < FigureLists[n].state; ++k) {
    FigureRecord record{};
    ReadFigure(uint8_t(n), k, record);
    if (DbError != 0) {
      err << "kvadrello-figures: " << Place(n, k) << ": "
          << Utf8(DbErrorText(FigureFileName(uint8_t(n)), DbError)) << "\n";
      status = Problems;
      continue;
    }
    use(k, record);
  }
}
