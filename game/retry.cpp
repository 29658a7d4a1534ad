#include "game/retry.h"

#include "platform/cp866.h"
#include "ui/boxes.h"

std::string RetryQuestionText(std::string_view fileName) {
  std::string text = "\r\x03";
  text += DbErrorText(fileName, DbError);
  text += "\r\r";
  if (text.size() > 255) text.resize(255);  // a dialog text holds at most 255 bytes
  return text;
}

bool AskRetry(std::string_view fileName) {
  return ConfirmBox(RetryQuestionText(fileName), nullptr, nullptr, "\r\x03Повтор\r\r"_866,
                    "\r\x03 Отмена \r\r"_866);
}
