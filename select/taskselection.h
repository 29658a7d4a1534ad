#pragma once

// true when a figure was chosen: it is in CurrentFigure, its position in CurrentListPos.
bool TaskSelection();
