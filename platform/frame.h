// Presentation and pacing. Drawing goes straight into video memory; the screen is shown
// while the program waits: in ReadKeyCode, in KeyWaiting once a display frame has passed
// since the last showing, and in WaitRetrace, which ends one visible animation step.
#pragma once

void WaitRetrace();
