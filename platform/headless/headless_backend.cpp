// The back end for tests and tools: no window, keys from a queue, a virtual clock.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/png.h"
#include "platform/pointer.h"
#include "platform/video.h"

namespace {

constexpr int64_t MicrosecondsPerDay = 86400LL * 1000000;

struct Date {
  int year, month, day;
};

// One queued step. kind decides which fields count: Hold uses keys[0] and microseconds, Shot uses
// path and where, and clock runs from year to second.
struct Item {
  enum Kind { Keys, Wait, Shot, Clock, Call, Hold, Pointer } kind = Keys;
  std::vector<KeyCode> keys;
  std::vector<PointerEvent> pointer;
  int64_t microseconds = 0;
  std::string path, where;
  int clock[6] = {};
  std::function<void()> call;
};

// The whole state of the back end. waitStarted and holdStarted always speak of the item at the
// head of the queue, so they must be cleared whenever that item goes.
struct HeadlessState {
  // Monotonic virtual time, which frames and waits advance; the time of day is
  // now + wallOffset microseconds after midnight of baseDate, so setting the clock never
  // turns the frame pacing back.
  int64_t now = 0;
  Date baseDate{2024, 1, 15};
  int64_t wallOffset = 12LL * 3600 * 1000000;
  uint64_t frames = 0;
  uint64_t shows = 0;
  std::deque<Item> items;
  bool waitStarted = false;
  int64_t waitEnd = 0;
  // A held key: released at holdEnd, its next auto-repeat due at holdNext.
  bool holdStarted = false;
  int64_t holdEnd = 0, holdNext = 0;
  // Negative means that no exit status is set.
  int exitStatus = -1;
  bool displayAvailable = true;
  bool sleepWhileQuiet = false;
  bool graphicsOn = false;
};

HeadlessState Headless;

// Days since 1970-01-01. Years are counted from March, which puts the leap day last: 1970-01-01
// becomes day 306 of 1969, and 4 * 146097 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  // Rounds down for negative years too, so that yoe stays within 0..399.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, by the same March years. For z = 0: era 4, doe 135080, yoe 369,
// doy 306, mp 10, which gives 1 January, and the year goes up to 1970.
Date CivilFromDays(int64_t z) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = int(doy - (153 * mp + 2) / 5 + 1);
  int m = int(mp < 10 ? mp + 3 : mp - 9);
  return Date{int(y + (m <= 2)), m, d};
}

// Codes from 256 up stand for keys that arrive as a zero followed by a second byte: 328 is pushed
// as 0, 72.
void PushKeyCode(KeyCode k, bool repeat = false) {
  if (k >= 256)
    PushKey(0, uint8_t(k - 256), repeat);
  else
    PushKey(uint8_t(k), 0, repeat);
}

// A held key repeats like a PC keyboard's: after half a second, 30 times a second.
constexpr int64_t RepeatDelay = 500000;
constexpr int64_t RepeatPeriod = 1000000 / 30;

// The auto-repeats of a held key that are due by now arrive, whatever the program is
// doing; at its release the hold is over and the items after it may be taken.
void FeedHeldKey() {
  HeadlessState& s = Headless;
  if (!s.holdStarted || s.items.empty() || s.items.front().kind != Item::Hold) return;
  // Repeats keep their own schedule, so a jump of the clock delivers all that are due at once. A
  // hold of 600000 microseconds repeats at 500000, 533333, 566666 and 599999 after the press; one
  // due exactly at the release is not sent.
  for (; s.holdNext <= s.now && s.holdNext < s.holdEnd; s.holdNext += RepeatPeriod)
    PushKeyCode(s.items.front().keys[0], true);
  if (s.now >= s.holdEnd) {
    s.holdStarted = false;
    s.items.pop_front();
  }
}

// Returns only for a key test with no exit status set; a key read never comes back from here.
void RunOut(bool forKeyRead) {
  if (Headless.exitStatus >= 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "kvadrello-headless: the script ended before the program\n");
    std::exit(Headless.exitStatus);
  }
  if (forKeyRead) {
    std::fprintf(stderr, "headless back end: ReadKeyCode called with no key queued\n");
    std::abort();
  }
}

// Takes queued items while the key buffer is empty: a key is there, a wait is still
// running (later items must not be taken yet), or nothing is left.
enum class Taken { Key, Waiting, Nothing };

// Steps that bring no input, such as shots and clock settings, run one after another in the same
// call until input is pending, time must pass or the queue is empty.
Taken TakeItems() {
  HeadlessState& s = Headless;
  FeedHeldKey();
  while (!InputPending()) {
    if (s.items.empty()) return Taken::Nothing;
    Item& it = s.items.front();
    switch (it.kind) {
      case Item::Keys:
        for (KeyCode k : it.keys) PushKeyCode(k);
        s.items.pop_front();
        break;
      case Item::Pointer:
        for (const PointerEvent& e : it.pointer) PushPointerEvent(e);
        s.items.pop_front();
        break;
      case Item::Wait:
        // The wait counts from the moment it is reached, not from when it was queued.
        if (!s.waitStarted) {
          s.waitStarted = true;
          s.waitEnd = s.now + it.microseconds;
        }
        if (s.now < s.waitEnd) return Taken::Waiting;
        s.waitStarted = false;
        s.items.pop_front();
        break;
      case Item::Shot:
        if (!HeadlessSavePng(it.path)) {
          std::fflush(stdout);
          std::fprintf(stderr, "%s: cannot write %s\n", it.where.c_str(), it.path.c_str());
          std::exit(2);
        }
        s.items.pop_front();
        break;
      case Item::Clock:
        HeadlessSetClock(it.clock[0], it.clock[1], it.clock[2], it.clock[3], it.clock[4],
                         it.clock[5]);
        s.items.pop_front();
        break;
      case Item::Call: {
        // Taken out of the queue before it runs, because the call may itself queue or clear items
        // and the reference into the queue would no longer hold.
        std::function<void()> call = std::move(it.call);
        s.items.pop_front();
        call();
        break;
      }
      case Item::Hold:
        if (!s.holdStarted) {
          s.holdStarted = true;
          s.holdEnd = s.now + it.microseconds;
          s.holdNext = s.now + RepeatDelay;
          PushKeyCode(it.keys[0]);
          // The item stays at the head until FeedHeldKey removes it at the release, which holds
          // back everything behind it.
          break;
        }
        // Held, with no repeat due yet: time must pass.
        s.waitEnd = std::min(s.holdNext, s.holdEnd);
        // BackendWaitInput moves the clock to waitEnd, so a hold borrows that field for its next
        // repeat or its release.
        return Taken::Waiting;
    }
  }
  return Taken::Key;
}

void QueueItem(Item item) { Headless.items.push_back(std::move(item)); }

}  // namespace

// ---- back-end interface

bool BackendOpenDisplay() {
  Headless.graphicsOn = Headless.displayAvailable;
  return Headless.displayAvailable;
}

void BackendCloseDisplay() { Headless.graphicsOn = false; }

// Only counted; HeadlessSavePng reads video memory itself.
void BackendShowScreen(const ScreenRect&) { ++Headless.shows; }

int64_t BackendNow() { return Headless.now; }

void BackendPollInput() {
  if (TakeItems() == Taken::Nothing && !InputPending()) RunOut(false);
}

// Jumps the clock instead of sleeping. With a queued wait of 40000 and a deadline of 16667, the
// clock stops at 16667 and one frame is counted; later calls go on with the same wait until 40000
// is reached.
void BackendWaitInput(int64_t deadline) {
  HeadlessState& s = Headless;
  for (;;) {
    Taken t = TakeItems();
    if (t == Taken::Key) return;
    if (t == Taken::Waiting) {
      int64_t until = std::min(s.waitEnd, deadline);
      if (until > s.now) s.now = until;
      if (deadline != BackendForever && s.now >= deadline) {
        ++s.frames;
        return;
      }
      continue;
    }
    // With no deadline this does not return, so the clock is never moved to BackendForever below.
    RunOut(deadline == BackendForever);
    if (deadline > s.now) s.now = deadline;
    ++s.frames;
    return;
  }
}

bool BackendSleepsWhileQuiet() { return Headless.sleepWhileQuiet; }

void BackendWaitUntil(int64_t deadline) {
  if (deadline > Headless.now) Headless.now = deadline;
  ++Headless.frames;
  // Lets a held key repeat while the program animates; other queued items stay until the program
  // asks for input.
  FeedHeldKey();
}

// ---- clock

void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  int64_t t = HeadlessNow() % MicrosecondsPerDay;
  hour = uint16_t(t / 3600000000LL);
  minute = uint16_t(t / 60000000LL % 60);
  second = uint16_t(t / 1000000 % 60);
  hundredths = uint16_t(t / 10000 % 100);
}

void GetDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek) {
  const Date& b = Headless.baseDate;
  int64_t days = DaysFromCivil(b.year, b.month, b.day) + HeadlessNow() / MicrosecondsPerDay;
  Date d = CivilFromDays(days);
  year = uint16_t(d.year);
  month = uint16_t(d.month);
  day = uint16_t(d.day);
  // Day 0 gives 11 % 7 = 4, Thursday. Adding 11 rather than 4 keeps the sum positive for days
  // before 1970, whose remainder goes down to -6.
  dayOfWeek = uint16_t(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday; 0 = Sunday
}

// ---- test controls

void HeadlessSetClock(int year, int month, int day, int hour, int minute, int second) {
  HeadlessState& s = Headless;
  s.baseDate = Date{year, month, day};
  // Taking now off makes HeadlessNow give exactly the requested time at this moment, while now
  // itself stays put.
  s.wallOffset = ((hour * 60LL + minute) * 60 + second) * 1000000 - s.now;
}

void HeadlessAdvanceClock(int64_t microseconds) {
  // Zero and negative steps are ignored, so the monotonic clock cannot run back.
  if (microseconds > 0) Headless.now += microseconds;
}

int64_t HeadlessNow() { return Headless.now + Headless.wallOffset; }
uint64_t HeadlessFrameCount() { return Headless.frames; }
uint64_t HeadlessShowCount() { return Headless.shows; }

void HeadlessQueueKeys(const std::vector<KeyCode>& keys) {
  // One item per key: each enters the buffer only after the one before it has been read, so a long
  // list cannot overflow it.
  for (KeyCode k : keys) HeadlessQueueBurst({k});
}

void HeadlessClearKeys() {
  Headless.items.clear();
  // Left set, these flags would make the next queued wait or hold start with the old one's end
  // time.
  Headless.waitStarted = false;
  Headless.holdStarted = false;
  ClearKeyBuffer();
  ClearPointerEvents();
}

void HeadlessQueueBurst(const std::vector<KeyCode>& keys) {
  Item it;
  it.keys = keys;
  QueueItem(std::move(it));
}

void HeadlessQueuePointer(const std::vector<PointerEvent>& events) {
  Item it;
  it.kind = Item::Pointer;
  it.pointer = events;
  QueueItem(std::move(it));
}

void HeadlessQueueWait(int64_t microseconds) {
  Item it;
  it.kind = Item::Wait;
  it.microseconds = microseconds;
  QueueItem(std::move(it));
}

void HeadlessQueueShot(const std::string& path, const std::string& where) {
  Item it;
  it.kind = Item::Shot;
  it.path = path;
  it.where = where;
  QueueItem(std::move(it));
}

void HeadlessQueueClock(int year, int month, int day, int hour, int minute, int second) {
  Item it;
  it.kind = Item::Clock;
  int v[6] = {year, month, day, hour, minute, second};
  for (int i = 0; i < 6; ++i) it.clock[i] = v[i];
  QueueItem(std::move(it));
}

void HeadlessQueueHold(KeyCode key, int64_t microseconds) {
  Item it;
  it.kind = Item::Hold;
  it.keys = {key};
  it.microseconds = microseconds;
  QueueItem(std::move(it));
}

void HeadlessQueueCall(std::function<void()> call) {
  Item it;
  it.kind = Item::Call;
  it.call = std::move(call);
  QueueItem(std::move(it));
}

// Stops at the first item of another kind; clock settings behind it are applied in their turn.
void HeadlessApplyLeadingClocks() {
  auto& items = Headless.items;
  while (!items.empty() && items.front().kind == Item::Clock) {
    const int* c = items.front().clock;
    HeadlessSetClock(c[0], c[1], c[2], c[3], c[4], c[5]);
    items.pop_front();
  }
}

size_t HeadlessQueuedItems() { return Headless.items.size(); }

void HeadlessExitWhenInputRunsOut(int status) { Headless.exitStatus = status; }

void HeadlessSetDisplayAvailable(bool available) { Headless.displayAvailable = available; }

void HeadlessSleepWhileQuiet(bool sleep) { Headless.sleepWhileQuiet = sleep; }
bool HeadlessGraphicsOn() { return Headless.graphicsOn; }

// Renders what video memory holds now, whether or not it has been shown. False when the file
// cannot be written.
bool HeadlessSavePng(const std::string& path) {
  std::vector<uint32_t> rgb(size_t(ScreenWidth) * ScreenHeight);
  RenderScreen(rgb.data());
  return WritePng(path, ScreenWidth, ScreenHeight, rgb.data());
}
