/*
 * Converts strings between CP866 and UTF-8 at run time.
 */
#include "platform/cp866.h"

std::string Cp866ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    char32_t cp = cp866::ToCodePoint(static_cast<uint8_t>(c));
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // No code point in UpperHalf needs four bytes; 0x2500 becomes E2 94 80.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToCp866(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // DecodeUtf8 advances i even on malformed input, whose U+FFFD gives -1 and is dropped like any
    // character the page lacks.
    int b = cp866::FromCodePoint(cp866::DecodeUtf8(text, i));
    if (b >= 0) out += static_cast<char>(b);
  }
  return out;
}
