// Composing: the thumbnail that follows the board, and storing the new figure.
#include <string>

#include "db/database.h"
#include "db/figures.h"
#include "db/lock.h"
#include "db/players.h"
#include "figures/placing.h"
#include "game/gameflow.h"
#include "game/gamescreen.h"
#include "game/retry.h"
#include "platform/language.h"
#include "puzzle/board.h"
#include "puzzle/boarddraw.h"
#include "puzzle/figure.h"
#include "ui/boxes.h"
#include "ui/strings.h"

namespace {

void ForEachPieceInUse(void (*action)(uint8_t piece)) {
  for (int p = 0; p < PieceCount; ++p) {
    if (Pieces[p].inUse) action(uint8_t(p));
  }
}

// A floating piece over another would cancel the shared cells out of the figure, which
// could then never be solved.
bool CurrentPieceOverlaps() { return CurrentPiece != NoPiece && !PieceFits(CurrentPiece); }

enum class Store { Stored, Duplicate, Full, Failed };

// The duplicate search and the append as one change, so that two copies storing the same
// figure at once store it once: the second finds the first's. The list searched is the
// file's as it is now. No box is shown while the lock is held: a failure leaves DbError
// for the retry question, and the whole change runs again.
Store StoreUnderLock(uint8_t n, uint16_t rating) {
  DbError = 0;
  DbChange change;
  if (!change) return Store::Failed;
  RefreshFigureList(n);
  uint16_t position = 0;
  const DuplicateSearch search = FindStoredDuplicate(n, rating, position);
  if (search == DuplicateSearch::ReadFailed) return Store::Failed;
  if (search == DuplicateSearch::Found) return Store::Duplicate;
  // A full list is no fault a retry could mend: it gets its own message.
  if (ListCount(n) >= FigureListCapacity) return Store::Full;
  AppendFigure(CurrentFigure);
  return DbError == 0 ? Store::Stored : Store::Failed;
}

// Puts the composition back as it was before StoreFigure centred it: the same places, the
// current piece floating again.
struct Places {
  uint8_t x[PieceCount], y[PieceCount];
};

void RestoreComposition(const Places& before) {
  ForEachPieceInUse([](uint8_t p) { DrawPiece(PieceId(p), Lift); });
  for (int p = 0; p < PieceCount; ++p) {
    if (!Pieces[p].inUse) continue;
    Pieces[p].x = before.x[p];
    Pieces[p].y = before.y[p];
    if (p != CurrentPiece) DrawPiece(PieceId(p), PutDown);
  }
  DrawPiece(CurrentPiece, Float);
}

// True when the game screen ends; false when the player goes back to the board (a
// duplicate refused: the composition is still his to change).
bool StoreFigure() {
  const uint8_t n = PiecesOnBoard;
  Places before{};
  for (int p = 0; p < PieceCount; ++p) before.x[p] = Pieces[p].x, before.y[p] = Pieces[p].y;
  TogglePieceCells(CurrentPiece);
  ForEachPieceInUse([](uint8_t p) { DrawPiece(p, Lift); });
  CentreFigure();
  ForEachPieceInUse([](uint8_t p) { DrawPiece(p, PutDown); });
  DrawThumbnail(Board);
  const uint16_t rating = FigureIq(n, Board);

  CurrentFigure = RecordFromBoard(CurrentPlayer.name.Str());
  Store store = Store::Failed;
  if (!WithRetry(
          [&] {
            store = StoreUnderLock(n, rating);
            return store != Store::Failed;
          },
          [n] { return DbErrorText(FigureFileName(n), DbError); }))
    return true;
  if (store == Store::Duplicate) {
    MessageBox(T_("\n\x03К сожалению, в базе данных\n\x03уже есть фигура равная этой\n\n"), nullptr,
               T_("\n Продолжить \n\n"));
    RestoreComposition(before);
    return false;
  }
  if (store == Store::Full) {
    MessageBox(FillIn(T_("\n\x03В базе данных уже 1024 фигуры\n"
                         "\x03из %1 деталей: эту сохранить нельзя.\n\n"),
                      {NumberToText(n, 1, 0)}),
               nullptr, T_("\n\x03 Отмена \n\n"));
    return true;
  }
  // The record number is the file's count when the figure went in, whatever other copies
  // stored before it.
  const uint16_t recordNo = uint16_t(ListCount(n) - 1);
  const auto authorsFlag = [n, recordNo](PlayerRecord& p) { SetSolvedFlag(p, n, recordNo); };
  authorsFlag(CurrentPlayer);
  WithRetry(PlayersFileName, [&] { UpdatePlayer(CurrentPlayer, authorsFlag); });
  return true;
}

}  // namespace

void RefreshThumbnail() {
  if (CurrentPiece == NoPiece) return UpdateThumbnail(Board);
  TogglePieceCells(CurrentPiece);
  UpdateThumbnail(Board);
  TogglePieceCells(CurrentPiece);
}

bool LeaveCompose() {
  if (!ConfirmBox(T_("\x03Вы хотите вернуться в главное меню ?"), nullptr, nullptr,
                  // fit: 3 (both buttons of a pair are as wide as the wider text, "Нет")
                  T_("\x03Да"), T_("\x03Нет"))) {
    return false;
  }
  if (PiecesOnBoard > 1 && ConfirmBox(T_("\x03Сохранить новую фигуру в базе данных ?"), nullptr,
                                      nullptr, T_("\x03Да"), T_("\x03Нет"))) {
    if (CurrentPieceOverlaps()) {
      MessageBox(T_("\n\x03Эту фигуру нельзя сохранить:\n\x03текущая деталь лежит на другой.\n\n"),
                 nullptr, T_("\n Продолжить \n\n"));
      return false;  // back to the board, where the piece can be moved off
    }
    return StoreFigure();
  }
  return true;
}
