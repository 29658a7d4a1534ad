#include "figures/store.h"

#include "db/database.h"
#include "db/figures.h"
#include "db/lock.h"
#include "figures/placing.h"

StoreCounts StoreFigures(const std::vector<FigureToStore>& figures, const StoreNews& news) {
  StoreCounts counts;
  auto tell = [&](const FigureToStore& f, StoreStep step, uint16_t position) {
    if (news) news(f, step, position);
  };
  for (const FigureToStore& f : figures) {
    const uint8_t n = f.record.pieceCount;
    // The search and the append are one change: no other copy stores the same figure
    // between them, and the list searched is the file's as it is now.
    DbChange change;
    if (!change) {
      tell(f, StoreStep::AppendFailed, 0);
      counts.failed = true;
      break;
    }
    RefreshFigureList(n);
    const int16_t state = FigureLists[n].state;
    if (state < 0 || state >= int(FigureListCapacity)) {
      tell(f, state < 0 ? StoreStep::ListUnusable : StoreStep::ListFull, 0);
      ++counts.refused;
      continue;
    }
    std::string why;
    PutAnswerOnBoard(f.record, why);
    CentrePiecesOnBoard();  // already centred; the variants need the centring's parity
    uint16_t position = 0;
    const DuplicateSearch search = FindStoredDuplicate(n, f.record.iq, position);
    if (search == DuplicateSearch::ReadFailed) {
      tell(f, StoreStep::ReadFailed, 0);
      counts.failed = true;
      break;
    }
    if (search == DuplicateSearch::Found) {
      tell(f, StoreStep::AlreadyThere, position);
      ++counts.duplicates;
      continue;
    }
    AppendFigure(f.record);
    if (DbError != 0) {
      tell(f, StoreStep::AppendFailed, 0);
      counts.failed = true;
      break;
    }
    const uint16_t recordNo = uint16_t(ListCount(n) - 1);
    uint16_t k = 0;
    while (ListRecNo(n, k) != recordNo) ++k;
    tell(f, StoreStep::Stored, k);
    ++counts.stored;
  }
  DbError = 0;
  return counts;
}
