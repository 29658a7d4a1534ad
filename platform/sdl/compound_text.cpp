#include <cstdint>

#include "platform/sdl/window_name.h"

namespace {

// The next code point of s from i on, or -1 for a malformed sequence.
int32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return k < s.size() ? uint8_t(s[k]) : 0; };
  const uint8_t b = byte(i);
  int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (length == 0) return -1;
  int32_t c = length == 1 ? b : b & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const uint8_t t = byte(i + size_t(k));
    if ((t & 0xC0) != 0x80) return -1;
    c = c << 6 | (t & 0x3F);
  }
  const int32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  i += size_t(length);
  return c;
}

// The ISO 8859-5 byte of a Cyrillic letter, or 0.
uint8_t Iso8859_5(int32_t c) {
  if (c == 0x2116) return 0xF0;  // №
  if (c < 0x0401 || c > 0x045F || c == 0x040D || c == 0x0450 || c == 0x045D) return 0;
  return uint8_t(c - 0x0360);
}

}  // namespace

bool Utf8ToCompoundText(std::string_view utf8, std::string& text) {
  // Compound text starts with ASCII in the left half and Latin-1 in the right half.
  static constexpr char ToLatin1[] = "\x1b\x2d\x41", ToCyrillic[] = "\x1b\x2d\x4c";
  bool cyrillic = false;
  text.clear();
  for (size_t i = 0; i < utf8.size();) {
    const int32_t c = NextCodePoint(utf8, i);
    if (c < 0 || (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      text.clear();
      return false;
    }
    if (c < 0x80) {
      text += char(c);
    } else if (c <= 0xFF && (!cyrillic || c != 0xA0)) {
      if (cyrillic) text += ToLatin1, cyrillic = false;
      text += char(c);
    } else if (const uint8_t b = Iso8859_5(c)) {
      if (!cyrillic) text += ToCyrillic, cyrillic = true;
      text += char(b);
    } else {
      text.clear();
      return false;
    }
  }
  return true;
}
