// check [--repair]: everything the game checks at start-up and every stored figure, one
// line a problem; with --repair the stray record and the index mended first.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "db/blocks.h"
#include "db/database.h"
#include "db/figures.h"
#include "db/inspect.h"
#include "db/journal.h"
#include "db/lock.h"
#include "db/players.h"
#include "figures/placing.h"
#include "puzzle/figure.h"
#include "tools/figures/common.h"

namespace {

std::string FigureFileProblem(int16_t state) {
  switch (state) {
    case DbOpenFailed:
      return "cannot be opened";
    case DbReadFailed:
      return "is shorter than its 32-byte beginning";
    case DbBadHeader:
      return "does not begin with the database header";
    default:
      return "has a length that does not fit its record count (32 + 250 bytes a record, at "
             "most 1024 records)";
  }
}

std::string PlayersFileProblem(int16_t code) {
  switch (code) {
    case DbOpenFailed:
      return "cannot be opened";
    case DbBadLength:
      return "is not 14410 bytes long";
    case DbBadHeader:
      return "does not begin with the database header";
    default:
      return "cannot be read";
  }
}

// What start-up does with an index it rebuilt but cannot store.
const std::string InMemoryOnly = " (in memory only, and says so, when it cannot be stored)";

void CheckIndex(const ReadOnlyDatabase& db, const IndexEntry (*fileLists)[1024],
                const bool* readable, std::vector<std::string>& problems) {
  const std::string name = IndexFileName;
  if (NameIsDirectory(DatabaseDir + IndexFileName)) {
    problems.push_back(name +
                       ": a folder stands in its place; start-up makes the lists in memory, "
                       "says the index cannot be stored, and the game plays");
    return;
  }
  if (!db.indexPresent) {
    problems.push_back(name + ": missing; start-up rebuilds it" + InMemoryOnly);
    return;
  }
  const std::string after =
      db.indexTaken ? "; start-up takes it as it is" : "; start-up rebuilds it" + InMemoryOnly;
  static IndexFileImage image;
  uint32_t length = 0;
  switch (ReadIndexImage(image, length)) {
    case DbOpenFault:
      problems.push_back(name + ": cannot be opened" + after);
      return;
    case DbLengthFault:
      problems.push_back(name + ": is " + std::to_string(length) + " bytes long, not 45108" +
                         after);
      return;
    case DbReadFault:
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

bool HasControlCharacter(const Name12& name) {
  for (int i = 0; i < name.length && i < 12; ++i)
    if (uint8_t(name.chars[i]) < 0x20 || uint8_t(name.chars[i]) == 0x7F) return true;
  return false;
}

// The control characters of a name, as hex bytes: "00h, 1Bh".
std::string ControlCharacters(const Name12& name) {
  std::string list;
  for (int i = 0; i < name.length && i < 12; ++i) {
    const uint8_t c = uint8_t(name.chars[i]);
    if (c >= 0x20 && c != 0x7F) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02Xh", c);
    list += (list.empty() ? "" : ", ") + std::string(hex);
  }
  return list;
}

// Record r of the figure file of n, read by its record number.
bool ReadRecordAt(uint8_t n, uint16_t r, FigureRecord& record) {
  FileHandle file;
  if (!FileOpenReadOnly(file, DatabaseDir + FigureFileName(n))) return false;
  const bool read =
      FileSeek(file, 32 + uint32_t(sizeof record) * r) && ReadBlock(file, &record, sizeof record);
  FileClose(file);
  return read;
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
  if (record.author.length <= 12 && HasControlCharacter(record.author))
    problems.push_back(where + "the author's name holds a control character (" +
                       ControlCharacters(record.author) + ")");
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
      if (NamesLookAlike(PlayerTable[j].name, name)) same = j;
    if (same >= 0) {
      const bool equal = std::memcmp(PlayerTable[same].name.chars, name.chars, name.length) == 0;
      problems.push_back(
          where + (equal ? ": the same name as slot " : ": a name that looks the same as slot ") +
          std::to_string(same) + "'s, which the game always finds first");
      continue;
    }
    if (HasControlCharacter(name))
      problems.push_back(where + ": the name holds a control character (" +
                         ControlCharacters(name) + "), which no one can type");
    PlayerRecord player{};
    SelectPlayer(name.Str(), player);
    if (DbError != 0) {
      problems.push_back(where + ": the player's record cannot be read");
      DbError = 0;
      continue;
    }
    // The plain form is a length 1..10 and the digest form begins with FFh: any other first
    // byte (0 included, a tail never written) is a field no typed password matches.
    const uint8_t first = player.password[0];
    if (first == 0 || (first > 10 && first != 0xFF)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02Xh", first);
      problems.push_back(where + " (" + Utf8(name.Str()) + "): the password field begins with " +
                         hex +
                         ", which no typed password matches; nobody can log in as this player");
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
  // What the journal holds before the first reading completes (or throws away) its save.
  DatabaseDir = dir + (dir.empty() || dir.back() != '/' ? "/" : "");
  const JournalState journal = InspectJournal();
  ReadOnlyDatabase db;
  LoadDatabaseReadOnly(dir, db);
  DbChange change;
  if (!change) {
    err << "kvadrello-figures: " << LockRefusal(dir) << "; nothing was changed\n";
    DbError = 0;
    return false;
  }
  if ((journal == JournalState::Held || journal == JournalState::CutShort) &&
      InspectJournal() == JournalState::Idle)
    out << JournalFileName
        << (journal == JournalState::Held ? ": the interrupted save it held was completed\n"
                                          : ": the save cut short was thrown away\n");
  // The lists as the files hold them now, under the lock.
  LoadDatabaseReadOnly(dir, db);
  for (uint8_t n = 2; n <= 12; ++n) {
    if (!HasStrayRecord(n)) continue;
    // A record written whole whose count was lost (a power cut after the figure was
    // stored, say) is taken in; only a damaged one goes, and check says why.
    std::vector<std::string> why;
    FigureRecord stray{};
    if (!ReadStrayRecord(n, stray)) {
      why.push_back("it cannot be read");
    } else {
      std::map<CellBitmap, uint16_t> shapes;
      std::vector<std::string> ignored;
      for (uint16_t r = 0; r < uint16_t(FigureLists[n].state); ++r) {
        FigureRecord record{};
        if (ReadRecordAt(n, r, record)) CheckRecord(n, r, record, shapes, ignored);
      }
      CheckRecord(n, uint16_t(FigureLists[n].state), stray, shapes, why);
    }
    if (why.empty()) {
      if (AdoptStrayRecord(n))
        out << FigureFileName(n) << ": the whole record after the counted ones was taken in as "
            << "record " << FigureLists[n].state - 1 << "\n";
      else
        err << "kvadrello-figures: " << FigureFileName(n)
            << ": the record after the counted ones cannot be taken in\n";
      continue;
    }
    if (TrimStrayRecord(n)) {
      out << FigureFileName(n) << ": the damaged record after the counted ones was removed:\n";
      for (const std::string& w : why) out << "  " << w << "\n";
    } else {
      err << "kvadrello-figures: " << FigureFileName(n) << ": the stray record cannot be removed\n";
    }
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

}  // namespace

int CheckCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  const bool repair = args.size() == 1 && args[0] == "--repair";
  if (!args.empty() && !repair) {
    err << "kvadrello-figures: check takes no arguments but --repair\n";
    return Usage;
  }
  if (repair && !Repair(dir, out, err)) return Problems;
  ReadOnlyDatabase db;
  LoadDatabaseReadOnly(dir, db);
  std::vector<std::string> problems;

  const std::string dirSlash = DatabaseDir;
  if (!db.playersPresent && NameTaken(dirSlash + PlayersFileName))
    problems.push_back(std::string(PlayersFileName) +
                       ": a folder stands in its place; start-up cannot create the file and the "
                       "game does not start");
  else if (!db.playersPresent)
    problems.push_back(std::string(PlayersFileName) +
                       ": missing; start-up creates an empty one (in a folder that cannot be "
                       "written the game does not start)");
  else if (db.playersCode != 0)
    problems.push_back(std::string(PlayersFileName) + ": " + PlayersFileProblem(db.playersCode) +
                       "; the game does not start");

  int states = 0;
  for (uint8_t n = 2; n <= 12; ++n) {
    const int16_t state = FigureLists[n].state;
    states += std::abs(state);
    if (NameIsDirectory(dirSlash + FigureFileName(n)))
      problems.push_back(FigureFileName(n) + ": a folder stands in its place; the game offers no " +
                         "figures of " + std::to_string(n) + " pieces and cannot store any");
    else if (state < 0)
      problems.push_back(FigureFileName(n) + ": " + FigureFileProblem(state) +
                         "; the game does not offer its figures");
    else if (HasStrayRecord(n))
      problems.push_back(FigureFileName(n) +
                         ": one stray record after the counted ones, left by an append cut "
                         "short; the game ignores it, check --repair removes it");
  }
  if (states == 0)
    problems.push_back("no figures: start-up stores its built-in figure in " + FigureFileName(12));
  if (FirstStartUnfinished(dir))
    problems.push_back(std::string(FirstStartMarkName) +
                       ": the first start of this folder did not finish; the game's next start "
                       "here adds the missing classic figures, as add-classics does");
  switch (InspectJournal()) {
    case JournalState::Held:
      problems.push_back(std::string(JournalFileName) +
                         ": holds a save that was interrupted; start-up completes it");
      break;
    case JournalState::CutShort:
      problems.push_back(std::string(JournalFileName) +
                         ": holds a save cut short before it was stored; start-up throws it away");
      break;
    case JournalState::NotAFile:
      problems.push_back(std::string(JournalFileName) +
                         ": something other than a file stands in its place; saves are written "
                         "in place without it, not safe from a crash in the middle");
      break;
    case JournalState::Damaged:
      problems.push_back(std::string(JournalFileName) +
                         ": not the journal's length or header; it holds no save, and start-up "
                         "makes it anew");
      break;
    case JournalState::Missing:  // an older database: start-up makes it
    case JournalState::Idle:
      break;
  }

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
