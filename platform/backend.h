// What a back end gives the common platform code. Exactly one back-end library (sdl/, the
// window; headless/, tests and tools; web/, the page) is linked into a program; each
// defines every function here, together with GetTime and GetDate of platform/clock.h.
#pragma once

#include <cstdint>

#include "platform/video.h"

// Opens the display for InitGraph; false when there is none.
bool BackendOpenDisplay();
// Back to text mode: the display goes away.
void BackendCloseDisplay();

// Shows video memory through the current palette. `changed` holds every pixel that
// differs from the last showing (the whole screen for the first one); the colours may
// have changed as well, and then the whole screen has to be shown again.
void BackendShowScreen(const ScreenRect& changed);

// Monotonic time in microseconds (virtual under the headless back end).
int64_t BackendNow();

// Moves pending input into the key buffer without waiting.
void BackendPollInput();
// Waits until the key buffer holds a key or BackendNow() reaches deadline, whichever
// comes first. BackendForever waits for a key only.
inline constexpr int64_t BackendForever = INT64_MAX;
void BackendWaitInput(int64_t deadline);
// Lets time pass until deadline without taking input (window events are still handled
// and keys that arrive are buffered).
void BackendWaitUntil(int64_t deadline);
// Whether an idle key test may sleep past the next display frame until the moment the
// polling loop named with NothingChangesBefore. The headless back end steps its virtual
// clock a frame at a time unless a test asks otherwise.
bool BackendSleepsWhileQuiet();
