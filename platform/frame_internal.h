// The platform's own side of platform/frame.cpp: the presentation rules shared by the
// keyboard, the drawing calls and the back ends. Not for the modules above platform/.
#pragma once

#include <cstdint>

// Index of the display frame (1/60 s) that contains the moment t (microseconds).
int64_t FrameIndex(int64_t t);
// The start of the frame after the one containing t.
int64_t NextFrameStart(int64_t t);

// Shows the screen when it differs from what was last shown.
void ShowScreenIfChanged();
// Shows the screen unconditionally.
void ShowScreen();
// True when video memory or the palette differ from the last showing.
bool ScreenChangedSinceShown();
// The presentation step of KeyWaiting: shows a changed screen once a frame has passed
// since the last showing, and takes what the loop said with NothingChangesBefore for
// this key test.
void PresentWhilePolling();
// The idle step of KeyWaiting when no key is waiting: when nothing changed since the
// previous key test, waits for a key or the next frame (or the later moment the loop
// named with NothingChangesBefore). True when it waited.
bool IdleWhilePolling();
// Forgets the last showing (a new display was opened).
void ForgetShownScreen();
