// The built-in collection of classic figures that add-classics stores.
#pragma once

#include <string>
#include <vector>

#include "puzzle/bitmap.h"

struct ClassicFigure {
  std::string name;  // UTF-8, for messages
  CellBitmap cells;  // at the top-left corner of the board
};

// Rectangles and well-known shapes: for three pieces up to twelve, each with a covering
// (there is no well-known figure of two different pentominoes). In piece count order.
std::vector<ClassicFigure> ClassicFigures();
