#pragma once

#include <cstdint>
#include <string_view>

#include "puzzle/bitmap.h"

enum GameMode : uint8_t { Solve = 0, Compose = 1 };

void GameScreen(GameMode mode);
// Whether the last game ended with the figure solved (the result window shown).
extern bool GameSolved;

// Texts of the info panel: Font8x8 (selected with height 8), one character every 6 pixels.
void DrawNarrowText(int16_t x, int16_t y, std::string_view text);
// A figure in the thumbnail panel, one 5 x 5 picture per cell.
void DrawThumbnail(const CellBitmap& bitmap);
// The same, drawn only when the panel shows another figure: the composing loop asks for it
// at every turn, most of them with nothing changed.
void UpdateThumbnail(const CellBitmap& bitmap);
