// Keys for keyboards without Insert, Home, End, PgUp, PgDn or Delete. They come as
// characters from the text input, so each action takes its letter in both the Latin and
// the Cyrillic layout (the same key: Q and Й), small and capital.
#pragma once

#include "platform/keyboard.h"

inline constexpr KeyCode KeySpace = 32;

// On the board: Space takes a piece, Q / E turn left / right, F mirrors, Backspace
// returns the piece, H is the hint (F2). Other keys come back unchanged.
KeyCode BoardKey(KeyCode key);
// In the piece list: W / S go up / down, Space takes the piece.
KeyCode ListKey(KeyCode key);
