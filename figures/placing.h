// Figures on the game's board state: pieces laid with the puzzle core's own operations,
// so that centring, the IQ and the duplicate test are the editor's wherever figures are
// made or stored.
#pragma once

#include <cstdint>
#include <string>

#include "db/records.h"
#include "puzzle/bitmap.h"
#include "puzzle/pieces.h"

// Board, PiecesOnBoard and the twelve pieces cleared, as when the game screen opens.
void ClearBoardState();

// Lays the answer's pieces (DecodePlacement, ShapePiece) and puts their cells into Board.
// False, with the reason, when a word places a piece off the board or two pieces overlap.
bool PutAnswerOnBoard(const uint16_t solution[12], std::string& why);
// The same for a stored figure's answer (the record's words are not aligned).
bool PutAnswerOnBoard(const FigureRecord& record, std::string& why);

// The editor's storing steps for the pieces in use: lifted, centred (CentreFigure) and put
// down again, so that Board holds the centred figure and the variants can be built.
void CentrePiecesOnBoard();

// The record the editor would store for the pieces on the board (centred first):
// the cells, the piece count, the placement words, the author and the IQ.
FigureRecord RecordFromBoard(const std::string& authorCp866);

// The placement word of the piece whose five cells are given (grid columns and rows), in
// the lowest orientation number that fits. False when they are not that piece's shape.
bool PlacementOf(PieceId piece, const int cols[5], const int rows[5], uint16_t& word);

// How far the editor's centring rule would shift these cells (any number up to 60).
void CentringShift(const CellBitmap& cells, int& shiftX, int& shiftY);

// The eight turned and mirrored variants of a figure, as BuildFigureVariants makes them
// for the editor's duplicate test (the figure need not be centred).
void FigureVariantsOf(const CellBitmap& cells, CellBitmap variants[8]);

// Reads the candidate at position k of the list of n pieces; false when it could not be
// read, which ends the search. ReadStoredFigure is ReadFigure with DbError checked; the
// editor's reader asks the player to retry first.
using FigureReader = bool (*)(uint8_t n, uint16_t k, FigureRecord& record);
bool ReadStoredFigure(uint8_t n, uint16_t k, FigureRecord& record);

// The stored figure of n pieces equal to one of the variants of Board (centred, as the
// editor leaves it or CentrePiecesOnBoard does), among those of the given IQ: the
// duplicate test of the editor, the figure tool and every first start.
enum class DuplicateSearch { None, Found, ReadFailed };
DuplicateSearch FindStoredDuplicate(uint8_t n, uint16_t iq, uint16_t& position,
                                    FigureReader read = ReadStoredFigure);

int CellCount(const CellBitmap& cells);
