// The folder's lock around every reading and every change of the database files. Many
// copies of the game and of the figure tool work on one folder at once; each holds the
// lock only while one short change (or one reading) runs, never while a screen waits for
// a key. A change re-reads from the files whatever it changes, so no copy ever writes
// from what it read before another copy's change.
#pragma once

#include <cstdint>

// How long a change or a reading waits for another copy's change to end before it gives
// up with DbLockBusy: a change takes milliseconds, so this is far more than enough.
inline constexpr int DbLockWaitMilliseconds = 5000;

// Takes the exclusive lock of DatabaseDir (waiting at most the time above) and repairs
// what a copy killed in the middle of a write left. False with DbError DbLockBusy or
// DbLockUnusable; then nothing may be written. Inside a change already held it only
// counts the depth.
bool BeginDbChange();
void EndDbChange();
// Takes the shared lock: no change runs meanwhile, other readings may. Where no lock can
// be taken at all (a link or a folder in the lock file's place, no permission) the reading
// goes on without one: nobody can change the files through this program then. False only
// with DbLockBusy. Inside a change it only counts the depth.
bool BeginDbRead();
void EndDbRead();

// The same as scopes: `DbChange change; if (!change) return;`.
template <bool (*Begin)(), void (*End)()>
class DbScope {
 public:
  DbScope() : held_(Begin()) {}
  ~DbScope() {
    if (held_) End();
  }
  DbScope(const DbScope&) = delete;
  DbScope& operator=(const DbScope&) = delete;
  explicit operator bool() const { return held_; }

 private:
  bool held_;
};
using DbChange = DbScope<BeginDbChange, EndDbChange>;
using DbRead = DbScope<BeginDbRead, EndDbRead>;

// For the figure tool's looking commands (check, list, export, solve), which change no
// byte: while on, a reading leaves a save that a killed copy left in the journal as it is
// (check names it) instead of completing it first.
void LookWithoutMending(bool on);
// For tests: the wait before DbLockBusy, in milliseconds (DbLockWaitMilliseconds unless set).
void SetDbLockWait(int milliseconds);

// Where several copies of the program share a folder by other means than a file system
// (the tabs of one browser), the platform takes and gives back the lock itself: take
// returns when the lock is held (true) or its wait is over (false), and has by then made
// the folder what the other copies left; give back keeps what a change wrote where the
// others read it before they can take the lock. Without hooks the folder's lock file is
// used.
struct DbLockHooks {
  bool (*take)(bool exclusive, int waitMilliseconds) = nullptr;
  void (*giveBack)(bool exclusive) = nullptr;
};
void SetDbLockHooks(const DbLockHooks& hooks);
