#include "platform/frame.h"

#include "platform/backend.h"
#include "platform/present.h"
#include "platform/video.h"

namespace {

VideoSnapshot Shown;
bool ShownValid = false;
int64_t LastShowTime = 0;
// The screen as the previous key test saw it, and whether it had changed since then:
// a loop whose key tests find the screen as it was is idle, shown or not.
VideoSnapshot Polled;
bool PolledValid = false;
bool ChangedAtPoll = true;
// The frame in which the last WaitRetrace ended: the first key test after it is not
// slowed down, so a program pacing itself by WaitRetrace keeps one step per frame.
int64_t PacedFrame = -1;

}  // namespace

int64_t FrameIndex(int64_t t) { return t * 60 / 1000000; }

int64_t NextFrameStart(int64_t t) { return ((FrameIndex(t) + 1) * 1000000 + 59) / 60; }

void ShowScreen() {
  BackendShowScreen();
  SnapshotVideo(Shown);
  ShownValid = true;
  LastShowTime = BackendNow();
}

bool ScreenChangedSinceShown() { return !ShownValid || VideoDiffers(Shown); }

void ShowScreenIfChanged() {
  if (ScreenChangedSinceShown()) ShowScreen();
}

void ForgetShownScreen() {
  ShownValid = false;
  PolledValid = false;
  PacedFrame = -1;
}

void PresentWhilePolling() {
  ChangedAtPoll = !PolledValid || VideoDiffers(Polled);
  if (ChangedAtPoll) {
    SnapshotVideo(Polled);
    PolledValid = true;
  }
  bool due = !ShownValid || FrameIndex(BackendNow()) > FrameIndex(LastShowTime);
  if (due && ScreenChangedSinceShown()) ShowScreen();
}

bool IdleWhilePolling() {
  int64_t now = BackendNow();
  bool paced = FrameIndex(now) == PacedFrame;
  PacedFrame = -1;
  if (ChangedAtPoll || paced) return false;
  BackendWaitInput(NextFrameStart(now));
  return true;
}

void WaitRetrace() {
  ShowScreenIfChanged();
  BackendWaitUntil(NextFrameStart(BackendNow()));
  PacedFrame = FrameIndex(BackendNow());
}
