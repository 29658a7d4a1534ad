#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/frame_internal.h"
#include "platform/pointer.h"

namespace {

// The BIOS ring of 16 words holds at most 15 keys: one slot always stays free.
struct KeyEntry {
  uint8_t character;
  uint8_t scanCode;
  bool repeat;  // an auto-repeat of a held key
};
constexpr int RingSize = 16;

struct KeyboardState {
  KeyEntry ring[RingSize];
  int head = 0;                  // the next key to read
  int tail = 0;                  // where the next key goes; head == tail: empty
  bool scanCodePending = false;  // the second half of the two-step read of an extended key
  uint8_t pendingScanCode = 0;
};

KeyboardState Keys;

bool BufferEmpty() { return Keys.head == Keys.tail; }

// A key read leaves nothing behind in its slot: the ring must not keep what was typed
// into a password field until later typing happens to overwrite it.
KeyEntry PopKey() {
  KeyEntry e = Keys.ring[Keys.head];
  Keys.ring[Keys.head] = KeyEntry{};
  Keys.head = (Keys.head + 1) % RingSize;
  return e;
}

}  // namespace

bool PushKey(uint8_t character, uint8_t scanCode, bool repeat) {
  int next = (Keys.tail + 1) % RingSize;
  if (next == Keys.head) return false;
  if (repeat)
    for (int i = Keys.head; i != Keys.tail; i = (i + 1) % RingSize)
      if (Keys.ring[i].repeat && Keys.ring[i].character == character &&
          Keys.ring[i].scanCode == scanCode)
        return false;
  Keys.ring[Keys.tail] = KeyEntry{character, scanCode, repeat};
  Keys.tail = next;
  return true;
}

void ClearKeyBuffer() {
  for (KeyEntry& e : Keys.ring) e = KeyEntry{};
  Keys.head = Keys.tail = 0;
  Keys.scanCodePending = false;
  Keys.pendingScanCode = 0;
}

void KeyRingImage(uint8_t out[KeyRingBytes]) {
  for (int i = 0; i < RingSize; ++i) {
    out[3 * i] = Keys.ring[i].character;
    out[3 * i + 1] = Keys.ring[i].scanCode;
    out[3 * i + 2] = Keys.ring[i].repeat;
  }
}

bool KeyBufferEmpty() { return BufferEmpty() && !Keys.scanCodePending; }

bool ConsoleKeyPressed() {
  if (Keys.scanCodePending) return true;
  if (BufferEmpty()) BackendPollInput();
  return !BufferEmpty();
}

uint8_t ConsoleReadChar() {
  if (Keys.scanCodePending) {
    Keys.scanCodePending = false;
    const uint8_t scanCode = Keys.pendingScanCode;
    Keys.pendingScanCode = 0;
    return scanCode;
  }
  if (BufferEmpty()) BackendPollInput();
  while (BufferEmpty()) {
    // A screen that reads only keys lets the pointer's events go.
    ClearPointerEvents();
    ShowScreenIfChanged();
    BackendWaitInput(BackendForever);
  }
  KeyEntry e = PopKey();
  if (e.character == 0) {
    Keys.scanCodePending = true;
    Keys.pendingScanCode = e.scanCode;
  }
  return e.character;
}

KeyCode ReadKeyCode() {
  ShowScreenIfChanged();
  uint8_t c = ConsoleReadChar();
  if (c != 0) return c;
  return KeyCode(256 + ConsoleReadChar());
}

bool KeyWaiting() {
  PresentWhilePolling();
  if (ConsoleKeyPressed()) return true;
  // A loop that tests for keys alone does not take the pointer's events: they go, and
  // what came after them is looked at.
  if (!PointerQueueEmpty()) {
    ClearPointerEvents();
    if (ConsoleKeyPressed()) return true;
  }
  if (IdleWhilePolling() && ConsoleKeyPressed()) return true;
  ClearPointerEvents();
  return false;
}
