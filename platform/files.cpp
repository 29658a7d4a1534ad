#include "platform/files.h"

#include <fcntl.h>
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

PendingFault pendingFaults[MaxFaults];
int pendingCount = 0;
int callCounts[CallKinds] = {};

std::string executablePath;
bool executablePathSet = false;

// Counts one call of this kind and tells which fault, if any, it is to suffer.
bool NextCallFaults(FileCall call, FileFault& fault) {
  int n = ++callCounts[static_cast<int>(call)];
  for (int i = 0; i < pendingCount; ++i) {
    if (pendingFaults[i].call == call && pendingFaults[i].nth == n) {
      fault = pendingFaults[i].fault;
      return true;
    }
  }
  return false;
}

bool NextCallFails(FileCall call) {
  FileFault fault;
  return NextCallFaults(call, fault);
}

bool OpenWith(FileHandle& file, const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  file.fd = fd;
  return true;
}

}  // namespace

bool FileOpen(FileHandle& file, const std::string& path) {
  file.fd = -1;
  if (NextCallFails(FileCall::Open)) return false;
  return OpenWith(file, path, O_RDWR);
}

bool FileCreate(FileHandle& file, const std::string& path) {
  file.fd = -1;
  if (NextCallFails(FileCall::Create)) return false;
  return OpenWith(file, path, O_RDWR | O_CREAT | O_TRUNC);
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

bool FindFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExecutablePath() {
  if (executablePathSet) return executablePath;
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer)) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

void SetExecutablePath(const std::string& path) {
  executablePath = path;
  executablePathSet = true;
}

void InjectFileFault(FileCall call, int nth, FileFault fault) {
  if (call == FileCall::Count || pendingCount == MaxFaults) return;
  pendingFaults[pendingCount++] = PendingFault{call, nth, fault};
}

void ResetFileFaults() {
  pendingCount = 0;
  for (int& count : callCounts) count = 0;
}

int FileCallCount(FileCall call) {
  if (call == FileCall::Count) return 0;
  return callCounts[static_cast<int>(call)];
}
