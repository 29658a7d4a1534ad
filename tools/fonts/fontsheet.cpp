// Draws the contact sheet of the three fonts: every code enlarged in a 16 x 16 grid with
// hex labels, and a few of the program's own texts in each font, as a PNG for review.
//
//   kv-fontsheet OUTPUT.png
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#ifdef KV_HAVE_ZLIB
#include <zlib.h>
#endif

#include "platform/cp866.h"
#include "platform/png.h"
#include "ui/text.h"

namespace {

// The top byte of each colour here is FF, black included (0xFF000000), so the value 0 cannot be a
// colour and is free to mean "no background" in Glyph and Text.
constexpr uint32_t Paper = 0xFFF4F1E8;
constexpr uint32_t CellPaper = 0xFFFFFFFF;
constexpr uint32_t Ink = 0xFF101010;
constexpr uint32_t LabelInk = 0xFF707070;
constexpr uint32_t TitleInk = 0xFF202060;

struct Sheet {
  int width, height;
  std::vector<uint32_t> pixels;
  Sheet(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), Paper) {}
  // Clips pixel by pixel, so a rectangle may hang over any edge or lie wholly outside; a width or
  // height of zero or less draws nothing.
  void Fill(int x, int y, int w, int h, uint32_t colour) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (i >= 0 && j >= 0 && i < width && j < height) pixels[size_t(j * width + i)] = colour;
  }
};

// One glyph, each pixel a scale x scale square; bg 0 leaves the sheet as it is.
void Glyph(Sheet& s, int x, int y, const uint8_t* font, int height, uint8_t code, int scale,
           uint32_t fg, uint32_t bg) {
  // A table holds height bytes per code, one byte per row, with the codes in order: in a 14-row
  // font code 0x41 starts at byte 65 * 14 = 910. The table must cover all codes that are passed.
  const uint8_t* rows = font + code * height;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < 8; ++c) {
      // The highest bit is the leftmost pixel.
      bool on = rows[r] & (0x80 >> c);
      if (on || bg) s.Fill(x + c * scale, y + r * scale, scale, scale, on ? fg : bg);
    }
}

// A text at the given pitch; bg 0 leaves the sheet as it is between the strokes.
void Text(Sheet& s, int x, int y, std::string_view text, const uint8_t* font, int height, int pitch,
          int scale, uint32_t fg, uint32_t bg = 0) {
  // The pitch counts font pixels before scaling. At pitch 6 the 8-pixel cells overlap by two
  // columns; with bg 0 the earlier glyph's strokes survive there, while a real background would
  // paint over them. The cast to uint8_t matters for codes from 0x80 up, which a signed char would
  // turn into negative table offsets.
  for (size_t k = 0; k < text.size(); ++k)
    Glyph(s, x + int(k) * pitch * scale, y, font, height, uint8_t(text[k]), scale, fg, bg);
}

void Label(Sheet& s, int x, int y, std::string_view text, uint32_t colour, int scale = 1) {
  Text(s, x, y, text, DefaultFont8x14, 14, 8, scale, colour);
}

struct FontInfo {
  const char* name;
  const uint8_t* table;
  int height;
};

constexpr int Scale = 3;
constexpr int Gap = 6;

// With Scale 3 and Gap 6 a cell takes 30 pixels across, so a grid is 40 + 16 * 30 = 520 wide. The
// 40 and the 56 below are the margins for the row and column labels, and Grid uses the same two
// numbers; they must change together.
int GridWidth() { return 40 + 16 * (8 * Scale + Gap); }
int GridHeight(int height) { return 56 + 16 * (height * Scale + Gap); }

void Grid(Sheet& s, int x0, int y0, const FontInfo& f) {
  Label(s, x0, y0, f.name, TitleInk, 2);
  const int pitchX = 8 * Scale + Gap, pitchY = f.height * Scale + Gap;
  const char* hex = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    Label(s, x0 + 40 + i * pitchX + 8, y0 + 36, std::string(1, hex[i]), LabelInk);
    // Centres the 14-pixel label on its row: 14 pixels down for a 14-row font (42 high), 5 for an
    // 8-row one (24 high).
    Label(s, x0 + 4, y0 + 56 + i * pitchY + (f.height * Scale - 14) / 2,
          std::string(1, hex[i]) + "x", LabelInk);
  }
  for (int code = 0; code < 256; ++code) {
    // The low hex digit picks the column and the high one the row: 0x41 lands in column 1, row 4.
    int x = x0 + 40 + (code % 16) * pitchX, y = y0 + 56 + (code / 16) * pitchY;
    // One pixel larger than the glyph on each side. Glyph then paints the whole cell, its
    // background being nonzero, and leaves just this rim as a grey border.
    s.Fill(x - 1, y - 1, 8 * Scale + 2, f.height * Scale + 2, 0xFFC8C8C8);
    Glyph(s, x, y, f.table, f.height, uint8_t(code), Scale, Ink, CellPaper);
  }
}

#ifdef KV_HAVE_ZLIB
// WritePng stores its pixels uncompressed; the sheet is committed, so squeeze it.
void Recompress(const std::string& path) {
  // Works in place on the finished file. Each return before the final fopen leaves the file as it
  // was.
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  std::vector<uint8_t> png;
  uint8_t buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    png.insert(png.end(), buffer, buffer + n);
  std::fclose(f);
  auto get32 = [&](size_t at) {
    return uint32_t(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
  };
  std::vector<uint8_t> ihdr, idat;
  // Walks the chunks after the 8-byte signature. Each has 12 bytes besides its data: length, type
  // and checksum, four bytes each.
  for (size_t at = 8; at + 12 <= png.size();) {
    uint32_t n = get32(at);
    if (at + 12 + n > png.size()) return;
    std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
    auto data = png.begin() + long(at) + 8;
    if (type == "IHDR") ihdr.assign(data, data + n);
    // The data of several IDAT chunks forms one zlib stream, so it is joined before unpacking.
    if (type == "IDAT") idat.insert(idat.end(), data, data + n);
    at += 12 + n;
  }
  if (ihdr.size() != 13) return;
  // Width and height sit at bytes 16 and 20, as IHDR is the first chunk. Each row is three bytes
  // per pixel plus one filter byte: 1640 pixels make 4921 bytes.
  uLongf rawSize = uLongf(get32(16)) * 3 * uLongf(get32(20)) + get32(20);
  std::vector<uint8_t> raw(rawSize);
  if (uncompress(raw.data(), &rawSize, idat.data(), uLong(idat.size())) != Z_OK) return;
  uLongf zSize = compressBound(rawSize);
  std::vector<uint8_t> z(zSize);
  if (compress2(z.data(), &zSize, raw.data(), rawSize, 9) != Z_OK) return;
  z.resize(zSize);
  std::vector<uint8_t> out(png.begin(), png.begin() + 8);
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(data.size() >> s));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, hence the start taken after
    // the length.
    uint32_t crc = uint32_t(crc32(0, out.data() + start, uInt(out.size() - start)));
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
  };
  chunk("IHDR", ihdr);
  chunk("IDAT", z);
  chunk("IEND", {});
  f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(out.data(), 1, out.size(), f);
  std::fclose(f);
}
#else
void Recompress(const std::string&) {}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::string output = argc > 1 ? argv[1] : "fonts.png";
  const FontInfo fonts[3] = {{"Font8x14", Font8x14, 14},
                             {"Font8x8", Font8x8, 8},
                             {"DefaultFont8x14", DefaultFont8x14, 14}};

  const std::string_view samples[] = {
      "Вы хотите вернуться в главное меню ?"_866,
      "Лучшее время:"_866,
      "АВТОР:"_866,
      "ЛУЧШИЕ РЕЗУЛЬТАТЫ:"_866,
      "Здесь введите свое имя"_866,
      "Съешь же ещё этих мягких французских булок, да выпей чаю."_866,
      "ЁЛКА, ЙОД, ЩУКА, ФЪЭЮЯ; Quick brown fox jumps over the lazy dog 0123456789"_866,
      "____________ __:__"_866,
      "Иван          1: 5"_866,
      "1. Алёна, Пётр; Жора, Фёкла   IQ: 125   Назад..."_866,
  };
  const int sampleScale = 2;
  const int sampleTop = GridHeight(14) + 30;
  const int sampleBlock = 36 + 14 * sampleScale * 10 + 20 * 3;
  // Three grids of 520, two gaps of 20 and a margin of 20 at either side: 1640 pixels.
  Sheet s(3 * GridWidth() + 80, sampleTop + 3 * sampleBlock + 40);

  int x = 20;
  for (const FontInfo& f : fonts) {
    Grid(s, x, 20, f);
    x += GridWidth() + 20;
  }

  // The texts as the program shows them: black on the grey window face for the 8 x 14 fonts,
  // yellow on the black display for Font8x8 at its 6-pixel pitch, and the clock.
  const uint32_t face = 0xFFAAAAAA, black = 0xFF000000, yellow = 0xFFFFFF55, green = 0xFF55FF55;
  int y = sampleTop;
  for (const FontInfo& f : fonts) {
    Label(s, 20, y, std::string(f.name) + ", x2", TitleInk, 2);
    y += 36;
    bool small = f.height == 8;
    int pitch = small ? 6 : 8;
    int lineHeight = f.height * sampleScale + 6;
    int widest = 0;
    for (std::string_view t : samples)
      widest = std::max(widest, int(t.size()) * pitch * sampleScale);
    s.Fill(20, y - 6, widest + 12, int(std::size(samples)) * lineHeight + 12, small ? black : face);
    for (std::string_view t : samples) {
      Text(s, 26, y, t, f.table, f.height, pitch, sampleScale, small ? yellow : black);
      y += lineHeight;
    }
    // Compares the table, not the height, because DefaultFont8x14 is 14 rows high too and would
    // otherwise get a clock as well.
    if (f.table == Font8x14) {
      // The game clock, each character filling its cell, as on the info panel.
      const char clock[] = {char(0xB0), char(0xB0), char(0xBA), char(0xB0), char(0xB0)};
      const char clockOff[] = {char(0xB1), char(0xB2), char(0x20), char(0xB3), char(0xB4)};
      const char digits[] = {char(0xB5), char(0xB6), char(0xB7), char(0xB8), char(0xB9)};
      int cx = 26;
      for (const char* c : {clock, clockOff, digits}) {
        // The arrays have no terminating zero, so the length 5 has to be given.
        Text(s, cx, y + 10, std::string_view(c, 5), Font8x14, 14, 8, 3, green, black);
        cx += 5 * 8 * 3 + 40;
      }
      y += 14 * 3 + 20;
    }
    y += 30;
  }
  // Rows are stored from the top, so shortening the vector drops only bottom rows. With the
  // present samples y ends at 2014 and the planned height of 2022 stands.
  s.height = std::min(s.height, y + 10);
  s.pixels.resize(size_t(s.width) * size_t(s.height));
  if (!WritePng(output, s.width, s.height, s.pixels.data())) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  // Runs only after a successful write, and its outcome does not affect the exit code.
  Recompress(output);
  return 0;
}
