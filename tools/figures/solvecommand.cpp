// solve FILE|N:POS [--count]: an answer for each figure, or the number of its coverings.
#include <string>
#include <vector>

#include "db/database.h"
#include "db/figures.h"
#include "figures/placing.h"
#include "figures/solver.h"
#include "figures/textformat.h"
#include "platform/language.h"
#include "puzzle/figure.h"
#include "tools/figures/common.h"

namespace {

// One figure to work on, in the same form whether it came from the database or from a text file.
// The label opens each message about it.
struct SolveTarget {
  std::string label;
  std::string author;  // UTF-8
  int iq = -1;         // -1: computed
  CellBitmap cells{};
};

}  // namespace

// Gathers the targets first, from a stored figure or a text file, then counts or solves them one
// after another. A target that fails sets the status to Problems without stopping the rest.
int SolveCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  bool count = false;
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    // The option may stand before or after the figure. Any other word counts as the figure, so a
    // second one is a usage error.
    if (a == "--count")
      count = true;
    else
      rest.push_back(a);
  }
  if (rest.size() != 1) {
    err << "kvadrello-figures: " << Tu_("solve takes one file or one N:POS, and --count") << "\n";
    return Usage;
  }
  const std::string& what = rest[0];
  std::vector<SolveTarget> targets;
  int status = Done;
  const size_t colon = what.find(':');
  int n = 0, k = 0;
  // Both sides of the first colon must parse; otherwise the whole argument is taken as a file
  // name, so a path with a colon still works.
  if (colon != std::string::npos && ParsePieceCount(what.substr(0, colon), n) &&
      ParseNumber(what.substr(colon + 1), k)) {
    if (!LoadForReading(dir, err)) return Problems;
    // Positions start at 0: in a list of 4 figures the last is 3.
    if (k >= ListCount(uint8_t(n))) {
      err << "kvadrello-figures: "
          << FillIn(Tu_("there is no figure %1 (%2 figures of %3 pieces)"),
                    {what, std::to_string(ListCount(uint8_t(n))), std::to_string(n)})
          << "\n";
      return Usage;
    }
    FigureRecord record{};
    ReadFigure(uint8_t(n), uint16_t(k), record);
    // ReadFigure's failure is seen only through DbError, so it is tested before the record is
    // used, and cleared once the message has been built from it.
    if (DbError != 0) {
      err << "kvadrello-figures: " << what << ": "
          << Utf8(DbErrorText(FigureFileName(uint8_t(n)), DbError)) << "\n";
      DbError = 0;
      return Problems;
    }
    targets.push_back({what, Utf8(record.author.Str()), record.iq, record.cells});
  } else {
    std::vector<TextFigure> figures;
    if (ReadFigureText(what, figures, err) != FigureText::Read) return Usage;
    for (const TextFigure& figure : figures) {
      SolveTarget t{FillIn(Tu_("line %1"), {std::to_string(figure.line)}), figure.author, -1, {}};
      std::string why;
      // A figure that cannot be turned into cells is reported and left out; the others in the file
      // go on.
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
    // The remainder is needed because the division rounds down: 62 cells give 12 pieces but leave
    // 2 over. No cells at all pass this test; such a figure then counts 0 coverings or is reported
    // as having none.
    if (cells % 5 != 0 || pieces > 12) {
      err << t.label << ": "
          << FillIn(Tu_("%1 cells; a figure of pentominoes has a multiple of five, at most 60"),
                    {std::to_string(cells)})
          << "\n";
      status = Problems;
      continue;
    }
    if (count) {
      const CoveringCount c = CountCoverings(t.cells);
      out << t.label << ": "
          << FillIn(Tu_("%1 coverings counted as distinct placements, %2 up to turns and mirrors"),
                    {std::to_string(c.placements), std::to_string(c.upToSymmetry)})
          << "\n";
      continue;
    }
    uint16_t solution[12];
    std::string why;
    // The order matters: SolveFigure fills solution, PutAnswerOnBoard lays it out, and
    // BoardLetters below reads that board.
    if (!SolveFigure(t.cells, solution) || !PutAnswerOnBoard(solution, why)) {
      err << t.label << ": " << Tu_("no covering with each piece used at most once") << "\n";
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
