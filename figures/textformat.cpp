/*
 * Turns a text of figures into cell bitmaps and placement words, and writes a figure back as text.
 * ParseFigureText splits the text into headers and rows but checks only the form, so the rows stay
 * plain strings and the numbers may be out of range. FigureCells and AnswerPlacements then judge
 * one parsed figure at a time; both move its '#' bounding box to column 0, row 0, so the bitmap
 * and the placement words agree. WriteFigureText produces the same header and rows that the parser
 * takes.
 */
#include "figures/textformat.h"

#include <algorithm>
#include <cstring>

#include "figures/placing.h"
#include "platform/language.h"
#include "puzzle/pieces.h"

namespace {

// The carriage return counts as a blank, so a line ending in CR LF reads like one ending in LF.
constexpr std::string_view Blanks = " \t\r";

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(Blanks) - first + 1);
}

// strchr also finds the terminating zero of PieceLetters, so a zero character must be excluded
// first.
bool IsPieceLetter(char c) { return c != 0 && std::strchr(PieceLetters, c) != nullptr; }

bool AllOf(std::string_view s, bool (*ok)(char)) {
  return !s.empty() && std::all_of(s.begin(), s.end(), ok);
}

// A row of dots alone passes both this test and IsAnswerRow; ParseFigureText settles which it is
// by whether the answer has begun.
bool IsFigureRow(std::string_view s) {
  return AllOf(s, [](char c) { return c == '#' || c == '.'; });
}

bool IsAnswerRow(std::string_view s) {
  return AllOf(s, [](char c) { return c == '.' || IsPieceLetter(c); });
}

// Any count of digits up to nine is a number, a value out of its range included: such a
// figure is read, and refused on its own when it is to be stored.
bool IsNumber(std::string_view s) {
  // Nine digits give at most 999999999, which fits a 32-bit int, so the std::stoi calls on a
  // header cannot overflow.
  return !s.empty() && s.size() <= 9 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The next blank-separated word of s, which loses it.
std::string_view TakeWord(std::string_view& s) {
  s = s.substr(std::min(s.size(), s.find_first_not_of(Blanks) == std::string_view::npos
                                      ? s.size()
                                      : s.find_first_not_of(Blanks)));
  // Without a further blank the word runs to the end of s. When s holds no word the result is
  // empty, which IsNumber refuses, so a missing header field needs no test of its own.
  const size_t end = std::min(s.size(), s.find_first_of(Blanks));
  std::string_view word = s.substr(0, end);
  s = s.substr(end);
  return word;
}

// Rows may differ in length: whatever lies beyond a row's end, or beyond the last row, reads as an
// empty cell.
char At(const std::vector<std::string>& rows, size_t row, size_t col) {
  return row < rows.size() && col < rows[row].size() ? rows[row][col] : '.';
}

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // of the '#' cells in the rows
};

Box BoundingBox(const std::vector<std::string>& rows) {
  // Without any '#' the box keeps right and bottom at -1, which is how FigureCells recognises a
  // figure without cells.
  Box box{1 << 20, 1 << 20, -1, -1};
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#') {
        box.left = std::min(box.left, int(x)), box.right = std::max(box.right, int(x));
        box.top = std::min(box.top, int(y)), box.bottom = std::max(box.bottom, int(y));
      }
  return box;
}

}  // namespace

void ParseFigureText(std::string_view text, std::vector<TextFigure>& figures,
                     std::vector<std::string>& errors) {
  figures.clear();
  errors.clear();
  // A UTF-8 byte order mark would otherwise stick to the first line and hide its header.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  bool open = false;  // the last figure takes rows
  int number = 0;
  size_t unlisted = 0;  // errors beyond those listed
  while (!text.empty()) {
    const size_t end = std::min(text.size(), text.find('\n'));
    const std::string_view raw = text.substr(0, end);
    // The last line may lack a line feed; end + 1 would then pass the end of the text, hence the
    // minimum.
    text.remove_prefix(std::min(text.size(), end + 1));
    ++number;
    const std::string_view line = Trim(raw);
    auto fail = [&](std::string_view what) {
      if (errors.size() < MaxListedErrors)
        errors.push_back(FillIn(Tu_("line %1"), {std::to_string(number)}) + ": " +
                         std::string(what));
      else
        ++unlisted;
    };
    if (line.empty()) {
      open = false;
      continue;
    }
    // Unlike a blank line, a comment line leaves the figure open, so it may stand between its
    // rows.
    if (line[0] == ';') continue;
    if (line.substr(0, 6) == "figure" &&
        (line.size() == 6 || Blanks.find(line[6]) != std::string_view::npos)) {
      std::string_view rest = line.substr(6);
      // The order matters: each TakeWord shortens rest, and what remains after the second is the
      // author, inner blanks included.
      const std::string_view pieces = TakeWord(rest), iq = TakeWord(rest);
      if (!IsNumber(pieces) || !(IsNumber(iq) || iq == "?")) {
        fail(
            Tu_("a header is \"figure PIECES IQ AUTHOR\", with numbers for PIECES and IQ (or ? "
                "for the IQ)"));
        // Closing the figure keeps the rows under a bad header from being added to the figure
        // before it; each is reported as outside a figure instead.
        open = false;
        continue;
      }
      if (figures.size() == MaxTextFigures) {
        fail(FillIn(Tu_("more than %1 figures, as many as a database holds; the rest is not read"),
                    {std::to_string(MaxTextFigures)}));
        break;
      }
      TextFigure figure;
      figure.line = number;
      figure.pieces = std::stoi(std::string(pieces));
      figure.iq = iq == "?" ? -1 : std::stoi(std::string(iq));
      figure.author = std::string(Trim(rest));
      figures.push_back(figure);
      // A header opens its figure whether or not a blank line came before it.
      open = true;
      continue;
    }
    const bool figureRow = IsFigureRow(line), answerRow = IsAnswerRow(line);
    if (!figureRow && !answerRow) {
      fail(FillIn(Tu_("neither a header nor a row of # and . or of piece letters (%1) and ."),
                  {PieceLetters}));
      continue;
    }
    if (!open) {
      fail(Tu_("a row outside a figure: rows follow a header, and a blank line ends them"));
      continue;
    }
    TextFigure& figure = figures.back();
    // The limit covers rows and answer together. The figure is closed here, so further rows are
    // reported but no longer stored.
    if (figure.rows.size() + figure.answer.size() >= 2 * MaxFigureRows) {
      fail(Tu_("more rows than a figure of the 20 x 20 board and its answer can have"));
      open = false;
      continue;
    }
    // A row of dots alone belongs to the answer once the answer has begun.
    if (figureRow && !(figure.answer.size() && line.find('#') == std::string_view::npos)) {
      if (!figure.answer.empty()) {
        fail(Tu_("a row of the figure after its answer"));
        continue;
      }
      figure.rows.emplace_back(line);
    } else {
      figure.answer.emplace_back(line);
    }
  }
  // These errors follow those of the lines, so the list is not strictly in line order. The figure
  // itself stays in figures, so a caller has to look at errors as well.
  for (const TextFigure& figure : figures)
    if (figure.rows.empty()) {
      if (errors.size() < MaxListedErrors)
        errors.push_back(FillIn(Tu_("line %1"), {std::to_string(figure.line)}) + ": " +
                         std::string(Tu_("a header without the figure's rows")));
      else
        ++unlisted;
    }
  // The summary comes on top of the limit: errors can hold MaxListedErrors + 1 entries.
  if (unlisted > 0)
    errors.push_back(
        FillIn(Tu_("and %1 more lines not in the format"), {std::to_string(unlisted)}));
}

bool FigureCells(const TextFigure& figure, CellBitmap& cells, std::string& why) {
  cells = CellBitmap{};
  const Box box = BoundingBox(figure.rows);
  if (box.right < 0) {
    why = Tu_("the figure has no cells");
    return false;
  }
  // The box is inclusive: a difference of 19 is a figure 20 wide, which still fits.
  if (box.right - box.left >= 20 || box.bottom - box.top >= 20) {
    why = FillIn(
        Tu_("the figure is %1 wide and %2 high; the board is 20 x 20"),
        {std::to_string(box.right - box.left + 1), std::to_string(box.bottom - box.top + 1)});
    return false;
  }
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x)
      if (At(figure.rows, size_t(y), size_t(x)) == '#') SetCell(cells, x - box.left, y - box.top);
  return true;
}

bool AnswerPlacements(const TextFigure& figure, uint16_t solution[12], std::string& why) {
  for (int p = 0; p < PieceCount; ++p) solution[p] = 0xFFFF;
  // Rows of dots alone above and below the figure and its answer do not count.
  const Box box = BoundingBox(figure.rows);
  // A dots row before the first lettered row was stored among the figure's rows. With "#####",
  // "....." and "IIIII" the figure has two rows and the answer one, yet both heights come out as
  // 1.
  int first = -1, last = -1;
  for (size_t y = 0; y < figure.answer.size(); ++y)
    if (figure.answer[y].find_first_not_of('.') != std::string::npos) {
      if (first < 0) first = int(y);
      last = int(y);
    }
  const int height = box.bottom - box.top + 1;
  if (first < 0 || last - first + 1 != height) {
    why = FillIn(Tu_("the answer has %1 rows, the figure %2"),
                 {std::to_string(first < 0 ? 0 : last - first + 1), std::to_string(height)});
    return false;
  }
  int cols[PieceCount][5], rows[PieceCount][5], count[PieceCount] = {};
  // The widest row of either part sets the width, so a letter to the right of the figure is
  // compared too and refused.
  size_t width = 0;
  for (const std::string& r : figure.rows) width = std::max(width, r.size());
  for (const std::string& r : figure.answer) width = std::max(width, r.size());
  for (int y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x) {
      const char cell = At(figure.rows, size_t(box.top + y), x);
      const char letter = At(figure.answer, size_t(first + y), x);
      // Columns are compared as written, before the shift by box.left, so the answer needs the
      // same leading dots as the figure.
      if ((cell == '#') != (letter != '.')) {
        why = FillIn(Tu_("the answer's row %1 does not match the figure at column %2"),
                     {std::to_string(y + 1), std::to_string(x + 1)});
        return false;
      }
      if (letter == '.') continue;
      // The position in PieceLetters serves as the piece's number. The letter must be in that
      // string, which IsAnswerRow ensured when the row was parsed.
      const int p = int(std::strchr(PieceLetters, letter) - PieceLetters);
      // Tested before the cell is stored, since cols and rows have room for five cells a piece.
      if (count[p] == 5) {
        why = FillIn(Tu_("the answer has more than five cells of %1"), {std::string(1, letter)});
        return false;
      }
      // Never negative: a letter reaching this point lies on a '#', and none is left of box.left.
      // With box.left 2, a letter at column 4 gets column 2.
      cols[p][count[p]] = int(x) - box.left;
      rows[p][count[p]] = y;
      ++count[p];
    }
  for (PieceId p = 0; p < PieceCount; ++p) {
    if (count[p] == 0) continue;
    // PlacementOf also refuses cells outside the 20 x 20 grid. On failure, words already found for
    // earlier pieces stay in solution, so it is valid only when true is returned.
    if (count[p] != 5 || !PlacementOf(p, cols[p], rows[p], solution[p])) {
      why = FillIn(Tu_("the cells of %1 in the answer are not the piece %1"),
                   {std::string(1, PieceLetters[p])});
      return false;
    }
  }
  return true;
}

CellBox CellBoundingBox(const CellBitmap& cells) {
  // An empty bitmap leaves bottom below top, so WriteFigureText's row loops do not run and only
  // the header is written.
  CellBox box{GridSize, GridSize, -1, -1};
  for (int y = 0; y < GridSize; ++y)
    for (int x = 0; x < GridSize; ++x)
      if (CellSet(cells, x, y))
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
               std::max(box.bottom, y)};
  return box;
}

std::string WriteFigureText(int pieces, int iq, std::string_view authorUtf8,
                            const CellBitmap& cells, const char (*letters)[20]) {
  std::string out = "figure ";
  out += std::to_string(pieces);
  out += ' ';
  // A negative IQ stands for an unknown one, matching the -1 that the parser stores for "?".
  out += iq < 0 ? std::string(1, '?') : std::to_string(iq);
  if (!authorUtf8.empty()) {
    out += ' ';
    out += authorUtf8;
  }
  out += '\n';
  const auto [left, top, right, bottom] = CellBoundingBox(cells);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) out += CellSet(cells, x, y) ? '#' : '.';
    out += '\n';
  }
  if (letters)
    for (int y = top; y <= bottom; ++y) {
      // letters is indexed by board row and column, not from the box's corner; a zero entry means
      // no piece there.
      for (int x = left; x <= right; ++x) out += letters[y][x] ? letters[y][x] : '.';
      out += '\n';
    }
  return out;
}
