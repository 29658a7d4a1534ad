// The end of a game in solving mode: success with its records, and giving up.
#include <algorithm>
#include <cmath>

#include "db/database.h"
#include "db/figures.h"
#include "db/journal.h"
#include "db/players.h"
#include "game/clock.h"
#include "game/gameflow.h"
#include "game/results.h"
#include "game/retry.h"
#include "platform/cp866.h"
#include "platform/frame.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "puzzle/board.h"
#include "puzzle/boarddraw.h"
#include "ui/boxes.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/strings.h"

// Entries 8..11 of the success animation, red, green, blue on the 0..63 scale.
const uint8_t GoldColours[4][3] = {{55, 31, 0}, {63, 47, 0}, {63, 63, 15}, {63, 63, 47}};

namespace {

inline constexpr int FadeSteps = 64;
inline constexpr int ShimmerSteps = 63;

const uint8_t* Gold(int entry) { return GoldColours[entry - 8]; }
const uint8_t* Program(int entry) { return &ProgramPalette[3 * entry]; }

// from + floor((to - from) * s / 64) for each component.
void SetBlend(int entry, const uint8_t* from, const uint8_t* to, int s) {
  int rgb[3];
  for (int c = 0; c < 3; ++c) {
    const int delta = (to[c] - from[c]) * s;
    rgb[c] = from[c] + (delta >= 0 ? delta / 64 : -((-delta + 63) / 64));
  }
  SetRGBPalette(entry, rgb[0], rgb[1], rgb[2]);
}

void GlowGold() {
  for (int k = 8; k <= 11; ++k) {
    const uint8_t* p = Program(k - 4);
    SetRGBPalette(k, p[0], p[1], p[2]);
  }
  // Redrawn through the bright red shift, the pieces now show entries 9..11, which hold
  // the blues one shade lighter; only those three entries are animated from here on.
  for (int piece = 0; piece < PieceCount; ++piece) {
    const PieceState& p = Pieces[piece];
    if (!p.inUse) continue;
    for (const PieceCell& c : p.cells) {
      DrawImage(int16_t(BoardLeft + CellSize * (p.x + c.dx)),
                int16_t(BoardTop + CellSize * (p.y + c.dy)), CellPicture(p, c), 0,
                TransformToBrightRed);
    }
  }
  DrawPieceSeams();
  for (int s = 1; s <= FadeSteps; ++s) {
    for (int k = 9; k <= 11; ++k) SetBlend(k, Program(k - 4), Gold(k), s);
    WaitRetrace();
  }
  // Each colour swings towards the gold below it and back, until a key is waiting; the
  // running phase ends at the key, and the other one still takes one step.
  do {
    int s = 1;
    do {
      for (int k = 9; k <= 11; ++k) SetBlend(k, Gold(k), Gold(k - 1), s);
      WaitRetrace();
    } while (++s <= ShimmerSteps && !KeyWaiting());
    s = 1;
    do {
      for (int k = 9; k <= 11; ++k) SetBlend(k, Gold(k - 1), Gold(k), s);
      WaitRetrace();
    } while (++s <= ShimmerSteps && !KeyWaiting());
  } while (!KeyWaiting());
  // The key that ends the glow, and whatever was typed while it shone, belong to it and
  // not to the screen that comes next.
  ReadKeyCode();
  ClearKeyBuffer();
}

void ShowAnswer() {
  MessageBox(
      "\r\x03Правильный ответ будет показан\r\x03Вам только на 5 секунд.\r\r"
      "\x03Развивайте зрительную память!"_866,
      nullptr, "\r Продолжить \r\r"_866);
  for (int p = 0; p < PieceCount; ++p) {
    if (Pieces[p].inUse) DrawPiece(uint8_t(p), Lift);
  }
  for (int p = 0; p < PieceCount; ++p) {
    const PiecePlacement word = CurrentFigure.solution[p];
    if (word == NoPlacement) continue;
    DecodePlacement(word, PieceId(p));
    ShapePiece(PieceId(p));
    DrawPiece(uint8_t(p), Answer);
  }
  StartClock();
  ClockText = ZeroClockText;
  // A key ends the answer early; it and anything typed with it are the answer's, so
  // the next screen does not act on them.
  while (ElapsedSeconds < 5) {
    UpdateClock();
    if (KeyWaiting()) {
      ClearKeyBuffer();
      break;
    }
    WaitRetrace();
  }
}

// Where the player's new time stands in the table: entries of the same name and time
// that were there before stay ahead of it.
int PlaceInResults(const BestResult (&results)[10], const Name12& player, uint16_t seconds) {
  for (int u = 9; u >= 0; --u)
    if (results[u].seconds == seconds && results[u].name.Str() == player.Str()) return u + 1;
  return 0;
}

std::string MinutesAndSeconds(uint16_t t) {
  std::string text = NumberToText(t / 60, 1, 0);
  text += " мин "_866;
  text += NumberToText(t % 60, 1, 0);
  text += " сек"_866;
  return text;
}

}  // namespace

std::string SolveResultText(const SolveResult& r) {
  std::string text("\r\x03Задача решена !\r\r\x03Время: "_866);
  text += MinutesAndSeconds(r.seconds);
  text += "\r"_866;
  if (r.hinted) {
    text += "\x03С подсказкой: IQ и время\r\x03в таблицу не засчитываются.\r"_866;
    text += "\x03Ваш IQ: "_866;
    text += NumberToText(r.iqBefore, 1, 0);
    text += "\r\r"_866;
    return text;
  }
  text += "\x03Ваш IQ: "_866;
  if (r.iqAfter != r.iqBefore) {
    text += "был "_866;
    text += NumberToText(r.iqBefore, 1, 0);
    text += ", стал "_866;
    text += NumberToText(r.iqAfter, 1, 0);
  } else {
    text += NumberToText(r.iqAfter, 1, 0);
    text += r.firstSolve ? ", не изменился"_866 : " (задача уже решалась)"_866;
  }
  text += "\r"_866;
  if (r.place == 1) {
    text += "\r\x03Новый рекорд!\r"_866;
  } else if (r.place > 1) {
    text += "\x03Место в лучших результатах: "_866;
    text += NumberToText(uint16_t(r.place), 1, 0);
    text += "\r"_866;
  } else {
    text += "\x03В лучшие результаты не вошло\r"_866;
  }
  text += "\r"_866;
  return text;
}

bool HintUsed = false;
SolveResult LastSolveResult{};

void RunSuccessSequence() {
  DrawPiece(CurrentPiece, PutDown);
  GlowGold();

  const uint8_t n = CurrentFigure.pieceCount;
  // A table entry of 0 seconds is an empty one: a solve typed ahead in no time counts 1 s.
  const uint16_t t = std::max<uint16_t>(ElapsedSeconds, 1);
  const uint16_t recordNo = ListRecNo(n, CurrentListPos);
  SolveResult result{};
  result.seconds = t;
  result.iqBefore = result.iqAfter = CurrentPlayer.iq;
  result.hinted = HintUsed;
  // A figure solved with a hint is not the player's own solve: nothing is recorded.
  if (HintUsed) {
    LastSolveResult = result;
    MessageBox(SolveResultText(result), nullptr, "\r Продолжить \r\r"_866);
    return;
  }
  const bool first = !SolvedFlag(CurrentPlayer, n, recordNo);
  result.firstSolve = first;
  const uint16_t figureIq = CurrentFigure.iq;
  // Shown at once in memory, even when the save is given up.
  if (first) ApplyFirstSolve(CurrentPlayer, n, recordNo, figureIq, t);
  result.iqAfter = CurrentPlayer.iq;
  const bool better = EnterBestResult(CurrentFigure.results, CurrentPlayer.name, t);
  if (better) result.place = PlaceInResults(CurrentFigure.results, CurrentPlayer.name, t);
  if (first || better) {
    // One save: after a crash at any point the files hold the flag, the rating and the
    // time together, or none of them. Both are made to the records as stored now: another
    // copy's solves of the same figure, and the same player's first solves there, stay.
    const Name12 name = CurrentPlayer.name;
    WithRetry(
        [&] {
          ChangePlayerAndFigure(
              first ? &CurrentPlayer : nullptr,
              [&](PlayerRecord& player) { ApplyFirstSolve(player, n, recordNo, figureIq, t); }, n,
              recordNo, better ? &CurrentFigure : nullptr,
              [&](FigureRecord& figure) { return EnterBestResult(figure.results, name, t); });
          return DbError == 0;
        },
        [] { return DbErrorText(FailedSlotFileName(), DbError); });
  }
  LastSolveResult = result;
  MessageBox(SolveResultText(result), nullptr, "\r Продолжить \r\r"_866);
}

bool GiveUp() {
  const bool quit = ConfirmBox("\r\x03Вы хотите вернуться в главное меню ?"_866, nullptr, nullptr,
                               "\x03Да,\r\x03я сдаюсь"_866, "\x03Нет,\r\x03 я еще подумаю "_866);
  if (!quit) return false;
  if (ConfirmBox("\r\x03Желаете увидеть правильный ответ ?"_866, nullptr, nullptr,
                 "\x03Да,\r\x03очень"_866, "\x03Нет,\r\x03 я сам решу "_866)) {
    ShowAnswer();
  }
  return true;
}
