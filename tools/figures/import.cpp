// import FILE and add-classics: figures stored as the game's editor stores them, each
// refused when the database holds it turned or mirrored.
#include <string>
#include <vector>

#include "db/database.h"
#include "db/figures.h"
#include "db/inspect.h"
#include "figures/classics.h"
#include "figures/placing.h"
#include "figures/solver.h"
#include "figures/store.h"
#include "figures/textformat.h"
#include "platform/cp866.h"
#include "platform/language.h"
#include "puzzle/figure.h"
#include "tools/figures/commands.h"
#include "tools/figures/common.h"
#include "ui/text.h"

namespace {

// A figure of the text format made ready to store as the editor would store it.
bool PrepareTextFigure(const TextFigure& figure, FigureRecord& record, std::string& why) {
  // Comes first because the cell count is worked out from it and the answer below has room for
  // twelve placements only.
  if (figure.pieces < 2 || figure.pieces > 12) {
    why = FillIn(Tu_("the piece count %1 is not 2 to 12"), {std::to_string(figure.pieces)});
    return false;
  }
  CellBitmap cells;
  if (!FigureCells(figure, cells, why)) return false;
  // Each piece covers five cells, so 4 pieces need exactly 20; a figure with 19 or 21 is refused
  // before the solver is asked.
  const int count = CellCount(cells);
  if (count != 5 * figure.pieces) {
    why = FillIn(
        Tu_("%1 cells, where %2 pieces cover %3"),
        {std::to_string(count), std::to_string(figure.pieces), std::to_string(5 * figure.pieces)});
    return false;
  }
  // The database keeps the name in code page 866. Converting it back and comparing finds the
  // characters that page cannot hold, since they do not come through the round trip unchanged.
  const std::string author = Utf8ToCp866(figure.author);
  if (Utf8(author) != figure.author) {
    why = Tu_("the author's name has characters that code page 866 lacks");
    return false;
  }
  // Measured after the conversion, where each character is one byte: twelve Cyrillic letters are
  // 24 bytes in UTF-8 but fit here.
  if (author.size() > 12) {
    why = FillIn(Tu_("the author's name has %1 characters; at most 12 fit"),
                 {std::to_string(author.size())});
    return false;
  }
  for (char c : author) {
    // The cast matters where char is signed: letters from 0x80 up would be negative there, and
    // would be taken for control characters.
    if (uint8_t(c) < 0x20 || c == 0x7F) {
      why = Tu_("the author's name has a control character");
      return false;
    }
    // The game shows the name in its own fonts, which leave some characters blank.
    if (!FontsDrawCharacter(uint8_t(c))) {
      why = FillIn(Tu_("the author's name has \"%1\", which the game's fonts do not draw"),
                   {Utf8(std::string(1, c))});
      return false;
    }
  }
  uint16_t solution[12];
  // An answer given in the file is used and the solver is left out; the solver runs only when
  // there is none. Either way solution ends up in the same form for the board.
  if (!figure.answer.empty()) {
    if (!AnswerPlacements(figure, solution, why)) return false;
  } else if (!SolveFigure(cells, solution)) {
    why = Tu_("the figure has no covering with each piece used at most once");
    return false;
  }
  // The record is made from what lies on the board, so the order is fixed: put the answer down,
  // centre it, then record it. Recording before centring would store the figure where the text
  // happened to place it.
  if (!PutAnswerOnBoard(solution, why)) return false;
  CentrePiecesOnBoard();
  record = RecordFromBoard(author);
  // The figure's IQ is known only once the record is made, so this test comes last. A negative
  // value means that the header gave none. The record is already filled when this refuses, so the
  // caller must go by the return value.
  if (figure.iq >= 0 && figure.iq != record.iq) {
    why = FillIn(Tu_("IQ %1 given, the figure's IQ is %2"),
                 {std::to_string(figure.iq), std::to_string(record.iq)});
    return false;
  }
  return true;
}

// The editor's storing steps for each candidate in turn, each step said on out or err.
StoreCounts StoreCandidates(const std::vector<FigureToStore>& candidates, bool duplicatesAreNews,
                            std::ostream& out, std::ostream& err) {
  // StoreFigures does the storing and calls back at each step; the function given here only words
  // what happened. DbError is read inside the callback, while it still describes the failure being
  // reported.
  return StoreFigures(candidates, [&](const FigureToStore& c, StoreStep step, uint16_t k) {
    const uint8_t n = c.record.pieceCount;
    const std::string file = FigureFileName(n);
    const std::string place = Place(n, k);
    switch (step) {
      case StoreStep::ListUnusable:
        err << c.label << ": " << FillIn(Tu_("refused: %1 cannot be used (see check)"), {file})
            << "\n";
        break;
      case StoreStep::ListFull:
        err << c.label << ": "
            << FillIn(Tu_("refused: %1 holds %2 figures, as many as the game takes"),
                      {file, std::to_string(FigureListCapacity)})
            << "\n";
        break;
      case StoreStep::ReadFailed:
        err << c.label << ": "
            << FillIn(Tu_("%1; nothing more was stored"), {Utf8(DbErrorText(file, DbError))})
            << "\n";
        break;
      case StoreStep::AlreadyThere:
        (duplicatesAreNews ? out : err)
            << c.label << ": "
            << FillIn(duplicatesAreNews ? Tu_("already in the database as %1")
                                        : Tu_("already in the database as %1 (the same figure, "
                                              "turned or mirrored); not stored"),
                      {place})
            << "\n";
        break;
      case StoreStep::AppendFailed:
        err << c.label << ": "
            << FillIn(Tu_("%1; it was not stored, nor anything after it"),
                      {DbError == DbLockBusy || DbError == DbLockUnusable
                           ? LockRefusal(DatabaseDir)
                           : Utf8(DbErrorText(file, DbError))})
            << "\n";
        break;
      case StoreStep::Stored:
        out << c.label << ": "
            << FillIn(Tu_("stored as %1 (IQ %2)"), {place, std::to_string(c.record.iq)}) << "\n";
        break;
    }
  });
}

}  // namespace

// Works in three stages: read the whole file, prepare each figure without the database, then open
// the database and store those that passed. A format error stops everything with status 2, but a
// refused figure drops only itself.
int ImportCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "kvadrello-figures: " << Tu_("import takes one file") << "\n";
    return Usage;
  }
  std::vector<TextFigure> figures;
  switch (ReadFigureText(args[0], figures, err, Tu_("%1; nothing was stored"))) {
    case FigureText::Read:
      break;
    case FigureText::NotInFormat:
      err << "kvadrello-figures: "
          << FillIn(Tu_("%1 is not in the figure format; nothing was stored"), {args[0]}) << "\n";
      // The errors with their places were already printed by ReadFigureText; both kinds of failure
      // end with the same status.
      [[fallthrough]];
    case FigureText::Unreadable:
      return Usage;
  }
  // Everything that needs no database first, so that a file of refused figures writes
  // nothing at all.
  std::vector<FigureToStore> candidates;
  int refused = 0;
  for (const TextFigure& figure : figures) {
    // The label carries the figure's line in the file, so messages from the storing stage can
    // still point to it.
    FigureToStore c{FillIn(Tu_("line %1"), {std::to_string(figure.line)}), {}};
    std::string why;
    if (PrepareTextFigure(figure, c.record, why))
      candidates.push_back(c);
    else {
      err << c.label << ": " << FillIn(Tu_("refused: %1"), {why}) << "\n";
      ++refused;
    }
  }
  StoreCounts counts;
  if (!candidates.empty()) {
    if (!OpenForWriting(dir, err)) return Problems;
    counts = StoreCandidates(candidates, false, out, err);
  }
  // Adds the two kinds of refusal: those found while preparing and those met while storing.
  refused += counts.refused;
  // Figures refused while preparing never became candidates, so counts.refused is taken off here
  // and not the sum. With 10 candidates, 4 stored, 1 duplicate and 1 refused, 4 are left untried.
  const int untried = int(candidates.size()) - counts.stored - counts.duplicates - counts.refused;
  out << FillIn(counts.failed
                    ? Tu_("%1 stored, %2 already in the database, %3 refused, %4 not tried")
                    : Tu_("%1 stored, %2 already in the database, %3 refused"),
                {std::to_string(counts.stored), std::to_string(counts.duplicates),
                 std::to_string(refused), std::to_string(untried)})
      << "\n";
  return refused == 0 && !counts.failed ? Done : Problems;
}
// Builds all the records before the database is opened, so a classic that cannot be made leaves
// the folder as it was. Running it again is harmless to the count: figures already stored are
// reported and passed over.
int AddClassicsCommand(const std::string& dir, const Args& args, std::ostream& out,
                       std::ostream& err) {
  // Only a single argument spelled exactly so is accepted; anything else that is given is a usage
  // error.
  const bool ifNew = args.size() == 1 && args[0] == "--if-new";
  if (!args.empty() && !ifNew) {
    err << "kvadrello-figures: " << Tu_("add-classics takes no arguments but --if-new") << "\n";
    return Usage;
  }
  // Has to come before OpenForWriting, which may create database files and would make a new folder
  // look like a used one.
  if (ifNew && HoldsDatabase(dir)) {
    out << FillIn(Tu_("%1 holds a database; nothing was stored"), {dir}) << "\n";
    return Done;
  }
  std::vector<FigureToStore> candidates;
  std::string name;
  if (!ClassicRecords(candidates, name)) {
    err << FillIn(Tu_("%1: no covering found"), {name}) << "\n";
    return Problems;
  }
  // Adds to the same candidates. On failure name holds the full message here, not just a figure's
  // name, so it is printed as it stands.
  if (!CollectionRecords(candidates, name)) {
    err << name << "\n";
    return Problems;
  }
  if (!OpenForWriting(dir, err)) return Problems;
  const StoreCounts counts = StoreCandidates(candidates, true, out, err);
  out << FillIn(Tu_("%1 stored, %2 already in the database"),
                {std::to_string(counts.stored), std::to_string(counts.duplicates)})
      << "\n";
  // Duplicates do not count against it, so a run that finds all the figures already stored is
  // whole as well.
  const bool whole = counts.refused == 0 && !counts.failed;
  // Every classic is in: what an interrupted first start left to do is done.
  if (whole) FinishFirstStart(dir);
  return whole ? Done : Problems;
}
