#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/frame_internal.h"

namespace {

// The BIOS ring of 16 words holds at most 15 keys: one slot always stays free.
struct KeyEntry {
  uint8_t character;
  uint8_t scanCode;
  bool repeat;  // an auto-repeat of a held key
};
constexpr int RingSize = 16;
KeyEntry Ring[RingSize];
int Head = 0, Tail = 0;

// The second half of the two-step read of an extended key.
bool ScanCodePending = false;
uint8_t PendingScanCode = 0;

bool BufferEmpty() { return Head == Tail; }

KeyEntry PopKey() {
  KeyEntry e = Ring[Head];
  Head = (Head + 1) % RingSize;
  return e;
}

}  // namespace

bool PushKey(uint8_t character, uint8_t scanCode, bool repeat) {
  int next = (Tail + 1) % RingSize;
  if (next == Head) return false;
  if (repeat)
    for (int i = Head; i != Tail; i = (i + 1) % RingSize)
      if (Ring[i].repeat && Ring[i].character == character && Ring[i].scanCode == scanCode)
        return false;
  Ring[Tail] = KeyEntry{character, scanCode, repeat};
  Tail = next;
  return true;
}

void ClearKeyBuffer() {
  Head = Tail = 0;
  ScanCodePending = false;
}

bool KeyBufferEmpty() { return BufferEmpty() && !ScanCodePending; }

bool ConsoleKeyPressed() {
  if (ScanCodePending) return true;
  if (BufferEmpty()) BackendPollInput();
  return !BufferEmpty();
}

uint8_t ConsoleReadChar() {
  if (ScanCodePending) {
    ScanCodePending = false;
    return PendingScanCode;
  }
  if (BufferEmpty()) BackendPollInput();
  while (BufferEmpty()) {
    ShowScreenIfChanged();
    BackendWaitInput(BackendForever);
  }
  KeyEntry e = PopKey();
  if (e.character == 0) {
    ScanCodePending = true;
    PendingScanCode = e.scanCode;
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
  return IdleWhilePolling() && ConsoleKeyPressed();
}
