// The task selection screen's own parts: the thumbnail strip, its drawing and the state
// of the screen, shared with the information panel and open to tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/records.h"

// 20 rows of 3072 bytes: bit columns in cell-bitmap order, 24 columns per figure.
inline constexpr uint32_t ThumbnailStripSize = 61440;
inline constexpr uint32_t StripRowBytes = 3072;
inline constexpr int StripColumns = 24576;
inline constexpr int StripRows = 20;
inline constexpr uint16_t StripCapacity = 1024;

// Allocated while the screen runs, nullptr otherwise.
extern uint8_t* ThumbnailStrip;

struct SelectionState {
  uint8_t n;             // piece count shown
  uint16_t figureCount;  // ListCount (n)
  int scroll;            // strip column at the window's left edge, always even
  int slot;              // 0..5, the frame's place when no animation runs
  int frameColumn;       // window column of the frame's left edge
  bool infoComplete;     // the panel of the current selection is fully drawn
  bool paletteShown;     // the screen has been faded in
};
extern SelectionState Selection;

// The window of thumbnails: 144 x 20 cells of 4 x 4 pixels.
inline constexpr int WindowColumns = 144;
inline constexpr int WindowRows = 20;
inline constexpr int FigureColumns = 24;
inline constexpr int VisibleFigures = 6;

// Screen pixels; the screen's drawing origin is (10, 10).
inline constexpr int SelectionOrigin = 10;
inline constexpr int CellsLeft = 32;
inline constexpr int CellsTop = 330;
inline constexpr int BandTop = 315;

// Ends one visible animation step: shows the frame, then tells the hook (tests watch the
// screen with it).
void SelectionFrame();
extern void (*SelectionFrameHook)();

void DrawSelectionLayout();  // background, buttons, strip band, panel
void DrawThumbnailFrame();   // the frame at Selection.frameColumn

bool StripCell(int stripColumn, int row);  // false outside the strip
// The solved mark: a small tick in the bottom right corner of every figure the current
// player has solved, drawn where the figure leaves its cells empty. False outside the strip.
bool StripMark(int stripColumn, int row);
uint16_t SolvedInStrip();  // figures of the strip the player has solved
// The record read from the list of Selection.n gives that piece count; one that does not
// is damaged and never offered.
bool FigureFitsList(const FigureRecord& record);
bool LoadThumbnailStrip();
void DrawStripCells(int firstColumn, int columnCount, int stripRow, int windowRow, int rowCount);

// "Фигуры из n деталей" and "решено N из M" for the current piece count, in a small
// display above the strip.
void DrawSolvedCount();

// ReadFigure with the retry question; false when the player gave up.
bool ReadFigureRetrying(uint8_t n, uint16_t k, FigureRecord& record);

// The information panel.
void ShowFigureInfo();
bool BeamText(int x, int y, std::string_view text);  // screen pixels; false when a key stopped it
std::string ResultLine(const BestResult& result);
