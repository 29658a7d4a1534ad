#include "tools/figures/commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "db/database.h"
#include "db/figures.h"
#include "db/inspect.h"
#include "db/players.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "puzzle/board.h"
#include "puzzle/figure.h"
#include "tools/figures/classics.h"
#include "tools/figures/placing.h"
#include "tools/figures/solver.h"
#include "tools/figures/textformat.h"

namespace {

constexpr int Done = 0, Problems = 1, Usage = 2;

using Args = std::vector<std::string>;

std::string Utf8(std::string_view cp866Text) { return Cp866ToUtf8(cp866Text); }

std::string Place(int n, int k) { return std::to_string(n) + ":" + std::to_string(k); }

std::string Time(unsigned seconds) {
  const unsigned s = seconds % 60;
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

bool ParseNumber(const std::string& text, int& value) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::atoi(text.c_str());
  return true;
}

bool ParsePieceCount(const std::string& text, int& n) {
  return ParseNumber(text, n) && n >= 2 && n <= 12;
}

// A text file of figures is read whole, but only a plain file of at most this size: an
// export of a full database is under 6 MB, while a FIFO would wait for ever and a device
// such as /dev/zero never ends.
constexpr size_t MaxTextFileSize = size_t(16) << 20;

// False, with the reason, when the file is not a plain file, is too large or cannot be
// read.
bool ReadTextFile(const std::string& path, std::string& text, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot read " + path;
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    why = path + " is not a plain file";
    ok = false;
  } else if (ok && uintmax_t(st.st_size) > MaxTextFileSize) {
    why = path + " is larger than 16 MB";
    ok = false;
  }
  text.clear();
  char buffer[65536];
  while (ok) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) why = "cannot read " + path;
      ok = got == 0;
      break;
    }
    // The file may grow while it is read.
    if (text.size() + size_t(got) > MaxTextFileSize) {
      why = path + " is larger than 16 MB";
      ok = false;
      break;
    }
    text.append(buffer, size_t(got));
  }
  ::close(fd);
  return ok;
}

// The figure drawn in text, a cell two characters wide so that it looks square.
std::string Drawing(const CellBitmap& cells, const std::string& indent) {
  int left = 20, top = 20, right = -1, bottom = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (CellSet(cells, x, y))
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
        bottom = std::max(bottom, y);
  std::string out;
  for (int y = top; y <= bottom; ++y) {
    std::string row = indent;
    for (int x = left; x <= right; ++x) row += CellSet(cells, x, y) ? "██" : "· ";
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  return out;
}

// The letters of the pieces on the board, for the answer rows of the text format.
void BoardLetters(char letters[20][20]) {
  std::memset(letters, 0, 400);
  for (PieceId p = 0; p < PieceCount; ++p) {
    const PieceState& piece = Pieces[p];
    if (!piece.inUse) continue;
    for (const PieceCell& c : piece.cells)
      letters[piece.y + c.dy][piece.x + c.dx] = PieceLetters[p];
  }
}

// The stored answer, when it covers exactly the figure with its piece count.
bool SoundAnswer(const FigureRecord& record, uint8_t n, std::string& why) {
  if (!PutAnswerOnBoard(record, why)) return false;
  if (PiecesOnBoard != n) {
    why = "the answer has " + std::to_string(PiecesOnBoard) + " pieces, the figure needs " +
          std::to_string(n);
    return false;
  }
  if (!SameBitmap(Board, record.cells)) {
    why = "the answer's pieces do not cover exactly the figure's cells";
    return false;
  }
  return true;
}

bool IsDirectory(const std::string& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec);
}

// ---- check ----

std::string FigureFileProblem(int16_t state) {
  switch (state) {
    case -1:
      return "cannot be opened";
    case -4:
      return "is shorter than its 32-byte beginning";
    case -7:
      return "does not begin with the database header";
    default:
      return "has a length that does not fit its record count (32 + 250 bytes a record, at "
             "most 1024 records)";
  }
}

std::string PlayersFileProblem(int16_t code) {
  switch (code) {
    case -1:
      return "cannot be opened";
    case -8:
      return "is not 14410 bytes long";
    case -7:
      return "does not begin with the database header";
    default:
      return "cannot be read";
  }
}

void CheckIndex(const ReadOnlyDatabase& db, const IndexEntry (*fileLists)[1024],
                const bool* readable, std::vector<std::string>& problems) {
  const std::string name = IndexFileName;
  if (!db.indexPresent) {
    problems.push_back(name + ": missing; start-up rebuilds it");
    return;
  }
  const std::string after =
      db.indexTaken ? "; start-up takes it as it is" : "; start-up rebuilds it";
  static IndexFileImage image;
  uint32_t length = 0;
  switch (ReadIndexImage(image, length)) {
    case 1:
      problems.push_back(name + ": cannot be opened" + after);
      return;
    case 8:
      problems.push_back(name + ": is " + std::to_string(length) + " bytes long, not 45108" +
                         after);
      return;
    case 4:
      problems.push_back(name + ": cannot be read" + after);
      return;
    default:
      break;
  }
  if (std::memcmp(image.header, DbHeader, 30) != 0) {
    problems.push_back(name + ": does not begin with the database header" + after);
    return;
  }
  for (int n = 2; n <= 12; ++n) {
    const IndexBlock& block = image.blocks[n - 2];
    const int16_t state = FigureLists[n].state;
    if (state < 0 || !readable[n]) continue;
    const std::string file = FigureFileName(uint8_t(n));
    if (block.state != state) {
      problems.push_back(name + ": gives " + std::to_string(block.state) + " figures of " +
                         std::to_string(n) + " pieces, " + file + " holds " +
                         std::to_string(state) + after);
      continue;
    }
    for (int k = 0; k < state; ++k) {
      const IndexEntry a = block.entries[k], b = fileLists[n][k];
      if (a.iq != b.iq || a.recordNo != b.recordNo) {
        problems.push_back(name + ": the list of " + std::to_string(n) + " pieces differs from " +
                           file + "'s figures from position " + std::to_string(k) + " on" + after);
        break;
      }
    }
  }
}

void CheckResults(const FigureRecord& record, const std::string& where,
                  std::vector<std::string>& problems) {
  static const BestResult empty{};
  bool emptySeen = false, afterEmpty = false, outOfOrder = false;
  int previous = -1;
  for (int i = 0; i < 10; ++i) {
    const BestResult& r = record.results[i];
    if (std::memcmp(&r, &empty, sizeof r) == 0) {
      emptySeen = true;
      continue;
    }
    if (r.name.length > 12)
      problems.push_back(where + "best result " + std::to_string(i + 1) + " has a name length of " +
                         std::to_string(r.name.length) + ", more than 12");
    if (emptySeen) afterEmpty = true;
    if (previous >= 0 && r.seconds < previous) outOfOrder = true;
    previous = r.seconds;
  }
  if (afterEmpty) problems.push_back(where + "a best result follows an empty entry");
  if (outOfOrder) problems.push_back(where + "the best results are not in order of time");
}

void CheckRecord(uint8_t n, uint16_t r, const FigureRecord& record,
                 std::map<CellBitmap, uint16_t>& shapes, std::vector<std::string>& problems) {
  const std::string where = FigureFileName(n) + " record " + std::to_string(r) + ": ";
  if (record.pieceCount != n)
    problems.push_back(where + "piece count " + std::to_string(record.pieceCount) +
                       ", the file is for " + std::to_string(n));
  bool beyond = false;
  for (int row = 0; row < 20; ++row) beyond = beyond || (record.cells[size_t(3 * row + 2)] & 0x0F);
  if (beyond) problems.push_back(where + "cells beyond the board's last column");
  const int cells = CellCount(record.cells);
  const bool rightSize = cells == 5 * n && !beyond;
  if (cells != 5 * n)
    problems.push_back(where + std::to_string(cells) + " cells, where " + std::to_string(n) +
                       " pieces cover " + std::to_string(5 * n));
  int shiftX = 0, shiftY = 0;
  CentringShift(record.cells, shiftX, shiftY);
  if (shiftX != 0 || shiftY != 0)
    problems.push_back(where + "not centred: the editor would shift it by (" +
                       std::to_string(shiftX) + ", " + std::to_string(shiftY) + ")");
  if (cells > 0) {
    const uint16_t iq = FigureIq(n, record.cells);
    if (iq != record.iq)
      problems.push_back(where + "IQ " + std::to_string(record.iq) + ", its outline gives " +
                         std::to_string(iq));
  }
  if (record.author.length > 12)
    problems.push_back(where + "the author's name has a length of " +
                       std::to_string(record.author.length) + ", more than 12");
  std::string why;
  if (!SoundAnswer(record, n, why)) problems.push_back(where + why);
  CheckResults(record, where, problems);
  if (rightSize) {
    CellBitmap variants[8];
    FigureVariantsOf(record.cells, variants);
    const CellBitmap key = *std::min_element(variants, variants + 8);
    const auto [at, added] = shapes.emplace(key, r);
    if (!added)
      problems.push_back(where + "the same figure as record " + std::to_string(at->second) +
                         ", turned, mirrored or moved");
  }
}

void CheckPlayers(std::vector<std::string>& problems) {
  for (int i = 0; i < 10; ++i) {
    const Name12& name = PlayerTable[i].name;
    if (name.length == 0) continue;
    const std::string where = std::string(PlayersFileName) + " slot " + std::to_string(i);
    if (name.length > 12) {
      problems.push_back(where + ": the name has a length of " + std::to_string(name.length) +
                         ", more than 12");
      continue;
    }
    int same = -1;
    for (int j = 0; j < i && same < 0; ++j)
      if (PlayerTable[j].name.length == name.length &&
          std::memcmp(PlayerTable[j].name.chars, name.chars, name.length) == 0)
        same = j;
    if (same >= 0) {
      problems.push_back(where + ": the same name as slot " + std::to_string(same) +
                         ", which the game always finds first");
      continue;
    }
    PlayerRecord player{};
    SelectPlayer(name.Str(), player);
    if (DbError != 0) {
      problems.push_back(where + ": the player's record cannot be read");
      DbError = 0;
      continue;
    }
    for (uint8_t n = 2; n <= 12; ++n) {
      const int16_t state = FigureLists[n].state;
      if (state < 0) continue;
      std::string records;
      int count = 0;
      for (uint16_t r = uint16_t(state); r < FigureListCapacity; ++r)
        if (SolvedFlag(player, n, r)) {
          if (++count <= 5) records += (count > 1 ? ", " : "") + std::to_string(r);
        }
      if (count == 0) continue;
      if (count > 5) records += " and " + std::to_string(count - 5) + " more";
      problems.push_back(where + " (" + Utf8(name.Str()) + "): solved flags of " +
                         std::to_string(n) + " pieces for records " + records + ", which " +
                         FigureFileName(n) + " does not hold");
    }
  }
}

// What check --repair mends, and nothing else: a stray record after the counted ones is
// cut off, and the index is rebuilt from the figure files (a sound index comes out byte
// for byte as it was). Everything else check reports stays as it is.
bool Repair(const std::string& dir, std::ostream& out, std::ostream& err) {
  ReadOnlyDatabase db;
  LoadDatabaseReadOnly(dir, db);
  if (!TakeDatabaseLock()) {
    err << "kvadrello-figures: the database in " << dir
        << " is in use by another copy of the game or of this tool; nothing was changed\n";
    return false;
  }
  for (uint8_t n = 2; n <= 12; ++n) {
    if (!HasStrayRecord(n)) continue;
    if (TrimStrayRecord(n))
      out << FigureFileName(n) << ": the stray record after the counted ones was removed\n";
    else
      err << "kvadrello-figures: " << FigureFileName(n) << ": the stray record cannot be removed\n";
  }
  static IndexFileImage before;
  uint32_t length = 0;
  const bool hadIndex = ReadIndexImage(before, length) == 0;
  RebuildIndex();
  if (DbError != 0) {
    err << "kvadrello-figures: " << Utf8(DbErrorText(IndexFileName, DbError)) << "\n";
    DbError = 0;
    return false;
  }
  static IndexFileImage after;
  if (!hadIndex || ReadIndexImage(after, length) != 0 ||
      std::memcmp(&before, &after, sizeof before) != 0)
    out << IndexFileName << ": rebuilt from the figure files\n";
  return true;
}

int Check(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  const bool repair = args.size() == 1 && args[0] == "--repair";
  if (!args.empty() && !repair) {
    err << "kvadrello-figures: check takes no arguments but --repair\n";
    return Usage;
  }
  if (repair && !Repair(dir, out, err)) return Problems;
  ReadOnlyDatabase db;
  LoadDatabaseReadOnly(dir, db);
  std::vector<std::string> problems;

  if (!db.playersPresent)
    problems.push_back(std::string(PlayersFileName) + ": missing; start-up creates an empty one");
  else if (db.playersCode != 0)
    problems.push_back(std::string(PlayersFileName) + ": " + PlayersFileProblem(db.playersCode) +
                       "; the game does not start");

  int states = 0;
  for (uint8_t n = 2; n <= 12; ++n) {
    const int16_t state = FigureLists[n].state;
    states += std::abs(state);
    if (state < 0)
      problems.push_back(FigureFileName(n) + ": " + FigureFileProblem(state) +
                         "; the game does not offer its figures");
    else if (HasStrayRecord(n))
      problems.push_back(FigureFileName(n) +
                         ": one stray record after the counted ones, left by an append cut "
                         "short; the game ignores it, check --repair removes it");
  }
  if (states == 0)
    problems.push_back("no figures: start-up stores its built-in figure in " + FigureFileName(12));

  // The lists the figure files give: what the index must hold.
  static IndexEntry fileLists[13][1024];
  bool readable[13] = {};
  for (uint8_t n = 2; n <= 12; ++n) {
    std::memset(fileLists[n], 0, sizeof fileLists[n]);
    readable[n] = FigureLists[n].state >= 0;
    if (FigureLists[n].state > 0 && ReadListFromFigureFile(n, fileLists[n]) != 0) {
      problems.push_back(FigureFileName(n) + ": its records cannot be read");
      readable[n] = false;
    }
  }
  CheckIndex(db, fileLists, readable, problems);

  // Every record in file order: the lists are set to name the records one by one.
  for (uint8_t n = 2; n <= 12; ++n) {
    FigureList& list = FigureLists[n];
    if (list.state <= 0 || !readable[n]) continue;
    for (uint16_t r = 0; r < list.state; ++r) list.entries[r] = IndexEntry{0, r};
    std::map<CellBitmap, uint16_t> shapes;
    for (uint16_t r = 0; r < list.state; ++r) {
      FigureRecord record{};
      ReadFigure(n, r, record);
      if (DbError != 0) {
        problems.push_back(FigureFileName(n) + " record " + std::to_string(r) + ": cannot be read");
        continue;
      }
      CheckRecord(n, r, record, shapes, problems);
    }
  }
  if (db.playersPresent && db.playersCode == 0) CheckPlayers(problems);
  DbError = 0;

  for (const std::string& p : problems) out << p << "\n";
  return problems.empty() ? Done : Problems;
}

// ---- list and export ----

bool PieceCountRange(const Args& args, const char* command, int& from, int& to, std::ostream& err) {
  from = 2, to = 12;
  if (args.empty()) return true;
  int n = 0;
  if (args.size() > 1 || !ParsePieceCount(args[0], n)) {
    err << "kvadrello-figures: " << command << " takes one piece count, 2 to 12\n";
    return false;
  }
  from = to = n;
  return true;
}

bool LoadForReading(const std::string& dir, std::ostream& err) {
  ReadOnlyDatabase db;
  LoadDatabaseReadOnly(dir, db);
  if (db.listsCode == 0) return true;
  err << "kvadrello-figures: the figure files cannot be read to order the figures (the index "
         "file is damaged as well); see check\n";
  return false;
}

int List(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  int from = 2, to = 12;
  if (!PieceCountRange(args, "list", from, to, err)) return Usage;
  if (!LoadForReading(dir, err)) return Problems;
  int status = Done;
  bool any = false;
  for (int n = from; n <= to; ++n) {
    const int16_t state = FigureLists[n].state;
    if (state < 0) {
      out << n << " pieces: " << FigureFileName(uint8_t(n)) << " cannot be used; see check\n";
      status = Problems;
      continue;
    }
    if (state == 0) {
      if (from == to) out << n << " pieces: no figures\n";
      continue;
    }
    any = true;
    out << n << " pieces: " << state << (state == 1 ? " figure\n" : " figures\n");
    for (uint16_t k = 0; k < state; ++k) {
      FigureRecord record{};
      ReadFigure(uint8_t(n), k, record);
      if (DbError != 0) {
        err << "kvadrello-figures: " << Place(n, k) << ": "
            << Utf8(DbErrorText(FigureFileName(uint8_t(n)), DbError)) << "\n";
        status = Problems;
        continue;
      }
      out << "  " << Place(n, k) << "  record " << ListRecNo(uint8_t(n), k) << "  IQ " << record.iq
          << "  author " << Utf8(record.author.Str()) << "  best ";
      if (record.results[0].seconds != 0)
        out << Time(record.results[0].seconds) << " " << Utf8(record.results[0].name.Str());
      else
        out << "none";
      out << "\n" << Drawing(record.cells, "    ");
    }
  }
  if (!any && from != to) out << "no figures\n";
  DbError = 0;
  return status;
}

// The author as the text format can hold it: one line, without blanks at its ends.
bool WritableAuthor(const std::string& utf8) {
  if (utf8.empty()) return true;
  for (char c : utf8)
    if (uint8_t(c) < 0x20 || c == 0x7F) return false;
  return utf8.front() != ' ' && utf8.back() != ' ';
}

int Export(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  int from = 2, to = 12;
  if (!PieceCountRange(args, "export", from, to, err)) return Usage;
  if (!LoadForReading(dir, err)) return Problems;
  int status = Done;
  out << "; Kvadrello figures: \"figure PIECES IQ AUTHOR\", the figure in # and ., then its\n"
         "; answer in piece letters (I L Y N V P U X T W F Z).\n";
  for (int n = from; n <= to; ++n) {
    const int16_t state = FigureLists[n].state;
    if (state < 0) {
      err << "kvadrello-figures: " << FigureFileName(uint8_t(n))
          << " cannot be used; its figures are not exported (see check)\n";
      status = Problems;
      continue;
    }
    for (uint16_t k = 0; k < state; ++k) {
      FigureRecord record{};
      ReadFigure(uint8_t(n), k, record);
      if (DbError != 0) {
        err << "kvadrello-figures: " << Place(n, k) << ": "
            << Utf8(DbErrorText(FigureFileName(uint8_t(n)), DbError)) << "\n";
        status = Problems;
        continue;
      }
      std::string author = Utf8(record.author.Str());
      if (!WritableAuthor(author)) {
        err << "kvadrello-figures: " << Place(n, k)
            << ": the author's name cannot be written as it is; exported as ?\n";
        author.assign(1, '?');
      }
      std::string why;
      char letters[20][20];
      const bool answer = SoundAnswer(record, uint8_t(n), why);
      if (answer)
        BoardLetters(letters);
      else
        err << "kvadrello-figures: " << Place(n, k) << ": " << why
            << "; exported without its answer\n";
      out << "\n"
          << WriteFigureText(n, record.iq, author, record.cells, answer ? letters : nullptr);
    }
  }
  DbError = 0;
  return status;
}

// ---- import and add-classics ----

struct Candidate {
  std::string label;  // where it came from, for messages
  FigureRecord record;
};

// A figure of the text format made ready to store as the editor would store it.
bool PrepareTextFigure(const TextFigure& figure, FigureRecord& record, std::string& why) {
  if (figure.pieces < 2 || figure.pieces > 12) {
    why = "the piece count " + std::to_string(figure.pieces) + " is not 2 to 12";
    return false;
  }
  CellBitmap cells;
  if (!FigureCells(figure, cells, why)) return false;
  const int count = CellCount(cells);
  if (count != 5 * figure.pieces) {
    why = std::to_string(count) + " cells, where " + std::to_string(figure.pieces) +
          " pieces cover " + std::to_string(5 * figure.pieces);
    return false;
  }
  const std::string author = Utf8ToCp866(figure.author);
  if (Utf8(author) != figure.author) {
    why = "the author's name has characters that code page 866 lacks";
    return false;
  }
  if (author.size() > 12) {
    why = "the author's name has " + std::to_string(author.size()) + " characters; at most 12 fit";
    return false;
  }
  for (char c : author)
    if (uint8_t(c) < 0x20 || c == 0x7F) {
      why = "the author's name has a control character";
      return false;
    }
  uint16_t solution[12];
  if (!figure.answer.empty()) {
    if (!AnswerPlacements(figure, solution, why)) return false;
  } else if (!SolveFigure(cells, solution)) {
    why = "the figure has no covering with each piece used at most once";
    return false;
  }
  if (!PutAnswerOnBoard(solution, why)) return false;
  CentrePiecesOnBoard();
  record = RecordFromBoard(author);
  if (figure.iq >= 0 && figure.iq != record.iq) {
    why = "IQ " + std::to_string(figure.iq) + " given, the figure's IQ is " +
          std::to_string(record.iq);
    return false;
  }
  return true;
}

// Opens the database in dir as the game's start-up does, files created or repaired.
bool OpenForWriting(const std::string& dir, std::ostream& err) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(dir, ec);
  SetExecutablePath((path / "kvadrello").string());
  OpenDatabase();
  if (DatabaseInUse) {
    err << "kvadrello-figures: the database in " << dir
        << " is in use by another copy of the game or of this tool; nothing was changed\n";
    return false;
  }
  if (DbError == 0) return true;
  const int kind = -DbError / 100;
  const std::string name = kind == 0   ? PlayersFileName
                           : kind == 1 ? FigureFileName(12)
                                       : IndexFileName;
  err << "kvadrello-figures: the database cannot be opened: " << Utf8(DbErrorText(name, DbError))
      << "\n";
  return false;
}

struct StoreCounts {
  int stored = 0, duplicates = 0, refused = 0;
  bool failed = false;  // a database operation failed; the rest was not tried
};

// The editor's storing steps for each candidate in turn: refused when the database holds
// the same figure turned or mirrored, otherwise appended with AppendFigure.
StoreCounts StoreCandidates(const std::vector<Candidate>& candidates, bool duplicatesAreNews,
                            std::ostream& out, std::ostream& err) {
  StoreCounts counts;
  for (const Candidate& c : candidates) {
    const uint8_t n = c.record.pieceCount;
    const std::string file = FigureFileName(n);
    const int16_t state = FigureLists[n].state;
    if (state < 0) {
      err << c.label << ": refused: " << file << " cannot be used (see check)\n";
      ++counts.refused;
      continue;
    }
    if (state >= int(FigureListCapacity)) {
      err << c.label << ": refused: " << file << " holds " << FigureListCapacity
          << " figures, as many as the game takes\n";
      ++counts.refused;
      continue;
    }
    std::string why;
    PutAnswerOnBoard(c.record, why);
    CentrePiecesOnBoard();  // already centred; the variants need the centring's parity
    uint16_t position = 0;
    const DuplicateSearch search = FindStoredDuplicate(n, c.record.iq, position);
    if (search == DuplicateSearch::ReadFailed) {
      err << c.label << ": " << Utf8(DbErrorText(file, DbError)) << "; nothing more was stored\n";
      counts.failed = true;
      break;
    }
    if (search == DuplicateSearch::Found) {
      (duplicatesAreNews ? out : err)
          << c.label << ": already in the database as " << Place(n, position)
          << (duplicatesAreNews ? "\n" : " (the same figure, turned or mirrored); not stored\n");
      ++counts.duplicates;
      continue;
    }
    AppendFigure(c.record);
    if (DbError != 0) {
      err << c.label << ": " << Utf8(DbErrorText(file, DbError))
          << "; it was not stored, nor anything after it\n";
      counts.failed = true;
      break;
    }
    const uint16_t recordNo = uint16_t(ListCount(n) - 1);
    uint16_t k = 0;
    while (ListRecNo(n, k) != recordNo) ++k;
    out << c.label << ": stored as " << Place(n, k) << " (IQ " << c.record.iq << ")\n";
    ++counts.stored;
  }
  DbError = 0;
  return counts;
}

int Import(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "kvadrello-figures: import takes one file\n";
    return Usage;
  }
  std::string text, why;
  if (!ReadTextFile(args[0], text, why)) {
    err << "kvadrello-figures: " << why << "; nothing was stored\n";
    return Usage;
  }
  std::vector<TextFigure> figures;
  std::vector<std::string> errors;
  ParseFigureText(text, figures, errors);
  if (!errors.empty()) {
    for (const std::string& e : errors) err << args[0] << ": " << e << "\n";
    err << "kvadrello-figures: " << args[0] << " is not in the figure format; nothing was stored\n";
    return Usage;
  }
  // Everything that needs no database first, so that a file of refused figures writes
  // nothing at all.
  std::vector<Candidate> candidates;
  int refused = 0;
  for (const TextFigure& figure : figures) {
    Candidate c{"line " + std::to_string(figure.line), {}};
    std::string why;
    if (PrepareTextFigure(figure, c.record, why))
      candidates.push_back(c);
    else {
      err << c.label << ": refused: " << why << "\n";
      ++refused;
    }
  }
  StoreCounts counts;
  if (!candidates.empty()) {
    if (!OpenForWriting(dir, err)) return Problems;
    counts = StoreCandidates(candidates, false, out, err);
  }
  refused += counts.refused;
  out << counts.stored << " stored, " << counts.duplicates << " already in the database, "
      << refused << " refused";
  const int untried = int(candidates.size()) - counts.stored - counts.duplicates - counts.refused;
  if (counts.failed) out << ", " << untried << " not tried";
  out << "\n";
  return refused == 0 && !counts.failed ? Done : Problems;
}

int AddClassics(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    err << "kvadrello-figures: add-classics takes no arguments\n";
    return Usage;
  }
  return AddClassicFigures(dir, out, err);
}

}  // namespace

int AddClassicFigures(const std::string& dir, std::ostream& out, std::ostream& err) {
  static constexpr std::string_view Author = "Классика"_866;
  std::vector<Candidate> candidates;
  for (const ClassicFigure& classic : ClassicFigures()) {
    uint16_t solution[12];
    std::string why;
    if (!SolveFigure(classic.cells, solution) || !PutAnswerOnBoard(solution, why)) {
      err << classic.name << ": no covering found\n";
      return Problems;
    }
    CentrePiecesOnBoard();
    candidates.push_back({classic.name, RecordFromBoard(std::string(Author))});
  }
  if (!OpenForWriting(dir, err)) return Problems;
  const StoreCounts counts = StoreCandidates(candidates, true, out, err);
  out << counts.stored << " stored, " << counts.duplicates << " already in the database\n";
  return counts.refused == 0 && !counts.failed ? Done : Problems;
}

namespace {

// ---- solve ----

struct SolveTarget {
  std::string label;
  std::string author;  // UTF-8
  int iq = -1;         // -1: computed
  CellBitmap cells{};
};

int Solve(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  bool count = false;
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    if (a == "--count")
      count = true;
    else
      rest.push_back(a);
  }
  if (rest.size() != 1) {
    err << "kvadrello-figures: solve takes one file or one N:POS, and --count\n";
    return Usage;
  }
  const std::string& what = rest[0];
  std::vector<SolveTarget> targets;
  int status = Done;
  const size_t colon = what.find(':');
  int n = 0, k = 0;
  if (colon != std::string::npos && ParsePieceCount(what.substr(0, colon), n) &&
      ParseNumber(what.substr(colon + 1), k)) {
    if (!LoadForReading(dir, err)) return Problems;
    if (k >= ListCount(uint8_t(n))) {
      err << "kvadrello-figures: there is no figure " << what << " (" << ListCount(uint8_t(n))
          << " figures of " << n << " pieces)\n";
      return Usage;
    }
    FigureRecord record{};
    ReadFigure(uint8_t(n), uint16_t(k), record);
    if (DbError != 0) {
      err << "kvadrello-figures: " << what << ": "
          << Utf8(DbErrorText(FigureFileName(uint8_t(n)), DbError)) << "\n";
      DbError = 0;
      return Problems;
    }
    targets.push_back({what, Utf8(record.author.Str()), record.iq, record.cells});
  } else {
    std::string text, why;
    if (!ReadTextFile(what, text, why)) {
      err << "kvadrello-figures: " << why << "\n";
      return Usage;
    }
    std::vector<TextFigure> figures;
    std::vector<std::string> errors;
    ParseFigureText(text, figures, errors);
    if (!errors.empty()) {
      for (const std::string& e : errors) err << what << ": " << e << "\n";
      return Usage;
    }
    for (const TextFigure& figure : figures) {
      SolveTarget t{"line " + std::to_string(figure.line), figure.author, -1, {}};
      std::string why;
      if (!FigureCells(figure, t.cells, why)) {
        err << t.label << ": " << why << "\n";
        status = Problems;
        continue;
      }
      targets.push_back(t);
    }
  }
  for (const SolveTarget& t : targets) {
    const int cells = CellCount(t.cells);
    const int pieces = cells / 5;
    if (cells % 5 != 0 || pieces > 12) {
      err << t.label << ": " << cells
          << " cells; a figure of pentominoes has a multiple of five, at most 60\n";
      status = Problems;
      continue;
    }
    if (count) {
      const CoveringCount c = CountCoverings(t.cells);
      out << t.label << ": " << c.placements << " coverings counted as distinct placements, "
          << c.upToSymmetry << " up to turns and mirrors\n";
      continue;
    }
    uint16_t solution[12];
    std::string why;
    if (!SolveFigure(t.cells, solution) || !PutAnswerOnBoard(solution, why)) {
      err << t.label << ": no covering with each piece used at most once\n";
      status = Problems;
      continue;
    }
    char letters[20][20];
    BoardLetters(letters);
    const int iq = t.iq >= 0 ? t.iq : FigureIq(uint8_t(pieces), t.cells);
    out << WriteFigureText(pieces, iq, t.author, t.cells, letters);
  }
  return status;
}

// ---- the command table and help ----

struct Command {
  const char* name;
  int (*run)(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err);
  const char* help;
};

const Command Commands[] = {
    {"check", Check,
     "kvadrello-figures DIR check [--repair]\n"
     "Looks at the database in DIR without changing a byte: everything the game checks at\n"
     "start-up (file lengths and headers, the index against the figure files), and every\n"
     "figure: its piece count and cells, that it is centred, its IQ, that its stored answer\n"
     "covers exactly its cells, its best results in order, no figure twice; and that the\n"
     "players' solved flags name only figures that exist. One line per problem; exit status\n"
     "1 when there is any.\n"
     "With --repair it first removes a stray record that an interrupted append left after\n"
     "the counted ones and rebuilds the index from the figure files, changing nothing else,\n"
     "then checks. It waits for no other copy: when the game or the tool has the folder\n"
     "open, it changes nothing and exits with status 1.\n"},
    {"list", List,
     "kvadrello-figures DIR list [N]\n"
     "The figures of each piece count, or of N pieces, in IQ order as the game offers them:\n"
     "N:POS (the piece count and the position from 0), record number, IQ, author, best time,\n"
     "and the figure drawn in text.\n"},
    {"export", Export,
     "kvadrello-figures DIR export [N] > FILE\n"
     "Writes the figures of every piece count, or of N pieces, in the text format to standard\n"
     "output: for each a header line \"figure PIECES IQ AUTHOR\", the figure in rows of # and\n"
     ". and its answer in rows of piece letters (I L Y N V P U X T W F Z). Best results and\n"
     "solved flags are not written.\n"},
    {"import", Import,
     "kvadrello-figures DIR import FILE\n"
     "Stores the figures of a text file as the game's editor would: each centred, rated,\n"
     "given an answer by the solver when the file has none, and refused when the database\n"
     "already holds it turned or mirrored, when it has no covering, or when its header does\n"
     "not match it (? as the IQ has it computed). Nothing is written for a refused figure.\n"
     "Exit status 0 when every figure is now in the database, 1 when some were refused or a\n"
     "write failed, 2 when the file is not in the format (then nothing is stored).\n"},
    {"solve", Solve,
     "kvadrello-figures DIR solve FILE|N:POS [--count]\n"
     "Finds an answer for each figure of a text file, or for the stored figure N:POS, and\n"
     "writes it in the text format; with --count, the number of coverings instead (each\n"
     "piece used at most once), both counted with turned and mirrored coverings apart and up\n"
     "to turns and mirrors of the figure.\n"},
    {"add-classics", AddClassics,
     "kvadrello-figures DIR add-classics\n"
     "Stores the built-in classic figures (rectangles, the 8 x 8 squares without their centre\n"
     "or corners, the pentominoes at twice and three times their size) with answers found by\n"
     "the solver and the author \"Классика\". Figures already there are left out, so a second\n"
     "run adds nothing.\n"},
};

const char* const UsageText =
    "usage: kvadrello-figures [DIR | --data DIR] COMMAND [ARGUMENTS]\n"
    "Works on the figures of the game's database in DIR; without DIR, in the folder the\n"
    "game beside the tool uses (see the end of kvadrello-figures --help).\n"
    "Commands:\n"
    "  check [--repair]             look for damage, changing nothing (or mend the index)\n"
    "  list [N]                     the figures in IQ order, drawn in text\n"
    "  export [N]                   the figures in the text format, to standard output\n"
    "  import FILE                  store the figures of a file in the text format\n"
    "  solve FILE|N:POS [--count]   an answer, or the number of coverings\n"
    "  add-classics                 store the classic figures\n"
    "kvadrello-figures COMMAND --help tells more about each.\n";

const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace

bool IsFiguresCommand(const std::string& name) { return FindCommand(name) != nullptr; }

bool FiguresCommandWrites(const std::string& name) {
  return name == "import" || name == "add-classics";
}

int FiguresMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end() ||
                    std::find(args.begin(), args.end(), "-h") != args.end();
  if (help) {
    for (const std::string& a : args)
      if (const Command* c = FindCommand(a)) {
        out << c->help;
        return Done;
      }
    out << UsageText;
    return Done;
  }
  if (args.size() < 2) {
    err << UsageText;
    return Usage;
  }
  const Command* command = FindCommand(args[1]);
  if (!command) {
    err << "kvadrello-figures: no command " << args[1] << "\n" << UsageText;
    return Usage;
  }
  if (!IsDirectory(args[0])) {
    err << "kvadrello-figures: " << args[0] << " is not a directory\n";
    return Usage;
  }
  return command->run(args[0], Args(args.begin() + 2, args.end()), out, err);
}
