// Centring a new figure, its eight turned and mirrored variants, perimeter and IQ.
#pragma once

#include <cstdint>

#include "puzzle/bitmap.h"

struct FigureVariantsState {
  CellBitmap variant[8];
  uint8_t evenColumns;
  uint8_t evenRows;
};
extern FigureVariantsState FigureVariants;

extern const uint8_t MinPerimeter[13];  // indexed by piece count 2..12

void CentreFigure();
void BuildFigureVariants();
uint16_t FigurePerimeter(const CellBitmap& bitmap);
uint16_t FigureIq(uint8_t n, const CellBitmap& bitmap);
