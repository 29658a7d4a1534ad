// File services in the manner of DOS file calls, over POSIX. Every call reports success;
// reads and writes also report the bytes transferred. A fault-injection switch lets
// tests make the n-th call of a kind fail, or make a write transfer fewer bytes.
#pragma once

#include <cstdint>
#include <string>

struct FileHandle {
  int fd = -1;
};

bool FileOpen(FileHandle& file, const std::string& path);    // existing file, read/write
bool FileCreate(FileHandle& file, const std::string& path);  // create or truncate
bool FileSeek(FileHandle& file, uint32_t position);
bool FileRead(FileHandle& file, void* buffer, uint32_t count, uint32_t& transferred);
bool FileWrite(FileHandle& file, const void* buffer, uint32_t count, uint32_t& transferred);
bool FileLength(FileHandle& file, uint32_t& length);
bool FileTruncate(FileHandle& file);  // cuts the file at the current position
void FileClose(FileHandle& file);
bool FileDelete(const std::string& path);
// A directory search for a plain file (not a directory) with this exact path.
bool FindFile(const std::string& path);

// The full path of the running program (set by the headless runner for tests).
std::string ExecutablePath();
void SetExecutablePath(const std::string& path);

// Fault injection. Calls are counted per kind from the last ResetFileFaults.
enum class FileCall { Open, Create, Seek, Read, Write, Length, Truncate, Delete, Count };
enum class FileFault { Fail, Short };  // Short: a write or read transfers fewer bytes
void InjectFileFault(FileCall call, int nth /* 1-based */, FileFault fault);
void ResetFileFaults();  // clears faults and counters
int FileCallCount(FileCall call);
