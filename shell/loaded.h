// A database the player loaded into the page: it waits in a folder of its own and
// replaces the page's database only when start-up's reading steps accept its files. Kept
// apart from the page's own start-up so that the native tests run it.
#pragma once

#include <string>

// Why the files in dir (ending with '/') cannot be taken as a database, in CP866: the
// players file must open as the game would open it, and every figure file there must be
// sound (a damaged one would make its figures vanish without a word). Empty when they
// pass; a damaged index is rebuilt by start-up as usual.
std::string LoadedDatabaseRefusal(const std::string& dir);

// When incoming (ending with '/') holds a players file: its files replace those of
// folder (ending with '/') if LoadedDatabaseRefusal accepts them, and incoming is emptied
// either way. False when there was nothing to take; otherwise refusal says why the files
// were refused, empty when they were taken.
bool AdoptLoadedDatabase(const std::string& folder, const std::string& incoming,
                         std::string& refusal);
