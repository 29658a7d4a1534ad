// Whole-block reads and writes over the file services, as every database operation
// needs them: a block counts only when all of its bytes were transferred.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

// Error kinds of a block write: 0 done, 5 the write failed, 6 fewer bytes went out.
inline int WriteBlock(FileHandle& file, const void* data, uint32_t count) {
  uint32_t transferred = 0;
  if (!FileWrite(file, data, count, transferred)) return 5;
  return transferred == count ? 0 : 6;
}

inline bool ReadBlock(FileHandle& file, void* data, uint32_t count) {
  uint32_t transferred = 0;
  return FileRead(file, data, count, transferred) && transferred == count;
}

// A file made whole is written under a temporary name beside it and renamed into place
// only once it is complete and on the disk: a crash leaves the former file or the new
// one, never a part of it. Start-up removes temporary files a crash left behind.
inline std::string TemporaryName(const std::string& path) { return path + ".tmp"; }

struct WholeFile {
  FileHandle file;
  std::string path;
};

inline bool BeginWholeFile(WholeFile& out, const std::string& path) {
  out.path = path;
  RemoveName(TemporaryName(path));
  return FileCreateNew(out.file, TemporaryName(path));
}

inline void AbandonWholeFile(WholeFile& out) {
  FileClose(out.file);
  FileDelete(TemporaryName(out.path));
}

// Error kinds: 0 done, 5 the data could not be made durable, 2 the file could not take
// its name (a directory in the way, say). On failure nothing is left under either name
// that was not there before.
// durable false: for a file that is never the only copy of anything (the index, made
// again from the figure files whenever it disagrees with them), which need not wait for
// the disk; a crash may then cost the new file, which start-up rebuilds.
inline int FinishWholeFile(WholeFile& out, bool durable = true) {
  bool synced = !durable || FileSync(out.file);
  FileClose(out.file);
  if (!synced) {
    FileDelete(TemporaryName(out.path));
    return 5;
  }
  if (!FileReplace(TemporaryName(out.path), out.path, durable)) {
    FileDelete(TemporaryName(out.path));
    return 2;
  }
  return 0;
}
