// The players file: ten slots, the table in memory and the logged-in player.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "db/records.h"

extern PlayerEntry PlayerTable[10];
extern PlayerRecord CurrentPlayer;

// Each of these reads the players file under the folder's lock, so PlayerTable holds what
// every copy stored when it returns; a slot is always found in the file as it is now.
void SelectPlayer(std::string_view name, PlayerRecord& record);
// The table alone, for a screen that lists the players (DbError set on failure, the
// table as it was then).
void ReloadPlayerTable();
// The record's IQ and solved flags as stored now when its name is stored (what the same
// player did on another copy), added to its own. Leaves DbError as it was.
void RefreshPlayer(PlayerRecord& record);
// Writes the record as it is into its name's slot, or the oldest one for a new name. Also
// turns a typed password in the record into its stored form.
void SavePlayer(PlayerRecord& record);
// One save of the player (when given) and of the figure at position k of the list of n
// (when given): after a crash the files hold both or neither. SavePlayer and WriteFigure
// are this call with one part. DbError as theirs.
void SavePlayerAndFigure(PlayerRecord* player, uint8_t n, uint16_t k, const FigureRecord* figure);
// One change of a player and of a figure record as one transaction under the folder's
// lock, made to the records as the files hold them now: the player of that name as stored
// (or, for a name not stored, *player) is handed to changePlayer, figure record recordNo
// of n to changeFigure (which says whether it changed it), and what changed is written as
// one save. So what another copy stored meanwhile is kept, and the changes decide on the
// stored state: a first solve's flag and rise are applied only when the stored record
// lacks the flag, a time enters the stored table. On success *player and *figure receive
// the records as stored; a failure leaves them and the files as they were. Either part may
// be left out (nullptr).
void ChangePlayerAndFigure(PlayerRecord* player,
                           const std::function<void(PlayerRecord&)>& changePlayer, uint8_t n,
                           uint16_t recordNo, FigureRecord* figure,
                           const std::function<bool(FigureRecord&)>& changeFigure);
// ChangePlayerAndFigure of the player alone.
void UpdatePlayer(PlayerRecord& record, const std::function<void(PlayerRecord&)>& change);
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

// Names that look the same on the screen: equal but for Cyrillic letters typed for the
// Latin ones they cannot be told from (В and B, а and a, ...). Letter case still counts.
uint8_t LookOf(uint8_t c);
bool NamesLookAlike(const Name12& a, const Name12& b);
// The slot of PlayerTable holding a name that looks like this one (its first 12
// characters), or -1.
int PlayerSlotOf(std::string_view name);

uint32_t PackLastSeen(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute);
bool SolvedFlag(const PlayerRecord& record, uint8_t n, uint16_t recordNo);
void SetSolvedFlag(PlayerRecord& record, uint8_t n, uint16_t recordNo);
