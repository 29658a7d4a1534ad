// A fixed clock for the database tests while no back end is linked. Weak, so that a
// linked back end's clock takes over; the tests read the clock themselves.
#include "platform/clock.h"

__attribute__((weak)) void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second,
                                   uint16_t& hundredths) {
  hour = 14;
  minute = 5;
  second = 30;
  hundredths = 0;
}

__attribute__((weak)) void GetDate(uint16_t& year, uint16_t& month, uint16_t& day,
                                   uint16_t& dayOfWeek) {
  year = 1996;
  month = 3;
  day = 3;
  dayOfWeek = 0;
}
