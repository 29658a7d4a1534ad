// list [N] and export [N]: the stored figures in IQ order, drawn in text or in the text
// format.
#include <string>

#include "db/database.h"
#include "db/figures.h"
#include "figures/placing.h"
#include "figures/textformat.h"
#include "puzzle/figure.h"
#include "tools/figures/common.h"

namespace {

// The figure drawn in text, a cell two characters wide so that it looks square.
std::string Drawing(const CellBitmap& cells, const std::string& indent) {
  const auto [left, top, right, bottom] = CellBoundingBox(cells);
  std::string out;
  for (int y = top; y <= bottom; ++y) {
    std::string row = indent;
    for (int x = left; x <= right; ++x) row += CellSet(cells, x, y) ? "██" : "· ";
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  return out;
}
// The author as the text format can hold it: one line, without blanks at its ends.
bool WritableAuthor(const std::string& utf8) {
  if (utf8.empty()) return true;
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
    ForEachStoredFigure(n, err, status, [&](uint16_t k, const FigureRecord& record) {
      out << "  " << Place(n, k) << "  record " << ListRecNo(uint8_t(n), k) << "  IQ " << record.iq
          << "  author " << Utf8(record.author.Str()) << "  best ";
      if (record.results[0].seconds != 0)
        out << Time(record.results[0].seconds) << " " << Utf8(record.results[0].name.Str());
      else
        out << "none";
      out << "\n" << Drawing(record.cells, "    ");
    });
  }
  if (!any && from != to) out << "no figures\n";
  DbError = 0;
  return status;
}
int ExportCommand(const std::string& dir, const Args& args, std::ostream& out, std::ostream& err) {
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
    ForEachStoredFigure(n, err, status, [&](uint16_t k, const FigureRecord& record) {
      std::string author = Utf8(record.author.Str());
      if (!WritableAuthor(author)) {
        err << "kvadrello-figures: " << Place(n, k)
            << ": the author's name cannot be written as it is; exported as ?\n";
        author.assign(1, '?');
      }
      // A damaged value is written as it is, so that import refuses this figure alone.
      const int cells = CellCount(record.cells);
      const uint16_t iq = cells > 0 ? FigureIq(uint8_t(n), record.cells) : 0;
      if (cells != 5 * n)
        err << "kvadrello-figures: " << Place(n, k) << ": " << cells << " cells, where " << n
            << " pieces cover " << 5 * n << "; exported as it is, import refuses it\n";
      else if (record.iq != iq)
        err << "kvadrello-figures: " << Place(n, k) << ": IQ " << record.iq
            << ", its outline gives " << iq << "; exported as it is, import refuses it\n";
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
    });
  }
  DbError = 0;
  return status;
}
