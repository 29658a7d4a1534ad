// Code page 866 texts. Every text the program shows, prints or stores is a CP866 byte
// string; the source keeps them readable as UTF-8 literals that "..."_866 converts at
// compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp866 {

// Unicode code points of the CP866 bytes 80h..FFh.
inline constexpr std::array<char32_t, 128> UpperHalf = {
    // 80h..9Fh: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // A0h..AFh: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F,
    // B0h..DFh: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0h..EFh: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // F0h..FFh
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

// The CP866 byte for a code point, or -1 when the code page has no such character.
constexpr int FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  // А..п and р..я lie in two runs; only the rest is looked up.
  if (cp >= 0x0410 && cp <= 0x043F) return static_cast<int>(cp - 0x0410 + 0x80);
  if (cp >= 0x0440 && cp <= 0x044F) return static_cast<int>(cp - 0x0440 + 0xE0);
  for (int i = 0; i < 128; ++i)
    if (UpperHalf[static_cast<std::size_t>(i)] == cp) return 0x80 + i;
  return -1;
}

constexpr char32_t ToCodePoint(uint8_t b) { return b < 0x80 ? char32_t(b) : UpperHalf[b - 0x80u]; }

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed input gives U+FFFD.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k <= extra; ++k) {
    unsigned char t = byte(i + static_cast<std::size_t>(k));
    if ((t & 0xC0) != 0x80) {
      i += static_cast<std::size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (t & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view View() const { return {text, N - 1}; }
};

template <Utf8Literal L>
constexpr std::size_t EncodedLength() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < L.View().size();) {
    DecodeUtf8(L.View(), i);
    ++n;
  }
  return n;
}

template <Utf8Literal L, bool DialogLines = false>
struct Encoded {
  static constexpr std::size_t size = EncodedLength<L>();
  static constexpr std::array<char, size + 1> bytes = [] {
    std::array<char, size + 1> out{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < L.View().size();) {
      int b = FromCodePoint(DecodeUtf8(L.View(), i));
      if (b < 0) throw "character outside code page 866";
      // A marked text writes a dialog text's line ends as "\n", as gettext's tools expect.
      if (DialogLines && b == '\n') b = '\r';
      out[n++] = static_cast<char>(b);
    }
    return out;
  }();
};

}  // namespace cp866

// "Квадрелло"_866: the CP866 bytes of a UTF-8 literal, converted while compiling.
template <cp866::Utf8Literal L>
constexpr std::string_view operator""_866() {
  return {cp866::Encoded<L>::bytes.data(), cp866::Encoded<L>::size};
}

// "Назад\n"_866d: as _866, with "\n" turned into a dialog text's line end (13).
template <cp866::Utf8Literal L>
constexpr std::string_view operator""_866d() {
  return {cp866::Encoded<L, true>::bytes.data(), cp866::Encoded<L, true>::size};
}

// Run-time conversions for the console, typed text and tools.
std::string Cp866ToUtf8(std::string_view cp866Text);
// Characters that code page 866 lacks are dropped.
std::string Utf8ToCp866(std::string_view utf8Text);
