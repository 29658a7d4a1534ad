#include "ui/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/video.h"
#include "ui/image.h"
#include "ui/palette.h"

constinit FontTable CurrentFont = DefaultFont8x14;
constinit uint8_t GlyphHeight = 14;

void SetFont(FontTable font, uint8_t height) {
  CurrentFont = font;
  GlyphHeight = height;
}

namespace {

// A glyph row of 8 pixels as 8 bytes of 00h or FFh in pixel order, so that a row is
// written with one masked 8-byte store, as the VGA's Bit Mask register did it.
constexpr std::array<std::array<uint8_t, 8>, 256> RowMasks = [] {
  std::array<std::array<uint8_t, 8>, 256> masks{};
  for (int pattern = 0; pattern < 256; ++pattern)
    for (int x = 0; x < 8; ++x)
      masks[size_t(pattern)][size_t(x)] = (pattern & (0x80 >> x)) ? 0xFF : 0;
  return masks;
}();

// One pass over the whole text: the pixels whose glyph bit equals `glyphBit` get colour.
void Pass(int x, int y, std::string_view text, FontTable font, uint8_t colour, bool glyphBit) {
  const int height = GlyphHeight;
  const uint8_t invert = glyphBit ? 0x00 : 0xFF;
  uint8_t* screen = VideoMemory();
  MarkScreenChanged(x, y, x + 8 * int(text.size()) - 1, y + height - 1);
  const bool onScreen =
      x >= 0 && y >= 0 && x + 8 * int(text.size()) <= ScreenWidth && y + height <= ScreenHeight;
  if (onScreen) {
    const uint64_t colours = colour * 0x0101010101010101ull;
    for (size_t k = 0; k < text.size(); ++k) {
      const uint8_t* glyph = font + uint8_t(text[k]) * height;
      uint8_t* cell = screen + y * ScreenWidth + x + 8 * int(k);
      for (int r = 0; r < height; ++r, cell += ScreenWidth) {
        uint8_t pattern = glyph[r] ^ invert;
        if (!pattern) continue;
        uint64_t mask, pixels;
        std::memcpy(&mask, RowMasks[pattern].data(), 8);
        std::memcpy(&pixels, cell, 8);
        pixels = (pixels & ~mask) | (colours & mask);
        std::memcpy(cell, &pixels, 8);
      }
    }
    return;
  }
  // A text that reaches off the screen is the caller's mistake; draw what is on it and
  // never write outside video memory.
  for (size_t k = 0; k < text.size(); ++k) {
    const uint8_t* glyph = font + uint8_t(text[k]) * height;
    for (int r = 0; r < height; ++r) {
      int py = y + r;
      if (py < 0 || py >= ScreenHeight) continue;
      uint8_t pattern = glyph[r] ^ invert;
      for (int c = 0; c < 8; ++c) {
        int px = x + 8 * int(k) + c;
        if ((pattern & (0x80 >> c)) && px >= 0 && px < ScreenWidth)
          screen[py * ScreenWidth + px] = colour;
      }
    }
  }
}

bool OpaquePass(int x, int y, std::string_view text, FontTable font, uint8_t fg, uint8_t bg) {
  const int height = GlyphHeight;
  if (x < 0 || y < 0 || x + 8 * int(text.size()) > ScreenWidth || y + height > ScreenHeight)
    return false;
  MarkScreenChanged(x, y, x + 8 * int(text.size()) - 1, y + height - 1);
  const uint64_t fgs = fg * 0x0101010101010101ull, bgs = bg * 0x0101010101010101ull;
  uint8_t* screen = VideoMemory();
  for (size_t k = 0; k < text.size(); ++k) {
    const uint8_t* glyph = font + uint8_t(text[k]) * height;
    uint8_t* cell = screen + y * ScreenWidth + x + 8 * int(k);
    for (int r = 0; r < height; ++r, cell += ScreenWidth) {
      uint64_t mask;
      std::memcpy(&mask, RowMasks[glyph[r]].data(), 8);
      uint64_t pixels = (fgs & mask) | (bgs & ~mask);
      std::memcpy(cell, &pixels, 8);
    }
  }
  return true;
}

// The next line of a dialog text, up to the first 13, which is taken off with it.
std::string_view TakeLine(std::string_view& rest) {
  size_t end = rest.find('\r');
  std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return line;
}

}  // namespace

void DrawText(int16_t x, int16_t y, std::string_view text, FontTable font, uint8_t fg, uint8_t bg) {
  if (text.empty()) return;
  const int absX = x + OriginX, absY = y + OriginY;
  // The whole background first, then the glyphs: the same as both colours cell by cell,
  // which is how an opaque text on the screen is drawn, every row in one store.
  if (fg != 255 && bg != 255 && OpaquePass(absX, absY, text, font, fg, bg)) return;
  if (bg != 255) Pass(absX, absY, text, font, bg, false);
  if (fg != 255) Pass(absX, absY, text, font, fg, true);
}

void MeasureText(std::string_view dialogText, int16_t& width, int16_t& height) {
  int longest = 0, total = 0;
  std::string_view rest = dialogText;
  while (!rest.empty()) {
    total += GlyphHeight;
    // Every byte counts, a centring mark too.
    longest = std::max(longest, int(TakeLine(rest).size()));
  }
  width = int16_t(longest * 8);
  height = int16_t(total);
}

void DrawDialogText(int16_t x, int16_t y, int16_t width, int16_t height,
                    std::string_view dialogText) {
  int used = 0;
  std::string_view rest = dialogText;
  while (!rest.empty() && used + GlyphHeight <= height) {
    std::string_view line = TakeLine(rest);
    int lineX = x;
    size_t mark = line.find('\3');
    if (mark != std::string_view::npos) {
      // Centred: without its first mark, cut at both ends until it fits.
      std::string centred;
      centred.reserve(line.size());
      centred.append(line.substr(0, mark)).append(line.substr(mark + 1));
      std::string_view cut = centred;
      while (!cut.empty() && 8 * int(cut.size()) > width) {
        cut.remove_prefix(1);
        if (!cut.empty()) cut.remove_suffix(1);
      }
      lineX = x + (width - 8 * int(cut.size())) / 2;  // truncating toward zero
      DrawText(int16_t(lineX), int16_t(y + used), cut, CurrentFont, GetColourSlot(DialogTextSlot),
               255);
    } else {
      while (!line.empty() && 8 * int(line.size()) > width) line.remove_suffix(1);
      DrawText(int16_t(lineX), int16_t(y + used), line, CurrentFont, GetColourSlot(DialogTextSlot),
               255);
    }
    used += GlyphHeight;
  }
}

bool FontsDrawCharacter(uint8_t c) {
  if (c == ' ') return true;
  auto drawn = [c](FontTable font, int height) {
    for (int row = 0; row < height; ++row)
      if (font[c * height + row] != 0) return true;
    return false;
  };
  return c > ' ' && drawn(Font8x8, 8) && drawn(Font8x14, 14);
}
