// The time of day and the date from the machine's own clock, in local time: what the
// window and the web page both give. The headless back end has a virtual clock instead.
#include <sys/time.h>
#include <time.h>

#include <algorithm>

#include "platform/clock.h"

void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  hour = uint16_t(local.tm_hour);
  minute = uint16_t(local.tm_min);
  second = uint16_t(std::min(local.tm_sec, 59));
  hundredths = uint16_t(ts.tv_nsec / 10000000);
}

void GetDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek) {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  year = uint16_t(local.tm_year + 1900);
  month = uint16_t(local.tm_mon + 1);
  day = uint16_t(local.tm_mday);
  dayOfWeek = uint16_t(local.tm_wday);
}
