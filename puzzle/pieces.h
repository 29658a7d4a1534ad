// The twelve pentominoes and their eight orientations, as constant tables.
#pragma once

#include <array>
#include <cstdint>

using PieceId = uint8_t;  // 0..11: I, L, Y, N, V, P, U, X, T, W, F, Z
inline constexpr int PieceCount = 12;
inline constexpr char PieceLetters[13] = "ILYNVPUXTWFZ";

// Width and height in orientation 0.
extern const uint8_t PieceDims[12][2];
// [piece][orientation][row]: row bytes, bit 7 is column 0, anchored top-left.
extern const uint8_t PieceOrientations[12][8][5];

uint8_t PieceShapeRow(PieceId piece, uint8_t orientation, uint8_t row);
void PieceSize(PieceId piece, uint8_t orientation, uint8_t& width, uint8_t& height);
uint8_t TurnLeft(uint8_t rotation);   // a quarter turn counter-clockwise
uint8_t TurnRight(uint8_t rotation);  // a quarter turn clockwise
uint8_t Flip(uint8_t flip);           // 0 <-> 4
