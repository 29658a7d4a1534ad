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
// A directory search for a plain file (not a directory) with this exact path.
bool FindFile(const std::string& path);
// Anything at all under this name (a file, a link, a dangling link, a FIFO, a directory).
bool NameTaken(const std::string& path);
// The same, but a directory does not count.
bool NameTakenByFile(const std::string& path);
bool IsRegularFile(const std::string& path);    // a plain file itself, not a link to one
bool HasOtherLinks(const std::string& path);    // a plain file with more than one hard link
bool NameIsDirectory(const std::string& path);  // a directory itself, not a link to one

// An advisory lock held on the lock file at this path for as long as the descriptor
// stays open (the system drops it when the process ends, however it ends). Gives the
// descriptor, LockBusy when another process holds it, or LockUnavailable when the lock
// file cannot be opened or locked at all.
inline constexpr int LockBusy = -2;
inline constexpr int LockUnavailable = -1;
int LockFolder(const std::string& lockPath);
void UnlockFolder(int lock);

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
