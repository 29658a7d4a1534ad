// The information panel: the selected figure drawn by beams of light, its author, IQ and
// best results, giving way at once to any key.
#include <string>

#include "db/database.h"
#include "db/figures.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "puzzle/bitmap.h"
#include "puzzle/board.h"
#include "select/selection.h"
#include "ui/image.h"
#include "ui/strings.h"
#include "ui/text.h"

namespace {

// Beams start just outside the content area: at its right and at its bottom edge.
constexpr int BeamRight = 627;
constexpr int BeamBottom = 304;
constexpr int PreviewLeft = 519;
constexpr int PreviewTop = 60;
constexpr uint8_t BeamColour = 14;

// Pacing: a display frame is shown after every wipe step, and every so many beam pairs of
// the preview and letters, each time while a beam is lit; the whole panel then takes
// about two and a half seconds.
constexpr int PairsPerFrame = 20;
constexpr int LettersPerFrame = 3;

struct PanelPacing {
  int pairsDrawn = 0;    // beam pairs drawn since the panel began
  int lettersDrawn = 0;  // letters of its texts drawn
};

PanelPacing Pacing;

// The panel shows its own frames, so its key tests neither show the screen nor wait for
// the next frame when nothing changed, as KeyWaiting does: a space, or a wipe over black,
// would otherwise cost a frame each.
bool KeyPressed() { return ConsoleKeyPressed(); }

int Rel(int screenPixel) { return screenPixel - SelectionOrigin; }

void ScreenLine(int x1, int y1, int x2, int y2) { Line(Rel(x1), Rel(y1), Rel(x2), Rel(y2)); }

// A horizontal beam from the right edge, leaving pixels x + 1 .. x + 4 of row y.
void HorizontalPair(int x, int y) {
  ScreenLine(BeamRight, y, x + 1, y);
  if (++Pacing.pairsDrawn % PairsPerFrame == 0) SelectionFrame();
  ScreenLine(BeamRight, y, x + 5, y);
}

// A vertical beam from the bottom edge, leaving pixels y + 1 .. y + 4 of column x.
void VerticalPair(int x, int y) {
  ScreenLine(x, BeamBottom, x, y + 1);
  if (++Pacing.pairsDrawn % PairsPerFrame == 0) SelectionFrame();
  ScreenLine(x, BeamBottom, x, y + 5);
}

// The figure as 4 x 4 squares inside a dashed grid; false when a key stopped it.
bool DrawPreview(const CellBitmap& cells) {
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 20; ++j) {
      if (KeyPressed()) return false;
      int x = PreviewLeft + 5 * j;
      int y = PreviewTop + 5 * i;
      if (CellSet(cells, j, i)) {
        for (int k = 1; k <= 4; ++k) {
          if (KeyPressed()) return false;
          HorizontalPair(x, y + k);
        }
        continue;
      }
      if (i == 0 || !CellSet(cells, j, i - 1)) HorizontalPair(x, y);
      if (i == 19) HorizontalPair(x, y + 5);
      if (j == 0 || !CellSet(cells, j - 1, i)) VerticalPair(x, y);
      if (j == 19) VerticalPair(x + 5, y);
    }
  }
  return true;
}

}  // namespace

std::string ResultLine(const BestResult& result) {
  if (result.name.length == 0) return "____________ __:__";
  std::string line = PadRight(result.name.Str(), 13);
  line += NumberToText(result.seconds / 60, 2, 0);
  line += ':';
  line += NumberToText(result.seconds % 60, 2, 0);
  return line;
}

bool BeamText(int x, int y, std::string_view text) {
  for (char ch : text) {
    if (KeyPressed()) return false;
    SetWriteMode(CopyPut);
    ScreenLine(BeamRight, y + 3, x + 2, y + 3);
    ScreenLine(x + 2, BeamBottom, x + 2, y + 3);
    DrawText(int16_t(Rel(x)), int16_t(Rel(y)), std::string_view(&ch, 1), Font8x8, BeamColour, 0);
    if (++Pacing.lettersDrawn % LettersPerFrame == 0) SelectionFrame();
    // The letter's cell covers the beams where they met; outside it they go black again.
    SetWriteMode(XorPut);
    ScreenLine(BeamRight, y + 3, x + 8, y + 3);
    ScreenLine(x + 2, BeamBottom, x + 2, y + 8);
    SetWriteMode(CopyPut);
    x += 6;
  }
  return true;
}

void ShowFigureInfo() {
  // A figure that cannot be read keeps the old panel; Enter will ask about it.
  ReadFigure(Selection.n, CurrentListPos, CurrentFigure);
  if (DbError != 0 || !FigureFitsList(CurrentFigure)) return;
  Pacing.pairsDrawn = 0;
  Pacing.lettersDrawn = 0;

  // The old content moves up 8 rows a step, the black bottom band following it.
  for (int step = 0; step < 31 && !KeyPressed(); ++step) {
    CopyScreenBlock(512, 68, 112, 237, 512, 60);
    SelectionFrame();
  }

  SetWriteMode(XorPut);
  SetColor(BeamColour);
  DrawPreview(CurrentFigure.cells);

  SetWriteMode(CopyPut);
  SetFont(Font8x8, 8);
  // The panel's lines hold 18 letters; an author's name takes up to 12 of them.
  BeamText(516, 172, FillIn(T_("АВТОР:%1"), {CurrentFigure.author.Str()}));
  BeamText(534, 181, "IQ:" + NumberToText(CurrentFigure.iq, 1, 0));
  BeamText(516, 199, T_("ЛУЧШИЕ РЕЗУЛЬТАТЫ:"));
  // The panel is complete only once its last line is: a key that stops any part of it,
  // the tenth line included, leaves it to be drawn again, from the wipe, as soon as the
  // selection loop finds no key waiting, also when the key kept the selection.
  bool complete = true;
  for (int r = 1; r <= 10 && complete; ++r)
    complete = BeamText(516, 199 + 9 * r, ResultLine(CurrentFigure.results[r - 1]));
  SetFont(Font8x14, 14);
  if (complete) Selection.infoComplete = true;
}
