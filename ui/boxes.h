// Ready-made dialogs: a notice with one button and a question with two.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "ui/image.h"

void MessageBox(std::string_view text, const Image4* icon, std::string_view buttonText);
bool ConfirmBox(std::string_view text, const Image4* yesIcon, const Image4* noIcon,
                std::string_view yesText, std::string_view noText);

// The question after a failed database read or write: the error's message and
// "Повтор" / "Отмена"; true when the player wants the step run again. Every screen
// that reads or writes the database asks with this one box.
bool RetryBox(std::string_view message);
// Its dialog text: the message centred on a line of its own, cut to the 255 bytes a
// dialog text holds.
std::string RetryBoxText(std::string_view message);

// The loop around the retry box that every screen uses: runs step until it succeeds
// (returns true), asking RetryBox with message()'s text after each failure. True when the
// step succeeded, false when the player gave up.
template <std::invocable Step, std::invocable Message>
bool WithRetry(Step&& step, Message&& message) {
  while (!step())
    if (!RetryBox(message())) return false;
  return true;
}
