// In-process helpers for the game screen's tests: a fresh database in a temporary
// folder, the screen set up as start-up leaves it, and key sequences for the board.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db/records.h"
#include "platform/keyboard.h"
#include "puzzle/bitmap.h"
#include "tests/support/scenario.h"

using Keys = std::vector<KeyCode>;

Keys operator+(Keys a, const Keys& b);
Keys Repeat(KeyCode key, int times);

// Where a piece should go, as a placement in a stored solution.
struct Placement {
  int x, y, rotation, flip;
};
// From an unturned piece at (0, 0): flip, turn, then move.
Keys PlaceKeys(const Placement& p);
// The same from an unturned piece at (x, y), for a place the turns leave on the board.
Keys PlaceKeysFrom(int x, int y, const Placement& p);
// Brings a piece to the board's top-left corner from wherever it is: a piece taken from
// the list starts at the figure or beside the last piece, and tests that lay pieces out
// from the corner begin there.
Keys ToCorner();
// Where a piece taken for the first time starts on the figure: its top-left corner.
void FigureCorner(const CellBitmap& figure, int& x, int& y);
// Takes pieces 0..11 in turn from the list and lays them as the default figure's answer.
// The last key completes the figure: with lastKeyOnTheBoard a key of the board's (for a
// test that lets time pass on the board before it), else perhaps the list's Enter.
Keys SolveDefaultFigureKeys(bool lastKeyOnTheBoard = false);
Placement DecodeWord(uint16_t word);

class GameTest : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override;
  void TearDown() override;

  // Runs the game screen with the keys, then leaves it without storing or an answer.
  void PlayCompose(const Keys& keys);
  void PlaySolve(const Keys& keys);  // on the figure in CurrentFigure
  void LoadDefaultFigure();
  std::vector<uint8_t> File(const std::string& name) const { return ReadFileBytes(dir.File(name)); }
};

// Every piece is in one place: the list holds the others in index order, Board is the
// union of the put-down pieces, the count matches.
void ExpectConsistentBoard();
std::vector<int> ListPieces();
std::vector<int> PiecesInUse();

// Colour indices of a screen rectangle (inclusive corners), row after row.
std::vector<uint8_t> ScreenBlock(int x1, int y1, int x2, int y2);
// The colours found in a board cell's 20 x 20 square.
std::vector<int> CellColours(int col, int row);
bool Contains(const std::vector<int>& colours, int low, int high);
