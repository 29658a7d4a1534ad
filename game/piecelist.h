// The column of pieces right of the board: the pieces that are not on it, in index order,
// shown as a scrolling strip of pictures with a frame around the selected one.
#pragma once

#include <cstdint>

#include "puzzle/pieces.h"
#include "ui/image.h"

// Each piece as five 80 x 15 strips, top to bottom.
extern const ImageId PieceStrips[12][5];

// Whenever the list rests (no animation or bump running) two things hold:
//   offset   = 5 * top + 1             the view starts at the first strip of pieces[top]
//   frameRow = 5 * (selected - top)    the frame stands on pieces[selected], 0..20
// An animation changes top or selected first and then moves offset or frameRow one row
// a frame until both hold again; a bump moves offset away and back.
struct PieceListState {
  uint8_t count;       // pieces in the list
  uint8_t pieces[12];  // in increasing order; entries from count on are unused
  // The strip column: 0 is the top cap, 5k + 1 .. 5k + 5 show pieces[k], all from
  // 5 * count + 1 on are SB00.
  ImageId strips[62];
  uint8_t selected;  // position in pieces[] of the selected piece
  uint8_t top;       // position in pieces[] of the first piece in view
  uint8_t offset;    // strip shown in the first screen row
  uint8_t frameRow;  // screen row of the framed piece's first strip
};
extern PieceListState PieceList;

// Screen geometry of the column.
inline constexpr int16_t PieceListLeft = 525;
inline constexpr int16_t PieceStripLeft = 542;
inline constexpr int16_t PieceStripTop = 52;
inline constexpr int16_t PieceStripHeight = 15;

void InitPieceList();
void DrawPieceList();
void ShadePieceList();
void DrawPieceStrips();
void DrawPieceFrame();
// The list's own key loop: the chosen piece, taken out of the list, or NoPiece for Esc.
uint8_t ChoosePiece();
void ReturnPiece(PieceId piece);
// Takes the piece out of the list without the list's own keys (the hint lays it); the
// selection stays on the same piece where it can. False when the list does not hold it.
bool TakeFromList(PieceId piece);
