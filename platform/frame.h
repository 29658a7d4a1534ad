// Presentation and pacing. Drawing goes straight into video memory; the screen is shown
// while the program waits: in ReadKeyCode, in KeyWaiting once a display frame has passed
// since the last showing, and in WaitRetrace, which ends one visible animation step.
#pragma once

#include <cstdint>

void WaitRetrace();

// For a loop that polls KeyWaiting and redraws what time changes (a clock): its screen
// changes on its own no sooner than the steady time t (SteadyMicroseconds), so the next
// key test that finds nothing to do may sleep until t, or until a key, instead of until
// the next display frame. It holds for that one key test; a loop says it at every pass.
// NoChangeUntilKey: nothing changes before a key comes.
inline constexpr int64_t NoChangeUntilKey = INT64_MAX;
void NothingChangesBefore(int64_t t);
