// Whole-block reads and writes over the file services, as every database operation
// needs them: a block counts only when all of its bytes were transferred.
#pragma once

#include <cstdint>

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

inline int16_t DbCode(int fileKind, int errorKind) {
  return static_cast<int16_t>(-(fileKind * 100 + errorKind));
}
