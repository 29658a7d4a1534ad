#include "game/clock.h"

#include "platform/clock.h"
#include "platform/cp866.h"
#include "ui/boxes.h"
#include "ui/strings.h"
#include "ui/text.h"

uint16_t ElapsedSeconds;
const std::string ZeroClockText = "\xB0\xB0\xBA\xB0\xB0";
std::string ClockText = ZeroClockText;

namespace {

uint16_t startHour;
uint32_t lastReading;

// Seconds since midnight; a game begun in the hour before midnight counts on past it.
uint32_t ReadSeconds(uint16_t& hundredths) {
  uint16_t h, m, s;
  GetTime(h, m, s, hundredths);
  uint32_t now = 3600u * h + 60u * m + s;
  if (startHour == 23 && h == 0) now += 86400;
  return now;
}

}  // namespace

void StartClock() {
  uint16_t h, m, s, hundredths;
  GetTime(h, m, s, hundredths);
  startHour = h;
  lastReading = 3600u * h + 60u * m + s;
  ElapsedSeconds = 0;
}

void UpdateClock() {
  uint16_t hundredths;
  const uint32_t now = ReadSeconds(hundredths);
  if (now != lastReading) {
    ElapsedSeconds = uint16_t(ElapsedSeconds + (now - lastReading));
    lastReading = now;
  }
  std::string text = NumberToText(ElapsedSeconds / 60, 2, 0);
  text += hundredths < 30 ? ':' : ' ';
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

void DrawClock() { DrawText(ClockX, ClockY, ClockText, Font8x14, 14, 0); }

void ShowBreakReminder() {
  MessageBox(
      "\r\x03Вы думаете над этим заданием уже целый час.\r\r"
      "\x03Вам явно нужно сделать небольшой перерыв.\r\r"_866,
      nullptr, "\r\x03Хорошо,\r\x03 пойду перекушу \r\r"_866);
}
