// Ready-made dialogs: a notice with one button and a question with two.
#pragma once

#include <string_view>

#include "ui/image.h"

void MessageBox(std::string_view text, const Image4* icon, std::string_view buttonText);
bool ConfirmBox(std::string_view text, const Image4* yesIcon, const Image4* noIcon,
                std::string_view yesText, std::string_view noText);
