#include "game/gamescreen.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "db/figures.h"
#include "db/keptboards.h"
#include "db/players.h"
#include "game/clock.h"
#include "game/gameflow.h"
#include "game/laptopkeys.h"
#include "game/piecelist.h"
#include "game/retry.h"
#include "platform/frame.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "platform/pointer.h"
#include "puzzle/board.h"
#include "puzzle/boarddraw.h"
#include "puzzle/startplace.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/strings.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

// The board's keys in each mode, shown on F1.
constexpr std::string_view SolveHelp =
    N_("\x03Решение задачи\n\n"
       "Insert, Пробел     взять фигуру из списка\n"
       "Стрелки            двигать фигуру\n"
       "Home, Q / PgUp, E  повернуть влево / вправо\n"
       "End, F             отразить зеркально\n"
       "Tab, Shift+Tab     положить, взять следующую / предыдущую\n"
       "Delete, Backspace  вернуть фигуру в список\n"
       "F2, H              подсказка: одна фигура ответа\n"
       "                   на свое место (без рекорда и IQ)\n"
       "Esc                сдаться\n"
       "\n"
       "Буквы - в любой раскладке, малые и большие.\n");

constexpr std::string_view ComposeHelp =
    N_("\x03Новая задача\n\n"
       "Insert, Пробел     взять фигуру из списка\n"
       "Стрелки            двигать фигуру\n"
       "Home, Q / PgUp, E  повернуть влево / вправо\n"
       "End, F             отразить зеркально\n"
       "Tab, Shift+Tab     положить, взять следующую / предыдущую\n"
       "Delete, Backspace  вернуть фигуру в список\n"
       "Esc                закончить и сохранить задачу\n"
       "\n"
       "Буквы - в любой раскладке, малые и большие.\n");

// Raised panels have their light edge top and left, sunken wells bottom and right.
void Bevel(int x1, int y1, int x2, int y2, int topLeft, int bottomRight) {
  SetColor(topLeft);
  Line(x1, y1, x2, y1);
  Line(x1, y1, x1, y2);
  SetColor(bottomRight);
  Line(x1, y2, x2, y2);
  Line(x2, y1, x2, y2);
}

void RaisedPanel(int x1, int y1, int x2, int y2) { Bevel(x1, y1, x2, y2, 3, 1); }
void SunkenWell(int x1, int y1, int x2, int y2) { Bevel(x1, y1, x2, y2, 1, 3); }

// A touch that began on the floating piece drags it, held by the cell it was taken at.
struct TouchDrag {
  bool down = false;         // a finger is on the screen
  bool onPiece = false;      // it came down on the floating piece
  bool moved = false;        // it has left the cell it came down on
  int col = 0, row = 0;      // the cell it came down on
  int grabX = 0, grabY = 0;  // that cell's offset in the piece's box
};

struct GameScreenState {
  // The figure the thumbnail panel shows, once drawn. Windows over the panel put back
  // what they covered, so only the panels' own redraw makes it unknown again.
  CellBitmap thumbnailShown{};
  bool thumbnailKnown = false;
  GameMode mode = Solve;
  // Whether each piece has been on the board in this game: one that has comes back where
  // it left it; one that has not starts at the figure (solving) or beside the piece put
  // down last (composing).
  bool beenOnBoard[PieceCount] = {};
  // When each piece was last put down, counting put-downs from 1; 0 for never.
  uint32_t putDownStamp[PieceCount] = {};
  uint32_t putDowns = 0;
  TouchDrag touch;
  // The clock's reading when this sitting began: 0, or the time of a board taken up again.
  uint16_t sittingStart = 0;
};

GameScreenState Game;

void BlackWell(int x1, int y1, int x2, int y2) {
  SunkenWell(x1, y1, x2, y2);
  SetFillStyle(SolidFill, 0);
  Bar(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

void DrawPanels() {
  Game.thumbnailKnown = false;  // the panel is drawn empty
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  ClearViewPort();
  SetFillStyle(SolidFill, 2);
  Bar(0, 0, 638, 479);

  RaisedPanel(0, 0, 109, 62);
  BlitImage4(3, 7, ImageInLanguage(VERSION, CurrentLanguage()), 255);
  RaisedPanel(110, 0, 524, 62);
  BlitImage4(125, 7, ImageInLanguage(TITLE, CurrentLanguage()), 255);

  RaisedPanel(0, 63, 109, 172);
  SetColor(1);
  Rectangle(3, 66, 105, 168);
  SetColor(3);
  Rectangle(4, 67, 106, 169);

  RaisedPanel(0, 173, 109, 479);
  BlackWell(3, 177, 106, 267);

  RaisedPanel(110, 63, 524, 479);
  BlackWell(113, 66, 521, 474);
  for (int j = 0; j <= GridSize; ++j) {
    for (int i = 0; i <= GridSize; ++i) {
      PutPixel(BoardLeft + CellSize * i, BoardTop + CellSize * j, 3);
    }
  }
}

std::string TimeText(uint16_t seconds) {
  return PadLeft(FillIn(T_("%1мин %2сек"),
                        {NumberToText(seconds / 60, 2, 0), NumberToText(seconds % 60, 2, 0)}),
                 11);
}

void DrawFigurePanel() {
  const FigureRecord& f = CurrentFigure;
  SetFont(Font8x8, 8);
  // fit: 16
  DrawNarrowText(10, 180, T_("Автор:"));
  DrawNarrowText(28, 189, PadLeft(f.author.Str(), 12));
  DrawNarrowText(28, 198, std::string("IQ:      ") + NumberToText(f.iq, 3, 0));
  const BestResult& best = f.results[0];
  if (best.seconds > 0) {
    DrawNarrowText(10, 216, T_("Лучшее время:"));
    DrawNarrowText(28, 225, PadLeft(best.name.Str(), 12));
    DrawNarrowText(34, 234, TimeText(best.seconds));
  }
  SetFont(Font8x14, 14);
  DrawClock();
  DrawThumbnail(f.cells);
  DrawFigureOutline(f.cells);
}

void PutDownCurrent() {
  if (CurrentPiece >= PieceCount) return;
  Game.putDownStamp[CurrentPiece] = ++Game.putDowns;
  DrawPiece(CurrentPiece, PutDown);
}

// The piece on the board most lately put down, or none. Called when a piece comes from the
// list, when every piece in use lies put down.
uint8_t LastPutDown() {
  uint8_t last = NoPiece;
  for (int p = 0; p < PieceCount; ++p) {
    if (!Pieces[p].inUse || Game.putDownStamp[p] == 0) continue;
    if (last == NoPiece || Game.putDownStamp[p] > Game.putDownStamp[last]) last = uint8_t(p);
  }
  return last;
}

void MakeCurrent(PieceId piece) {
  if (!Game.beenOnBoard[piece]) {
    Game.beenOnBoard[piece] = true;
    if (Game.mode == Solve) {
      PlaceAtFigure(piece, BoardOutline.cells);
    } else {
      PlaceBeside(piece, LastPutDown());
    }
  }
  CurrentPiece = piece;
  ++PiecesOnBoard;
  Pieces[piece].inUse = 1;
  ShapePiece(piece);
  DrawPiece(piece, Float);
}

// The next piece in use after the current one, stepping by +1 or -1 with wrapping.
PieceId NeighbourInUse(int direction) {
  for (int k = 1; k < PieceCount; ++k) {
    const int q = (CurrentPiece + direction * k + PieceCount) % PieceCount;
    if (Pieces[q].inUse) return PieceId(q);
  }
  return CurrentPiece;
}

void SwitchPiece(int direction) {
  if (CurrentPiece == NoPiece || PiecesOnBoard < 2 || !PieceFits(CurrentPiece)) return;
  PutDownCurrent();
  CurrentPiece = NeighbourInUse(direction);
  DrawPiece(CurrentPiece, Lift);
  DrawPiece(CurrentPiece, Float);
}

void TurnOrFlip(KeyCode key) {
  if (CurrentPiece == NoPiece) return;
  PieceState& p = Pieces[CurrentPiece];
  RestoreUnderPiece(CurrentPiece);
  if (key == KeyHome) p.rotation = TurnLeft(p.rotation);
  if (key == KeyPgUp) p.rotation = TurnRight(p.rotation);
  if (key == KeyEnd) p.flip = Flip(p.flip);
  ShapePiece(CurrentPiece);
  DrawPiece(CurrentPiece, Float);
}

void Move(int dx, int dy) {
  if (CurrentPiece == NoPiece) return;
  PieceState& p = Pieces[CurrentPiece];
  const int x = p.x + dx, y = p.y + dy;
  if (x < 0 || y < 0 || x + p.width > GridSize || y + p.height > GridSize) return;
  RestoreUnderPiece(CurrentPiece);
  p.x = uint8_t(x);
  p.y = uint8_t(y);
  DrawPiece(CurrentPiece, Float);
}

void TakePiece() {
  const bool hasCurrent = CurrentPiece != NoPiece;
  if (hasCurrent && (PieceList.count == 0 || !PieceFits(CurrentPiece))) return;
  const uint8_t previous = CurrentPiece;
  const uint32_t stamp = previous < PieceCount ? Game.putDownStamp[previous] : 0;
  PutDownCurrent();
  const uint8_t chosen = ChoosePiece();
  if (chosen != NoPiece) {
    MakeCurrent(chosen);
  } else if (previous != NoPiece) {
    Game.putDownStamp[previous] = stamp;  // it floats again as if never put down
    DrawPiece(previous, Lift);
    DrawPiece(previous, Float);
  }
}

void ReturnCurrentPiece() {
  if (CurrentPiece == NoPiece) return;
  const PieceId p = CurrentPiece;
  --PiecesOnBoard;
  Pieces[p].inUse = 0;
  RestoreUnderPiece(p);
  const PieceId q = NeighbourInUse(-1);
  ReturnPiece(p);
  if (q != p) {
    CurrentPiece = q;
    DrawPiece(q, Lift);
    DrawPiece(q, Float);
    return;
  }
  // That was the last piece on the board: offer the list at once.
  const uint8_t chosen = ChoosePiece();
  CurrentPiece = NoPiece;
  if (chosen != NoPiece) MakeCurrent(chosen);
}

// The cells a piece covers at a placement of the stored answer.
CellBitmap AnswerCells(PieceId piece, PiecePlacement word) {
  const PieceState kept = Pieces[piece];
  DecodePlacement(word, piece);
  ShapePiece(piece);
  CellBitmap cells{};
  const PieceState& p = Pieces[piece];
  for (const PieceCell& c : p.cells) SetCell(cells, p.x + c.dx, p.y + c.dy);
  Pieces[piece] = kept;
  return cells;
}

bool CoversExactly(PieceId piece, const CellBitmap& cells) {
  const PieceState& p = Pieces[piece];
  for (const PieceCell& c : p.cells)
    if (!CellSet(cells, p.x + c.dx, p.y + c.dy)) return false;
  return true;
}

// The hint: the first piece of the stored answer that does not lie where the answer has
// it comes there, floating, as if just taken; pieces lying on its cells go back into the
// list. The floating piece is put down first where it fits, and goes back into the list
// where it does not. A game with a hint records nothing when it is solved.
void GiveHint() {
  const FigureRecord& f = CurrentFigure;
  PieceId target = NoPiece;
  CellBitmap cells{};
  for (int p = 0; p < PieceCount && target == NoPiece; ++p) {
    if (f.solution[p] == NoPlacement) continue;
    cells = AnswerCells(PieceId(p), f.solution[p]);
    // The floating piece counts as in its place when it could be put down there.
    const bool placed = Pieces[p].inUse && (p != CurrentPiece || PieceFits(PieceId(p)));
    if (!placed || !CoversExactly(PieceId(p), cells)) target = PieceId(p);
  }
  if (target == NoPiece) return;  // every piece of the answer lies in its place

  if (CurrentPiece != NoPiece) {
    if (PieceFits(CurrentPiece)) {
      PutDownCurrent();
    } else {
      RestoreUnderPiece(CurrentPiece);
      Pieces[CurrentPiece].inUse = 0;
      --PiecesOnBoard;
      ReturnPiece(CurrentPiece);
    }
    CurrentPiece = NoPiece;
  }
  for (int q = 0; q < PieceCount; ++q) {
    if (!Pieces[q].inUse || q == target) continue;
    bool inTheWay = false;
    for (const PieceCell& c : Pieces[q].cells)
      inTheWay = inTheWay || CellSet(cells, Pieces[q].x + c.dx, Pieces[q].y + c.dy);
    if (!inTheWay) continue;
    DrawPiece(PieceId(q), Lift);
    Pieces[q].inUse = 0;
    --PiecesOnBoard;
    ReturnPiece(PieceId(q));
  }
  if (Pieces[target].inUse) {
    DrawPiece(target, Lift);
    --PiecesOnBoard;
  } else {
    TakeFromList(target);
  }
  DecodePlacement(f.solution[target], target);
  Game.beenOnBoard[target] = true;
  MakeCurrent(target);
  HintUsed = true;
}

bool ActOnKey(GameMode mode, KeyCode key) {
  key = BoardKey(key);
  switch (key) {
    case KeyTab:
      SwitchPiece(+1);
      break;
    case KeyShiftTab:
      SwitchPiece(-1);
      break;
    case KeyHome:
    case KeyPgUp:
    case KeyEnd:
      TurnOrFlip(key);
      break;
    case KeyUp:
      Move(0, -1);
      break;
    case KeyDown:
      Move(0, +1);
      break;
    case KeyLeft:
      Move(-1, 0);
      break;
    case KeyRight:
      Move(+1, 0);
      break;
    case KeyInsert:
      TakePiece();
      break;
    case KeyDelete:
      ReturnCurrentPiece();
      break;
    case KeyF1:
      HelpBox(Translate(mode == Solve ? SolveHelp : ComposeHelp));
      break;
    case KeyF2:
      if (mode == Solve) GiveHint();
      break;
    case KeyEsc:
      return mode == Solve ? GiveUp() : LeaveCompose();
    default:
      break;
  }
  return false;
}

// ---- the board with a pointer

bool BoardCellAt(int x, int y, int& col, int& row) {
  if (x < BoardLeft || y < BoardTop) return false;
  col = (x - BoardLeft) / CellSize;
  row = (y - BoardTop) / CellSize;
  return col < GridSize && row < GridSize;
}

bool PieceCovers(PieceId piece, int col, int row) {
  const PieceState& p = Pieces[piece];
  for (const PieceCell& c : p.cells) {
    if (p.x + c.dx == col && p.y + c.dy == row) return true;
  }
  return false;
}

// The put-down piece on a cell, or none.
uint8_t PutDownPieceAt(int col, int row) {
  for (int p = 0; p < PieceCount; ++p) {
    if (Pieces[p].inUse && p != CurrentPiece && PieceCovers(PieceId(p), col, row))
      return uint8_t(p);
  }
  return NoPiece;
}

// Moves the floating piece so that its box's cell (grabX, grabY) is over (col, row), as
// far as the board allows. With fitOnly, a place where it would overlap a put-down piece
// is not taken: a piece that follows the mouse stays where it last fitted.
void PlaceFloating(int col, int row, int grabX, int grabY, bool fitOnly) {
  if (CurrentPiece == NoPiece) return;
  PieceState& p = Pieces[CurrentPiece];
  const int x = std::clamp(col - grabX, 0, GridSize - p.width);
  const int y = std::clamp(row - grabY, 0, GridSize - p.height);
  if (x == p.x && y == p.y) return;
  const uint8_t oldX = p.x, oldY = p.y;
  p.x = uint8_t(x);
  p.y = uint8_t(y);
  const bool fits = PieceFits(CurrentPiece);
  p.x = oldX;
  p.y = oldY;
  if (fitOnly && !fits) return;
  RestoreUnderPiece(CurrentPiece);
  p.x = uint8_t(x);
  p.y = uint8_t(y);
  DrawPiece(CurrentPiece, Float);
}

// The floating piece held by its anchor cell over (col, row).
void PlaceByAnchor(int col, int row, bool fitOnly) {
  if (CurrentPiece == NoPiece) return;
  int dx = 0, dy = 0;
  PieceAnchor(CurrentPiece, dx, dy);
  PlaceFloating(col, row, dx, dy, fitOnly);
}

void FollowMouse(int col, int row) { PlaceByAnchor(col, row, true); }

// A put-down piece becomes the floating one, as Tab and Shift+Tab make it: the floating
// piece goes down first, which it must fit to do.
void LiftPiece(PieceId piece) {
  if (CurrentPiece == NoPiece || !PieceFits(CurrentPiece)) return;
  PutDownCurrent();
  CurrentPiece = piece;
  DrawPiece(piece, Lift);
  DrawPiece(piece, Float);
}

// Puts the floating piece down where it lies: then the list opens for the next one, as
// after Insert; with the list empty the next piece in use floats, as after Tab.
void PutDownByPointer() {
  if (CurrentPiece == NoPiece || !PieceFits(CurrentPiece)) return;
  if (PieceList.count > 0) {
    TakePiece();
  } else {
    SwitchPiece(+1);
  }
}

// Turns or mirrors the floating piece about the cell under the mouse.
void TurnUnderPointer(KeyCode key, int col, int row, bool onBoard) {
  TurnOrFlip(key);
  if (onBoard) FollowMouse(col, row);
}

// One pointer event on the game screen. The piece list's column opens the list; the
// board acts on the floating piece and on the pieces put down.
void ActOnPointer(const PointerEvent& e) {
  int col = 0, row = 0;
  const bool onBoard = BoardCellAt(e.x, e.y, col, row);
  const bool onList = e.x >= PieceListLeft;
  if (e.touch) {
    switch (e.kind) {
      case PointerKind::Press:
        if (e.button == PointerButton::Right) {  // two fingers
          TurnOrFlip(KeyEnd);
          return;
        }
        if (e.button != PointerButton::Left) return;
        Game.touch = TouchDrag{};
        Game.touch.down = true;
        Game.touch.col = col;
        Game.touch.row = row;
        if (onBoard && CurrentPiece != NoPiece && PieceCovers(CurrentPiece, col, row)) {
          Game.touch.onPiece = true;
          Game.touch.grabX = col - Pieces[CurrentPiece].x;
          Game.touch.grabY = row - Pieces[CurrentPiece].y;
        }
        return;
      case PointerKind::Move:
        if (!Game.touch.down || !onBoard ||
            (col == Game.touch.col && row == Game.touch.row && !Game.touch.moved))
          return;
        Game.touch.moved = true;
        if (Game.touch.onPiece) PlaceFloating(col, row, Game.touch.grabX, Game.touch.grabY, false);
        return;
      case PointerKind::Release: {
        if (e.button != PointerButton::Left || !Game.touch.down) return;
        const TouchDrag t = Game.touch;
        Game.touch = TouchDrag{};
        if (t.moved) return;  // the end of a drag
        if (onList) {
          TakePiece();
        } else if (!onBoard) {
          return;
        } else if (t.onPiece) {
          TurnOrFlip(KeyHome);
        } else if (const uint8_t q = PutDownPieceAt(col, row); q != NoPiece) {
          LiftPiece(q);
        } else if (CurrentPiece == NoPiece) {
          TakePiece();
        } else {
          PlaceByAnchor(col, row, false);
        }
        return;
      }
      case PointerKind::Wheel:
        return;
    }
    return;
  }
  switch (e.kind) {
    case PointerKind::Move:
      if (onBoard) FollowMouse(col, row);
      return;
    case PointerKind::Wheel:
      // A turn a notch, over the board only; four make a whole turn.
      if (!onBoard) return;
      for (int k = std::min(std::abs(int(e.wheel)), 4); k > 0; --k)
        TurnUnderPointer(e.wheel > 0 ? KeyHome : KeyPgUp, col, row, true);
      return;
    case PointerKind::Release:
      return;
    case PointerKind::Press:
      break;
  }
  if (e.button == PointerButton::Middle || (onList && e.button == PointerButton::Left)) {
    TakePiece();
    return;
  }
  if (!onBoard) return;
  if (e.button == PointerButton::Right) {
    TurnUnderPointer(KeyEnd, col, row, true);
    return;
  }
  if (e.button != PointerButton::Left) return;
  if (CurrentPiece == NoPiece) {
    TakePiece();
    return;
  }
  // Over the floating piece the click puts it down; over a piece put down (where the
  // floating one, which follows the mouse only where it fits, could not go) it lifts
  // that piece; over an empty cell the floating piece cannot reach it does nothing.
  FollowMouse(col, row);
  if (PieceCovers(CurrentPiece, col, row)) {
    PutDownByPointer();
  } else if (const uint8_t q = PutDownPieceAt(col, row); q != NoPiece) {
    LiftPiece(q);
  }
}

}  // namespace

void DrawNarrowText(int16_t x, int16_t y, std::string_view text) {
  for (size_t k = 0; k < text.size(); ++k) {
    DrawText(int16_t(x + 6 * k), y, text.substr(k, 1), Font8x8, 14, 0);
  }
}

void DrawThumbnail(const CellBitmap& bitmap) {
  for (int j = 0; j < GridSize; ++j) {
    for (int i = 0; i < GridSize; ++i) {
      DrawImage(int16_t(5 + 5 * i), int16_t(68 + 5 * j), CellSet(bitmap, i, j) ? SQRFL : SQREM, 0);
    }
  }
  Game.thumbnailShown = bitmap;
  Game.thumbnailKnown = true;
}

void UpdateThumbnail(const CellBitmap& bitmap) {
  if (!Game.thumbnailKnown || bitmap != Game.thumbnailShown) DrawThumbnail(bitmap);
}

namespace {

// A board is kept only while its clock can show the time (99 minutes at most).
constexpr uint16_t LongestKeptSeconds = 99 * 60;

// The board as it is, for the player and the figure, to be taken up another time.
void KeepBoardAtBreak() {
  if (PiecesOnBoard == 0 || ElapsedSeconds > LongestKeptSeconds) return;
  KeptBoard board{};
  board.player = CurrentPlayer.name;
  board.pieceCount = CurrentFigure.pieceCount;
  board.recordNo = ListRecNo(CurrentFigure.pieceCount, CurrentListPos);
  board.cells = CurrentFigure.cells;
  board.seconds = ElapsedSeconds;
  for (int p = 0; p < PieceCount; ++p)
    board.placements[p] = Pieces[p].inUse ? EncodePlacement(PieceId(p)) : NoPlacement;
  board.floating = CurrentPiece;
  board.hinted = HintUsed ? 1 : 0;
  WithRetry(KeptBoardsFileName, [&] { KeepBoard(board); });
}

// Brings the clock up to date; after an hour of this sitting the break reminder ends the
// game, and the board is kept.
bool HourIsUp() {
  UpdateClock();
  if (ElapsedSeconds - Game.sittingStart <= BreakSeconds) return false;
  ShowBreakReminder();
  KeepBoardAtBreak();
  return true;
}

// Whether a kept board can be laid: a floating piece, and the lying ones apart (a damaged
// slot must not cancel cells out of Board).
bool KeptBoardFits(const KeptBoard& board) {
  if (board.floating != NoPiece &&
      (board.floating >= PieceCount || board.placements[board.floating] == NoPlacement))
    return false;
  CellBitmap lying{};
  int count = 0;
  for (int p = 0; p < PieceCount; ++p) {
    const PiecePlacement word = board.placements[p];
    if (word == NoPlacement) continue;
    ++count;
    const CellBitmap cells = AnswerCells(PieceId(p), word);
    if (p == board.floating) continue;
    for (int y = 0; y < GridSize; ++y)
      for (int x = 0; x < GridSize; ++x)
        if (CellSet(cells, x, y)) {
          if (CellSet(lying, x, y)) return false;
          SetCell(lying, x, y);
        }
  }
  return count > 0 && board.floating != NoPiece;
}

// A board kept for this player and figure at an earlier break: asked, laid again with its
// clock, or left; either way it is no longer kept.
void TakeUpKeptBoard() {
  KeptBoard board{};
  const uint16_t recordNo = ListRecNo(CurrentFigure.pieceCount, CurrentListPos);
  if (!FindKeptBoard(CurrentPlayer.name, CurrentFigure.pieceCount, recordNo, CurrentFigure.cells,
                     board))
    return;
  const bool sound = KeptBoardFits(board);
  const bool again = sound && ConfirmBox(T_("\n\x03Продолжить решение?"), nullptr, nullptr,
                                         T_("\x03Да"), T_("\x03Нет"));
  WithRetry(KeptBoardsFileName,
            [&] { ForgetKeptBoard(CurrentPlayer.name, CurrentFigure.pieceCount, recordNo); });
  if (!again) return;
  for (int p = 0; p < PieceCount; ++p) {
    if (board.placements[p] == NoPlacement) continue;
    DecodePlacement(board.placements[p], PieceId(p));
    ShapePiece(PieceId(p));
    Pieces[p].inUse = 1;
    ++PiecesOnBoard;
    Game.beenOnBoard[p] = true;
    TakeFromList(PieceId(p));
    if (p != board.floating) {
      Game.putDownStamp[p] = ++Game.putDowns;
      DrawPiece(PieceId(p), PutDown);
    }
  }
  CurrentPiece = board.floating;
  DrawPiece(CurrentPiece, Float);
  HintUsed = board.hinted != 0;
  StartClockAt(board.seconds);
  Game.sittingStart = board.seconds;
}

}  // namespace

bool GameSolved = false;

void GameScreen(GameMode mode) {
  Board = CellBitmap{};
  PiecesOnBoard = 0;
  for (PieceState& p : Pieces) p = PieceState{};
  Game.touch = TouchDrag{};
  ClearPointerEvents();  // what was clicked before the screen opened is not for the board
  for (bool& b : Game.beenOnBoard) b = false;
  for (uint32_t& t : Game.putDownStamp) t = 0;
  Game.putDowns = 0;
  Game.mode = mode;
  GameSolved = false;
  HintUsed = false;
  if (mode == Compose) CurrentFigure = FigureRecord{};
  BoardOutline = BoardOutlineState{CurrentFigure.cells, CurrentFigure.pieceCount};

  uint8_t* buffers = new (std::nothrow) uint8_t[PieceCount * BackgroundBufferSize];
  if (buffers == nullptr) return;
  for (int p = 0; p < PieceCount; ++p) PieceBackgrounds[p] = buffers + p * BackgroundBufferSize;

  DrawPanels();
  if (mode == Solve) {
    DrawFigurePanel();
  } else {
    DrawThumbnail(Board);
  }
  InitPieceList();
  DrawPieceList();
  ShadePieceList();
  bool quit = false;
  CurrentPiece = NoPiece;
  FadeIn(ProgramPalette);
  StartClock();
  Game.sittingStart = 0;
  if (mode == Solve) {
    TakeUpKeptBoard();
    if (Game.sittingStart == 0) StartClock();  // the question's time is not the game's
  }

  while (!quit) {
    if (mode == Solve) {
      while (!quit && !InputWaiting()) {
        quit = HourIsUp();
        if (!quit) NothingChangesBefore(NextClockChange());
      }
      // After the reminder the game is over: keys typed meanwhile are not played.
      if (quit) break;
    }
    // Composing, nothing changes on screen before a key.
    if (mode == Compose) NothingChangesBefore(NoChangeUntilKey);
    const InputEvent in = InputWaiting() ? ReadInput() : InputEvent{true, 0, {}};
    if (in.isKey) {
      quit = ActOnKey(mode, in.key);
    } else {
      ActOnPointer(in.pointer);
    }
    if (quit) break;
    if (mode == Compose) {
      RefreshThumbnail();
    } else if (PiecesOnBoard > 0 && FigureSolved()) {
      // The key may have been the last one of a long stay in the piece list: the solve
      // is timed now, and past the hour it is the reminder's, with nothing recorded.
      if (!HourIsUp()) {
        RunSuccessSequence();
        GameSolved = true;
      }
      quit = true;
    }
  }

  for (uint8_t*& background : PieceBackgrounds) background = nullptr;
  delete[] buffers;
  FadeOut();
}
