#include "platform/frame.h"

#include <algorithm>
#include <initializer_list>

#include "platform/backend.h"
#include "platform/frame_internal.h"
#include "platform/video.h"

namespace {

// What the display and the key tests last saw, and where the drawing routines have
// written since: only those rectangles are compared with what was seen, so finding the
// screen unchanged costs a look at the few pixels drawn, not at the whole screen.
struct Seen {
  VideoSnapshot video;  // video memory and palette as seen
  bool valid = false;   // false: nothing seen yet, everything counts as changed
  ScreenRect written;   // pixels written since
  bool paletteWritten = false;
};

struct Presentation {
  Seen shown;   // by the display
  Seen polled;  // by the previous key test: a loop whose key tests find the screen as it
                // was is idle, shown or not
  int64_t lastShowTime = 0;
  bool changedAtPoll = true;
  // The frame in which the last WaitRetrace ended: the first key test after it is not
  // slowed down, so a program pacing itself by WaitRetrace keeps one step per frame.
  int64_t pacedFrame = -1;
  // What the polling loop said of its screen before the coming key test: no change
  // before this moment (0: nothing said, the next frame may bring one).
  int64_t quietUntil = 0;
  int64_t quietThisTest = 0;  // the same, taken over by the key test under way
};

Presentation P;

// Hands what the drawing routines reported to both observers.
void Collect() {
  VideoChanges c = TakeVideoChanges();
  if (c.pixels.Empty() && !c.palette) return;
  for (Seen* s : {&P.shown, &P.polled}) {
    s->written.Add(c.pixels);
    s->paletteWritten |= c.palette;
  }
}

// What differs from what s saw; brings s up to date. True when anything did.
bool Catch(Seen& s, ScreenRect& pixels) {
  bool palette;
  if (!s.valid) {
    pixels = WholeScreen;
    palette = true;
    SnapshotVideo(s.video);
    s.valid = true;
  } else {
    pixels = DifferingRect(s.video, s.written);
    palette = s.paletteWritten && PaletteDiffers(s.video);
    SnapshotRect(s.video, pixels);
    if (palette) SnapshotPalette(s.video);
  }
  s.written = ScreenRect{};
  s.paletteWritten = false;
  return palette || !pixels.Empty();
}

void Show(const ScreenRect& pixels) {
  BackendShowScreen(pixels);
  P.lastShowTime = BackendNow();
}

}  // namespace

int64_t FrameIndex(int64_t t) { return t * 60 / 1000000; }

int64_t NextFrameStart(int64_t t) { return ((FrameIndex(t) + 1) * 1000000 + 59) / 60; }

void ShowScreen() {
  Collect();
  ScreenRect pixels;
  Catch(P.shown, pixels);
  Show(WholeScreen);
}

bool ScreenChangedSinceShown() {
  Collect();
  return !P.shown.valid || (P.shown.paletteWritten && PaletteDiffers(P.shown.video)) ||
         !DifferingRect(P.shown.video, P.shown.written).Empty();
}

void ShowScreenIfChanged() {
  Collect();
  ScreenRect pixels;
  if (Catch(P.shown, pixels)) Show(pixels);
}

void ForgetShownScreen() {
  P.shown.valid = false;
  P.polled.valid = false;
  P.pacedFrame = -1;
}

void PresentWhilePolling() {
  P.quietThisTest = P.quietUntil;
  P.quietUntil = 0;
  Collect();
  ScreenRect pixels;
  P.changedAtPoll = Catch(P.polled, pixels);
  bool due = !P.shown.valid || FrameIndex(BackendNow()) > FrameIndex(P.lastShowTime);
  if (due) ShowScreenIfChanged();
}

void NothingChangesBefore(int64_t t) { P.quietUntil = t; }

bool IdleWhilePolling() {
  int64_t now = BackendNow();
  bool paced = FrameIndex(now) == P.pacedFrame;
  P.pacedFrame = -1;
  if (P.changedAtPoll || paced) return false;
  int64_t deadline = NextFrameStart(now);
  // A change not yet shown is shown at the next frame; only then may the loop sleep on.
  if (BackendSleepsWhileQuiet() && !ScreenChangedSinceShown())
    deadline = std::max(deadline, P.quietThisTest);
  BackendWaitInput(deadline);
  return true;
}

void WaitRetrace() {
  ShowScreenIfChanged();
  BackendWaitUntil(NextFrameStart(BackendNow()));
  P.pacedFrame = FrameIndex(BackendNow());
}
