/*
 * Turns a font file into a map from code point to one-byte pixel rows in a fixed cell. Both
 * parsers load the whole file through ReadMaybeGzipped and check counts and sizes against that
 * buffer before using them. ReadPcfFont finds its tables through a directory and reads them with
 * Reader, which remembers a failed read so that one test of ok covers a run of reads. ReadPsfFont
 * takes equal-sized glyphs in order and keys them by the Unicode table behind them. Both write to
 * font before their last checks, so a false return can leave it partly filled.
 */
#include "tools/fonts/bitmapfont.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

bool ReadMaybeGzipped(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
  // gzread passes files that are not compressed through unchanged.
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  // Cleared only once the file is open, so a failed open leaves the caller's data as it was.
  data.clear();
  uint8_t buffer[65536];
  for (;;) {
    int n = gzread(file, buffer, sizeof buffer);
    if (n < 0) {
      error = "cannot read " + path;
      gzclose(file);
      return false;
    }
    if (n == 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  gzclose(file);
  return true;
}

namespace {

// A bounds-checked reader over one table; the byte order may change per table.
struct Reader {
  const std::vector<uint8_t>& data;
  size_t pos;
  bool bigEndian = false;
  bool ok = true;

  // Failure is sticky: after it the reads return 0 and leave pos alone. Comparing pos with the
  // size first keeps the unsigned subtraction from wrapping when an offset taken from the file
  // lies past the end.
  bool Need(size_t n) {
    if (!ok || pos > data.size() || data.size() - pos < n) ok = false;
    return ok;
  }
  uint32_t U8() {
    if (!Need(1)) return 0;
    return data[pos++];
  }
  uint32_t U16() {
    if (!Need(2)) return 0;
    uint32_t a = data[pos], b = data[pos + 1];
    pos += 2;
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    // The most significant byte is fetched first: bytes 01 00 00 00 give 1 in little-endian order
    // and 0x01000000 in big-endian order.
    for (int i = 0; i < 4; ++i) {
      uint32_t byte = data[pos + (bigEndian ? size_t(i) : size_t(3 - i))];
      v = v << 8 | byte;
    }
    pos += 4;
    return v;
  }
  // Narrowing to 16 bits before widening restores the sign, so 0xFFFF becomes -1.
  int32_t S16() { return int16_t(uint16_t(U16())); }
  int32_t S32() { return int32_t(U32()); }
};

constexpr uint32_t PcfAccelerators = 1u << 1;
constexpr uint32_t PcfMetrics = 1u << 2;
constexpr uint32_t PcfBitmaps = 1u << 3;
constexpr uint32_t PcfBdfEncodings = 1u << 5;
constexpr uint32_t PcfBdfAccelerators = 1u << 8;
constexpr uint32_t PcfCompressedMetrics = 0x100;

struct Metrics {
  int leftBearing, rightBearing, width, ascent, descent;
};

// Mirrors one byte, bit 0 landing in bit 7: 0x16 becomes 0x68.
uint8_t ReverseBits(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (b & (1 << i)) r |= uint8_t(0x80 >> i);
  return r;
}

}  // namespace

bool ReadPcfFont(const std::string& path, BitmapFont& font, std::string& error) {
  std::vector<uint8_t> data;
  if (!ReadMaybeGzipped(path, data, error)) return false;
  auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  if (data.size() < 8 || std::memcmp(data.data(), "\1fcp", 4) != 0) return fail("not a PCF font");

  struct Table {
    uint32_t format = 0, size = 0, offset = 0;
    bool present = false;
  };
  std::map<uint32_t, Table> tables;
  Reader toc{data, 4};
  uint32_t count = toc.U32();
  if (count > 64) return fail("bad table count");
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = toc.U32();
    Table t;
    t.format = toc.U32();
    t.size = toc.U32();
    t.offset = toc.U32();
    t.present = true;
    // A type listed twice keeps its last entry.
    tables[type] = t;
  }
  if (!toc.ok) return fail("truncated table of contents");

  // Each table starts with its format word (little-endian); the rest follows that format.
  auto open = [&](uint32_t type, uint32_t& format) -> Reader {
    Reader r{data, tables[type].offset};
    format = r.U32();
    r.bigEndian = (format & 4) != 0;
    return r;
  };

  uint32_t format = 0;
  // Indexing adds a missing type as an entry with present false, so no separate lookup is needed.
  // The BDF accelerators win when both tables exist.
  uint32_t accelType = tables[PcfBdfAccelerators].present ? PcfBdfAccelerators : PcfAccelerators;
  if (!tables[accelType].present) return fail("no accelerator table");
  Reader accel = open(accelType, format);
  // The skip itself is unchecked; if it passes the end, the next read fails.
  accel.pos += 8;  // flag bytes
  int fontAscent = accel.S32();
  int fontDescent = accel.S32();
  if (!accel.ok || fontAscent < 0 || fontDescent < 0 || fontAscent + fontDescent > 32)
    return fail("bad accelerators");

  if (!tables[PcfMetrics].present) return fail("no metrics");
  Reader met = open(PcfMetrics, format);
  std::vector<Metrics> metrics;
  if (format & PcfCompressedMetrics) {
    uint32_t n = met.U16();
    for (uint32_t i = 0; i < n && met.ok; ++i) {
      Metrics m;
      // Compressed metrics are bytes biased by 0x80: 0x86 means 6 and 0x7F means -1.
      m.leftBearing = int(met.U8()) - 0x80;
      m.rightBearing = int(met.U8()) - 0x80;
      m.width = int(met.U8()) - 0x80;
      m.ascent = int(met.U8()) - 0x80;
      m.descent = int(met.U8()) - 0x80;
      metrics.push_back(m);
    }
  } else {
    uint32_t n = met.U32();
    if (n > 1u << 20) return fail("bad metrics count");
    for (uint32_t i = 0; i < n && met.ok; ++i) {
      Metrics m;
      m.leftBearing = met.S16();
      m.rightBearing = met.S16();
      m.width = met.S16();
      m.ascent = met.S16();
      m.descent = met.S16();
      met.U16();  // attributes
      metrics.push_back(m);
    }
  }
  // A truncated table may already have pushed an entry built from zeros, so the metrics must not
  // be used before this test.
  if (!met.ok) return fail("truncated metrics");

  if (!tables[PcfBitmaps].present) return fail("no bitmaps");
  Reader bmp = open(PcfBitmaps, format);
  uint32_t glyphCount = bmp.U32();
  // An encoding index later selects from both offsets and metrics, so its one range check must
  // hold for both. Equality also limits the allocation below to the number of metrics already
  // read.
  if (glyphCount != metrics.size()) return fail("bitmap and metrics counts differ");
  std::vector<uint32_t> offsets(glyphCount);
  for (auto& o : offsets) o = bmp.U32();
  uint32_t sizes[4];
  for (auto& s : sizes) s = bmp.U32();
  // The layout values must be taken from format here, because opening the encodings overwrites it.
  // Low bits of 2, for example, mean rows padded to 4 bytes.
  const int padBytes = 1 << (format & 3);
  const bool msbByte = (format & 4) != 0;
  const bool msbBit = (format & 8) != 0;
  const int unit = 1 << ((format >> 4) & 3);
  size_t bitsStart = bmp.pos;
  // The file gives one total size for each of the four paddings; the same low bits pick the one in
  // use.
  if (!bmp.ok || bitsStart + sizes[format & 3] > data.size()) return fail("truncated bitmaps");

  if (!tables[PcfBdfEncodings].present) return fail("no encodings");
  Reader enc = open(PcfBdfEncodings, format);
  uint32_t min2 = enc.U16(), max2 = enc.U16(), min1 = enc.U16(), max1 = enc.U16();
  enc.U16();  // default character
  if (!enc.ok || max2 < min2 || max1 < min1) return fail("bad encodings");

  font.path = path;
  font.ascent = fontAscent;
  font.cellHeight = fontAscent + fontDescent;
  font.cellWidth = 0;
  // The maximum runs over all metrics, including glyphs that no code point refers to. The limit of
  // 8 exists because a row is a single byte.
  for (const Metrics& m : metrics) font.cellWidth = std::max(font.cellWidth, m.width);
  if (font.cellWidth > 8) return fail("glyphs wider than 8 pixels");

  for (uint32_t b1 = min1; b1 <= max1; ++b1) {
    for (uint32_t b2 = min2; b2 <= max2; ++b2) {
      uint32_t index = enc.U16();
      if (!enc.ok) return fail("truncated encodings");
      // 0xFFFF marks a code without a glyph, so it must be skipped before the range check.
      if (index == 0xFFFF) continue;
      if (index >= glyphCount) return fail("glyph index out of range");
      const Metrics& m = metrics[index];
      int w = m.rightBearing - m.leftBearing;
      int h = m.ascent + m.descent;
      CellGlyph g;
      g.rows.assign(size_t(font.cellHeight), 0);
      // A glyph with an empty box, such as a space, is still stored with blank rows, so a lookup
      // finds it.
      if (w > 0 && h > 0) {
        // Rounds the row up to whole padding units: 6 pixels with 4-byte padding give (6 + 31) /
        // 32 * 4 = 4 bytes.
        int stride = (w + padBytes * 8 - 1) / (padBytes * 8) * padBytes;
        size_t at = bitsStart + offsets[index];
        if (at + size_t(stride) * size_t(h) > data.size()) return fail("glyph outside bitmaps");
        // Aligns baselines: with a font ascent of 11 and a glyph ascent of 9, the first bitmap row
        // lands in cell row 2.
        int top = fontAscent - m.ascent;
        for (int r = 0; r < h; ++r) {
          std::vector<uint8_t> row(data.begin() + long(at) + long(r * stride),
                                   data.begin() + long(at) + long((r + 1) * stride));
          // Normalise to most significant bit and byte first, as the X server does.
          if (!msbBit)
            for (auto& b : row) b = ReverseBits(b);
          // When byte and bit order differ, the leftmost pixels sit in the last byte of each unit,
          // so the unit is turned round.
          if (msbByte != msbBit && unit > 1)
            for (size_t k = 0; k + size_t(unit) <= row.size(); k += size_t(unit))
              std::reverse(row.begin() + long(k), row.begin() + long(k) + unit);
          for (int c = 0; c < w; ++c) {
            // Blank pixels are passed over before the bounds test, so a box may overhang the cell
            // as long as its set pixels do not.
            if (!(row[size_t(c / 8)] & (0x80 >> (c % 8)))) continue;
            int x = m.leftBearing + c, y = top + r;
            if (x < 0 || x >= 8 || y < 0 || y >= font.cellHeight) return fail("pixel outside cell");
            g.rows[size_t(y)] |= uint8_t(0x80 >> x);
          }
        }
      }
      // The first encoding index is the high byte: 0x04 and 0x16 make U+0416.
      font.glyphs[char32_t(b1 << 8 | b2)] = g;
    }
  }
  return true;
}

bool ReadPsfFont(const std::string& path, BitmapFont& font, std::string& error) {
  std::vector<uint8_t> data;
  if (!ReadMaybeGzipped(path, data, error)) return false;
  auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  uint32_t count = 0, charSize = 0, height = 0, width = 8, headerSize = 0;
  bool unicode = false, psf2 = false;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    count = (data[2] & 1) ? 512 : 256;
    unicode = (data[2] & 6) != 0;
    charSize = height = data[3];
    headerSize = 4;
  } else if (data.size() >= 32 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A &&
             data[3] == 0x86) {
    // Starts after the magic and version words. The six reads end exactly at byte 32, which the
    // size test above guarantees.
    Reader r{data, 8};
    headerSize = r.U32();
    unicode = (r.U32() & 1) != 0;
    count = r.U32();
    charSize = r.U32();
    height = r.U32();
    width = r.U32();
    psf2 = true;
  } else {
    return fail("not a PSF font");
  }
  // Requiring charSize to equal height means one byte per row, which the glyph copy below relies
  // on.
  if (width > 8 || height == 0 || height > 32 || charSize != height || count > 4096)
    return fail("only 8-pixel-wide fonts of at most 32 rows are read");
  // The sum is taken in 64 bits, because 32-bit header values could wrap and pass the test.
  if (uint64_t(headerSize) + uint64_t(count) * charSize > data.size()) return fail("truncated");
  if (!unicode) return fail("no Unicode table");

  font.path = path;
  font.cellWidth = int(width);
  font.cellHeight = int(height);
  font.ascent = int(height);
  auto glyph = [&](uint32_t i) {
    CellGlyph g;
    auto begin = data.begin() + long(headerSize + i * charSize);
    g.rows.assign(begin, begin + long(height));
    return g;
  };

  // Each glyph lists the code points it stands for, then optional sequences; the first
  // glyph that lists a code point on its own is the one used for it.
  size_t p = headerSize + size_t(count) * charSize;
  for (uint32_t i = 0; i < count; ++i) {
    bool inSequence = false;
    for (;;) {
      if (p >= data.size()) return fail("truncated Unicode table");
      char32_t cp;
      if (!psf2) {
        if (p + 2 > data.size()) return fail("truncated Unicode table");
        cp = char32_t(data[p] | data[p + 1] << 8);
        p += 2;
        if (cp == 0xFFFF) break;
        if (cp == 0xFFFE) {
          // Stays set until this glyph's list ends, so later code points are consumed to keep p in
          // step but not mapped.
          inSequence = true;
          continue;
        }
      } else {
        uint8_t b = data[p];
        // 0xFF and 0xFE never occur in UTF-8, so they can serve as the end and sequence marks;
        // they must be tested before decoding.
        if (b == 0xFF) {
          ++p;
          break;
        }
        if (b == 0xFE) {
          ++p;
          inSequence = true;
          continue;
        }
        int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        if (p + size_t(extra) >= data.size()) return fail("truncated Unicode table");
        // The lead byte gives the top bits and each following byte six more: D0 96 gives 0x10 << 6
        // | 0x16 = 0x416.
        cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k <= extra; ++k) cp = cp << 6 | (data[p + size_t(k)] & 0x3F);
        p += size_t(extra) + 1;
      }
      // Entries already in font also count as taken, so the caller should pass an empty one.
      if (!inSequence && !font.glyphs.count(cp)) font.glyphs[cp] = glyph(i);
    }
  }
  return true;
}
