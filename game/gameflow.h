// The ways a game ends, shared by the game screen's loop and its two modes.
#pragma once

#include <cstdint>
#include <string>

// Solving: the gold animation, the records of a solved figure and the window that tells
// the player how he did.
void RunSuccessSequence();
// Set when a hint laid a piece in this game: its solve records nothing.
extern bool HintUsed;

struct SolveResult {
  uint16_t seconds;
  uint16_t iqBefore, iqAfter;
  int place;  // in the best results, 1..10; 0: not among them
  bool firstSolve;
  bool hinted;
};
// The result window's text.
std::string SolveResultText(const SolveResult& result);
// What the last success sequence showed.
extern SolveResult LastSolveResult;
// Esc while solving: the two questions and the answer; true when the game ends.
bool GiveUp();

// Composing: the thumbnail follows the board, the floating piece included.
void RefreshThumbnail();
// Esc while composing: leave and perhaps store; true when the game ends.
bool LeaveCompose();
