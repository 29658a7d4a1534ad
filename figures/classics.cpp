#include "figures/classics.h"

#include "db/database.h"
#include "figures/placing.h"
#include "figures/solver.h"
#include "figures/textformat.h"
#include "platform/files.h"
#include "platform/language.h"
#include "puzzle/pieces.h"

namespace {

ClassicFigure Rectangle(int width, int height) {
  ClassicFigure f{FillIn(width == height ? Tu_("%1 × %2 square") : Tu_("%1 × %2 rectangle"),
                         {std::to_string(height), std::to_string(width)}),
                  {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetCell(f.cells, x, y);
  return f;
}

// A pentomino drawn with every cell a square of factor x factor cells.
ClassicFigure Enlarged(PieceId piece, int factor) {
  ClassicFigure f{
      FillIn(factor == 2 ? Tu_("the %1 twice as large") : Tu_("the %1 three times as large"),
             {std::string(1, PieceLetters[piece])}),
      {}};
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col)
      if (PieceShapeRow(piece, 0, uint8_t(row)) & BitMask[size_t(col)])
        for (int y = 0; y < factor; ++y)
          for (int x = 0; x < factor; ++x) SetCell(f.cells, col * factor + x, row * factor + y);
  return f;
}

ClassicFigure EightByEight(std::string_view name, bool centre) {
  ClassicFigure f{std::string(name), {}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool corner = (x == 0 || x == 7) && (y == 0 || y == 7);
      const bool middle = (x == 3 || x == 4) && (y == 3 || y == 4);
      if (!(centre ? middle : corner)) SetCell(f.cells, x, y);
    }
  return f;
}

}  // namespace

std::vector<ClassicFigure> ClassicFigures() {
  enum : PieceId { I, L, Y, N, V, P, U, X, T, W, F, Z };
  std::vector<ClassicFigure> out;
  out.push_back(Rectangle(5, 3));
  // Four pieces: the rectangles, and the pentominoes at twice their size that four
  // different pieces can make (the V and the X cannot be made so).
  out.push_back(Rectangle(5, 4));
  out.push_back(Rectangle(10, 2));
  for (PieceId p : {L, Y, N, P, U, T, W, F, Z}) out.push_back(Enlarged(p, 2));
  out.push_back(Rectangle(5, 5));
  out.push_back(Rectangle(6, 5));
  out.push_back(Rectangle(10, 3));
  out.push_back(Rectangle(7, 5));
  out.push_back(Rectangle(8, 5));
  out.push_back(Rectangle(10, 4));
  // Nine pieces: every pentomino three times as large (the I so is the 3 x 15 rectangle).
  out.push_back(Rectangle(9, 5));
  out.push_back(Rectangle(15, 3));
  for (PieceId p : {L, Y, N, V, P, U, X, T, W, F, Z}) out.push_back(Enlarged(p, 3));
  out.push_back(Rectangle(10, 5));
  out.push_back(Rectangle(11, 5));
  out.push_back(Rectangle(10, 6));
  out.push_back(Rectangle(12, 5));
  out.push_back(Rectangle(15, 4));
  out.push_back(Rectangle(20, 3));
  out.push_back(EightByEight(Tu_("8 × 8 square without its centre 2 × 2"), true));
  out.push_back(EightByEight(Tu_("8 × 8 square without its four corners"), false));
  return out;
}

extern const std::string_view CollectionText;  // figures/collection.txt

bool ClassicRecords(std::vector<FigureToStore>& records, std::string& why) {
  for (const ClassicFigure& classic : ClassicFigures()) {
    uint16_t solution[12];
    if (!SolveFigure(classic.cells, solution) || !PutAnswerOnBoard(solution, why)) {
      why = classic.name;
      return false;
    }
    CentrePiecesOnBoard();
    records.push_back({classic.name, RecordFromBoard(std::string(ClassicAuthor))});
  }
  return true;
}

bool CollectionRecords(std::vector<FigureToStore>& records, std::string& why) {
  // The graded collection carries its answers: a first start solves nothing for it.
  std::vector<TextFigure> figures;
  std::vector<std::string> errors;
  ParseFigureText(CollectionText, figures, errors);
  if (!errors.empty()) {
    why = FillIn(Tu_("the collection: %1"), {errors.front()});
    return false;
  }
  for (const TextFigure& figure : figures) {
    const std::string label =
        FillIn(Tu_("the collection's figure at line %1"), {std::to_string(figure.line)});
    uint16_t solution[12];
    if (!AnswerPlacements(figure, solution, why) || !PutAnswerOnBoard(solution, why)) {
      why = label + ": " + why;
      return false;
    }
    CentrePiecesOnBoard();
    records.push_back({label, RecordFromBoard(std::string(ClassicAuthor))});
  }
  return true;
}

bool AddClassicFigures(const std::string& dir) {
  std::vector<FigureToStore> records;
  std::string why;
  if (!ClassicRecords(records, why) || !CollectionRecords(records, why)) return false;
  SetExecutablePath(dir + "/kvadrello");
  OpenDatabase();
  if (DatabaseInUse || DbError != 0) return false;
  const StoreCounts counts = StoreFigures(records);
  return counts.refused == 0 && !counts.failed;
}

void CompleteFirstStart(const std::string& dir) {
  if (HoldsDatabase(dir) && !FirstStartUnfinished(dir)) return;
  // The folder is marked first and the mark cleared once every figure is in, so a start
  // killed on the way, or stopped by a full disk, is completed by the next one. Should it
  // fail, start-up opens the database as usual and reports what is wrong with it.
  if (!MarkFirstStart(dir)) return;
  if (AddClassicFigures(dir)) FinishFirstStart(dir);
}
