// What a solve changes in the records: the first solve's flag and rating, the best times.
// Pure rules over records, applied by the game screen to the records as stored.
#pragma once

#include <cstdint>

#include "db/records.h"

// The rating a first solve earns: the figure's IQ, less for every second of the hour.
uint16_t SolveRating(uint16_t figureIq, uint16_t seconds);
// The solved flag of record recordNo of n and the rating's rise that a first solve in
// seconds gives; nothing when the record already has the flag.
void ApplyFirstSolve(PlayerRecord& player, uint8_t n, uint16_t recordNo, uint16_t figureIq,
                     uint16_t seconds);
// A new time enters the ten best when it beats the tenth; equal times stay behind. True
// when it entered.
bool EnterBestResult(BestResult (&results)[10], const Name12& player, uint16_t seconds);
