// A database of generated figures in a temporary folder, the graphics state the program
// runs with, and a recorder of the animation frames of the task selection screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "db/records.h"
#include "platform/keyboard.h"
#include "select/selection.h"
#include "select/taskselection.h"
#include "tests/support/scenario.h"

// A connected shape of `cells` cells, grown at random (by seed) around the grid's centre.
CellBitmap GrowFigure(int cells, uint32_t seed);
FigureRecord MakeFigure(uint8_t n, uint16_t iq, uint32_t seed, std::string_view author);

// One shown frame as the screen's state had it.
struct FrameState {
  uint8_t n;
  uint16_t listPos;
  int scroll;
  int frameColumn;
};

// A copy of a screen rectangle (inclusive corners, screen pixels).
struct ScreenArea {
  int x1, y1, x2, y2;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const { return pixels[size_t((y - y1) * (x2 - x1 + 1) + (x - x1))]; }
  bool operator==(const ScreenArea&) const = default;
};
ScreenArea CopyArea(int x1, int y1, int x2, int y2);
// The panel's bottom edge (to y 316) overlaps the top two rows of the strip band (from
// y 315); which of the two shows there depends on the order of drawing, so band
// comparisons leave that corner out.
inline bool PanelOverlap(int x, int y) { return x >= 499 && y <= 316; }
bool SameBand(const ScreenArea& a, const ScreenArea& b);
// The positions (screen pixels) where two areas of the same rectangle differ, first few.
std::string DescribeDifferences(const ScreenArea& actual, const ScreenArea& expected);

// The program speaks this language while the scope lasts, Russian again after it.
class LanguageScope {
 public:
  explicit LanguageScope(std::string_view code);
  ~LanguageScope();
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;
};

class SelectTest : public ::testing::Test {
 public:
  std::vector<FrameState> frames;
  // Called after each recorded frame with its index; tests capture screens with it.
  std::function<void(size_t)> onFrame;

 protected:
  TempDir dir;

  void SetUp() override;
  void TearDown() override;

  // Figures per piece count; figure k of count n has IQ 10 + k, so it stands at position
  // k of its list, and seed 1000 * n + k. No other figure is left in the database.
  void MakeDatabase(const std::map<uint8_t, int>& counts);
  // Authors and a few best results for every figure of count n.
  void GiveAuthorsAndResults(uint8_t n);
  static uint32_t SeedOf(uint8_t n, int k) { return 1000u * n + uint32_t(k); }

  // Runs the screen on these keys (they wait in the keyboard all along).
  bool RunSelection(const std::vector<KeyCode>& keys);

  // The screen as the selection draws it, for drawing references and panel tests.
  void OpenScreen(uint8_t n);
  void CloseScreen();
  // The strip band after a full redraw of the given state (the screen must be open).
  ScreenArea ReferenceBand(const FrameState& state);
};

// The panel's content area as a finished panel of the figure shows it, with the labels of
// its texts in the language shown (CP866; the Russian ones unless given).
inline constexpr int AreaX1 = 512, AreaY1 = 60, AreaX2 = 623, AreaY2 = 304;
struct PanelLabels {
  std::string author, iq, results;
};
PanelLabels RussianPanelLabels();
ScreenArea ExpectedPanelContent(const FigureRecord& f, const PanelLabels& labels);
inline ScreenArea ExpectedPanelContent(const FigureRecord& f) {
  return ExpectedPanelContent(f, RussianPanelLabels());
}

inline constexpr int BandX1 = 32, BandY1 = 315, BandX2 = 607, BandY2 = 424;
