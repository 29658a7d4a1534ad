// list [N] and export [N]: the stored figures in IQ order, drawn in text or in the text
// format.
#include <string>

#include "db/database.h"
#include "db/figures.h"
#include "figures/placing.h"
#include "figures/textformat.h"
#include "platform/language.h"
#include "puzzle/figure.h"
#include "tools/figures/common.h"

namespace {

// The figure drawn in text, a cell two characters wide so that it looks square.
std::string Drawing(const CellBitmap& cells, const std::string& indent) {
  // The bounds are inclusive, so both loops run up to and including right and bottom. Only this
  // box is drawn, whatever place the figure has on the grid.
  const auto [left, top, right, bottom] = CellBoundingBox(cells);
  std::string out;
  for (int y = top; y <= bottom; ++y) {
    std::string row = indent;
    // An unset cell is a dot and a blank, so a row that ends in empty cells ends in a blank. The
    // loop below takes that blank off and stops at the dot, so empty cells at the right stay
    // visible.
    for (int x = left; x <= right; ++x) row += CellSet(cells, x, y) ? "██" : "· ";
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  return out;
}
// The author as the text format can hold it: one line, without blanks at its ends.
bool WritableAuthor(const std::string& utf8) {
  // An empty name is accepted here, before front() and back(), which need at least one character.
  if (utf8.empty()) return true;
  // The test goes byte by byte. The cast matters where char is signed: the bytes of a letter
  // outside ASCII are 0x80 and up, and without it they would be negative and pass for control
  // characters.
  for (char c : utf8)
    if (uint8_t(c) < 0x20 || c == 0x7F) return false;
  return utf8.front() != ' ' && utf8.back() != ' ';
}
}  // namespace

int ListCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  int from = 2, to = 12;
  if (!PieceCountRange(args, "list", from, to, err)) return Usage;
  if (!LoadForReading(dir, err)) return Problems;
  int status = Done;
  bool any = false;
  for (int n = from; n <= to; ++n) {
    // Below zero the list is unusable, zero means it is empty, and a positive value is the number
    // of figures in it.
    const int16_t state = FigureLists[n].state;
    const std::string pieces = std::to_string(n);
    if (state < 0) {
      out << FillIn(Tu_("%1 pieces: %2 cannot be used; see check"),
                    {pieces, FigureFileName(uint8_t(n))})
          << "\n";
      // The trouble is remembered in the status, and the lists after this one are still shown.
      status = Problems;
      continue;
    }
    if (state == 0) {
      // An empty list is named only when it alone was asked for. Over a range it is passed over,
      // and one line after the loop speaks for all if nothing was found.
      if (from == to) out << FillIn(Tu_("%1 pieces: no figures"), {pieces}) << "\n";
      continue;
    }
    any = true;
    out << FillIn(state == 1 ? Tu_("%1 pieces: %2 figure") : Tu_("%1 pieces: %2 figures"),
                  {pieces, std::to_string(state)})
        << "\n";
    ForEachStoredFigure(n, err, status, [&](uint16_t k, const FigureRecord& record) {
      // The position k and the record number are different things: k counts along the list, and
      // ListRecNo gives the record that stands there.
      const std::string place = Place(n, k), recordNo = std::to_string(ListRecNo(uint8_t(n), k)),
                        iq = std::to_string(record.iq), author = Utf8(record.author.Str());
      // The first result is shown as the best one; a time of 0 seconds marks it as not set.
      const BestResult& best = record.results[0];
      out << "  "
          << (best.seconds == 0 ? FillIn(Tu_("%1  record %2  IQ %3  author %4  best none"),
                                         {place, recordNo, iq, author})
                                : FillIn(Tu_("%1  record %2  IQ %3  author %4  best %5 %6"),
                                         {place, recordNo, iq, author, Time(best.seconds),
                                          Utf8(best.name.Str())}))
          << "\n"
          << Drawing(record.cells, "    ");
    });
  }
  if (!any && from != to) out << Tu_("no figures") << "\n";
  // DbError is shared state, so it is cleared before returning; the caller learns the outcome from
  // the status.
  DbError = 0;
  return status;
}
int ExportCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
  int from = 2, to = 12;
  if (!PieceCountRange(args, "export", from, to, err)) return Usage;
  if (!LoadForReading(dir, err)) return Problems;
  int status = Done;
  // The file's own comment, the same in every language: what export writes is a file's
  // content, the same bytes whoever makes it.
  out << "; Kvadrello figures: \"figure PIECES IQ AUTHOR\", the figure in # and ., then its\n"
         "; answer in piece letters (I L Y N V P U X T W F Z).\n";
  for (int n = from; n <= to; ++n) {
    const int16_t state = FigureLists[n].state;
    if (state < 0) {
      // Messages go to err, because out carries the exported text itself and must stay readable as
      // such.
      err << "kvadrello-figures: "
          << FillIn(Tu_("%1 cannot be used; its figures are not exported (see check)"),
                    {FigureFileName(uint8_t(n))})
          << "\n";
      status = Problems;
      continue;
    }
    ForEachStoredFigure(n, err, status, [&](uint16_t k, const FigureRecord& record) {
      std::string author = Utf8(record.author.Str());
      if (!WritableAuthor(author)) {
        err << "kvadrello-figures: " << Place(n, k) << ": "
            << Tu_("the author's name cannot be written as it is; exported as ?") << "\n";
        // The figure is still exported, with only its author replaced, and the status stays as it
        // was.
        author.assign(1, '?');
      }
      // A damaged value is written as it is, so that import refuses this figure alone.
      const int cells = CellCount(record.cells);
      // With no cells the IQ is not computed. The 0 is never compared, since no cells already
      // fails the count test below.
      const uint16_t iq = cells > 0 ? FigureIq(uint8_t(n), record.cells) : 0;
      const std::string_view asItIs = Tu_("exported as it is, import refuses it");
      // The count is tested first and the IQ only when it is right, so a figure gets at most one
      // of these two messages. With 3 pieces, 14 cells instead of 15 are reported whatever the IQ
      // says.
      if (cells != 5 * n)
        err << "kvadrello-figures: " << Place(n, k) << ": "
            << FillIn(Tu_("%1 cells, where %2 pieces cover %3"),
                      {std::to_string(cells), std::to_string(n), std::to_string(5 * n)})
            << "; " << asItIs << "\n";
      else if (record.iq != iq)
        err << "kvadrello-figures: " << Place(n, k) << ": "
            << FillIn(Tu_("IQ %1, its outline gives %2"),
                      {std::to_string(record.iq), std::to_string(iq)})
            << "; " << asItIs << "\n";
      std::string why;
      char letters[20][20];
      // This check has to come right before BoardLetters, which is handed no record and takes the
      // letters from the shared board. If it fails, letters stays unfilled and a null pointer is
      // passed on instead.
      const bool answer = SoundAnswer(record, uint8_t(n), why);
      if (answer)
        BoardLetters(letters);
      else
        err << "kvadrello-figures: " << Place(n, k) << ": " << why << "; "
            << Tu_("exported without its answer") << "\n";
      // The stored IQ is written, not the one computed above, which serves the comparison alone.
      out << "\n"
          << WriteFigureText(n, record.iq, author, record.cells, answer ? letters : nullptr);
    });
  }
  DbError = 0;
  return status;
}
