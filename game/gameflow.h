// The ways a game ends, shared by the game screen's loop and its two modes.
#pragma once

// Solving: the gold animation and the records of a solved figure.
void RunSuccessSequence();
// Esc while solving: the two questions and the answer; true when the game ends.
bool GiveUp();

// Composing: the thumbnail follows the board, the floating piece included.
void RefreshThumbnail();
// Esc while composing: leave and perhaps store; true when the game ends.
bool LeaveCompose();
