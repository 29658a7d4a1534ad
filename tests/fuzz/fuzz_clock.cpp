// The fuzz build links no back end; start-up never asks the clock.
#include "platform/clock.h"

void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  hour = minute = second = hundredths = 0;
}

void GetDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek) {
  year = 1996;
  month = 3;
  day = 3;
  dayOfWeek = 0;
}
