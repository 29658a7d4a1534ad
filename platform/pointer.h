// Pointer input: the mouse over the window, a finger on the page. The back ends push
// events into one queue beside the key buffer, in pixels of the 640 x 480 screen; the
// screens that take the pointer read it, and a key read or key test of any other screen
// drops what waits there, so a click never piles up behind a screen that ignores it.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/video.h"

enum class PointerKind : uint8_t { Move, Press, Release, Wheel };
enum class PointerButton : uint8_t { None, Left, Middle, Right };

struct PointerEvent {
  PointerKind kind = PointerKind::Move;
  PointerButton button = PointerButton::None;  // Press and Release
  bool touch = false;                          // a finger: a tap is a press and a release of Left
  int16_t x = 0, y = 0;                        // on the screen: 0..639, 0..479
  int16_t wheel = 0;                           // Wheel: steps, positive away from the player (up)
};

// Queues an event, its place clamped onto the screen; a move right after a move replaces
// it. False when the queue is full (the event is dropped).
bool PushPointerEvent(PointerEvent event);
void ClearPointerEvents();
bool PointerQueueEmpty();
// A key or a pointer event waits: what every back end's wait for input ends on.
bool InputPending();

// The pointer's side of KeyWaiting and ReadKeyCode, for the screens that take it.
struct InputEvent {
  bool isKey = false;
  KeyCode key = 0;
  PointerEvent pointer;
};
// True when a key or a pointer event waits; paced like KeyWaiting.
bool InputWaiting();
// Waits for a key or a pointer event and takes it (a key first when both wait).
InputEvent ReadInput();
// Takes a waiting pointer event: false when none waits (keys stay in their buffer).
bool TakePointerEvent(PointerEvent& event);

// Where the pointer was last seen on the screen, and whether it has been seen at all.
bool PointerSeen();
int16_t PointerX();
int16_t PointerY();

// Where the text fields of the window shown lie on the screen: the toolkit says so as its
// windows open, take fields and close. The page opens the device's own keyboard at a tap
// on one, which a phone allows only inside the tap's own handler, before the program has
// read the tap.
inline constexpr int MaxTextFieldAreas = 8;
void SetTextFieldAreas(const ScreenRect* areas, int count);  // the first MaxTextFieldAreas
bool TextFieldAt(int x, int y);
