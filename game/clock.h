// The solving clock: seconds since the start, shown as a blinking mm:ss in clock glyphs.
#pragma once

#include <cstdint>
#include <string>

extern uint16_t ElapsedSeconds;
// The clock text on the screen; it keeps its value from one game to the next.
extern std::string ClockText;
// The zero time in clock glyphs: 00:00.
extern const std::string ZeroClockText;

inline constexpr int16_t ClockX = 35;
inline constexpr int16_t ClockY = 251;
inline constexpr uint16_t BreakSeconds = 3600;

void StartClock();
// The clock of a game taken up again: it goes on from the time it was kept with.
void StartClockAt(uint16_t seconds);
void UpdateClock();
// The steady time (SteadyMicroseconds) at which UpdateClock next finds a new text, seen
// from its last reading: the turn of the next second, or the colon going out 30
// hundredths into the second.
int64_t NextClockChange();
void DrawClock();  // ClockText at its place; the font must be Font8x14 with height 14
// The notice that the player has spent an hour on the task.
void ShowBreakReminder();
