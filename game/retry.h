// The game screen's loop around the retry question (RetryBox in ui/boxes.h).
#pragma once

#include <string>
#include <string_view>

#include "db/database.h"

// The question's text for the current DbError, naming the file.
std::string RetryQuestionText(std::string_view fileName);
// Shows the question; true when the player wants the operation run again.
bool AskRetry(std::string_view fileName);

// Runs the operation until DbError is 0 or the player gives up; true on success.
template <typename Operation>
bool WithRetry(std::string_view fileName, Operation&& operation) {
  for (;;) {
    operation();
    if (DbError == 0) return true;
    if (!AskRetry(fileName)) return false;
  }
}
