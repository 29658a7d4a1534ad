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
#include "platform/language.h"
#include "puzzle/figure.h"
#include "tools/figures/common.h"

namespace {

// What is wrong with a figure file, and what the game does about it.
std::string_view FigureFileProblem(int16_t state) {
  // The only caller passes a state below zero, so the default case stands for the one negative
  // state not named here, a length that does not fit. By the formula in its text a file of 3
  // records has to be 32 + 3 * 250 = 782 bytes long.
  switch (state) {
    case DbOpenFailed:
      return Tu_("cannot be opened; the game does not offer its figures");
    case DbReadFailed:
      return Tu_("is shorter than its 32-byte beginning; the game does not offer its figures");
    case DbBadHeader:
      return Tu_("does not begin with the database header; the game does not offer its figures");
    default:
      return Tu_(
          "has a length that does not fit its record count (32 + 250 bytes a record, at "
          "most 1024 records); the game does not offer its figures");
  }
}

// Called only for a players file that is present but came back with a code other than 0. Each text
// ends in the same consequence, because unlike a bad figure file, which costs the game one piece
// count, a bad players file stops the start.
std::string_view PlayersFileProblem(int16_t code) {
  switch (code) {
    case DbOpenFailed:
      return Tu_("cannot be opened; the game does not start");
    case DbBadLength:
      return Tu_("is not 14410 bytes long; the game does not start");
    case DbBadHeader:
      return Tu_("does not begin with the database header; the game does not start");
    default:
      return Tu_("cannot be read; the game does not start");
  }
}

// Compares the index on disk with fileLists, the lists just made from the figure files. A fault of
// the whole file (a folder, missing, unreadable, wrong length or header) ends the check at once,
// since nothing behind it can be compared. After that each piece count adds at most one problem.
// readable[n] must be false where fileLists[n] could not be filled.
void CheckIndex(const ReadOnlyDatabase& db, const IndexEntry (*fileLists)[1024],
                const bool* readable, std::vector<std::string>& problems) {
  const std::string name = std::string(IndexFileName) + ": ";
  if (NameIsDirectory(DatabaseDir + IndexFileName)) {
    problems.push_back(name + std::string(Tu_("a folder stands in its place; start-up makes the "
                                              "lists in memory, says the index cannot be "
                                              "stored, and the game plays")));
    return;
  }
  // What start-up does with an index it rebuilt but cannot store: keeps it in memory.
  const std::string_view rebuilds =
      Tu_("start-up rebuilds it (in memory only, and says so, when it cannot be stored)");
  if (!db.indexPresent) {
    problems.push_back(name + std::string(Tu_("missing")) + "; " + std::string(rebuilds));
    return;
  }
  // What is wrong, and then what start-up does about it.
  const std::string_view does = db.indexTaken ? Tu_("start-up takes it as it is") : rebuilds;
  auto problem = [&](std::string_view what) {
    problems.push_back(name + std::string(what) + "; " + std::string(does));
  };
  // Static because of its size: 45108 bytes are a lot for the stack. The length splits into the 30
  // header bytes compared below and 11 blocks of 4098 bytes, one for each piece count from 2 to
  // 12.
  static IndexFileImage image;
  uint32_t length = 0;
  switch (ReadIndexImage(image, length)) {
    case DbOpenFault:
      problem(Tu_("cannot be opened"));
      return;
    case DbLengthFault:
      problem(FillIn(Tu_("is %1 bytes long, not 45108"), {std::to_string(length)}));
      return;
    case DbReadFault:
      problem(Tu_("cannot be read"));
      return;
    default:
      break;
  }
  if (std::memcmp(image.header, DbHeader, 30) != 0) {
    problem(Tu_("does not begin with the database header"));
    return;
  }
  for (int n = 2; n <= 12; ++n) {
    const IndexBlock& block = image.blocks[n - 2];
    const int16_t state = FigureLists[n].state;
    // Without a readable figure file there is no list to hold the index against. The file itself
    // is reported by CheckCommand, so nothing is lost by passing over it here.
    if (state < 0 || !readable[n]) continue;
    const std::string file = FigureFileName(uint8_t(n));
    // The counts are compared first, because the entries can be matched position by position only
    // when both lists are equally long. With 5 figures in the index and 4 in the file, only the
    // counts are reported.
    if (block.state != state) {
      problem(
          FillIn(Tu_("gives %1 figures of %2 pieces, %3 holds %4"),
                 {std::to_string(block.state), std::to_string(n), file, std::to_string(state)}));
      continue;
    }
    for (int k = 0; k < state; ++k) {
      const IndexEntry a = block.entries[k], b = fileLists[n][k];
      if (a.iq != b.iq || a.recordNo != b.recordNo) {
        problem(FillIn(Tu_("the list of %1 pieces differs from %2's figures from position %3 on"),
                       {std::to_string(n), file, std::to_string(k)}));
        // One inserted or lost entry shifts all that follow, so only the first differing position
        // is named, counted from 0. This leaves the inner loop alone; the next piece count is
        // still compared.
        break;
      }
    }
  }
}

// The bound of 12 holds the loop inside the characters even when the stored length is damaged. The
// cast to uint8_t matters where char is signed: a Cyrillic letter such as 8Ah would otherwise be
// negative and pass for a control character.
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
    // Two hex digits, the letter h and the closing zero take 4 of these bytes.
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
  // Records follow the 32-byte beginning without gaps, so with 250 bytes a record, record 3 starts
  // at 32 + 750 = 782. The sum is made in 32 bits because the last of 1024 records lies far beyond
  // what 16 bits can hold.
  const bool read =
      FileSeek(file, 32 + uint32_t(sizeof record) * r) && ReadBlock(file, &record, sizeof record);
  FileClose(file);
  return read;
}

// A number for a pattern's %1 .. %9.
std::string Num(int value) { return std::to_string(value); }

// Goes once through the ten entries and gathers the faults of order in flags, so that each of them
// is reported once a record however many entries break the rule. Only a bad name length is
// reported for each entry.
void CheckResults(const FigureRecord& record, const std::string& where,
                  std::vector<std::string>& problems) {
  static const BestResult empty{};
  bool emptySeen = false, afterEmpty = false, outOfOrder = false;
  int previous = -1;
  for (int i = 0; i < 10; ++i) {
    const BestResult& r = record.results[i];
    // An entry is empty only when every byte of it is zero. A result with a time of 0 seconds but
    // a name is therefore still a result.
    if (std::memcmp(&r, &empty, sizeof r) == 0) {
      emptySeen = true;
      continue;
    }
    if (r.name.length > 12)
      problems.push_back(where + FillIn(Tu_("best result %1 has a name length of %2, more than 12"),
                                        {Num(i + 1), Num(r.name.length)}));
    if (emptySeen) afterEmpty = true;
    // Equal times are in order. Empty entries never reach this line, so a gap does not disturb the
    // comparison: times of 40, empty, 35 give both problems, the gap and the order. The starting
    // value -1 means that no result has been seen yet.
    if (previous >= 0 && r.seconds < previous) outOfOrder = true;
    previous = r.seconds;
  }
  if (afterEmpty)
    problems.push_back(where + std::string(Tu_("a best result follows an empty entry")));
  if (outOfOrder)
    problems.push_back(where + std::string(Tu_("the best results are not in order of time")));
}

// Judges one record and appends what it finds to problems; it goes on after a fault so that all
// are listed together. shapes remembers the figures met so far, so the caller must give a fresh
// map for each piece count and pass the records in order for the lowest number to be the one
// named.
void CheckRecord(uint8_t n, uint16_t r, const FigureRecord& record,
                 std::map<CellBitmap, uint16_t>& shapes, std::vector<std::string>& problems) {
  const std::string where = FillIn(Tu_("%1 record %2"), {FigureFileName(n), Num(r)}) + ": ";
  if (record.pieceCount != n)
    problems.push_back(where + FillIn(Tu_("piece count %1, the file is for %2"),
                                      {Num(record.pieceCount), Num(n)}));
  bool beyond = false;
  // A row takes 3 bytes, which is 24 bits for 20 columns. The low four bits of the third byte are
  // the columns that do not exist and must be zero; for row 19 that is byte 59.
  for (int row = 0; row < 20; ++row) beyond = beyond || (record.cells[size_t(3 * row + 2)] & 0x0F);
  if (beyond) problems.push_back(where + std::string(Tu_("cells beyond the board's last column")));
  const int cells = CellCount(record.cells);
  // Each piece covers 5 cells, so a figure of 12 pieces needs exactly 60. Only a figure of the
  // right size within the board takes part in the search for duplicates below.
  const bool rightSize = cells == 5 * n && !beyond;
  if (cells != 5 * n)
    problems.push_back(where + FillIn(Tu_("%1 cells, where %2 pieces cover %3"),
                                      {Num(cells), Num(n), Num(5 * n)}));
  int shiftX = 0, shiftY = 0;
  CentringShift(record.cells, shiftX, shiftY);
  if (shiftX != 0 || shiftY != 0)
    problems.push_back(where + FillIn(Tu_("not centred: the editor would shift it by (%1, %2)"),
                                      {Num(shiftX), Num(shiftY)}));
  // A figure without cells has no outline to work out an IQ from, and its wrong cell count has
  // been reported already.
  if (cells > 0) {
    const uint16_t iq = FigureIq(n, record.cells);
    if (iq != record.iq)
      problems.push_back(where +
                         FillIn(Tu_("IQ %1, its outline gives %2"), {Num(record.iq), Num(iq)}));
  }
  if (record.author.length <= 12 && HasControlCharacter(record.author))
    problems.push_back(where + FillIn(Tu_("the author's name holds a control character (%1)"),
                                      {ControlCharacters(record.author)}));
  if (record.author.length > 12)
    problems.push_back(where + FillIn(Tu_("the author's name has a length of %1, more than 12"),
                                      {Num(record.author.length)}));
  std::string why;
  if (!SoundAnswer(record, n, why)) problems.push_back(where + why);
  CheckResults(record, where, problems);
  if (rightSize) {
    CellBitmap variants[8];
    FigureVariantsOf(record.cells, variants);
    // The smallest of the eight variants serves as the key, so that a figure and its turned or
    // mirrored copy meet at the same place in the map, whichever way each of them is stored.
    const CellBitmap key = *std::min_element(variants, variants + 8);
    // emplace leaves an existing entry as it is. If records 2, 5 and 9 hold the same figure, both
    // 5 and 9 are reported as the same as record 2.
    const auto [at, added] = shapes.emplace(key, r);
    if (!added)
      problems.push_back(where +
                         FillIn(Tu_("the same figure as record %1, turned, mirrored or moved"),
                                {Num(at->second)}));
  }
}

// Needs the player table and the figure lists loaded, and the players file sound. A slot whose
// name cannot serve to find its record is reported and left at that; for the others the record is
// read and its password field and solved flags are examined.
void CheckPlayers(std::vector<std::string>& problems) {
  for (int i = 0; i < 10; ++i) {
    const Name12& name = PlayerTable[i].name;
    if (name.length == 0) continue;
    const std::string slot = FillIn(Tu_("%1 slot %2"), {PlayersFileName, Num(i)});
    const std::string where = slot + ": ";
    if (name.length > 12) {
      problems.push_back(
          where + FillIn(Tu_("the name has a length of %1, more than 12"), {Num(name.length)}));
      // The comparison below goes by the stored length, so a length above 12 would take it past
      // the characters of the name.
      continue;
    }
    int same = -1;
    // Only lower slots are searched, and the search ends at the first match. Of three like names
    // in slots 1, 4 and 7, slot 1 passes and the other two both name slot 1.
    for (int j = 0; j < i && same < 0; ++j)
      if (NamesLookAlike(PlayerTable[j].name, name)) same = j;
    if (same >= 0) {
      const bool equal = std::memcmp(PlayerTable[same].name.chars, name.chars, name.length) == 0;
      problems.push_back(
          where + FillIn(equal ? Tu_("the same name as slot %1's, which the game always finds "
                                     "first")
                               : Tu_("a name that looks the same as slot %1's, which the game "
                                     "always finds first"),
                         {Num(same)}));
      // The record is looked up by name, so for this slot the lookup would bring the earlier
      // player's record, and its problems would be listed under the wrong slot.
      continue;
    }
    if (HasControlCharacter(name))
      problems.push_back(
          where + FillIn(Tu_("the name holds a control character (%1), which no one can type"),
                         {ControlCharacters(name)}));
    PlayerRecord player{};
    SelectPlayer(name.Str(), player);
    if (DbError != 0) {
      problems.push_back(where + std::string(Tu_("the player's record cannot be read")));
      // Cleared so that the next slot is not judged by this failure.
      DbError = 0;
      continue;
    }
    // The slot and the player's name, for the problems of the record itself.
    const std::string whose = slot + " (" + Utf8(name.Str()) + "): ";
    // The plain form is a length 1..10 and the digest form begins with FFh: any other first
    // byte (0 included, a tail never written) is a field no typed password matches.
    const uint8_t first = player.password[0];
    if (first == 0 || (first > 10 && first != 0xFF)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02Xh", first);
      problems.push_back(whose + FillIn(Tu_("the password field begins with %1, which no typed "
                                            "password matches; nobody can log in as this player"),
                                        {hex}));
    }
    for (uint8_t n = 2; n <= 12; ++n) {
      const int16_t state = FigureLists[n].state;
      if (state < 0) continue;
      std::string records;
      int count = 0;
      // Records are numbered from 0, so the state is the first number the file does not hold. With
      // 40 records, flags 0 to 39 may be set and any flag from 40 on is a stray.
      for (uint16_t r = uint16_t(state); r < FigureListCapacity; ++r)
        if (SolvedFlag(player, n, r)) {
          // All strays are counted but only five are written out. Eight of them from 40 on read as
          // "40, 41, 42, 43, 44 and 3 more".
          if (++count <= 5) records += (count > 1 ? ", " : "") + std::to_string(r);
        }
      if (count == 0) continue;
      if (count > 5) records = FillIn(Tu_("%1 and %2 more"), {records, Num(count - 5)});
      problems.push_back(
          whose + FillIn(Tu_("solved flags of %1 pieces for records %2, which %3 does not hold"),
                         {Num(n), records, FigureFileName(n)}));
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
  // Stays in scope to the end of the function, so it covers the second loading as well as all the
  // writing below. When it is refused, nothing has been trimmed, adopted or rebuilt.
  DbChange change;
  if (!change) {
    err << "kvadrello-figures: " << FillIn(Tu_("%1; nothing was changed"), {LockRefusal(dir)})
        << "\n";
    DbError = 0;
    return false;
  }
  // The journal is inspected a second time, and the message comes only if a save was there before
  // and the journal is idle now. A save that is still waiting is not announced as dealt with.
  if ((journal == JournalState::Held || journal == JournalState::CutShort) &&
      InspectJournal() == JournalState::Idle)
    out << JournalFileName << ": "
        << (journal == JournalState::Held ? Tu_("the interrupted save it held was completed")
                                          : Tu_("the save cut short was thrown away"))
        << "\n";
  // The lists as the files hold them now, under the lock.
  LoadDatabaseReadOnly(dir, db);
  for (uint8_t n = 2; n <= 12; ++n) {
    if (!HasStrayRecord(n)) continue;
    // A record written whole whose count was lost (a power cut after the figure was
    // stored, say) is taken in; only a damaged one goes, and check says why.
    std::vector<std::string> why;
    FigureRecord stray{};
    if (!ReadStrayRecord(n, stray)) {
      why.emplace_back(Tu_("it cannot be read"));
    } else {
      // The counted records are run through the same check only to fill shapes, so that a stray
      // which repeats a stored figure is found out. Their own problems go to ignored: they must
      // not decide whether the stray is kept.
      std::map<CellBitmap, uint16_t> shapes;
      std::vector<std::string> ignored;
      for (uint16_t r = 0; r < uint16_t(FigureLists[n].state); ++r) {
        FigureRecord record{};
        if (ReadRecordAt(n, r, record)) CheckRecord(n, r, record, shapes, ignored);
      }
      // The stray gets the number it would have in the file: after 7 counted records, 0 to 6, it
      // is record 7.
      CheckRecord(n, uint16_t(FigureLists[n].state), stray, shapes, why);
    }
    if (why.empty()) {
      // The number in the message is taken after the adoption, when the count includes the new
      // record: a state of 8 gives record 7.
      if (AdoptStrayRecord(n))
        out << FigureFileName(n) << ": "
            << FillIn(Tu_("the whole record after the counted ones was taken in as record %1"),
                      {Num(FigureLists[n].state - 1)})
            << "\n";
      else
        err << "kvadrello-figures: " << FigureFileName(n) << ": "
            << Tu_("the record after the counted ones cannot be taken in") << "\n";
      // Also reached when the adoption failed, so a whole record is never cut off by the trimming
      // below.
      continue;
    }
    if (TrimStrayRecord(n)) {
      out << FigureFileName(n) << ": "
          << Tu_("the damaged record after the counted ones was removed:") << "\n";
      for (const std::string& w : why) out << "  " << w << "\n";
    } else {
      err << "kvadrello-figures: " << FigureFileName(n) << ": "
          << Tu_("the stray record cannot be removed") << "\n";
    }
  }
  static IndexFileImage before;
  uint32_t length = 0;
  const bool hadIndex = ReadIndexImage(before, length) == 0;
  // Comes after the strays are dealt with, so that the index is made from the figure files in
  // their final form. The image read just before is kept to tell whether the rebuilding changed
  // anything.
  RebuildIndex();
  if (DbError != 0) {
    err << "kvadrello-figures: " << Utf8(DbErrorText(IndexFileName, DbError)) << "\n";
    DbError = 0;
    return false;
  }
  static IndexFileImage after;
  // An index that comes out byte for byte the same is passed over in silence; one that was missing
  // or unreadable before counts as rebuilt.
  if (!hadIndex || ReadIndexImage(after, length) != 0 ||
      std::memcmp(&before, &after, sizeof before) != 0)
    out << IndexFileName << ": " << Tu_("rebuilt from the figure files") << "\n";
  return true;
}

}  // namespace

// With --repair the mending runs first and the full check follows on the result, so what could not
// be mended is still listed. Problems are collected and printed at the end, one a line. The result
// is Usage for wrong arguments, Problems if a repair fails or anything is listed, and Done
// otherwise.
int CheckCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  const bool repair = args.size() == 1 && args[0] == "--repair";
  if (!args.empty() && !repair) {
    err << "kvadrello-figures: " << Tu_("check takes no arguments but --repair") << "\n";
    return Usage;
  }
  if (repair && !Repair(dir, out, err)) return Problems;
  // Loaded anew even after a repair, so that the check sees the files as they now stand.
  ReadOnlyDatabase db;
  LoadDatabaseReadOnly(dir, db);
  std::vector<std::string> problems;

  // One problem of a file: its name and what is wrong.
  auto problem = [&problems](std::string_view file, std::string_view what) {
    problems.push_back(std::string(file) + ": " + std::string(what));
  };
  const std::string dirSlash = DatabaseDir;
  if (!db.playersPresent && NameTaken(dirSlash + PlayersFileName))
    problem(PlayersFileName, Tu_("a folder stands in its place; start-up cannot create the file "
                                 "and the game does not start"));
  else if (!db.playersPresent)
    problem(PlayersFileName, Tu_("missing; start-up creates an empty one (in a folder that "
                                 "cannot be written the game does not start)"));
  else if (db.playersCode != 0)
    problem(PlayersFileName, PlayersFileProblem(db.playersCode));

  int states = 0;
  for (uint8_t n = 2; n <= 12; ++n) {
    const int16_t state = FigureLists[n].state;
    // The absolute value keeps failed files from cancelling good ones: states of 1 and -1 would
    // add up to 0. The sum is 0 only if every file has a state of 0, neither figures nor a fault.
    states += std::abs(state);
    if (NameIsDirectory(dirSlash + FigureFileName(n)))
      problem(FigureFileName(n),
              FillIn(Tu_("a folder stands in its place; the game offers no figures of %1 pieces "
                         "and cannot store any"),
                     {Num(n)}));
    else if (state < 0)
      problem(FigureFileName(n), FigureFileProblem(state));
    else if (HasStrayRecord(n))
      problem(FigureFileName(n), Tu_("one stray record after the counted ones, left by an append "
                                     "cut short; the game ignores it, check --repair removes it"));
  }
  if (states == 0)
    problems.push_back(
        FillIn(Tu_("no figures: start-up stores its built-in figure in %1"), {FigureFileName(12)}));
  if (FirstStartUnfinished(dir))
    problem(FirstStartMarkName,
            Tu_("the first start of this folder did not finish; the game's next start here adds "
                "the missing classic figures, as add-classics does"));
  switch (InspectJournal()) {
    case JournalState::Held:
      problem(JournalFileName, Tu_("holds a save that was interrupted; start-up completes it"));
      break;
    case JournalState::CutShort:
      problem(JournalFileName,
              Tu_("holds a save cut short before it was stored; start-up throws it away"));
      break;
    case JournalState::NotAFile:
      problem(JournalFileName,
              Tu_("something other than a file stands in its place; saves are written in place "
                  "without it, not safe from a crash in the middle"));
      break;
    case JournalState::Damaged:
      problem(JournalFileName, Tu_("not the journal's length or header; it holds no save, and "
                                   "start-up makes it anew"));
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
    // A state of 0 needs no reading: the list stays zeroed and counts as readable, so an index
    // that claims figures for an empty file is still caught.
    if (FigureLists[n].state > 0 && ReadListFromFigureFile(n, fileLists[n]) != 0) {
      problem(FigureFileName(n), Tu_("its records cannot be read"));
      readable[n] = false;
    }
  }
  CheckIndex(db, fileLists, readable, problems);

  // Every record in file order: the lists are set to name the records one by one.
  for (uint8_t n = 2; n <= 12; ++n) {
    FigureList& list = FigureLists[n];
    if (list.state <= 0 || !readable[n]) continue;
    // ReadFigure goes by the position in the list, so entry r is made to point at record r. This
    // destroys the lists' real order; what follows may use only their states, as CheckPlayers
    // does.
    for (uint16_t r = 0; r < list.state; ++r) list.entries[r] = IndexEntry{0, r};
    std::map<CellBitmap, uint16_t> shapes;
    for (uint16_t r = 0; r < list.state; ++r) {
      FigureRecord record{};
      ReadFigure(n, r, record);
      if (DbError != 0) {
        problem(FillIn(Tu_("%1 record %2"), {FigureFileName(n), Num(r)}), Tu_("cannot be read"));
        continue;
      }
      CheckRecord(n, r, record, shapes, problems);
    }
  }
  // Runs only on a players file that loaded without a fault; otherwise the table would hold
  // nothing worth judging.
  if (db.playersPresent && db.playersCode == 0) CheckPlayers(problems);
  // Errors met on the way have been turned into problems by now and must not outlast the command.
  DbError = 0;

  for (const std::string& p : problems) out << p << "\n";
  return problems.empty() ? Done : Problems;
}
