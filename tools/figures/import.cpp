// import FILE and add-classics: figures stored as the game's editor stores them, each
// refused when the database holds it turned or mirrored.
#include <string>
#include <vector>

#include "db/database.h"
#include "db/figures.h"
#include "db/inspect.h"
#include "platform/cp866.h"
#include "puzzle/figure.h"
#include "tools/figures/classics.h"
#include "tools/figures/commands.h"
#include "tools/figures/common.h"
#include "tools/figures/placing.h"
#include "tools/figures/solver.h"
#include "tools/figures/textformat.h"

namespace {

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

}  // namespace

int ImportCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "kvadrello-figures: import takes one file\n";
    return Usage;
  }
  std::vector<TextFigure> figures;
  switch (ReadFigureText(args[0], figures, err, "; nothing was stored")) {
    case FigureText::Read:
      break;
    case FigureText::NotInFormat:
      err << "kvadrello-figures: " << args[0]
          << " is not in the figure format; nothing was stored\n";
      [[fallthrough]];
    case FigureText::Unreadable:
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
int AddClassicsCommand(const std::string& dir, const Args& args, std::ostream& out,
                       std::ostream& err) {
  if (!args.empty()) {
    err << "kvadrello-figures: add-classics takes no arguments\n";
    return Usage;
  }
  return AddClassicFigures(dir, out, err);
}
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
