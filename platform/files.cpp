#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

struct PendingFault {
  FileCall call;
  int nth;
  FileFault fault;
};

constexpr int MaxFaults = 16;
constexpr int CallKinds = static_cast<int>(FileCall::Count);

struct FilesState {
  PendingFault pendingFaults[MaxFaults];  // the faults tests asked for
  int pendingCount = 0;
  int callCounts[CallKinds] = {};  // calls of each kind since the faults were reset
  std::string executablePath;      // as a test set it, when executablePathSet
  bool executablePathSet = false;
  uint64_t changingCalls = 0;  // calls that may change a file, never reset
  bool outOfSpace = false;     // the last counted call failed for lack of space
  bool killAfterCall = false;  // a KillAfter fault ends the process when the call is done
};

FilesState Files;

void (*WriteOrSyncWatcher)(const FileWriteOrSync&) = nullptr;

void Watch(FileCall call, const FileHandle& file, uint32_t count) {
  if (WriteOrSyncWatcher == nullptr) return;
  const off_t at = file.fd < 0 ? -1 : ::lseek(file.fd, 0, SEEK_CUR);
  WriteOrSyncWatcher(FileWriteOrSync{call, file.fd, at < 0 ? 0 : uint32_t(at), count});
}

// Counts one call of this kind and tells which fault, if any, it is to suffer. A Kill
// fault ends the process here; a KillAfter fault is carried out by AfterCall.
bool NextCallFaults(FileCall call, FileFault& fault) {
  if (call == FileCall::Create || call == FileCall::Write || call == FileCall::Truncate ||
      call == FileCall::Delete || call == FileCall::Rename)
    ++Files.changingCalls;
  Files.outOfSpace = false;
  int n = ++Files.callCounts[static_cast<int>(call)];
  for (int i = 0; i < Files.pendingCount; ++i) {
    if (Files.pendingFaults[i].call == call && Files.pendingFaults[i].nth == n) {
      fault = Files.pendingFaults[i].fault;
      if (fault == FileFault::Kill) ::_exit(KilledByFault);
      if (fault == FileFault::KillAfter) {
        Files.killAfterCall = true;
        return false;
      }
      if (fault == FileFault::NoSpace) Files.outOfSpace = true;
      return true;
    }
  }
  return false;
}

bool NextCallFails(FileCall call) {
  FileFault fault;
  return NextCallFaults(call, fault);
}

// Every counted call ends through here, so that a KillAfter fault ends the process once
// the call has done its work.
bool AfterCall(bool result) {
  if (Files.killAfterCall) ::_exit(KilledByFault);
  return result;
}

bool IsOutOfSpace(int error) { return error == ENOSPC || error == EDQUOT; }

// Notes why a call failed, for FileOutOfSpace, and gives false.
bool Failed() {
  Files.outOfSpace = IsOutOfSpace(errno);
  return false;
}

// The folder part of a path, "." when there is none.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Database files are plain files in the folder, nothing else: a link is never followed
// (it could lead a write anywhere), and a FIFO, a device or a directory is refused.
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer. New files are for
// their owner alone: they may hold password digests.
bool OpenWith(FileHandle& file, const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failed();
  struct stat st;
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (writing && st.st_nlink > 1)) {
    ::close(fd);
    return false;
  }
  // O_NONBLOCK stays: on a regular file it changes nothing.
  if (flags & O_CREAT) ShareLikeFolder(fd, FolderOf(path));
  file.fd = fd;
  return true;
}

}  // namespace

bool FileOpen(FileHandle& file, const std::string& path) {
  file.fd = -1;
  if (NextCallFails(FileCall::Open)) return false;
  return AfterCall(OpenWith(file, path, O_RDWR));
}

bool FileOpenReadOnly(FileHandle& file, const std::string& path) {
  file.fd = -1;
  if (NextCallFails(FileCall::Open)) return false;
  return AfterCall(OpenWith(file, path, O_RDONLY));
}

bool FileCreate(FileHandle& file, const std::string& path) {
  file.fd = -1;
  if (NextCallFails(FileCall::Create)) return false;
  // O_TRUNC would empty a hard-linked file before OpenWith could refuse it.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
    return AfterCall(false);
  return AfterCall(OpenWith(file, path, O_RDWR | O_CREAT | O_TRUNC));
}

bool FileCreateNew(FileHandle& file, const std::string& path) {
  file.fd = -1;
  if (NextCallFails(FileCall::Create)) return false;
  return AfterCall(OpenWith(file, path, O_RDWR | O_CREAT | O_EXCL));
}

bool FileSync(FileHandle& file) {
  Watch(FileCall::Sync, file, 0);
  FileFault fault = FileFault::Fail;
  if (NextCallFaults(FileCall::Sync, fault)) return fault == FileFault::Lost;
  if (file.fd < 0) return false;
  int result;
  do {
    result = ::fsync(file.fd);
  } while (result != 0 && errno == EINTR);
  return AfterCall(result == 0 || Failed());
}

bool FolderSync(const std::string& path) {
  int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  int result;
  do {
    result = ::fsync(dir);
  } while (result != 0 && errno == EINTR);
  ::close(dir);
  // Some file systems cannot sync a folder at all; their names are as durable as they get.
  return result == 0 || errno == EINVAL || errno == EROFS;
}

bool FileReplace(const std::string& from, const std::string& to, bool durable) {
  if (NextCallFails(FileCall::Rename)) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return AfterCall(Failed());
  // The new name is durable only once the folder itself reaches the disk. A folder that
  // cannot be opened cannot be synced; the rename itself is done.
  if (durable) FolderSync(to);
  return AfterCall(true);
}

bool FileSeek(FileHandle& file, uint32_t position) {
  if (NextCallFails(FileCall::Seek)) return false;
  if (file.fd < 0) return false;
  return AfterCall(::lseek(file.fd, static_cast<off_t>(position), SEEK_SET) ==
                   static_cast<off_t>(position));
}

bool FileRead(FileHandle& file, void* buffer, uint32_t count, uint32_t& transferred) {
  transferred = 0;
  FileFault fault;
  if (NextCallFaults(FileCall::Read, fault)) {
    if (fault != FileFault::Short) return false;
    count /= 2;  // a short read delivers half of what was asked
  }
  if (file.fd < 0) return false;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (transferred < count) {
    ssize_t got = ::read(file.fd, bytes + transferred, count - transferred);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;  // end of file: a short read, not a failure
    transferred += static_cast<uint32_t>(got);
  }
  return AfterCall(true);
}

bool FileWrite(FileHandle& file, const void* buffer, uint32_t count, uint32_t& transferred) {
  Watch(FileCall::Write, file, count);
  transferred = 0;
  FileFault fault;
  if (NextCallFaults(FileCall::Write, fault)) {
    if (fault == FileFault::Fail) return false;
    if (fault == FileFault::NoSpace) return true;  // nothing transferred
    if (fault == FileFault::Lost) {
      transferred = count;
      return true;
    }
    count /= 2;  // as on a full disk: part of the block reaches the file
  }
  if (file.fd < 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (transferred < count) {
    ssize_t put = ::write(file.fd, bytes + transferred, count - transferred);
    if (put < 0) {
      if (errno == EINTR) continue;
      // Out of space is a short write, as DOS reports it, also when nothing went out.
      if (IsOutOfSpace(errno)) {
        Files.outOfSpace = true;
        return AfterCall(true);
      }
      return AfterCall(false);
    }
    if (put == 0) break;
    transferred += static_cast<uint32_t>(put);
  }
  return AfterCall(true);
}

bool FileLength(FileHandle& file, uint32_t& length) {
  length = 0;
  if (NextCallFails(FileCall::Length)) return false;
  if (file.fd < 0) return false;
  struct stat st;
  if (::fstat(file.fd, &st) != 0) return false;
  // Larger files than any database file can be are reported as the largest length.
  length =
      st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
  return AfterCall(true);
}

bool FileTruncate(FileHandle& file) {
  if (NextCallFails(FileCall::Truncate)) return false;
  if (file.fd < 0) return false;
  off_t here = ::lseek(file.fd, 0, SEEK_CUR);
  if (here < 0) return false;
  return AfterCall(::ftruncate(file.fd, here) == 0 || Failed());
}

void FileClose(FileHandle& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
}

bool FileDelete(const std::string& path) {
  if (NextCallFails(FileCall::Delete)) return false;
  return AfterCall(::unlink(path.c_str()) == 0);
}

bool RemoveName(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  // A directory goes only when it is empty; whatever it holds is not this program's.
  if (NameIsDirectory(path) && ::rmdir(path.c_str()) == 0) return true;
  return !NameTaken(path);
}

bool FileOutOfSpace() { return Files.outOfSpace; }

bool PeekFile(const std::string& path, void* buffer, uint32_t count, uint32_t& transferred,
              uint32_t& length) {
  transferred = length = 0;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  bool done = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (done) {
    length = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                         : static_cast<uint32_t>(st.st_size);
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (transferred < count) {
      ssize_t got = ::read(fd, bytes + transferred, count - transferred);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) done = false;
      if (got <= 0) break;
      transferred += static_cast<uint32_t>(got);
    }
  }
  ::close(fd);
  return done;
}

bool FindFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool NameTaken(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasOtherLinks(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
}

bool NameTakenByFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool NameIsDirectory(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void ShareLikeFolder(int fd, const std::string& folder) {
  struct stat dir, st;
  if (fd < 0 || ::stat(folder.c_str(), &dir) != 0 || ::fstat(fd, &st) != 0) return;
  // Only the file's owner may change it; a file another user made keeps what it has.
  if (st.st_uid != ::geteuid()) return;
  // A folder everybody may write (/tmp, say) is nobody's group's: files stay private there.
  if ((dir.st_mode & S_IWGRP) && !(dir.st_mode & S_IWOTH)) {
    // A setgid folder gives its group already; elsewhere the owner may give the folder's
    // group only when a member of it, which the system checks.
    if (st.st_gid != dir.st_gid) (void)::fchown(fd, uid_t(-1), dir.st_gid);
    (void)::fchmod(fd, 0660);
  } else if ((st.st_mode & 07777) != 0600) {
    (void)::fchmod(fd, 0600);
  }
}

namespace {

// The lock file as a plain file of its own, made when missing. A folder that may not be
// written still gives a shared lock on a lock file made earlier.
int OpenLockFile(const std::string& lockPath, const std::string& folder, bool shared, bool create) {
  int fd;
  do {
    fd = ::open(lockPath.c_str(),
                O_RDWR | (create ? O_CREAT : 0) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && shared)
    fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ShareLikeFolder(fd, folder);
  return fd;
}

// Whether the name still names the file open on fd.
bool NameStillNames(int fd, const std::string& path) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

LockAttempt LockWhole(int fd, bool shared) {
#if defined(F_OFD_SETLK)
  struct flock range {};
  range.l_type = shared ? F_RDLCK : F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &range);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return LockAttempt::Taken;
  if (errno == EAGAIN || errno == EACCES) return LockAttempt::Busy;
  if (errno != EINVAL) return LockAttempt::Unavailable;
    // A system without open-file-description locks: the whole-file lock of flock.
#endif
  int flockResult;
  do {
    flockResult = ::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
  } while (flockResult != 0 && errno == EINTR);
  if (flockResult == 0) return LockAttempt::Taken;
  return errno == EWOULDBLOCK ? LockAttempt::Busy : LockAttempt::Unavailable;
}

}  // namespace

LockAttempt TryLockFolder(FolderLock& lock, const std::string& folder, const std::string& lockPath,
                          bool shared, bool create) {
  ReleaseFolderLock(lock);
  // A name that changes under every attempt is another process at work on it: busy.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = OpenLockFile(lockPath, folder, shared, create);
    if (fd < 0) return LockAttempt::Unavailable;
    const LockAttempt taken = LockWhole(fd, shared);
    if (taken != LockAttempt::Taken) {
      ::close(fd);
      return taken;
    }
    if (!NameStillNames(fd, lockPath)) {
      ::close(fd);
      continue;
    }
    lock.file = fd;
    // The folder's own lock, where the system gives one (a network folder may not).
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      int result;
      do {
        result = ::flock(dir, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
      } while (result != 0 && errno == EINTR);
      if (result != 0 && errno == EWOULDBLOCK) {
        ::close(dir);
        ReleaseFolderLock(lock);
        return LockAttempt::Busy;
      }
      if (result == 0)
        lock.folder = dir;
      else
        ::close(dir);
    }
    return LockAttempt::Taken;
  }
  return LockAttempt::Busy;
}

void ReleaseFolderLock(FolderLock& lock) {
  if (lock.folder >= 0) ::close(lock.folder);
  if (lock.file >= 0) ::close(lock.file);
  lock = FolderLock{};
}

std::string ExecutablePath() {
  if (Files.executablePathSet) return Files.executablePath;
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer)) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

uint64_t FileChangingCalls() { return Files.changingCalls; }

void SetExecutablePath(const std::string& path) {
  Files.executablePath = path;
  Files.executablePathSet = true;
}

void InjectFileFault(FileCall call, int nth, FileFault fault) {
  if (call == FileCall::Count || Files.pendingCount == MaxFaults) return;
  Files.pendingFaults[Files.pendingCount++] = PendingFault{call, nth, fault};
}

void ResetFileFaults() {
  Files.pendingCount = 0;
  Files.killAfterCall = false;
  Files.outOfSpace = false;
  for (int& count : Files.callCounts) count = 0;
}

void WatchWritesAndSyncs(void (*watcher)(const FileWriteOrSync&)) { WriteOrSyncWatcher = watcher; }

int FileCallCount(FileCall call) {
  if (call == FileCall::Count) return 0;
  return Files.callCounts[static_cast<int>(call)];
}
