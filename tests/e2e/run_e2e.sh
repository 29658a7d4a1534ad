#!/bin/bash
# The game's real window under Xvfb.
# Usage: run_e2e.sh GAME KEY_ECHO CLOSE_WINDOW BIND_KEYS SHOT_DIR
#  1. the game, copied into an empty directory and started from another one, opens its
#     window, creates its database beside itself and ends cleanly;
#  2. keys sent with xdotool come out of ReadKeyCode as the program's key codes;
#  3. closing the window ends the program at once with exit code 0.
# Keys and pictures wait for the programs' readiness trace (window.sh).
set -u
game=$1 key_echo=$2 close_window=$3 bind_keys=$4 shots=$5
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }
source "$(dirname "$0")/window.sh"
mkdir -p "$shots"
start_xvfb

shot() { command -v import >/dev/null && import -window root "$shots/$1"; }

# 1. Start-up of the game itself. It either ends by itself after start-up or waits at its
# first screen; then the window is photographed and closed.
mkdir "$work/game"
cp "$game" "$work/game/kvadrello"
start_traced "$work/game.out" "$work/game.err" "$work/game/kvadrello"
if wait_ready wait 0; then
  window_of kvadrello
  shot game_start.png
  "$close_window" "$wid"
fi
wait_end "the game"
[ "$status" -eq 0 ] || fail "game ended with status $status: $(cat "$work/game.err")"
[ -s "$work/game.out" ] && fail "game printed: $(cat "$work/game.out")"
[ "$(stat -c %s "$work/game/PLAYERS.KDB" 2>/dev/null)" = 14410 ] || fail "no players file beside the game"
[ "$(stat -c %s "$work/game/PICINDEX.KDB" 2>/dev/null)" = 45108 ] || fail "no index file beside the game"
echo "ok: the game starts and ends cleanly"

# 2. Keys through the real window, each once the previous one has been read.
start_traced "$work/keys.out" "$work/echo.err" "$key_echo"
wait_ready wait 0 || fail "key echo ended at once: $(cat "$work/keys.out" "$work/echo.err")"
window_of "$(basename "$key_echo")"
xdotool windowfocus --sync "$wid"
shot key_echo.png
send_keys Tab shift+Tab Return BackSpace Home Up Prior Left Right End Down Next \
  Insert Delete KP_Home KP_Up KP_Next KP_Insert KP_Delete KP_Enter
# Full screen and back: the program sees no key of it, which the next key read shows.
# (Without a window manager Xvfb does not resize the window, so there is no point in
# photographing it.)
xdotool key alt+Return
xdotool key alt+Return
type_text 'aZ Жж1'
# Keys that arrive while the program is busy (here: stopped) are not lost, Cyrillic ones
# included.
"$bind_keys" 'Ёё' || fail "cannot give Ёё keys"
kill -STOP "$app"
xdotool type 'Ёё'
kill -CONT "$app"
sent=$((sent + 2))
wait_ready wait "$sent" || fail "key echo ended after Ёё"
xdotool key Escape
wait_end "key echo, after Esc,"
[ "$status" -eq 0 ] || fail "key echo ended with status $status after keys [$(tr '\n' ' ' <"$work/keys.out")]: $(cat "$work/echo.err")"
expected="9 271 13 8 327 328 329 331 333 335 336 337 338 339 327 328 337 338 339 13 97 90 32 134 166 49 240 241 27"
got=$(tr '\n' ' ' <"$work/keys.out" | sed 's/ $//')
[ "$got" = "$expected" ] || fail "keys: expected [$expected], got [$got]"
echo "ok: keys arrive as key codes"

# 3. Closing the window ends the program while it waits for a key.
start_traced "$work/keys.out" "$work/echo.err" "$key_echo"
wait_ready wait 0 || fail "key echo ended at once"
window_of "$(basename "$key_echo")"
"$close_window" "$wid"
wait_end "the program, its window closed,"
[ "$status" -eq 0 ] || fail "closing gave status $status"
[ -s "$work/keys.out" ] && fail "closing gave keys: $(cat "$work/keys.out")"
echo "ok: closing the window ends the program"
