#include "figures/placing.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "db/database.h"
#include "db/figures.h"
#include "platform/language.h"
#include "puzzle/board.h"
#include "puzzle/figure.h"

namespace {

const char* PieceName(PieceId p) {
  static const char* const names[12] = {"I", "L", "Y", "N", "V", "P", "U", "X", "T", "W", "F", "Z"};
  return names[p];
}

void ForPiecesInUse(void (*action)(PieceId)) {
  for (PieceId p = 0; p < PieceCount; ++p)
    if (Pieces[p].inUse) action(p);
}

}  // namespace

int CellCount(const CellBitmap& cells) {
  int n = 0;
  for (uint8_t byte : cells) n += std::popcount(byte);
  return n;
}

void ClearBoardState() {
  Board = CellBitmap{};
  PiecesOnBoard = 0;
  for (PieceState& p : Pieces) p = PieceState{};
  CurrentPiece = NoPiece;
}

bool PutAnswerOnBoard(const uint16_t solution[12], std::string& why) {
  ClearBoardState();
  for (PieceId p = 0; p < PieceCount; ++p) {
    const uint16_t word = solution[p];
    if (word == NoPlacement) continue;
    // The word's row would not fit the piece record's byte beyond the board's last row.
    if (word / 160 >= 20) {
      why = FillIn(Tu_("piece %1 is placed below the board (word %2)"),
                   {PieceName(p), std::to_string(word)});
      return false;
    }
    DecodePlacement(word, p);
    PieceState& piece = Pieces[p];
    const uint8_t x = piece.x, y = piece.y;
    piece.inUse = 1;
    ShapePiece(p);
    // ShapePiece pushes a piece back onto the board; a stored answer must not need that.
    if (piece.x != x || piece.y != y) {
      why = FillIn(Tu_("piece %1 reaches past the board's edge (word %2)"),
                   {PieceName(p), std::to_string(word)});
      return false;
    }
    ++PiecesOnBoard;
  }
  ForPiecesInUse(TogglePieceCells);
  if (CellCount(Board) != 5 * PiecesOnBoard) {
    why = Tu_("pieces of the answer overlap");
    return false;
  }
  return true;
}

bool PutAnswerOnBoard(const FigureRecord& record, std::string& why) {
  uint16_t words[12];
  std::memcpy(words, record.solution, sizeof words);
  return PutAnswerOnBoard(words, why);
}

void CentrePiecesOnBoard() {
  ForPiecesInUse(TogglePieceCells);  // lifted: Board is empty again
  CentreFigure();
  ForPiecesInUse(TogglePieceCells);  // put down at their new places
}

FigureRecord RecordFromBoard(const std::string& authorCp866) {
  FigureRecord record{};
  record.cells = Board;
  record.pieceCount = PiecesOnBoard;
  for (PieceId p = 0; p < PieceCount; ++p) record.solution[p] = EncodePlacement(p);
  record.author.Set(authorCp866);
  record.iq = FigureIq(PiecesOnBoard, Board);
  return record;
}

bool PlacementOf(PieceId piece, const int cols[5], const int rows[5], uint16_t& word) {
  int minX = 20, minY = 20;
  for (int k = 0; k < 5; ++k) {
    if (cols[k] < 0 || rows[k] < 0 || cols[k] >= 20 || rows[k] >= 20) return false;
    minX = std::min(minX, cols[k]), minY = std::min(minY, rows[k]);
  }
  CellBitmap wanted{};
  for (int k = 0; k < 5; ++k) SetCell(wanted, cols[k], rows[k]);
  PieceState saved = Pieces[piece];
  bool found = false;
  for (uint8_t o = 0; o < 8 && !found; ++o) {
    PieceState& p = Pieces[piece];
    p.x = uint8_t(minX), p.y = uint8_t(minY);
    p.rotation = uint8_t(o % 4), p.flip = uint8_t(o - o % 4);
    ShapePiece(piece);
    CellBitmap laid{};
    for (const PieceCell& c : p.cells) SetCell(laid, p.x + c.dx, p.y + c.dy);
    if (laid == wanted) {
      p.inUse = 1;
      word = EncodePlacement(piece);
      found = true;
    }
  }
  Pieces[piece] = saved;
  return found;
}

void CentringShift(const CellBitmap& cells, int& shiftX, int& shiftY) {
  // CentreFigure looks only at the outermost cells of the pieces in use: a stand-in piece
  // made of the figure's leftmost, rightmost, top and bottom cells lets the editor's own
  // rule say where the figure belongs.
  ClearBoardState();
  int extreme[4][2] = {{20, 0}, {-1, 0}, {0, 20}, {0, -1}};
  bool any = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      if (!CellSet(cells, x, y)) continue;
      any = true;
      if (x < extreme[0][0]) extreme[0][0] = x, extreme[0][1] = y;
      if (x > extreme[1][0]) extreme[1][0] = x, extreme[1][1] = y;
      if (y < extreme[2][1]) extreme[2][0] = x, extreme[2][1] = y;
      if (y > extreme[3][1]) extreme[3][0] = x, extreme[3][1] = y;
    }
  shiftX = shiftY = 0;
  if (!any) return;
  PieceState& stand = Pieces[0];
  stand.inUse = 1;
  for (int k = 0; k < 5; ++k)
    stand.cells[k] = PieceCell{uint8_t(extreme[k % 4][0]), uint8_t(extreme[k % 4][1])};
  CentreFigure();
  // The piece started at (0, 0); the shift may be negative.
  shiftX = int8_t(stand.x);
  shiftY = int8_t(stand.y);
  ClearBoardState();
}

void FigureVariantsOf(const CellBitmap& cells, CellBitmap variants[8]) {
  int shiftX = 0, shiftY = 0;
  CentringShift(cells, shiftX, shiftY);  // also leaves the parity flags of the centring
  CellBitmap centred{};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const int tx = x + shiftX, ty = y + shiftY;
      if (CellSet(cells, x, y) && tx >= 0 && ty >= 0 && tx < 20 && ty < 20)
        SetCell(centred, tx, ty);
    }
  Board = centred;
  BuildFigureVariants();
  for (int v = 0; v < 8; ++v) variants[v] = FigureVariants.variant[v];
  ClearBoardState();
}

bool ReadStoredFigure(uint8_t n, uint16_t k, FigureRecord& record) {
  ReadFigure(n, k, record);
  return DbError == 0;
}

namespace {

DuplicateSearch SearchCandidates(uint8_t n, uint16_t iq, uint16_t& position, FigureReader read) {
  uint16_t first = 0, count = 0;
  FindIQ(n, iq, first, count);
  if (count == 0) return DuplicateSearch::None;
  BuildFigureVariants();
  for (uint16_t k = first; k < first + count; ++k) {
    FigureRecord candidate{};
    if (!read(n, k, candidate)) return DuplicateSearch::ReadFailed;
    for (const CellBitmap& variant : FigureVariants.variant)
      if (SameBitmap(candidate.cells, variant)) {
        position = k;
        return DuplicateSearch::Found;
      }
  }
  return DuplicateSearch::None;
}

}  // namespace

// The candidates are chosen by the IQs of the list, which start-up took from the index on
// trust: before a figure counts as new, the list is checked against the figure file.
DuplicateSearch FindStoredDuplicate(uint8_t n, uint16_t iq, uint16_t& position, FigureReader read) {
  const DuplicateSearch search = SearchCandidates(n, iq, position, read);
  if (search != DuplicateSearch::None || !VerifyListIqs(n)) return search;
  return SearchCandidates(n, iq, position, read);
}
