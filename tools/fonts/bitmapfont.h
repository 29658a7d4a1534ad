// Readers for the two bitmap font formats the converter takes: X11 PCF (the misc-fixed
// family) and Linux console PSF 1 and 2, both usually gzip-compressed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One glyph placed in a cell: rows[y] holds the pixels of row y, bit 7 leftmost.
struct CellGlyph {
  std::vector<uint8_t> rows;
};

struct BitmapFont {
  std::string path;
  int cellWidth = 0;
  int cellHeight = 0;
  int ascent = 0;  // rows above the baseline (PCF); equal to cellHeight for PSF
  // Code point -> glyph as drawn in a cell of cellHeight rows with the font's own baseline.
  std::map<char32_t, CellGlyph> glyphs;
};

// Both return false and fill error when the file cannot be read or parsed. Glyphs wider
// than 8 pixels or reaching outside the cell are refused.
bool ReadPcfFont(const std::string& path, BitmapFont& font, std::string& error);
bool ReadPsfFont(const std::string& path, BitmapFont& font, std::string& error);

// The whole file, gunzipped when it is gzip-compressed.
bool ReadMaybeGzipped(const std::string& path, std::vector<uint8_t>& data, std::string& error);
