// The slot journal: the writes of one save in place (a player's slot, a figure record)
// reach the files all together or not at all, and need no free disk space.
//
// JOURNAL.KDB is a file of JournalFileSize bytes that start-up makes once and that saves
// afterwards only rewrite in place. A save writes its slots into the journal and syncs
// it (from then on the save holds), then writes each slot into its file and syncs it, then
// marks the journal done. A save interrupted after the journal was synced is completed by
// the next start-up; one interrupted before leaves a journal whose check sum does not
// match, which start-up throws away with the files untouched.
//
// Layout, integers little-endian:
//   0  30  DbHeader
//  30   2  number of slot writes pending; 0 when nothing is
//  32   2  payload length P
//  34   4  CRC-32 of the payload
//  38   P  the writes, each: file (1 byte: 0 the players file, 2..12 the figure file of
//          that piece count), offset (4), length (2), then that many bytes
//  zero bytes up to JournalFileSize
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* JournalFileName = "JOURNAL.KDB";
inline constexpr uint32_t JournalFileSize = 2048;
inline constexpr uint32_t JournalPayloadCapacity = JournalFileSize - 38;
inline constexpr uint8_t JournalPlayersFile = 0;  // else the piece count of a figure file

struct SlotWrite {
  uint8_t file;  // JournalPlayersFile, or a piece count 2..12
  uint32_t offset;
  const void* data;
  uint16_t length;
};

// Writes the slots into their files as one save, each synced. Every target must exist and
// already hold the bytes written over. 0, or the code of the first failure (DbOpenFailed
// when a target cannot be opened for writing, DbSeekFailed, DbWriteFailed, DbDiskFull). When the
// journal itself cannot be had (a folder without room for it, say) the slots are written and synced
// one by one.
int16_t WriteSlotsTogether(const SlotWrite* writes, int count);
// The name of the file whose slot the last failed WriteSlotsTogether could not write
// (the players file when it was the journal), for the retry question.
std::string FailedSlotFileName();

// Start-up, and whoever takes the folder after a copy that may have been killed (under
// the folder's lock): completes a save that its journal holds, throws away one cut short
// before it held, and removes what interrupted whole-file writes left at temporary names.
// False when a held save could not be completed (the journal stays for the next start).
bool RecoverInterruptedWrites();
// True when the journal holds a save that is not yet done or was cut short: one look at
// its pending count.
bool InterruptedWritesPending();
// Makes the journal when it is missing (start-up). False when it cannot be made.
bool MakeJournal();

// What the journal in DatabaseDir holds, for the check of the figure tool.
enum class JournalState { Missing, NotAFile, Damaged, Idle, Held, CutShort };
JournalState InspectJournal();
