// Fixed-width texts for lists, panels and the clock. Texts are CP866, at most 255 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string StringOfChar(char ch, uint8_t count);
std::string PadLeft(std::string_view text, uint8_t width);
std::string PadRight(std::string_view text, uint8_t width);
std::string NumberToText(double value, uint8_t width, uint8_t decimals);
