#include "game/results.h"

#include <cmath>

#include "db/players.h"

uint16_t SolveRating(uint16_t figureIq, uint16_t seconds) {
  // Only a board taken up again after the break reminder is solved past the hour; it earns
  // no rating, rather than one that grows again with the time.
  if (seconds > 3600) seconds = 3600;
  return uint16_t(std::lround(std::fabs(figureIq * (1.0 - seconds / 3600.0))));
}

void ApplyFirstSolve(PlayerRecord& player, uint8_t n, uint16_t recordNo, uint16_t figureIq,
                     uint16_t seconds) {
  if (SolvedFlag(player, n, recordNo)) return;
  SetSolvedFlag(player, n, recordNo);
  const uint16_t f = figureIq;
  const uint16_t j = SolveRating(f, seconds);
  const uint16_t r = player.iq;
  if (j > r) player.iq = uint16_t(r + uint16_t(uint16_t(j - r) * f) / j);
}

bool EnterBestResult(BestResult (&results)[10], const Name12& player, uint16_t seconds) {
  if (results[9].seconds != 0 && seconds >= results[9].seconds) return false;
  Name12 name;
  name.Set(player.Str());
  results[9] = BestResult{name, seconds};
  for (int u = 8; u >= 0; --u) {
    if (results[u].seconds != 0 && results[u].seconds <= seconds) break;
    results[u + 1] = results[u];
    results[u] = BestResult{name, seconds};
  }
  return true;
}
