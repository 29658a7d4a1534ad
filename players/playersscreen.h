#pragma once

// true when a player has logged in; CurrentPlayer is then that player.
bool PlayersScreen();
