// The players file: ten slots, the table in memory and the logged-in player.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/records.h"

extern PlayerEntry PlayerTable[10];
extern PlayerRecord CurrentPlayer;

void SelectPlayer(std::string_view name, PlayerRecord& record);
// Also turns a typed password in the record into its stored form.
void SavePlayer(PlayerRecord& record);
// One save of the player (when given) and of the figure at position k of the list of n
// (when given): after a crash the files hold both or neither, as a first solve needs
// (its solved flag, IQ and best result together). SavePlayer and WriteFigure are this
// call with one part. DbError as theirs.
void SavePlayerAndFigure(PlayerRecord* player, uint8_t n, uint16_t k, const FigureRecord* figure);
// Never true for an empty typed text, whatever the record holds.
bool PasswordMatches(std::string_view typed, const PlayerRecord& record);
// After a login with typed: a password field in the plain form of older files becomes
// the digest, so that the record holds no password as text. The file changes only with
// the next SavePlayer.
void KeepDigestOnly(PlayerRecord& record, std::string_view typed);
// A name length beyond 12 is no name this program wrote: such an entry is not offered.
bool EntryIsDamaged(const PlayerEntry& entry);
// Clears every byte a typed password occupied in the string, then empties it.
void WipeTypedText(std::string& text);
// The typed password's stored form for this name: the byte FFh, which no plain form
// begins with, then 10 bytes of a salted Argon2id digest. False when it cannot be computed.
bool StoredPassword(std::string_view typed, const Name12& name, uint8_t out[11]);
// The typed text as the plain form: a length byte and up to 10 characters.
void SetTypedPassword(PlayerRecord& record, std::string_view typed);

uint32_t PackLastSeen(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute);
bool SolvedFlag(const PlayerRecord& record, uint8_t n, uint16_t recordNo);
void SetSolvedFlag(PlayerRecord& record, uint8_t n, uint16_t recordNo);
