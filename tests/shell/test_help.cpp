// F1 on every screen: a window listing the screen's keys, closed by Esc or Enter, after
// which the screen is exactly as it was. With KV_DOCS_DIR set, the help windows are also
// copied there for the documentation (in another language, into a folder of its code).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scenario.h"

namespace {

const std::string Login =
    "key Enter\ntype Вася\nkey Tab\ntype 12345\nkey Tab\ntype 12345\nkey Enter\n";
const std::string GiveUp = "key Esc\nkey Enter\nkey Esc\n";

struct HelpCase {
  const char* name;    // also the screenshot's name: help-NAME.png
  std::string reach;   // keys from the start to the screen
  const char* close;   // the key that closes the help
  std::string finish;  // keys from the screen to the end of the program
};

// A piece taken from the list, brought from where it starts to the top-left corner.
const std::string Corner = "key Left*15\nkey Left*4\nkey Up*15\nkey Up*4\n";

// Two pieces in a corner stored as a figure: the player is in the players file then.
const std::string Stored =
    Login + "key Tab\nkey Enter\nkey Ins\nkey Enter\n" + Corner +
    "key Home\nkey Right*3\nkey Down*2\nkey Ins\nkey Enter\n" + Corner +
    "key End\nkey Home\nkey Home\nkey Right*4\nkey Down*2\nkey Esc\nkey Enter\nkey Enter\n";

const HelpCase Cases[] = {
    {"players", "", "Esc", "key Esc\n"},
    {"register", "key Enter\n", "Enter", "key Esc\nkey Esc\n"},
    {"menu", Login, "Esc", "key Esc\n"},
    {"password", Stored + "key Tab\nkey Tab\nkey Enter\nkey Enter\n", "Esc",
     "key Esc\nkey Esc\nkey Esc\n"},
    // The information panel has finished drawing after a few seconds.
    {"select", Login + "key Enter\nwait 5\n", "Enter", "key Esc\nkey Esc\n"},
    {"solve", Login + "key Enter\nkey Enter\n", "Esc", GiveUp + "key Esc\n"},
    {"piecelist", Login + "key Enter\nkey Enter\nkey Ins\nkey Down\n", "Enter",
     "key Esc\n" + GiveUp + "key Esc\n"},
    {"compose", Login + "key Tab\nkey Enter\nkey Ins\nkey Enter\n" + Corner + "key Right\n", "Esc",
     "key Del\nkey Esc\nkey Esc\nkey Enter\nkey Esc\n"},
};

int Differences(const Screenshot& a, const Screenshot& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    n += a.pixels[i] != b.pixels[i];
  return n;
}

TEST(KeyHelp, F1OpensTheHelpAndClosingItGivesTheScreenBack) {
  for (const HelpCase& c : Cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string help = dir.File(std::string("help-") + c.name + ".png");
    const RunResult r =
        RunScenario(dir.path, "clock 2026-03-02 12:00:00\n" + c.reach + "shot " +
                                  dir.File("before.png") + "\nkey F1\nshot " + help + "\nkey " +
                                  c.close + "\nshot " + dir.File("after.png") + "\n" + c.finish);
    ASSERT_EQ(r.status, 0) << r.output;
    Screenshot before, shown, after;
    ASSERT_TRUE(ReadScreenshot(dir.File("before.png"), before));
    ASSERT_TRUE(ReadScreenshot(help, shown));
    ASSERT_TRUE(ReadScreenshot(dir.File("after.png"), after));
    EXPECT_TRUE(after.pixels == before.pixels) << Differences(before, after) << " pixels differ";
    // A window of several lines covers a good part of the screen.
    EXPECT_GT(Differences(before, shown), 10000);
    KeepForDocs(help, std::string("help-") + c.name + ".png");
  }
}

// The game clock goes on while the help is open, as in any dialog of the game.
TEST(KeyHelp, TheClockRunsOnWhileTheHelpIsOpen) {
  Screenshot shots[2];
  const char* const middles[] = {"key F1\nwait 65\nkey Esc\nwait 1\n", "wait 66\n"};
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    const RunResult r = RunScenario(
        dir.path, "clock 2026-03-02 12:00:00\n" + Login + "key Enter\nkey Enter\n" + middles[i] +
                      "shot " + dir.File("clock.png") + "\n" + GiveUp + "key Esc\n");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(ReadScreenshot(dir.File("clock.png"), shots[i]));
  }
  EXPECT_TRUE(shots[0].pixels == shots[1].pixels) << Differences(shots[0], shots[1]);
}

}  // namespace
