#pragma once

#include <cstdint>

// true when a figure was chosen: it is in CurrentFigure, its position in CurrentListPos.
bool TaskSelection();

// The next TaskSelection opens at this figure (n pieces, position in the IQ order), when
// the list still holds it, instead of at the first figure of the smallest piece count.
void StartSelectionAt(uint8_t n, uint16_t position);
