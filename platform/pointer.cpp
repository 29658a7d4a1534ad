/*
 * Keeps waiting pointer events in a fixed ring, oldest first, apart from the key buffer.
 * PushPointerEvent fills it, TakePointerEvent and ReadInput empty it, asking the back end for more
 * when nothing waits. The text field rectangles share the state object but not the queue's logic.
 */
#include "platform/pointer.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/frame_internal.h"
#include "platform/video.h"

namespace {

constexpr int QueueSize = 32;

struct PointerState {
  PointerEvent queue[QueueSize];
  int head = 0, count = 0;
  bool seen = false;
  int16_t x = 0, y = 0;
  ScreenRect fields[MaxTextFieldAreas];
  int fieldCount = 0;
};

PointerState Pointer;

// k counts from the oldest event, and k == count is the next free place: with head 30, k = 3 gives
// 33 % 32 = 1.
PointerEvent& Slot(int k) { return Pointer.queue[(Pointer.head + k) % QueueSize]; }

}  // namespace

bool PushPointerEvent(PointerEvent event) {
  event.x = int16_t(std::clamp<int>(event.x, 0, ScreenWidth - 1));
  event.y = int16_t(std::clamp<int>(event.y, 0, ScreenHeight - 1));
  // Only the newest event can be replaced, so moves keep their order among presses. Testing this
  // before the full check lets a full queue ending in a move still take another.
  if (event.kind == PointerKind::Move && Pointer.count > 0) {
    PointerEvent& last = Slot(Pointer.count - 1);
    if (last.kind == PointerKind::Move && last.touch == event.touch) {
      last = event;
      return true;
    }
  }
  if (Pointer.count == QueueSize) return false;
  Slot(Pointer.count) = event;
  ++Pointer.count;
  return true;
}

void ClearPointerEvents() { Pointer.head = Pointer.count = 0; }

bool PointerQueueEmpty() { return Pointer.count == 0; }

bool InputPending() { return !KeyBufferEmpty() || Pointer.count > 0; }

bool InputWaiting() {
  PresentWhilePolling();
  if (InputPending()) return true;
  BackendPollInput();
  if (InputPending()) return true;
  return IdleWhilePolling() && InputPending();
}

bool TakePointerEvent(PointerEvent& event) {
  if (Pointer.count == 0 && KeyBufferEmpty()) BackendPollInput();
  if (Pointer.count == 0) return false;
  event = Slot(0);
  Pointer.head = (Pointer.head + 1) % QueueSize;
  --Pointer.count;
  Pointer.seen = true;
  // The position follows events as they are taken, not as they are queued.
  Pointer.x = event.x;
  Pointer.y = event.y;
  return true;
}

InputEvent ReadInput() {
  InputEvent in;
  ShowScreenIfChanged();
  if (!InputPending()) BackendPollInput();
  while (!InputPending()) {
    ShowScreenIfChanged();
    BackendWaitInput(BackendForever);
  }
  if (!KeyBufferEmpty()) {
    in.isKey = true;
    in.key = ReadKeyCode();
  } else {
    // An event is there to take: the loop ended with input waiting, and it was no key.
    TakePointerEvent(in.pointer);
  }
  return in;
}

bool PointerSeen() { return Pointer.seen; }
int16_t PointerX() { return Pointer.x; }
int16_t PointerY() { return Pointer.y; }

void SetTextFieldAreas(const ScreenRect* areas, int count) {
  // A negative count becomes 0, which leaves no field to hit.
  Pointer.fieldCount = std::clamp(count, 0, MaxTextFieldAreas);
  std::copy(areas, areas + Pointer.fieldCount, Pointer.fields);
}

bool TextFieldAt(int x, int y) {
  return std::any_of(Pointer.fields, Pointer.fields + Pointer.fieldCount, [&](const ScreenRect& r) {
    return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
  });
}
