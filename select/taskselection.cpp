// The task selection screen: a strip of thumbnails, six at a time, with a sliding frame,
// one strip per piece count, and the information panel on the right.
#include "select/taskselection.h"

#include <algorithm>
#include <cstdlib>

#include "db/figures.h"
#include "db/players.h"
#include "platform/frame.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "platform/pointer.h"
#include "puzzle/board.h"
#include "select/selection.h"
#include "ui/boxes.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace {

constexpr int LastSlot = VisibleFigures - 1;
constexpr int CellsHeight = 4 * WindowRows;

// The keys of the screen, shown on F1.
constexpr std::string_view SelectionHelp =
    N_("\x03Выбор задачи\n\n"
       "Влево, Вправо  предыдущая / следующая задача\n"
       "Home, End      первая / последняя задача\n"
       "Вверх, Вниз    больше / меньше фигур в задаче\n"
       "Enter          решать задачу\n"
       "Esc            назад в главное меню\n");

int16_t Rel(int screenPixel) { return int16_t(screenPixel - SelectionOrigin); }

uint16_t FigureCountOf(uint8_t n) { return std::min(ListCount(n), StripCapacity); }

// A run of window columns that moves as one piece: left of the frame, its inside, right.
struct Part {
  int first;
  int count;
};

void PartsAroundFrame(Part parts[3]) {
  int f = Selection.frameColumn;
  parts[0] = {0, f};
  parts[1] = {f + 2, 20};
  parts[2] = {f + FigureColumns, WindowColumns - f - FigureColumns};
}

}  // namespace

void (*SelectionFrameHook)() = nullptr;

void SelectionFrame() {
  WaitRetrace();
  if (SelectionFrameHook) SelectionFrameHook();
}

void DrawThumbnailFrame() {
  DrawImage(Rel(CellsLeft + 4 * Selection.frameColumn), Rel(BandTop), VIEW2, 15);
}

void DrawSelectionLayout() {
  SetFillStyle(SolidFill, 2);
  Bar(Rel(0), Rel(0), Rel(639), Rel(479));
  DrawImage(Rel(0), Rel(316), BTNLT, 255);
  DrawImage(Rel(608), Rel(316), BTNRT, 255);
  for (int i = 0; i < 72; ++i) DrawImage(Rel(32 + 8 * i), Rel(BandTop), SIDES2, 15);
  DrawImage(Rel(499), Rel(41), DISPLAYT, 255);
  for (int i = 0; i < 15; ++i) DrawImage(Rel(499), Rel(59 + 16 * i), DISPLAYS, 255);
  DrawImage(Rel(499), Rel(299), DISPLAYB, 255);
}

namespace {

// Moves a part's cell picture sideways by |delta| columns (delta > 0 to the right) and
// draws the columns that came into view; a long jump moves more than two at a time.
void ShiftPartSideways(const Part& part, int delta) {
  if (part.count <= 0) return;
  const int moved = std::min(std::abs(delta), part.count);
  if (part.count > moved) {
    int src = delta > 0 ? part.first : part.first + moved;
    int dst = delta > 0 ? part.first + moved : part.first;
    CopyScreenBlock(uint16_t(CellsLeft + 4 * src), CellsTop, uint16_t(4 * (part.count - moved)),
                    CellsHeight, uint16_t(CellsLeft + 4 * dst), CellsTop);
  }
  int fresh = delta > 0 ? part.first : part.first + part.count - moved;
  DrawStripCells(fresh, moved, 0, 0, WindowRows);
}

// One step of a strip scroll: scroll changes by ds (+2 shows later figures).
void ScrollStep(int ds) {
  Selection.scroll += ds;
  Part parts[3];
  PartsAroundFrame(parts);
  for (const Part& part : parts) ShiftPartSideways(part, -ds);
}

// Draws the cells of window columns [from, to) again, clipped to the window.
void RedrawColumns(int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, WindowColumns);
  if (to > from) DrawStripCells(from, to - from, 0, 0, WindowRows);
}

// One step of a frame slide by |delta| columns (delta > 0 to the right; two columns for
// every step of an ordinary slide, more in a long jump).
void SlideStep(int delta) {
  const int f = Selection.frameColumn, g = f + delta;
  // The band comes back where the frame stood and stands no longer.
  for (int c = f; c < f + FigureColumns; c += 2)
    if (c < g || c >= g + FigureColumns)
      DrawImage(Rel(CellsLeft + 4 * c), Rel(BandTop), SIDES2, 15);
  Selection.frameColumn = g;
  // Cells the frame's borders left, and cells that came inside it (now highlighted).
  if (delta > 0) {
    RedrawColumns(f, std::min(f + FigureColumns, g));
    RedrawColumns(std::max(f + 22, g + 2), g + 22);
  } else {
    RedrawColumns(std::max(f, g + FigureColumns), f + FigureColumns);
    RedrawColumns(g + 2, std::min(f + 2, g + 22));
  }
  DrawThumbnailFrame();
}

void SlideFrameTo(int target) {
  while (Selection.frameColumn != target) {
    SlideStep(Selection.frameColumn < target ? 2 : -2);
    SelectionFrame();
  }
}

void ScrollBy(int columns) {
  int ds = columns > 0 ? 2 : -2;
  for (int i = 0; i < columns / ds; ++i) {
    ScrollStep(ds);
    SelectionFrame();
  }
}

// Home and End: scroll and frame move together by two columns a step, each stopping
// when it arrives. A jump of more steps than MaxSlideFrames takes several steps per
// frame, so that any distance is shown in about half a second, and a key waiting in the
// meantime ends it at once at its end.
constexpr int MaxSlideFrames = 30;

void JumpTo(int targetScroll, int targetFrame) {
  const int scrollSteps = std::abs(targetScroll - Selection.scroll) / 2;
  const int frameSteps = std::abs(targetFrame - Selection.frameColumn) / 2;
  const int steps = std::max(scrollSteps, frameSteps);
  const int perFrame = (steps + MaxSlideFrames - 1) / MaxSlideFrames;
  const int scrollDir = targetScroll > Selection.scroll ? 2 : -2;
  const int frameDir = targetFrame > Selection.frameColumn ? 2 : -2;
  for (int done = 0; done < steps;) {
    int next = std::min(steps, done + perFrame);
    if (perFrame > 1 && InputWaiting()) next = steps;
    const int ds = scrollDir * (std::min(next, scrollSteps) - std::min(done, scrollSteps));
    const int df = frameDir * (std::min(next, frameSteps) - std::min(done, frameSteps));
    if (ds != 0) ScrollStep(ds);
    if (df != 0) SlideStep(df);
    SelectionFrame();
    done = next;
  }
}

// The strip jerks toward the missing figure and comes back. One frame out would be
// gone before the eye sees it, so it stays out for BumpFrames frames, unless a key is
// already waiting: typed-ahead keys are not held up.
constexpr int BumpFrames = 3;

void Bump(int ds) {
  ScrollStep(ds);
  SelectionFrame();
  for (int i = 1; i < BumpFrames && !InputWaiting(); ++i) SelectionFrame();
  ScrollStep(-ds);
  SelectionFrame();
}

// Moves the cell picture of every part by one cell row (dr +1 down, -1 up).
void ShiftRows(int dr) {
  Part parts[3];
  PartsAroundFrame(parts);
  for (const Part& part : parts) {
    if (part.count <= 0) continue;
    uint16_t x = uint16_t(CellsLeft + 4 * part.first);
    uint16_t w = uint16_t(4 * part.count);
    if (dr > 0)
      CopyScreenBlock(x, CellsTop, w, CellsHeight - 4, x, CellsTop + 4);
    else
      CopyScreenBlock(x, CellsTop + 4, w, CellsHeight - 4, x, CellsTop);
  }
}

// Draws one window row of every part from a strip row; the frame's borders stay.
void DrawRowOfParts(int stripRow, int windowRow) {
  Part parts[3];
  PartsAroundFrame(parts);
  for (const Part& part : parts)
    if (part.count > 0) DrawStripCells(part.first, part.count, stripRow, windowRow, 1);
}

// A new strip enters from the top (dr +1) or from the bottom (dr -1).
void ScrollIn(int dr) {
  for (int i = 0; i < StripRows; ++i) {
    ShiftRows(dr);
    if (dr > 0)
      DrawRowOfParts(StripRows - 1 - i, 0);
    else
      DrawRowOfParts(i, WindowRows - 1);
    SelectionFrame();
  }
}

// No further piece count: the picture jerks down (dr +1) or up (dr -1) by two rows.
void VerticalBump(int dr) {
  for (int i = 0; i < 2; ++i) {
    ShiftRows(dr);
    SelectionFrame();
  }
  for (int i = 0; i < 2; ++i) {
    ShiftRows(-dr);
    if (dr > 0)
      DrawRowOfParts(WindowRows - 2 + i, WindowRows - 1);
    else
      DrawRowOfParts(1 - i, 0);
    SelectionFrame();
  }
}

void MoveRight() {
  DrawImage(Rel(608), Rel(316), BTNRTP, 255);
  if (CurrentListPos + 1 < Selection.figureCount) {
    ++CurrentListPos;
    Selection.infoComplete = false;
    if (Selection.slot < LastSlot) {
      ++Selection.slot;
      SlideFrameTo(FigureColumns * Selection.slot);
    } else {
      ScrollBy(FigureColumns);
    }
  } else {
    Bump(2);
  }
  DrawImage(Rel(608), Rel(316), BTNRT, 255);
}

void MoveLeft() {
  DrawImage(Rel(0), Rel(316), BTNLTP, 255);
  if (CurrentListPos > 0) {
    --CurrentListPos;
    Selection.infoComplete = false;
    if (Selection.slot > 0) {
      --Selection.slot;
      SlideFrameTo(FigureColumns * Selection.slot);
    } else {
      ScrollBy(-FigureColumns);
    }
  } else {
    Bump(-2);
  }
  DrawImage(Rel(0), Rel(316), BTNLT, 255);
}

void JumpHome() {
  DrawImage(Rel(0), Rel(316), BTNLTP, 255);
  if (CurrentListPos > 0) {
    CurrentListPos = 0;
    Selection.slot = 0;
    Selection.infoComplete = false;
    JumpTo(0, 0);
  } else {
    Bump(-2);
  }
  DrawImage(Rel(0), Rel(316), BTNLT, 255);
}

void JumpEnd() {
  DrawImage(Rel(608), Rel(316), BTNRTP, 255);
  if (CurrentListPos + 1 < Selection.figureCount) {
    CurrentListPos = uint16_t(Selection.figureCount - 1);
    Selection.infoComplete = false;
    if (Selection.figureCount > VisibleFigures) {
      Selection.slot = LastSlot;
      JumpTo(FigureColumns * (Selection.figureCount - VisibleFigures), FigureColumns * LastSlot);
    } else {
      Selection.slot = Selection.figureCount - 1;
      JumpTo(Selection.scroll, FigureColumns * Selection.slot);
    }
  } else {
    Bump(2);
  }
  DrawImage(Rel(608), Rel(316), BTNRT, 255);
}

// Up (dir +1) or Down (dir -1): the next piece count that has figures. False when the
// screen has to end because not even the old strip could be read back.
bool SwitchPieceCount(int dir) {
  uint8_t m = 0;
  for (int c = Selection.n + dir; c >= 2 && c <= 12; c += dir) {
    if (ListCount(uint8_t(c)) > 0) {
      m = uint8_t(c);
      break;
    }
  }
  if (m == 0) {
    VerticalBump(dir);
    return true;
  }
  uint8_t previous = Selection.n;
  Selection.n = m;
  Selection.figureCount = FigureCountOf(m);
  if (LoadThumbnailStrip()) {
    CurrentListPos = 0;
    Selection.scroll = 0;
    Selection.infoComplete = false;
    DrawSolvedCount();
    ScrollIn(dir);
    Selection.slot = 0;
    SlideFrameTo(0);
    return true;
  }
  Selection.n = previous;
  Selection.figureCount = FigureCountOf(previous);
  return LoadThumbnailStrip();
}

bool Close(bool result) {
  FadeOut();
  CloseWindow();
  delete[] ThumbnailStrip;
  ThumbnailStrip = nullptr;
  return result;
}

}  // namespace

namespace {

struct StartPlace {
  uint8_t n;  // 0: none asked for
  uint16_t position;
};
StartPlace NextStart{};

}  // namespace

void StartSelectionAt(uint8_t n, uint16_t position) { NextStart = {n, position}; }

namespace {

// The strip's key for a pointer event and how many times it is pressed (0: none): a
// thumbnail in view is stepped to as the arrows would, the selected one starts it; the
// arrow buttons beside the strip step; the wheel steps along the strip (up = back).
KeyCode StripKey(const PointerEvent& e, int& times) {
  times = 0;
  if (e.kind == PointerKind::Wheel) {
    times = std::min(std::abs(int(e.wheel)), VisibleFigures);
    return e.wheel > 0 ? KeyLeft : KeyRight;
  }
  if (e.kind != PointerKind::Press || e.button != PointerButton::Left) return 0;
  const int bandTop = BandTop + 1, bandBottom = CellsTop + 4 * WindowRows + 14;
  if (e.y < bandTop || e.y > bandBottom) return 0;
  times = 1;
  if (e.x < CellsLeft) return KeyLeft;
  if (e.x >= CellsLeft + 4 * WindowColumns) return KeyRight;
  if (e.y < CellsTop || e.y >= CellsTop + 4 * WindowRows) return times = 0;
  const int slot = (e.x - CellsLeft) / (4 * FigureColumns);
  const int at = CurrentListPos + slot - Selection.slot;
  if (at < 0 || at >= Selection.figureCount) return times = 0;
  if (slot == Selection.slot) return KeyEnter;
  times = std::abs(slot - Selection.slot);
  return slot > Selection.slot ? KeyRight : KeyLeft;
}

}  // namespace

bool TaskSelection() {
  const StartPlace start = NextStart;
  NextStart = {};
  // The figures and the ticks as every copy stored them, not as this one last saw them.
  RefreshFigureLists();
  RefreshPlayer(CurrentPlayer);
  ThumbnailStrip = new uint8_t[ThumbnailStripSize];
  Selection = SelectionState{};
  OpenWindow(10, 10, 50, 50, "");
  SetViewPort(10, 10, 629, 469, false);
  DrawSelectionLayout();

  uint8_t n = 0;
  for (uint8_t c = 2; c <= 12 && n == 0; ++c)
    if (ListCount(c) > 0) n = c;
  if (n == 0) {
    FadeIn(ProgramPalette);
    MessageBox(T_("\n\x03Вы уже решили все задания."), nullptr, T_("\n Продолжить \n\n"));
    return Close(false);
  }
  uint16_t position = 0;
  if (start.n >= 2 && start.n <= 12 && start.position < FigureCountOf(start.n)) {
    n = start.n;
    position = start.position;
  }
  Selection.n = n;
  Selection.figureCount = FigureCountOf(n);
  if (!LoadThumbnailStrip()) return Close(false);

  // The frame stands at the figure, as far left as the strip allows.
  Selection.slot = std::min<int>(position, LastSlot);
  Selection.scroll = FigureColumns * (position - Selection.slot);
  Selection.frameColumn = FigureColumns * Selection.slot;
  CurrentListPos = position;
  DrawStripCells(0, WindowColumns, 0, 0, WindowRows);
  DrawThumbnailFrame();
  DrawSolvedCount();
  if (!Selection.paletteShown) {
    FadeIn(ProgramPalette);
    Selection.paletteShown = true;
  }

  KeyCode repeated = 0;
  int repeats = 0;
  for (;;) {
    KeyCode key = repeated;
    if (repeats > 0) {
      --repeats;
    } else {
      if (!Selection.infoComplete && !InputWaiting()) ShowFigureInfo();
      const InputEvent in = ReadInput();
      key = in.isKey ? in.key : StripKey(in.pointer, repeats);
      repeated = key;
      if (!in.isKey && repeats-- == 0) continue;
    }
    switch (key) {
      case KeyEnter:
        if (ReadFigureRetrying(Selection.n, CurrentListPos, CurrentFigure) &&
            FigureFitsList(CurrentFigure))
          return Close(true);
        break;
      case KeyEsc:
        return Close(false);
      case KeyRight:
        MoveRight();
        break;
      case KeyLeft:
        MoveLeft();
        break;
      case KeyHome:
        JumpHome();
        break;
      case KeyEnd:
        JumpEnd();
        break;
      case KeyUp:
        if (!SwitchPieceCount(1)) return Close(false);
        break;
      case KeyDown:
        if (!SwitchPieceCount(-1)) return Close(false);
        break;
      case KeyF1:
        HelpBox(Translate(SelectionHelp));
        break;
      default:
        break;
    }
  }
}
