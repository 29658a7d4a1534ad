// File services in the manner of DOS file calls, over POSIX. Every call reports success;
// reads and writes also report the bytes transferred. A fault-injection switch lets
// tests make the n-th call of a kind fail, or make a write transfer fewer bytes.
#pragma once

#include <cstdint>
#include <string>

struct FileHandle {
  int fd = -1;
};

// Only plain files are opened or created: a symbolic link is never followed, and a FIFO,
// a device or a directory in place of a file fails as a file that cannot be opened. A file
// with more than one hard link is never opened for writing: a write would change the other
// name's file too.
bool FileOpen(FileHandle& file, const std::string& path);          // existing file, read/write
bool FileOpenReadOnly(FileHandle& file, const std::string& path);  // existing file, reading
bool FileCreate(FileHandle& file, const std::string& path);        // create or truncate
bool FileCreateNew(FileHandle& file, const std::string& path);     // fails when the name is taken
bool FileSync(FileHandle& file);                                   // the data reaches the disk
// Renames from to to, replacing whatever to was (a link itself, never its target), and
// makes the new name durable unless told it need not be.
bool FileReplace(const std::string& from, const std::string& to, bool durable = true);
bool FileSeek(FileHandle& file, uint32_t position);
bool FileRead(FileHandle& file, void* buffer, uint32_t count, uint32_t& transferred);
bool FileWrite(FileHandle& file, const void* buffer, uint32_t count, uint32_t& transferred);
bool FileLength(FileHandle& file, uint32_t& length);
bool FileTruncate(FileHandle& file);  // cuts the file at the current position
void FileClose(FileHandle& file);
bool FileDelete(const std::string& path);
// Removes whatever is under this name, if anything: a file, a link, a FIFO or an empty
// directory (not counted for fault injection). False when the name is still taken.
bool RemoveName(const std::string& path);
// Makes the names in the folder of path durable (after a rename or a delete there).
bool FolderSync(const std::string& path);
// True when the last call that failed, or wrote fewer bytes than asked, did so because the
// disk (or the user's quota) is full. A write refused for lack of space is a short write:
// it reports success with fewer bytes transferred, none at all included.
bool FileOutOfSpace();
// Reads up to count bytes from the start of the plain file at path and gives its length,
// without being counted for fault injection: a look at a file's state taken again.
bool PeekFile(const std::string& path, void* buffer, uint32_t count, uint32_t& transferred,
              uint32_t& length);
// A directory search for a plain file (not a directory) with this exact path.
bool FindFile(const std::string& path);
// Anything at all under this name (a file, a link, a dangling link, a FIFO, a directory).
bool NameTaken(const std::string& path);
// The same, but a directory does not count.
bool NameTakenByFile(const std::string& path);
bool IsRegularFile(const std::string& path);    // a plain file itself, not a link to one
bool HasOtherLinks(const std::string& path);    // a plain file with more than one hard link
bool NameIsDirectory(const std::string& path);  // a directory itself, not a link to one

// The lock of a database folder: a lock on its lock file, and on the folder itself where
// the system allows it. Held only while one reading or one change runs.
//
// The lock file's lock is an open-file-description lock (forwarded by NFS v4), taken on the
// file the name names at that moment and kept only when the name still names that file
// afterwards: a lock file deleted or replaced by another one meanwhile is let go, and the
// new one locked instead, so every copy meets on the same file. The folder's own lock
// (flock) closes the last gap on a local disk: a copy that deletes the lock file while
// another one changes the database still waits for that change to end.
struct FolderLock {
  int file = -1;
  int folder = -1;
};
enum class LockAttempt {
  Taken,
  Busy,         // another process holds it; try again later
  Unavailable,  // the lock file cannot be made, opened or locked (a link, a folder, a FIFO,
                // no permission): nothing can be locked here
};
// One attempt, without waiting. shared: many readers together, no writer meanwhile.
// create: a missing lock file is made (otherwise it is Unavailable).
LockAttempt TryLockFolder(FolderLock& lock, const std::string& folder, const std::string& lockPath,
                          bool shared, bool create = true);
void ReleaseFolderLock(FolderLock& lock);

// Files a folder's users share: in a folder that its group may write (and others may not),
// every file the program makes takes the folder's group and may be read and written by
// that group (0660); elsewhere it is its owner's alone (0600). Applied to the open file fd;
// a file another user made is left as it is.
void ShareLikeFolder(int fd, const std::string& folder);

// How many calls so far could have changed a file (create, write, truncate, delete, rename), never
// reset: the web back end copies the database folder to the browser's storage when it moves.
uint64_t FileChangingCalls();

// The full path of the running program (set by the headless runner for tests).
std::string ExecutablePath();
void SetExecutablePath(const std::string& path);

// Fault injection. Calls are counted per kind from the last ResetFileFaults.
enum class FileCall {
  Open,
  Create,
  Seek,
  Read,
  Write,
  Length,
  Truncate,
  Delete,
  Sync,
  Rename,
  Count
};
// Short: a write or read transfers fewer bytes. NoSpace: the call fails as on a full disk
// (a write transfers nothing). Lost: a write reports every byte written and writes none,
// as a power cut loses what had not reached the disk. Kill: the process ends at once,
// before the call does anything; KillAfter: right after the call did its work.
enum class FileFault { Fail, Short, NoSpace, Lost, Kill, KillAfter };
// The exit status of a process ended by a Kill or KillAfter fault.
inline constexpr int KilledByFault = 86;
void InjectFileFault(FileCall call, int nth /* 1-based */, FileFault fault);
void ResetFileFaults();  // clears faults and counters
int FileCallCount(FileCall call);

// For tests of the order in which data goes to the disk: each write and each sync of a
// file as it comes, before any fault injected into it, with the file's descriptor and, for
// a write, the position it writes at and the bytes it asks to write. nullptr stops it.
struct FileWriteOrSync {
  FileCall call;  // Write or Sync
  int fd;
  uint32_t position, count;
};
void WatchWritesAndSyncs(void (*watcher)(const FileWriteOrSync&));
