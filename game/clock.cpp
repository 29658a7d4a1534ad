#include "game/clock.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/language.h"
#include "ui/boxes.h"
#include "ui/strings.h"
#include "ui/text.h"

uint16_t ElapsedSeconds;
const std::string ZeroClockText = "\xB0\xB0\xBA\xB0\xB0";
std::string ClockText = ZeroClockText;

namespace {

constexpr int64_t MicrosecondsPerSecond = 1000000;
// The colon shows for the first 30 hundredths of every second.
constexpr int64_t ColonHundredths = 30;

// The count comes from the steady clock, so setting the time of day or a change to or
// from daylight saving neither adds an hour nor winds the count back. As with a clock
// read in whole seconds, the count goes up at each turn of the steady clock's second.
struct ClockState {
  int64_t startSecond = 0;  // the steady clock's second when the count started
  int64_t lastReading = 0;  // the moment UpdateClock last read the clock
};

ClockState Timing;

int64_t SteadySecond(int64_t& hundredths) {
  const int64_t now = SteadyMicroseconds();
  Timing.lastReading = now;
  hundredths = now % MicrosecondsPerSecond / 10000;
  return now / MicrosecondsPerSecond;
}

}  // namespace

void StartClock() {
  int64_t hundredths;
  Timing.startSecond = SteadySecond(hundredths);
  ElapsedSeconds = 0;
}

void StartClockAt(uint16_t seconds) {
  StartClock();
  Timing.startSecond -= seconds;
  ElapsedSeconds = seconds;
}

void UpdateClock() {
  int64_t hundredths;
  const int64_t elapsed = std::max<int64_t>(0, SteadySecond(hundredths) - Timing.startSecond);
  ElapsedSeconds = uint16_t(std::min<int64_t>(elapsed, UINT16_MAX));
  std::string text = NumberToText(ElapsedSeconds / 60, 2, 0);
  text += hundredths < ColonHundredths ? ':' : ' ';
  text += NumberToText(ElapsedSeconds % 60, 2, 0);
  if (text.size() > 5) text.resize(5);
  // Leading zeros of the minutes and the seconds.
  if (text.size() > 0 && text[0] == ' ') text[0] = '0';
  if (text.size() > 3 && text[3] == ' ') text[3] = '0';
  for (char& c : text) {
    if (c != ' ') c = char(uint8_t(c) + 128);
  }
  if (text != ClockText) {
    ClockText = text;
    DrawClock();
  }
}

int64_t NextClockChange() {
  const int64_t second = Timing.lastReading - Timing.lastReading % MicrosecondsPerSecond;
  const int64_t colonOff = second + ColonHundredths * 10000;
  return Timing.lastReading < colonOff ? colonOff : second + MicrosecondsPerSecond;
}

void DrawClock() { DrawText(ClockX, ClockY, ClockText, Font8x14, 14, 0); }

void ShowBreakReminder() {
  MessageBox(T_("\n\x03Вы думаете над этим заданием уже целый час.\n\n"
                "\x03Вам явно нужно сделать небольшой перерыв.\n\n"),
             nullptr, T_("\n\x03Хорошо,\n\x03 пойду перекушу \n\n"));
}
