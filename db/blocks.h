// Whole-block reads and writes over the file services, as every database operation
// needs them: a block counts only when all of its bytes were transferred.
#pragma once

#include <cstdint>
#include <string>

#include "db/common.h"
#include "platform/files.h"

// DbWriteFault when the write failed, DbDiskFullFault when fewer bytes went out (a full
// disk refusing the write outright included).
inline DbFault WriteBlock(FileHandle& file, const void* data, uint32_t count) {
  uint32_t transferred = 0;
  if (!FileWrite(file, data, count, transferred))
    return FileOutOfSpace() ? DbDiskFullFault : DbWriteFault;
  return transferred == count ? DbNoFault : DbDiskFullFault;
}

// A block written over bytes the file already holds, on the disk when it returns:
// DbDiskFullFault when the disk is full, DbWriteFault for any other failure (a short one
// included).
inline DbFault WriteBlockDurably(FileHandle& file, const void* data, uint32_t count) {
  DbFault kind = WriteBlock(file, data, count);
  if (kind == DbNoFault && !FileSync(file)) kind = DbWriteFault;
  return kind == DbNoFault ? DbNoFault : FileOutOfSpace() ? DbDiskFullFault : DbWriteFault;
}

// The fault of a create or another call that failed: DbDiskFullFault when the disk is full.
inline DbFault FaultKind(DbFault kind) { return FileOutOfSpace() ? DbDiskFullFault : kind; }

inline bool ReadBlock(FileHandle& file, void* data, uint32_t count) {
  uint32_t transferred = 0;
  return FileRead(file, data, count, transferred) && transferred == count;
}

// A file made whole is written under a temporary name beside it and renamed into place
// only once it is complete and on the disk: a crash leaves the former file or the new
// one, never a part of it. Start-up removes temporary files a crash left behind. Whatever
// else holds the first temporary name (a folder with files in it, say) is stepped around
// with the next one.
inline constexpr int TemporaryNames = 4;
inline std::string TemporaryName(const std::string& path, int which = 0) {
  return path + ".tmp" + (which == 0 ? std::string() : std::to_string(which));
}

// Removes what earlier runs left under the temporary names of path.
inline void RemoveTemporaryNames(const std::string& path) {
  for (int i = 0; i < TemporaryNames; ++i) RemoveName(TemporaryName(path, i));
}

struct WholeFile {
  FileHandle file;
  std::string path;
  std::string temporary;
};

// False when no temporary name could be had; FaultKind then tells why.
inline bool BeginWholeFile(WholeFile& out, const std::string& path) {
  out.path = path;
  for (int i = 0; i < TemporaryNames; ++i) {
    out.temporary = TemporaryName(path, i);
    if (RemoveName(out.temporary)) return FileCreateNew(out.file, out.temporary);
  }
  return false;
}

inline void AbandonWholeFile(WholeFile& out) {
  FileClose(out.file);
  FileDelete(out.temporary);
}

// DbWriteFault when the data could not be made durable, DbDiskFullFault when the disk is
// full, DbCreateFault when the file could not take its name (a directory in the way, say).
// On failure nothing is left under either name that was not there before.
// durable false: for a file that is never the only copy of anything (the index, made
// again from the figure files whenever it disagrees with them), which need not wait for
// the disk; a crash may then cost the new file, which start-up rebuilds.
inline DbFault FinishWholeFile(WholeFile& out, bool durable = true) {
  DbFault kind = DbNoFault;
  if (durable && !FileSync(out.file)) kind = FaultKind(DbWriteFault);
  FileClose(out.file);
  if (kind == DbNoFault && !FileReplace(out.temporary, out.path, durable))
    kind = FaultKind(DbCreateFault);
  if (kind != DbNoFault) FileDelete(out.temporary);
  return kind;
}
