// Builds the program's three font tables from bitmap fonts that Debian ships and writes
// them as a C++ source file, so that building the program needs no font package.
//
//   kv-fontconv [MISC_DIR [CONSOLE_DIR [OUTPUT.cpp]]]
//
// The sources, the licences and the reasons for every adjustment are in README.md here.
#include <zlib.h>

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "tools/fonts/bitmapfont.h"

namespace {

// The pictures that DOS fonts show for the control codes 01h..1Fh, and 7Fh.
constexpr char32_t ControlPictures[32] = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

char32_t CodePointOf(int code) {
  if (code < 0x20) return ControlPictures[code];
  if (code == 0x7F) return 0x2302;  // the house
  return cp866::ToCodePoint(uint8_t(code));
}

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | cp >> 6);
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xE0 | cp >> 12);
    s += char(0x80 | (cp >> 6 & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

// A glyph being built: rows -Margin..cell+Margin, so that what a source font has above or
// below the target cell can be looked at and moved before the cell is cut out.
constexpr int Margin = 8;
struct Work {
  std::array<uint8_t, 48> rows{};
  uint8_t& Row(int y) { return rows[size_t(y + Margin)]; }
};

int failures = 0;
void Problem(const char* font, int code, const std::string& what) {
  std::fprintf(stderr, "%s %02Xh: %s\n", font, code, what.c_str());
  ++failures;
}

// The glyph of cp with the source's baseline moved to baselineRow of the target cell
// (baselineRow is the first row below the baseline).
Work Place(const BitmapFont& font, char32_t cp, int baselineRow) {
  Work w;
  const CellGlyph& g = font.glyphs.at(cp);
  for (int y = 0; y < font.cellHeight; ++y)
    w.Row(y - font.ascent + baselineRow) = g.rows[size_t(y)];
  return w;
}

// Cuts the cell out; pixels left outside it are a fault of the rules above.
std::vector<uint8_t> Cut(Work& w, int height, const char* font, int code) {
  std::vector<uint8_t> out(static_cast<size_t>(height));
  for (int y = -Margin; y < height + Margin; ++y) {
    if (y >= 0 && y < height)
      out[size_t(y)] = w.Row(y);
    else if (w.Row(y))
      Problem(font, code, "pixels outside the cell in row " + std::to_string(y));
  }
  return out;
}

struct Sources {
  BitmapFont fixed7x13, fixed7x14, fixed6x10, fixed5x8;
  BitmapFont vga14, fullCyrVga14, fixedBox14;
};

bool IsLowerCase(char32_t cp) {
  return (cp >= 'a' && cp <= 'z') || (cp >= 0x430 && cp <= 0x44F) || cp == 0x451;
}

// A glyph drawn here: one string per row from the given row down, '#' a pixel.
Work Drawn(int firstRow, std::initializer_list<const char*> rows) {
  Work w;
  int y = firstRow;
  for (const char* r : rows) {
    uint8_t bits = 0;
    for (int x = 0; r[x] && x < 8; ++x)
      if (r[x] == '#') bits |= uint8_t(0x80 >> x);
    w.Row(y++) = bits;
  }
  return w;
}

// Glyphs of Font8x14 drawn as the VGA fonts draw them, in the misc-fixed letters' one-pixel
// strokes: misc-fixed gives the period, colon, comma and semicolon small crosses for dots,
// which read as plus signs in "Назад..." and "IQ:", draws Ф without a stem through its
// bowl, and Ж, ж without diagonals. The dots are the VGA's 2 x 2 squares in columns 3..4,
// the lower one on the baseline (rows 9..10), the upper one at the top of the lower-case
// body (rows 4..5); a comma's tail goes down to the left in row 11.
bool HandDrawn8x14(char32_t cp, Work& w) {
  switch (cp) {
    case '.':
      w = Drawn(9, {"...##...", "...##..."});
      return true;
    case ':':
      w = Drawn(
          4, {"...##...", "...##...", "........", "........", "........", "...##...", "...##..."});
      return true;
    case ',':
      w = Drawn(9, {"...##...", "...##...", "..##...."});
      return true;
    case ';':
      w = Drawn(4, {"...##...", "...##...", "........", "........", "........", "...##...",
                    "...##...", "..##...."});
      return true;
    case 0x424:  // Ф: the stem one row above and below the bowl, within rows 2..10
      w = Drawn(2, {"...#....", ".#####..", "#..#..#.", "#..#..#.", "#..#..#.", "#..#..#.",
                    "#..#..#.", ".#####..", "...#...."});
      return true;
    case 0x416:  // Ж: the arms run in to the stem in the middle row and out again
      w = Drawn(2, {"#..#..#.", "#..#..#.", ".#.#.#..", "..###...", "...#....", "..###...",
                    ".#.#.#..", "#..#..#.", "#..#..#."});
      return true;
    case 0x436:  // ж: the same in the lower-case body, rows 4..10
      w = Drawn(
          4, {"#..#..#.", ".#.#.#..", "..###...", "...#....", "..###...", ".#.#.#..", "#..#..#."});
      return true;
    default:
      return false;
  }
}

// Font8x14: capitals, digits and signs from misc-fixed 7x13, whose capitals stand exactly in
// rows 2..10; lower case from 7x14, whose x-height of 7 rows and ascenders of 10 give the
// body from row 4 and descenders to row 12. Both keep column 7 empty.
std::vector<uint8_t> BuildFont8x14(const Sources& s) {
  const char* name = "Font8x14";
  std::vector<uint8_t> table(256u * 14u);
  auto wanted = [](int c) { return (c >= 0x20 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1); };
  for (int code = 0; code < 256; ++code) {
    if (!wanted(code)) continue;
    char32_t cp = CodePointOf(code);
    const BitmapFont& src = IsLowerCase(cp) ? s.fixed7x14 : s.fixed7x13;
    Work w;
    if (HandDrawn8x14(cp, w)) {
      // drawn above
    } else if (cp == 0x401) {
      // 7x13 squeezes Ё to make room for its dots; use the full Е with 7x14's dots in row 0.
      w = Place(s.fixed7x13, 0x415, 11);
      Work dotted = Place(s.fixed7x14, 0x401, 11);
      w.Row(0) = dotted.Row(-1);
    } else {
      if (!src.glyphs.count(cp)) {
        Problem(name, code, "missing in " + src.path);
        continue;
      }
      w = Place(src, cp, 11);
    }
    if (cp == 0x451) w.Row(1) = 0;  // ё: the dots in row 2 only
    if (cp == '_') {
      w = Work();
      w.Row(12) = 0xFF;  // the full cell width, so that a row of them joins up
    }
    std::vector<uint8_t> rows = Cut(w, 14, name, code);
    for (int y = 0; y < 14; ++y) {
      if (cp != '_' && (rows[size_t(y)] & 1)) Problem(name, code, "column 7 used");
      table[size_t(code * 14 + y)] = rows[size_t(y)];
    }
  }

  // Seven-segment clock digits B0h..B9h and the colon BAh.
  struct Segment {
    int row0, row1, col0, col1;
  };
  enum { Top, UpperRight, LowerRight, Bottom, LowerLeft, UpperLeft, Middle };
  const Segment segments[7] = {
      {0, 0, 1, 5},  {1, 5, 6, 6}, {7, 11, 6, 6}, {12, 12, 1, 5},
      {7, 11, 0, 0}, {1, 5, 0, 0}, {6, 6, 1, 5},
  };
  auto bits = [](std::initializer_list<int> list) {
    int m = 0;
    for (int b : list) m |= 1 << b;
    return m;
  };
  const int digits[10] = {
      bits({Top, UpperRight, LowerRight, Bottom, LowerLeft, UpperLeft}),
      bits({UpperRight, LowerRight}),
      bits({Top, UpperRight, Middle, LowerLeft, Bottom}),
      bits({Top, UpperRight, Middle, LowerRight, Bottom}),
      bits({UpperLeft, UpperRight, Middle, LowerRight}),
      bits({Top, UpperLeft, Middle, LowerRight, Bottom}),
      bits({Top, UpperLeft, Middle, LowerLeft, LowerRight, Bottom}),
      bits({Top, UpperRight, LowerRight}),
      0x7F,
      bits({Top, UpperLeft, UpperRight, Middle, LowerRight, Bottom}),
  };
  for (int d = 0; d < 10; ++d) {
    uint8_t* glyph = &table[size_t((0xB0 + d) * 14)];
    for (int k = 0; k < 7; ++k) {
      if (!(digits[d] & (1 << k))) continue;
      for (int y = segments[k].row0; y <= segments[k].row1; ++y)
        for (int x = segments[k].col0; x <= segments[k].col1; ++x) glyph[y] |= uint8_t(0x80 >> x);
    }
  }
  table[0xBA * 14 + 3] = 0x80 >> 3;
  table[0xBA * 14 + 9] = 0x80 >> 3;
  return table;
}

// Font8x8 from misc-fixed 6x10: its capitals stand in rows 1..7 of 10 with the letters in
// columns 0..4; moved up one row they fill rows 0..6 with the lower-case body from row 2,
// and the two descender rows are folded into row 7.
std::vector<uint8_t> BuildFont8x8(const Sources& s) {
  const char* name = "Font8x8";
  std::vector<uint8_t> table(256u * 8u);
  // Ё and ё (F0h, F1h) too: without them «Алёна» or «Пётр» shows a gap.
  auto wanted = [](int c) { return (c >= 0x20 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1); };
  for (int code = 0; code < 256; ++code) {
    if (!wanted(code)) continue;
    char32_t cp = CodePointOf(code);
    if (!s.fixed6x10.glyphs.count(cp)) {
      Problem(name, code, "missing in " + s.fixed6x10.path);
      continue;
    }
    // 6x10 draws its period and colon as small crosses, which stand out beside 5-pixel
    // letters; the colon and semicolon of 5x8, on the same baseline, are plain square
    // dots, and the period is the colon's lower dot (5x8 has a cross there too).
    if (cp == '.') {
      Work w = Drawn(5, {".##.....", ".##....."});
      std::vector<uint8_t> rows = Cut(w, 8, name, code);
      for (int y = 0; y < 8; ++y) table[size_t(code * 8 + y)] = rows[size_t(y)];
      continue;
    }
    if (cp == ':' || cp == ';') {
      Work w = Place(s.fixed5x8, cp, 7);
      std::vector<uint8_t> rows = Cut(w, 8, name, code);
      for (int y = 0; y < 8; ++y) table[size_t(code * 8 + y)] = rows[size_t(y)];
      continue;
    }
    Work w = Place(s.fixed6x10, cp, 7);
    // A mark above the capitals (the breve of Й, the grave accent) joins the top row.
    w.Row(0) |= w.Row(-1);
    w.Row(-1) = 0;
    // Of a two-row descender the lower row carries the shape (the tail of g, y, у).
    if (w.Row(8)) w.Row(7) = w.Row(8);
    w.Row(8) = 0;
    if (cp == '_') {
      w = Work();
      w.Row(7) = 0xFC;  // columns 0..5: at the 6-pixel pitch a row of them joins up
    }
    std::vector<uint8_t> rows = Cut(w, 8, name, code);
    for (int y = 0; y < 8; ++y) {
      if (cp != '_' && (rows[size_t(y)] & 0x07)) Problem(name, code, "columns 5..7 used");
      table[size_t(code * 8 + y)] = rows[size_t(y)];
    }
  }
  return table;
}

// DefaultFont8x14: the serif VGA console font with its pictures for the control codes.
// Its capitals stand in rows 3..11, so every glyph with an empty top row moves up one
// row. The VGA fonts draw the double box lines as single ones, so the shades, box
// drawing and blocks B0h..DFh come whole from the console font made from misc-fixed,
// and keep their place, since they join the cells above and below.
std::vector<uint8_t> BuildDefaultFont8x14(const Sources& s) {
  const char* name = "DefaultFont8x14";
  std::vector<uint8_t> table(256u * 14u);
  for (int code = 1; code <= 0xFE; ++code) {
    char32_t cp = CodePointOf(code);
    const BitmapFont* src = nullptr;
    // The console fonts show ► and ◄ as arrows; the full Cyrillic set has the triangles.
    bool boxDrawing = code >= 0xB0 && code <= 0xDF;
    if (boxDrawing) {
      src = &s.fixedBox14;
    } else if (cp == 0x25BA || cp == 0x25C4) {
      src = &s.fullCyrVga14;
      cp = cp == 0x25BA ? 0x25B6 : 0x25C0;
    } else {
      for (const BitmapFont* f : {&s.vga14, &s.fullCyrVga14})
        if (f->glyphs.count(cp)) {
          src = f;
          break;
        }
    }
    if (!src || !src->glyphs.count(cp)) {
      Problem(name, code, "missing in every console font");
      continue;
    }
    std::vector<uint8_t> rows = src->glyphs.at(cp).rows;
    if (rows.size() != 14) {
      Problem(name, code, "not 14 rows high");
      continue;
    }
    if (cp == 0x404) rows[12] = rows[13] = 0;  // Є: these fonts give it a cedilla
    if (!boxDrawing && rows[0] == 0) {
      rows.erase(rows.begin());
      rows.push_back(0);
    }
    if (cp == 0x424) {
      // Ф: the source's stem reaches two rows past the capitals at each end; one of its six
      // middle rows makes room for a stem row at each end inside rows 2..10.
      std::vector<uint8_t> f(14);
      f[2] = f[10] = rows[10];
      f[3] = rows[2];
      for (int y = 4; y <= 8; ++y) f[size_t(y)] = rows[size_t(y - 1)];
      f[9] = rows[9];
      rows = f;
    }
    if (cp == 0x419) {
      // Й: the source squeezes a one-pixel breve into the top of И; give it the breve of й
      // in rows 0..1 above the full letter.
      std::vector<uint8_t> shortI = src->glyphs.at(0x439).rows;
      rows = src->glyphs.at(0x418).rows;
      rows.erase(rows.begin());
      rows.push_back(0);
      size_t top = 0;
      while (top + 1 < shortI.size() && shortI[top] == 0) ++top;
      rows[0] = shortI[top];
      rows[1] = shortI[top + 1];
    }
    for (int y = 0; y < 14; ++y) table[size_t(code * 14 + y)] = rows[size_t(y)];
  }
  return table;
}

void WriteTable(FILE* out, const char* name, const std::vector<uint8_t>& table, int height) {
  std::fprintf(out, "\nconst uint8_t %s[%d] = {\n", name, 256 * height);
  for (int code = 0; code < 256; ++code) {
    std::fprintf(out, "   ");
    for (int y = 0; y < height; ++y)
      std::fprintf(out, " 0x%02X,", table[size_t(code * height + y)]);
    char32_t cp = CodePointOf(code);
    bool blank = true;
    for (int y = 0; y < height; ++y) blank = blank && table[size_t(code * height + y)] == 0;
    std::string label;
    if (std::string(name) == "Font8x14" && code >= 0xB0 && code <= 0xBA)
      label = code == 0xBA ? "clock :" : "clock " + std::to_string(code - 0xB0);
    else if (!blank && cp > 0x20)
      label = cp == '\\' ? "backslash" : Utf8(cp);
    std::fprintf(out, "  // %02Xh%s%s\n", code, label.empty() ? "" : " ", label.c_str());
  }
  std::fprintf(out, "};\n");
}

uint32_t FileCrc(const std::string& path) {
  std::vector<uint8_t> data;
  std::string error;
  if (!ReadMaybeGzipped(path, data, error)) return 0;
  return uint32_t(crc32(0, data.data(), uInt(data.size())));
}

}  // namespace

int main(int argc, char** argv) {
  std::string misc = argc > 1 ? argv[1] : "/usr/share/fonts/X11/misc";
  std::string console = argc > 2 ? argv[2] : "/usr/share/consolefonts";
  std::string output = argc > 3 ? argv[3] : "fonts.cpp";

  Sources s;
  struct Load {
    BitmapFont* font;
    std::string dir, file;
    bool pcf;
  };
  const Load loads[] = {
      {&s.fixed7x13, misc, "7x13.pcf.gz", true},
      {&s.fixed7x14, misc, "7x14.pcf.gz", true},
      {&s.fixed6x10, misc, "6x10.pcf.gz", true},
      {&s.fixed5x8, misc, "5x8.pcf.gz", true},
      {&s.vga14, console, "Uni1-VGA14.psf.gz", false},
      {&s.fullCyrVga14, console, "FullCyrSlav-VGA14.psf.gz", false},
      {&s.fixedBox14, console, "FullCyrSlav-Fixed14.psf.gz", false},
  };
  std::string sourceList;
  for (const Load& l : loads) {
    std::string error, path = l.dir + "/" + l.file;
    bool ok = l.pcf ? ReadPcfFont(path, *l.font, error) : ReadPsfFont(path, *l.font, error);
    if (!ok) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    char line[160];
    std::snprintf(line, sizeof line, "//   %-26s %dx%d, CRC-32 of the unpacked file %08X\n",
                  l.file.c_str(), l.font->cellWidth, l.font->cellHeight, FileCrc(path));
    sourceList += line;
  }

  std::vector<uint8_t> font8x14 = BuildFont8x14(s);
  std::vector<uint8_t> font8x8 = BuildFont8x8(s);
  std::vector<uint8_t> defaultFont = BuildDefaultFont8x14(s);
  if (failures) {
    std::fprintf(stderr, "%d problems; nothing written\n", failures);
    return 1;
  }

  FILE* out = std::fopen(output.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  std::fprintf(out,
               "// The program's font tables, written by tools/fonts/fontconv.cpp (the fonts_data\n"
               "// target); do not edit by hand. Glyph c is bytes c * height .. c * height + "
               "height - 1,\n"
               "// one byte per row, top row first, bit 7 leftmost. Made from (see "
               "tools/fonts/README.md):\n%s"
               "// clang-format off\n"
               "#include \"data/fonts.h\"\n",
               sourceList.c_str());
  WriteTable(out, "Font8x14", font8x14, 14);
  WriteTable(out, "Font8x8", font8x8, 8);
  WriteTable(out, "DefaultFont8x14", defaultFont, 14);
  bool ok = std::fclose(out) == 0;
  if (!ok) std::fprintf(stderr, "cannot write %s\n", output.c_str());
  return ok ? 0 : 1;
}
