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
#include "platform/frame.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/language.h"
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
  MessageBox(T_("\n\x03Правильный ответ будет показан\n\x03Вам только на 5 секунд.\n\n"
                "\x03Развивайте зрительную память!"),
             nullptr, T_("\n Продолжить \n\n"));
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
  return FillIn(T_("%1 мин %2 сек"), {NumberToText(t / 60, 1, 0), NumberToText(t % 60, 1, 0)});
}

}  // namespace

std::string SolveResultText(const SolveResult& r) {
  std::string text =
      FillIn(T_("\n\x03Задача решена !\n\n\x03Время: %1\n"), {MinutesAndSeconds(r.seconds)});
  if (r.hinted) {
    return text + FillIn(T_("\x03С подсказкой: IQ и время\n\x03в таблицу не засчитываются.\n"
                            "\x03Ваш IQ: %1\n\n"),
                         {NumberToText(r.iqBefore, 1, 0)});
  }
  const std::string before = NumberToText(r.iqBefore, 1, 0);
  const std::string after = NumberToText(r.iqAfter, 1, 0);
  if (r.iqAfter != r.iqBefore) {
    text += FillIn(T_("\x03Ваш IQ: был %1, стал %2\n"), {before, after});
  } else if (r.firstSolve) {
    text += FillIn(T_("\x03Ваш IQ: %1, не изменился\n"), {after});
  } else {
    text += FillIn(T_("\x03Ваш IQ: %1 (задача уже решалась)\n"), {after});
  }
  if (r.place == 1) {
    text += T_("\n\x03Новый рекорд!\n");
  } else if (r.place > 1) {
    text +=
        FillIn(T_("\x03Место в лучших результатах: %1\n"), {NumberToText(uint16_t(r.place), 1, 0)});
  } else {
    text += T_("\x03В лучшие результаты не вошло\n");
  }
  text += '\r';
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
    MessageBox(SolveResultText(result), nullptr, T_("\n Продолжить \n\n"));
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
  MessageBox(SolveResultText(result), nullptr, T_("\n Продолжить \n\n"));
}

bool GiveUp() {
  const bool quit = ConfirmBox(T_("\n\x03Вы хотите вернуться в главное меню ?"), nullptr, nullptr,
                               // fit: 15x2
                               T_("\x03Да,\n\x03я сдаюсь"), T_("\x03Нет,\n\x03 я еще подумаю "));
  if (!quit) return false;
  if (ConfirmBox(T_("\n\x03Желаете увидеть правильный ответ ?"), nullptr, nullptr,
                 // fit: 12x2
                 T_("\x03Да,\n\x03очень"), T_("\x03Нет,\n\x03 я сам решу "))) {
    ShowAnswer();
  }
  return true;
}
