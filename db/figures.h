// Figure files, the IQ-ordered lists of figures and the index file.
#pragma once

#include <cstdint>
#include <functional>

#include "db/records.h"

// Figures per piece count: the list's size, and the record numbers solved flags cover.
inline constexpr uint16_t FigureListCapacity = 1024;

struct FigureList {
  int16_t state;  // record count, or negative when the file is unusable
  IndexEntry entries[1024];
};

// Indexed by piece count 2..12 (entries 0 and 1 unused).
extern FigureList FigureLists[13];
extern const FigureRecord DefaultFigure;

// The figure being solved or composed, and its position in the list of its piece count:
// the task selection leaves them here for the game screen.
extern FigureRecord CurrentFigure;
extern uint16_t CurrentListPos;

uint16_t ListCount(uint8_t n);
uint16_t ListRecNo(uint8_t n, uint16_t k);
void ReadFigure(uint8_t n, uint16_t k, FigureRecord& record);
void WriteFigure(uint8_t n, uint16_t k, const FigureRecord& record);
// Refused without touching a file when the list is full (DbListFull) or the figure file was
// found unusable at start-up or no longer matches its list (that state's code:
// DbOpenFailed, DbReadFailed, DbBadHeader or DbBadLength).
// Once the figure is stored, trouble with the index is not a failure: the index is
// rebuilt then, or at the next start-up, from the figure files.
// Under the folder's lock: the list of the record's piece count is re-read from its file
// first, so the record number is the file's count and no other copy's figure is written
// over.
// Under the folder's lock: the list of the record's piece count is re-read from its file
// first, so the record number is the file's count and no other copy's figure is written
// over.
void AppendFigure(const FigureRecord& record);
// Record number recordNo of n, with the folder's lock held by the caller.
void ReadRecord(uint8_t n, uint16_t recordNo, FigureRecord& record);
// The list of n as its figure file holds it now, when another copy has added figures
// (a count that differs from the list's). Called with the folder's lock held (db/lock.h).
void RefreshFigureList(uint8_t n);
// Every list so (under a shared lock of its own): for a screen that shows the figures.
// Leaves DbError as it was.
void RefreshFigureLists();
// The list of n as its figure file holds it now, when another copy has added figures
// (a count that differs from the list's). Called with the folder's lock held (db/lock.h).
void RefreshFigureList(uint8_t n);
// Every list so (under a shared lock of its own): for a screen that shows the figures.
// Leaves DbError as it was.
void RefreshFigureLists();
// One change of a stored figure as one transaction: record number recordNo of n, as the
// file holds it now, is handed to change, and written back when change says it changed
// it. record receives the stored figure as it then is. False when nothing was written
// (DbError tells whether something failed).
bool UpdateFigure(uint8_t n, uint16_t recordNo, const std::function<bool(FigureRecord&)>& change,
                  FigureRecord& record);
void FindIQ(uint8_t n, uint16_t iq, uint16_t& first, uint16_t& count);
void RebuildIndex();
// The list of n against the IQs its figure file holds: start-up takes the index on trust
// (reading every record would slow it), but a duplicate search must not miss a stored
// figure because of a wrong IQ. When they differ the index is rebuilt from the figure
// files; true then, when the list may have changed. A read that fails changes nothing.
// Leaves DbError 0.
bool VerifyListIqs(uint8_t n);
// The lists were loaded anew: each is checked again at its next VerifyListIqs.
void ForgetVerifiedLists();
// The list of n as the figure file gives it, in IQ order, into entries (the index
// rebuild's reading step, changing no file). 0, or DbIndexOpenFailed, DbIndexSeekFailed or
// DbIndexReadFailed.
int16_t ReadListFromFigureFile(uint8_t n, IndexEntry* entries);
