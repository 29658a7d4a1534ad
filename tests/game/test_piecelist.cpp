// The piece list: its key loop, the three ways a taken piece's gap closes, returning
// pieces, and that the column always shows the pieces off the board in index order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "game/piecelist.h"
#include "platform/headless/headless.h"
#include "puzzle/board.h"
#include "tests/game/game_support.h"

namespace {

// The fields follow the order in the tables below. offset and frameRow count strips, five to a
// piece: with top 1 and selected 5, offset is 5 * 1 + 1 = 6 and frameRow is 5 * (5 - 1) = 20.
struct ListView {
  int count, selected, top, offset, frameRow;
  bool operator==(const ListView&) const = default;
};

ListView View() {
  const PieceListState& l = PieceList;
  return {l.count, l.selected, l.top, l.offset, l.frameRow};
}

// Lets a failed comparison print named values instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ListView& v) {
  return out << "N=" << v.count << " S=" << v.selected << " T=" << v.top << " O=" << v.offset
             << " F=" << v.frameRow;
}

// The list between key actions: the frame on the selection, the view filled when it can be.
void ExpectListInvariants() {
  // The ASSERTs below end just this helper, not the test that calls it, so a caller that must stop
  // after a failure has to ask HasFailure() itself.
  const PieceListState& l = PieceList;
  const std::vector<int> pieces = ListPieces();
  EXPECT_TRUE(std::is_sorted(pieces.begin(), pieces.end()));
  EXPECT_EQ(std::set<int>(pieces.begin(), pieces.end()).size(), pieces.size());
  // Strip 0 is a blank margin, so piece k fills strips 5k + 1 to 5k + 5; twelve pieces end at
  // strip 60.
  EXPECT_EQ(l.strips[0], SB00);
  for (int k = 0; k < l.count; ++k) {
    for (int s = 0; s < 5; ++s) ASSERT_EQ(l.strips[5 * k + 1 + s], PieceStrips[l.pieces[k]][s]);
  }
  // Whatever a shrinking list leaves behind must be blanked: with 11 pieces, strips 56 to 61 are
  // all SB00.
  for (int j = 5 * l.count + 1; j < 62; ++j) ASSERT_EQ(l.strips[j], SB00);
  // An empty list has no selected piece, so the relations below do not apply to it.
  if (l.count == 0) return;
  EXPECT_LT(l.selected, l.count);
  EXPECT_EQ(l.offset, 5 * l.top + 1) << View();
  EXPECT_EQ(l.frameRow, 5 * (l.selected - l.top)) << View();
  EXPECT_GE(l.selected, l.top);
  // Five rows are in view, so the frame stands on row 0 to 4.
  EXPECT_LE(l.selected - l.top, 4);
  if (l.count >= 5) {
    // No empty row may show while there are pieces to fill it: with 12 pieces top is at most 7,
    // with 11 at most 6.
    EXPECT_LE(l.top, l.count - 5) << View();
  } else {
    EXPECT_EQ(l.top, 0);
  }
}

class PieceListTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    InitPieceList();
    DrawPieceList();
    ShadePieceList();
  }
  // Runs one visit to the list. The keys must end with the Enter or Esc that leaves it; a key
  // still queued afterwards means the list was left early, and is cleared so that it cannot leak
  // into the next visit.
  uint8_t Choose(const Keys& keys) {
    HeadlessQueueKeys(keys);
    const uint8_t chosen = ChoosePiece();
    EXPECT_EQ(HeadlessQueuedItems(), 0u) << "the list did not take all its keys";
    HeadlessClearKeys();
    return chosen;
  }
};

// The piece returned, or NoPiece after Esc, and the list's state once the visit is over.
struct ChooseCase {
  const char* name;
  Keys keys;
  int chosen;
  ListView after;
};

TEST_F(PieceListTest, KeysOnTheFullList) {
  // Taking the last of 12 from top 7 leaves 11 pieces, so top must drop to 6 and offset to 31.
  // Taking index 5 from top 4 leaves top alone, since 4 is still within 11 - 5, and piece 6 moves
  // up under the frame.
  const ChooseCase cases[] = {
      {"Esc", {KeyEsc}, NoPiece, {12, 0, 0, 1, 0}},
      {"Up on the first bumps", {KeyUp, KeyEsc}, NoPiece, {12, 0, 0, 1, 0}},
      {"Home on the first bumps", {KeyHome, KeyPgUp, KeyEsc}, NoPiece, {12, 0, 0, 1, 0}},
      {"Down moves the frame", {KeyDown, KeyEsc}, NoPiece, {12, 1, 0, 1, 5}},
      {"frame at the bottom", Repeat(KeyDown, 4) + Keys{KeyEsc}, NoPiece, {12, 4, 0, 1, 20}},
      {"then the column scrolls", Repeat(KeyDown, 5) + Keys{KeyEsc}, NoPiece, {12, 5, 1, 6, 20}},
      {"End", {KeyEnd, KeyEsc}, NoPiece, {12, 11, 7, 36, 20}},
      {"Down on the last bumps",
       {KeyEnd, KeyDown, KeyPgDn, KeyEnd, KeyEsc},
       NoPiece,
       {12, 11, 7, 36, 20}},
      {"End then Home", {KeyEnd, KeyHome, KeyEsc}, NoPiece, {12, 0, 0, 1, 0}},
      {"PgDn scrolls four", {KeyPgDn, KeyEsc}, NoPiece, {12, 4, 4, 21, 0}},
      {"PgDn keeps the frame", {KeyDown, KeyDown, KeyPgDn, KeyEsc}, NoPiece, {12, 6, 4, 21, 10}},
      {"PgDn scrolls to the end", {KeyPgDn, KeyPgDn, KeyEsc}, NoPiece, {12, 7, 7, 36, 0}},
      {"PgDn at the end moves the frame",
       {KeyEnd, KeyUp, KeyUp, KeyPgDn, KeyEsc},
       NoPiece,
       {12, 11, 7, 36, 20}},
      {"PgUp scrolls four", {KeyEnd, KeyPgUp, KeyEsc}, NoPiece, {12, 7, 3, 16, 20}},
      {"PgUp to the top of the column",
       {KeyEnd, KeyPgUp, KeyPgUp, KeyEsc},
       NoPiece,
       {12, 4, 0, 1, 20}},
      {"PgUp then moves the frame",
       {KeyEnd, KeyPgUp, KeyPgUp, KeyPgUp, KeyEsc},
       NoPiece,
       {12, 0, 0, 1, 0}},
      {"other keys are ignored",
       {KeyLeft, KeyTab, KeyInsert, 'a', KeyEsc},
       NoPiece,
       {12, 0, 0, 1, 0}},
      {"Enter takes the first", {KeyEnter}, 0, {11, 0, 0, 1, 0}},
      {"the gap closes from below", {KeyDown, KeyDown, KeyDown, KeyEnter}, 3, {11, 3, 0, 1, 15}},
      {"scrolled to the end, the pieces above slide down",
       {KeyEnd, KeyEnter},
       11,
       {11, 10, 6, 31, 20}},
      {"scrolled, still enough pieces below", {KeyPgDn, KeyDown, KeyEnter}, 5, {11, 5, 4, 21, 5}},
  };
  for (const ChooseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from the full list with the first piece selected.
    InitPieceList();
    const std::vector<int> before = ListPieces();
    EXPECT_EQ(Choose(c.keys), c.chosen);
    EXPECT_EQ(View(), c.after);
    std::vector<int> expected = before;
    if (c.chosen != NoPiece) expected.erase(std::find(expected.begin(), expected.end(), c.chosen));
    EXPECT_EQ(ListPieces(), expected);
    ExpectListInvariants();
  }
}

TEST_F(PieceListTest, TakingFromAShortList) {
  // The selection stays at index 0, where the next piece closes the gap, so the pieces come out in
  // index order.
  for (int k = 0; k < 9; ++k) ASSERT_EQ(Choose({KeyEnter}), k);
  EXPECT_EQ(ListPieces(), (std::vector<int>{9, 10, 11}));
  EXPECT_EQ(View(), (ListView{3, 0, 0, 1, 0}));

  // The last piece of a short list: the frame climbs to the one above.
  EXPECT_EQ(Choose({KeyEnd, KeyEnter}), 11);
  EXPECT_EQ(View(), (ListView{2, 1, 0, 1, 5}));
  ExpectListInvariants();

  // The frame was left on index 1 of {9, 10}, so Enter alone takes 10. With just 9 left, Up and
  // Down have nowhere to go and Enter still takes it.
  EXPECT_EQ(Choose({KeyEnter}), 10);
  EXPECT_EQ(Choose({KeyUp, KeyDown, KeyEnter}), 9);
  EXPECT_EQ(PieceList.count, 0);
  for (int j = 0; j < 62; ++j) EXPECT_EQ(PieceList.strips[j], SB00);
}

TEST_F(PieceListTest, ReturningPieces) {
  // Into an empty list: selected, under the frame at the top.
  for (int k = 0; k < 12; ++k) Choose({KeyEnter});
  ReturnPiece(5);
  EXPECT_EQ(View(), (ListView{1, 0, 0, 1, 0}));
  EXPECT_EQ(ListPieces(), (std::vector<int>{5}));
  // 9 goes in after the selected 5 and 2 before it, which covers both sides of the selection.
  ReturnPiece(9);
  ReturnPiece(2);
  EXPECT_EQ(ListPieces(), (std::vector<int>{2, 5, 9}));
  ExpectListInvariants();

  // Above the selection in a short list: the frame moves down with the selected piece.
  Choose({KeyEnd, KeyEsc});
  ASSERT_EQ(PieceList.pieces[PieceList.selected], 9);
  ReturnPiece(0);
  EXPECT_EQ(PieceList.pieces[PieceList.selected], 9);
  // The selected 9 goes from index 2 to 3, so the frame goes from strip 10 to 15.
  EXPECT_EQ(View(), (ListView{4, 3, 0, 1, 15}));
  ExpectListInvariants();

  // Above the selection in a long list: the view scrolls and the frame stays.
  InitPieceList();
  Choose({KeyEnter});  // piece 0 out
  // With piece 0 out, index 3 holds piece 4 and the frame is at strip 15.
  Choose({KeyDown, KeyDown, KeyDown, KeyEsc});
  ASSERT_EQ(PieceList.pieces[PieceList.selected], 4);
  ReturnPiece(0);
  EXPECT_EQ(PieceList.pieces[PieceList.selected], 4);
  // Piece 4 is now at index 4. Top goes from 0 to 1 instead of the frame moving, so frameRow stays
  // 5 * (4 - 1) = 15.
  EXPECT_EQ(View(), (ListView{12, 4, 1, 6, 15}));
  ExpectListInvariants();

  // Below the selection: nothing moves.
  InitPieceList();
  Choose({KeyEnd, KeyEnter});  // piece 11 out
  Choose({KeyHome, KeyEsc});
  ReturnPiece(11);
  EXPECT_EQ(View(), (ListView{12, 0, 0, 1, 0}));
  ExpectListInvariants();
}

TEST_F(PieceListTest, EscLeavesTheColumnAsItWas) {
  // The column is scrolled first, so the comparison covers a view that is not at the top.
  Choose({KeyPgDn, KeyEsc});
  const std::vector<uint8_t> before = ScreenBlock(PieceListLeft, 0, 638, 479);
  const ListView view = View();
  EXPECT_EQ(Choose({KeyEsc}), NoPiece);
  EXPECT_EQ(View(), view);
  const std::vector<uint8_t> after = ScreenBlock(PieceListLeft, 0, 638, 479);
  int shown = 0;
  // Reports at most ten pixels. The 114 is the width of the block from PieceListLeft to 638 and
  // must change with it: byte 230 is column 2 of row 2.
  for (size_t i = 0; i < after.size() && shown < 10; ++i) {
    if (after[i] != before[i]) {
      ADD_FAILURE() << "differs at (" << PieceListLeft + int(i % 114) << ", " << i / 114
                    << "): " << int(before[i]) << " -> " << int(after[i]);
      ++shown;
    }
  }
}

// The expected counts are strips moved: a piece is 5, PgDn scrolls four pieces for 20, and End
// takes the offset from 1 to 36 for 35, with the frame's own 20 strips falling within those
// frames.
TEST_F(PieceListTest, EveryStripStepIsOneFrame) {
  struct Case {
    const char* name;
    Keys keys;
    uint64_t frames;
  } cases[] = {
      {"Down", {KeyDown}, 5}, {"bump", {KeyUp}, 2},        {"PgDn", {KeyPgDn}, 20},
      {"End", {KeyEnd}, 35},  {"take out", {KeyEnter}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitPieceList();
    const uint64_t base = HeadlessFrameCount();
    // A visit with Esc alone measures the frames that entering and leaving cost, to be subtracted
    // below.
    Choose({KeyEsc});
    const uint64_t overhead = HeadlessFrameCount() - base;
    InitPieceList();
    const uint64_t start = HeadlessFrameCount();
    Keys keys = c.keys;
    // Enter already ends the visit; after any other key the list would go on waiting without an
    // Esc.
    if (keys.back() != KeyEnter) keys.push_back(KeyEsc);
    Choose(keys);
    EXPECT_EQ(HeadlessFrameCount() - start - overhead, c.frames);
  }
}

// Any mix of taking and returning keeps the list in order, complete and in view.
TEST_F(PieceListTest, RandomTakingAndReturningKeepsTheListSound) {
  // A fixed seed, so a failing step comes up again on the next run.
  std::mt19937 random(12345);
  const KeyCode moves[] = {KeyUp, KeyDown, KeyHome, KeyEnd, KeyPgUp, KeyPgDn};
  // The model of the list: a std::set iterates in ascending order, the order the list must keep.
  std::set<int> inList;
  for (int p = 0; p < 12; ++p) inList.insert(p);
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    // A full list forces a take and an empty one a return; in between it is an even chance.
    const bool take = !inList.empty() && (inList.size() == 12 || random() % 2 == 0);
    if (take) {
      Keys keys;
      for (int k = int(random() % 4); k > 0; --k) keys.push_back(moves[random() % 6]);
      const bool enter = random() % 4 != 0;
      keys.push_back(enter ? KeyEnter : KeyEsc);
      HeadlessQueueKeys(keys);
      const uint8_t chosen = ChoosePiece();
      HeadlessClearKeys();
      if (enter) {
        // Which piece the moves lead to is not predicted, just that it was in the list.
        ASSERT_EQ(inList.count(chosen), 1u);
        inList.erase(chosen);
      } else {
        ASSERT_EQ(chosen, NoPiece);
      }
    } else {
      std::vector<int> out;
      for (int p = 0; p < 12; ++p) {
        if (!inList.count(p)) out.push_back(p);
      }
      // out is never empty here, because a full list always goes to the other branch.
      const int p = out[random() % out.size()];
      // An empty list has no selection to preserve, marked by -1.
      const int selectedBefore = PieceList.count > 0 ? PieceList.pieces[PieceList.selected] : -1;
      ReturnPiece(PieceId(p));
      inList.insert(p);
      if (selectedBefore >= 0) {
        EXPECT_EQ(PieceList.pieces[PieceList.selected], selectedBefore);
      }
    }
    ASSERT_EQ(ListPieces(), std::vector<int>(inList.begin(), inList.end()));
    ExpectListInvariants();
    // Stops at the first bad step, as the steps after it would repeat the same failure.
    if (HasFailure()) break;
  }
}

}  // namespace

namespace {

// A bump stays out for three frames and comes back in the fourth when no key follows it;
// a key typed ahead cuts it to one frame out, so that typing is not held up.
TEST_F(PieceListTest, BumpStaysOutForThreeFramesUnlessAKeyWaits) {
  for (bool typedAhead : {false, true}) {
    SCOPED_TRACE(typedAhead ? "typed ahead" : "alone");
    InitPieceList();
    HeadlessQueueKeys({KeyUp});
    // The pause keeps Esc from waiting in the queue while the bump is out.
    if (!typedAhead) HeadlessQueueWait(500000);
    HeadlessQueueKeys({KeyEsc});
    const uint64_t start = HeadlessFrameCount();
    EXPECT_EQ(ChoosePiece(), NoPiece);
    // Alone, three frames out and one back make 4; with Esc waiting, one out and one back make 2.
    EXPECT_EQ(HeadlessFrameCount() - start, typedAhead ? 2u : 4u);
    ExpectListInvariants();
  }
}

}  // namespace
