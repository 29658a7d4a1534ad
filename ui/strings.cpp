// Fixed-width texts for the player lists, the result tables, the panels and the clock.
#include "ui/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

std::string StringOfChar(char ch, uint8_t count) { return std::string(count, ch); }

std::string PadLeft(std::string_view text, uint8_t width) {
  std::string result;
  if (text.size() < width) result.assign(width - text.size(), ' ');
  result.append(text);
  return result;
}

std::string PadRight(std::string_view text, uint8_t width) {
  std::string result(text);
  if (result.size() < width) result.append(width - result.size(), ' ');
  return result;
}

namespace {

// The exact decimal expansion of a finite double, down to at least minDigits fraction
// digits, as an integer digit string and a fraction digit string, without the sign. The
// expansion always ends (the value is a binary fraction: 53 - exponent fraction digits at
// most), and to_chars prints exact digits.
void ExactDecimal(double magnitude, int minDigits, std::string& whole, std::string& fraction) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const int digits =
      magnitude == std::floor(magnitude) ? minDigits : std::max(minDigits, 53 - exponent);
  // 309 integer digits at most, the point, and the fraction digits.
  std::vector<char> buffer(size_t(digits) + 320);
#ifdef __EMSCRIPTEN__
  // The web's C++ library has no to_chars for doubles; its printf prints exact digits too.
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", digits, magnitude);
  const char* end = buffer.data() + std::max(0, std::min(length, int(buffer.size()) - 1));
#else
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                 std::chars_format::fixed, digits)
                       .ptr;
#endif
  const std::string_view all(buffer.data(), size_t(end - buffer.data()));
  const size_t point = all.find('.');
  whole.assign(all.substr(0, point));
  fraction.assign(all.substr(point + 1));
}

}  // namespace

// Rounds half away from zero on the exact value, so 2.5 gives 3 and 0.125 to two places
// gives 0.13, as a person reading a table expects. A value that rounds to zero shows no
// minus sign.
std::string NumberToText(double value, uint8_t width, uint8_t decimals) {
  if (!std::isfinite(value)) {
    return PadLeft(std::isnan(value) ? "Nan" : value < 0 ? "-Inf" : "+Inf", width);
  }
  std::string whole, fraction;
  ExactDecimal(std::fabs(value), decimals + 1, whole, fraction);

  // Keep `decimals` fraction digits and round on the first dropped one.
  std::string digits = whole + fraction.substr(0, decimals);
  if (fraction[decimals] >= '5') {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
  }
  size_t wholeDigits = digits.size() - decimals;
  // Leading zeros of the whole part, but keep one digit before the point.
  size_t skip = 0;
  while (skip + 1 < wholeDigits && digits[skip] == '0') ++skip;

  std::string text;
  if (value < 0 && digits.find_first_not_of('0') != std::string::npos) text = "-";
  text.append(digits, skip, wholeDigits - skip);
  if (decimals > 0) {
    text += '.';
    text.append(digits, wholeDigits, decimals);
  }
  return PadLeft(text, width);
}
