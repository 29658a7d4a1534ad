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
};

FilesState Files;

// Counts one call of this kind and tells which fault, if any, it is to suffer.
bool NextCallFaults(FileCall call, FileFault& fault) {
  if (call == FileCall::Create || call == FileCall::Write || call == FileCall::Truncate ||
      call == FileCall::Delete || call == FileCall::Rename)
    ++Files.changingCalls;
  int n = ++Files.callCounts[static_cast<int>(call)];
  for (int i = 0; i < Files.pendingCount; ++i) {
    if (Files.pendingFaults[i].call == call && Files.pendingFaults[i].nth == n) {
      fault = Files.pendingFaults[i].fault;
      return true;
    }
  }
  return false;
}

bool NextCallFails(FileCall call) {
  FileFault fault;
  return NextCallFaults(call, fault);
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
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // O_NONBLOCK stays: on a regular file it changes nothing.
  file.fd = fd;
  return true;
}

// The folder part of a path, "." when there is none.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool FileOpen(FileHandle& file, const std::string& path) {
  file.fd = -1;
  if (NextCallFails(FileCall::Open)) return false;
  return OpenWith(file, path, O_RDWR);
}

bool FileOpenReadOnly(FileHandle& file, const std::string& path) {
  file.fd = -1;
  if (NextCallFails(FileCall::Open)) return false;
  return OpenWith(file, path, O_RDONLY);
}

bool FileCreate(FileHandle& file, const std::string& path) {
  file.fd = -1;
  if (NextCallFails(FileCall::Create)) return false;
  return OpenWith(file, path, O_RDWR | O_CREAT | O_TRUNC);
}

bool FileCreateNew(FileHandle& file, const std::string& path) {
  file.fd = -1;
  if (NextCallFails(FileCall::Create)) return false;
  return OpenWith(file, path, O_RDWR | O_CREAT | O_EXCL);
}

bool FileSync(FileHandle& file) {
  if (NextCallFails(FileCall::Sync)) return false;
  if (file.fd < 0) return false;
  int result;
  do {
    result = ::fsync(file.fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool FileReplace(const std::string& from, const std::string& to, bool durable) {
  if (NextCallFails(FileCall::Rename)) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  if (!durable) return true;
  // The new name is durable only once the folder itself reaches the disk.
  int dir = ::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return true;  // renamed; a folder that cannot be opened cannot be synced
  ::fsync(dir);
  ::close(dir);
  return true;
}

bool FileSeek(FileHandle& file, uint32_t position) {
  if (NextCallFails(FileCall::Seek)) return false;
  if (file.fd < 0) return false;
  return ::lseek(file.fd, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

bool FileRead(FileHandle& file, void* buffer, uint32_t count, uint32_t& transferred) {
  transferred = 0;
  FileFault fault;
  if (NextCallFaults(FileCall::Read, fault)) {
    if (fault == FileFault::Fail) return false;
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
  return true;
}

bool FileWrite(FileHandle& file, const void* buffer, uint32_t count, uint32_t& transferred) {
  transferred = 0;
  FileFault fault;
  if (NextCallFaults(FileCall::Write, fault)) {
    if (fault == FileFault::Fail) return false;
    count /= 2;  // as on a full disk: part of the block reaches the file
  }
  if (file.fd < 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (transferred < count) {
    ssize_t put = ::write(file.fd, bytes + transferred, count - transferred);
    if (put < 0) {
      if (errno == EINTR) continue;
      // Out of space after some bytes went out is a short write, as DOS reports it.
      return transferred > 0 && errno == ENOSPC;
    }
    if (put == 0) break;
    transferred += static_cast<uint32_t>(put);
  }
  return true;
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
  return true;
}

bool FileTruncate(FileHandle& file) {
  if (NextCallFails(FileCall::Truncate)) return false;
  if (file.fd < 0) return false;
  off_t here = ::lseek(file.fd, 0, SEEK_CUR);
  if (here < 0) return false;
  return ::ftruncate(file.fd, here) == 0;
}

void FileClose(FileHandle& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
}

bool FileDelete(const std::string& path) {
  if (NextCallFails(FileCall::Delete)) return false;
  return ::unlink(path.c_str()) == 0;
}

void RemoveName(const std::string& path) { ::unlink(path.c_str()); }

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

bool NameTakenByFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool NameIsDirectory(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int LockFolder(const std::string& lockPath) {
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  // A read-only folder may still hold a lock file from earlier runs.
  if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LockUnavailable;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return LockUnavailable;
  }
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? LockBusy : LockUnavailable;
  }
  return fd;
}

void UnlockFolder(int lock) {
  if (lock >= 0) ::close(lock);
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
  for (int& count : Files.callCounts) count = 0;
}

int FileCallCount(FileCall call) {
  if (call == FileCall::Count) return 0;
  return Files.callCounts[static_cast<int>(call)];
}
