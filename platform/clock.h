// Time of day and date (local time; virtual under the headless back end), and a steady
// clock for measuring how long something takes.
#pragma once

#include <cstdint>

void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths);
void GetDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek);

// Microseconds from an arbitrary start; never jumps when the time of day is set or
// daylight saving begins or ends.
int64_t SteadyMicroseconds();
