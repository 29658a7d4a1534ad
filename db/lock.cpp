#include "db/lock.h"

#include <chrono>
#include <string>
#include <thread>

#include "db/common.h"
#include "db/journal.h"
#include "platform/files.h"

namespace {

enum class Held { None, Shared, Exclusive, Unlocked };

struct LockState {
  FolderLock lock;
  Held held = Held::None;
  int depth = 0;
  int waitMilliseconds = DbLockWaitMilliseconds;
  bool lookOnly = false;  // readings leave an interrupted save as they find it
  DbLockHooks hooks;
};

LockState State;

std::string Folder() {
  std::string folder = DatabaseDir;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.empty() ? std::string(".") : folder;
}

// Attempts until taken or the wait is over; the pauses grow from 1 ms to 20 ms, so that a
// change that takes milliseconds is waited for at once and many copies do not spin.
LockAttempt TakeWithin(bool shared) {
  if (State.hooks.take)
    return State.hooks.take(!shared, State.waitMilliseconds) ? LockAttempt::Taken
                                                             : LockAttempt::Busy;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(State.waitMilliseconds);
  int pause = 1;
  for (;;) {
    // A reading in a folder that holds no database yet leaves it as it is.
    const bool create = !shared || NameTaken(DatabaseDir + PlayersFileName) ||
                        NameTaken(DatabaseDir + LockFileName);
    LockAttempt attempt =
        TryLockFolder(State.lock, Folder(), DatabaseDir + LockFileName, shared, create);
    if (attempt != LockAttempt::Busy) return attempt;
    if (std::chrono::steady_clock::now() >= deadline) return attempt;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    if (pause < 20) pause += 1 + pause / 2;
  }
}

// Whether the journal holds a save a killed copy left: its pending count, looked at with a
// call that fault injection does not count (every reading and change asks).
bool JournalPending() {
  uint8_t head[32];
  uint32_t got = 0, length = 0;
  return PeekFile(DatabaseDir + JournalFileName, head, sizeof head, got, length) &&
         got == sizeof head && (head[30] | head[31]) != 0;
}

// Gives the lock back, whichever kind it is.
void Release() {
  if (State.hooks.giveBack && State.held != Held::Unlocked)
    State.hooks.giveBack(State.held == Held::Exclusive);
  ReleaseFolderLock(State.lock);
  State.held = Held::None;
}

}  // namespace

void SetDbLockHooks(const DbLockHooks& hooks) { State.hooks = hooks; }

void LookWithoutMending(bool on) { State.lookOnly = on; }

void SetDbLockWait(int milliseconds) { State.waitMilliseconds = milliseconds; }

bool BeginDbChange() {
  if (State.depth > 0) {
    // A change inside a reading would need the lock changed under the reading's feet.
    if (State.held != Held::Exclusive) {
      DbError = State.held == Held::Unlocked ? DbLockUnusable : DbLockBusy;
      return false;
    }
    ++State.depth;
    return true;
  }
  const LockAttempt attempt = TakeWithin(false);
  if (attempt != LockAttempt::Taken) {
    DbError = attempt == LockAttempt::Busy ? DbLockBusy : DbLockUnusable;
    return false;
  }
  State.held = Held::Exclusive;
  State.depth = 1;
  // A save a copy killed in its middle left is completed (or thrown away) before anything
  // is read for this change.
  if (JournalPending()) RecoverInterruptedWrites();
  return true;
}

void EndDbChange() {
  if (State.depth == 0 || --State.depth > 0) return;
  Release();
}

bool BeginDbRead() {
  if (State.depth > 0) {
    ++State.depth;
    return true;
  }
  // What a killed copy left must be mended before anyone reads past it.
  if (!State.lookOnly && JournalPending()) {
    const int16_t before = DbError;
    if (BeginDbChange()) return true;
    DbError = before;
  }
  const LockAttempt attempt = TakeWithin(true);
  if (attempt == LockAttempt::Busy) {
    DbError = DbLockBusy;
    return false;
  }
  State.held = attempt == LockAttempt::Taken ? Held::Shared : Held::Unlocked;
  State.depth = 1;
  return true;
}

void EndDbRead() {
  if (State.depth == 0 || --State.depth > 0) return;
  Release();
}
