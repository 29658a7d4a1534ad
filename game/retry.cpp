/*
 * Both functions build their message from DbError as it stands at the call.
 */
#include "game/retry.h"

#include "ui/boxes.h"

std::string RetryQuestionText(std::string_view fileName) {
  return RetryBoxText(DbErrorText(fileName, DbError));
}

bool AskRetry(std::string_view fileName) { return RetryBox(DbErrorText(fileName, DbError)); }
