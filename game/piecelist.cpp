#include "game/piecelist.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "game/laptopkeys.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "platform/pointer.h"
#include "puzzle/board.h"
#include "ui/window.h"

namespace {

// The keys of the list, shown on F1.
constexpr std::string_view ListHelp =
    N_("\x03Список фигур\n\n"
       "Вверх, Вниз, W, S  предыдущая / следующая фигура\n"
       "PgUp, PgDn         на четыре фигуры вверх / вниз\n"
       "Home, End          первая / последняя фигура\n"
       "Enter, Пробел      взять фигуру\n"
       "Esc                закрыть список\n"
       "\n"
       "Буквы - в любой раскладке, малые и большие.\n");

}  // namespace

const ImageId PieceStrips[12][5] = {
    {SB00, SB00, SB1F, SB00, SB00},        // I
    {SB00, SB1E, SB02, SB00, SB00},        // L
    {SB00, SB1E, SB0404, SB00, SB00},      // Y
    {SB00, SB1C, SB0604, SB00, SB00},      // N
    {SB00, SB0E00, SB02, SB02, SB00},      // V
    {SB00, SB0E00, SB0606, SB00, SB00},    // P
    {SB00, SB0E00, SB0A, SB00, SB00},      // U
    {SB00, SB0400, SB0E04, SB0404, SB00},  // X
    {SB00, SB0E00, SB0404, SB0404, SB00},  // T
    {SB00, SB0600, SB0C04, SB08, SB00},    // W
    {SB00, SB0C00, SB0604, SB0404, SB00},  // F
    {SB00, SB0C00, SB0404, SB0604, SB00},  // Z
};

PieceListState PieceList;

namespace {

inline constexpr int StripCount = 62;
inline constexpr int VisibleRows = 25;
inline constexpr int16_t TopCapY = 37;
inline constexpr int16_t BottomCapY = 427;
inline constexpr int16_t DownButtonY = 443;
inline constexpr uint8_t LastFrameRow = 20;

enum class Button { Up, Down };

int16_t StripRowY(int row) { return int16_t(PieceStripTop + PieceStripHeight * row); }

void DrawButtonPicture(Button button, bool pressed) {
  if (button == Button::Up) {
    DrawImage(PieceListLeft, 0, pressed ? BTNUPP : BTNUP, 15);
  } else {
    DrawImage(PieceListLeft, DownButtonY, pressed ? BTNDNP : BTNDN, 15);
  }
}

// One visible step of an animation: the offset and the frame row move by at most one.
void Step(int offsetChange, int frameChange) {
  PieceListState& l = PieceList;
  l.offset = uint8_t(l.offset + offsetChange);
  if (frameChange != 0) {
    l.frameRow = uint8_t(l.frameRow + frameChange);
    DrawPieceFrame();
  }
  DrawPieceStrips();
  WaitRetrace();
}

void ShowStrips() {
  DrawPieceStrips();
  WaitRetrace();
}

// The column jolts by one strip and comes back: the selection cannot move that way. It
// stays out for BumpFrames frames, so that the eye catches it, unless a key is already
// waiting: typed-ahead keys are not held up.
constexpr int BumpFrames = 3;

void HoldBump() {
  for (int i = 1; i < BumpFrames && !InputWaiting(); ++i) WaitRetrace();
}

void BumpUp() {
  PieceList.offset = 0;
  ShowStrips();
  HoldBump();
  PieceList.offset = 1;
  ShowStrips();
}

void BumpDown() {
  ++PieceList.offset;
  ShowStrips();
  HoldBump();
  --PieceList.offset;
  ShowStrips();
}

void MoveUp() {
  PieceListState& l = PieceList;
  if (l.selected == 0) return BumpUp();
  --l.selected;
  if (l.frameRow > 0) {
    for (int i = 0; i < 5; ++i) Step(0, -1);
  } else {
    --l.top;
    for (int i = 0; i < 5; ++i) Step(-1, 0);
  }
}

void MoveDown() {
  PieceListState& l = PieceList;
  if (l.selected + 1 >= l.count) return BumpDown();
  ++l.selected;
  if (l.frameRow < LastFrameRow) {
    for (int i = 0; i < 5; ++i) Step(0, 1);
  } else {
    ++l.top;
    for (int i = 0; i < 5; ++i) Step(1, 0);
  }
}

// The frame may move down while it stays on the column and on a piece of the list.
bool FrameCanGoDown() {
  const PieceListState& l = PieceList;
  return l.frameRow < LastFrameRow && l.frameRow + 5 < 5 * l.count;
}

void MoveHome() {
  PieceListState& l = PieceList;
  if (l.selected == 0) return BumpUp();
  l.selected = 0;
  l.top = 0;
  while (l.offset > 1) Step(-1, l.frameRow > 0 ? -1 : 0);
  while (l.frameRow > 0) Step(0, -1);
}

void MoveEnd() {
  PieceListState& l = PieceList;
  if (l.selected + 1 >= l.count) return BumpDown();
  l.selected = uint8_t(l.count - 1);
  l.top = l.count > 4 ? uint8_t(l.count - 5) : 0;
  while (l.offset + 24 < 5 * l.count) Step(1, FrameCanGoDown() ? 1 : 0);
  while (FrameCanGoDown()) Step(0, 1);
}

void MovePageUp() {
  PieceListState& l = PieceList;
  if (l.selected == 0) return BumpUp();
  if (l.top >= 4) {
    l.selected = uint8_t(l.selected - 4);
    l.top = uint8_t(l.top - 4);
    for (int i = 0; i < 20; ++i) Step(-1, 0);
  } else if (l.top > 0) {
    l.selected = uint8_t(l.selected - l.top);
    l.top = 0;
    while (l.offset > 1) Step(-1, 0);
  } else {
    l.selected = 0;
    while (l.frameRow > 0) Step(0, -1);
  }
}

void MovePageDown() {
  PieceListState& l = PieceList;
  if (l.selected + 1 >= l.count) return BumpDown();
  if (l.top + 8 < l.count) {
    l.selected = uint8_t(l.selected + 4);
    l.top = uint8_t(l.top + 4);
    for (int i = 0; i < 20; ++i) Step(1, 0);
  } else if (l.top + 5 < l.count) {
    l.selected = uint8_t(l.selected + (l.count - l.top - 5));
    l.top = uint8_t(l.count - 5);
    while (l.offset + 24 < 5 * l.count) Step(1, 0);
  } else {
    l.selected = uint8_t(l.count - 1);
    while (FrameCanGoDown()) Step(0, 1);
  }
}

// Later strips move up by one; the column keeps SB00 after its last piece.
void RemoveStrip(int index) {
  for (int j = index; j + 1 < StripCount; ++j) PieceList.strips[j] = PieceList.strips[j + 1];
  PieceList.strips[StripCount - 1] = SB00;
}

PieceId TakeSelected() {
  PieceListState& l = PieceList;
  const PieceId chosen = l.pieces[l.selected];
  --l.count;
  for (int k = l.selected; k < l.count; ++k) l.pieces[k] = l.pieces[k + 1];
  const int first = 5 * l.selected + 1;

  if (l.top > 0 && l.top + 5 > l.count) {
    // The list is too short to fill the view now: the pieces above slide down.
    for (int i = 0; i < 5; ++i) {
      RemoveStrip(first);
      --l.offset;
      ShowStrips();
    }
    --l.selected;
    --l.top;
  } else if (l.count < 5 && l.selected >= l.count) {
    // The last piece of a short list: it is wiped and the frame climbs to the one above.
    for (int k = 5; k >= 1; --k) {
      l.strips[5 * l.selected + k] = SB00;
      if (l.frameRow > 0) {
        --l.frameRow;
        DrawPieceFrame();
      }
      ShowStrips();
    }
    if (l.selected > 0) --l.selected;
  } else {
    // The pieces below slide up into the gap; the next one becomes selected.
    for (int i = 0; i < 5; ++i) {
      RemoveStrip(first);
      ShowStrips();
    }
  }
  return chosen;
}

}  // namespace

void InitPieceList() {
  PieceListState& l = PieceList;
  l.count = 12;
  for (int k = 0; k < 12; ++k) {
    l.pieces[k] = uint8_t(k);
    for (int s = 0; s < 5; ++s) l.strips[5 * k + 1 + s] = PieceStrips[k][s];
  }
  l.strips[0] = SB00;
  l.strips[StripCount - 1] = SB00;
  l.selected = 0;
  l.top = 0;
  l.offset = 1;
  l.frameRow = 0;
}

void DrawPieceStrips() {
  const PieceListState& l = PieceList;
  if (l.frameRow > 0) DrawImage(PieceStripLeft, TopCapY, SB00, 255);
  for (int r = 0; r < VisibleRows; ++r) {
    // The rows just above and below the framed piece lie under the frame's bars.
    if (r == l.frameRow - 1 || r == l.frameRow + 5) continue;
    const ImageId strip = l.strips[l.offset + r];
    const bool framed = r >= l.frameRow && r <= l.frameRow + 4;
    DrawImage(PieceStripLeft, StripRowY(r), strip, 255, framed ? TransformLighten : nullptr);
  }
  if (l.frameRow < LastFrameRow) DrawImage(PieceStripLeft, BottomCapY, SB00, 255);
}

void DrawPieceFrame() {
  const int f = PieceList.frameRow;
  if (f > 0) DrawImage(PieceListLeft, int16_t(22 + 15 * f), SIDES1, 15);
  DrawImage(PieceListLeft, int16_t(37 + 15 * f), VIEW1, 15);
  if (f < LastFrameRow) DrawImage(PieceListLeft, int16_t(142 + 15 * f), SIDES1, 15);
}

void DrawPieceList() {
  const int f = PieceList.frameRow;
  for (int i = 0; i <= 26; ++i) {
    if (i < f || i > f + 6) DrawImage(PieceListLeft, int16_t(37 + 15 * i), SIDES1, 15);
  }
  DrawButtonPicture(Button::Up, false);
  DrawImage(PieceStripLeft, TopCapY, SB00, 255);
  DrawPieceStrips();
  DrawImage(PieceStripLeft, BottomCapY, SB00, 255);
  DrawButtonPicture(Button::Down, false);
  DrawPieceFrame();
}

void ShadePieceList() {
  for (int i = 0; i < 30; ++i) DrawImage(PieceListLeft, int16_t(16 * i), SHADOW, 15);
}

namespace {

// The list's key for a pointer event and how many times it is pressed (0: none). A row
// in view selects its piece, stepping to it as the arrows would, and the selected one
// takes it; the buttons step; the wheel steps once a notch; a click off the column leaves
// the list as Esc does.
KeyCode PointerListKey(const PointerEvent& e, int& times) {
  times = 1;
  if (e.kind == PointerKind::Wheel) {
    times = std::min(std::abs(int(e.wheel)), 5);
    return e.wheel > 0 ? KeyUp : KeyDown;
  }
  times = 0;
  if (e.kind != PointerKind::Press) return 0;
  times = 1;
  if (e.button == PointerButton::Right || e.x < PieceListLeft) return KeyEsc;
  if (e.button != PointerButton::Left) return times = 0;
  if (e.y < TopCapY) return KeyUp;
  if (e.y >= DownButtonY) return KeyDown;
  const PieceListState& l = PieceList;
  const int row = e.y - (TopCapY + 15);
  const int at = l.top + (row >= 0 ? row / 75 : -1);
  if (row < 0 || e.y >= BottomCapY || at >= l.count) return times = 0;
  if (at == l.selected) return KeyEnter;
  times = std::abs(at - l.selected);
  return at > l.selected ? KeyDown : KeyUp;
}

}  // namespace

uint8_t ChoosePiece() {
  DrawPieceList();
  uint8_t result = NoPiece;
  KeyCode repeated = 0;
  int repeats = 0;
  for (;;) {
    KeyCode key = repeated;
    if (repeats > 0) {
      --repeats;
    } else {
      const InputEvent in = ReadInput();
      key = in.isKey ? ListKey(in.key) : PointerListKey(in.pointer, repeats);
      repeated = key;
      if (!in.isKey && repeats-- == 0) continue;
    }
    if (key == KeyEsc) break;
    if (key == KeyF1) {
      HelpBox(Translate(ListHelp));
      continue;
    }
    if (key == KeyEnter) {
      // An empty list has nothing to give; Enter then leaves it like Esc.
      if (PieceList.count > 0) result = TakeSelected();
      break;
    }
    void (*move)() = nullptr;
    Button button = Button::Up;
    switch (key) {
      case KeyUp:
        move = MoveUp;
        break;
      case KeyHome:
        move = MoveHome;
        break;
      case KeyPgUp:
        move = MovePageUp;
        break;
      case KeyDown:
        move = MoveDown, button = Button::Down;
        break;
      case KeyEnd:
        move = MoveEnd, button = Button::Down;
        break;
      case KeyPgDn:
        move = MovePageDown, button = Button::Down;
        break;
      default:
        break;
    }
    if (move == nullptr || PieceList.count == 0) continue;
    DrawButtonPicture(button, true);
    move();
    DrawButtonPicture(button, false);
  }
  ShadePieceList();
  return result;
}

void ReturnPiece(PieceId piece) {
  PieceListState& l = PieceList;
  const bool wasEmpty = l.count == 0;
  int i = 0;
  while (i < l.count && l.pieces[i] < piece) ++i;
  for (int k = l.count; k > i; --k) l.pieces[k] = l.pieces[k - 1];
  for (int j = 5 * l.count; j >= 5 * i + 1; --j) l.strips[j + 5] = l.strips[j];
  l.pieces[i] = piece;
  for (int s = 0; s < 5; ++s) l.strips[5 * i + 1 + s] = PieceStrips[piece][s];
  ++l.count;

  if (wasEmpty) {
    l.selected = 0;
  } else if (l.selected >= i) {
    // The returned piece lands at or before the selection: keep the same piece selected.
    ++l.selected;
    if (l.count > 5 && l.top < l.count - 5) {
      ++l.top;
      l.offset = uint8_t(l.offset + 5);
    } else {
      l.frameRow = uint8_t(l.frameRow + 5);
    }
  }
  if (l.top <= i && i < l.top + 5) {
    DrawPieceList();
    ShadePieceList();
  }
}

bool TakeFromList(PieceId piece) {
  PieceListState& l = PieceList;
  int i = 0;
  while (i < l.count && l.pieces[i] != piece) ++i;
  if (i == l.count) return false;
  for (int s = 0; s < 5; ++s) RemoveStrip(5 * i + 1);
  --l.count;
  for (int k = i; k < l.count; ++k) l.pieces[k] = l.pieces[k + 1];
  if (l.selected > i || (l.selected >= l.count && l.selected > 0)) --l.selected;
  // The view as the resting list has it: the selection in view, no gap below the last.
  if (l.count > 5 && l.top > l.count - 5) l.top = uint8_t(l.count - 5);
  if (l.count <= 5) l.top = 0;
  if (l.selected < l.top) l.top = l.selected;
  if (l.selected >= l.top + 5) l.top = uint8_t(l.selected - 4);
  l.offset = uint8_t(5 * l.top + 1);
  l.frameRow = uint8_t(5 * (l.selected - l.top));
  DrawPieceList();
  ShadePieceList();
  return true;
}
