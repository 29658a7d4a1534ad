// The game screen's database steps in the retry loop (WithRetry in ui/boxes.h).
#pragma once

#include <string_view>

#include "db/database.h"
#include "ui/boxes.h"

// Runs the operation until DbError is 0 or the player gives up; true on success.
template <typename Operation>
bool WithRetry(std::string_view fileName, Operation&& operation) {
  return WithRetry(
      [&] {
        operation();
        return DbError == 0;
      },
      [&] { return DbErrorText(fileName, DbError); });
}
