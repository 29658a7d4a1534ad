#!/bin/bash
# The game's real window under Xvfb. Usage: run_e2e.sh GAME KEY_ECHO CLOSE_WINDOW SHOT_DIR
#  1. the game, copied into an empty directory and started from another one, opens its
#     window, creates its database beside itself and ends cleanly;
#  2. keys sent with xdotool come out of ReadKeyCode as the program's key codes;
#  3. closing the window ends the program at once with exit code 0.
set -u
game=$1 key_echo=$2 close_window=$3 shots=$4
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }
mkdir -p "$shots"
work=$(mktemp -d)
app="" xvfb=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display itself and names it on fd 3. Without -noreset it resets
# when its last client leaves, and the next program may find no display for a moment.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

shot() { command -v import >/dev/null && import -window root "$shots/$1"; }

# The id of a program's window (by its class, the program's name) once it is mapped;
# fails when the program ends first or the window has not the game's title.
window_of() {
  local pid=$1 class=$2 title=""
  for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --classname "^$class\$" 2>/dev/null | head -1)
    if [ -n "$wid" ]; then
      # The title may follow the mapping by a moment.
      title=$(xdotool getwindowname "$wid" 2>/dev/null)
      [ "$title" = "Квадрелло" ] && return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  [ -n "$wid" ] && fail "window title is [$title]"
  return 1
}

# 1. Start-up of the game itself.
mkdir "$work/game"
cp "$game" "$work/game/kvadrello"
(cd / && exec "$work/game/kvadrello" >"$work/game.out" 2>"$work/game.err") &
app=$!
# The game either ends by itself after start-up or waits at its first screen; then the
# window is photographed and closed.
if window_of "$app" kvadrello; then
  sleep 0.5
  shot game_start.png
  "$close_window" "$wid"
fi
wait "$app"; status=$?; app=""
[ "$status" -eq 0 ] || fail "game ended with status $status: $(cat "$work/game.err")"
[ -s "$work/game.out" ] && fail "game printed: $(cat "$work/game.out")"
[ "$(stat -c %s "$work/game/PLAYERS.KDB" 2>/dev/null)" = 14410 ] || fail "no players file beside the game"
[ "$(stat -c %s "$work/game/PICINDEX.KDB" 2>/dev/null)" = 45108 ] || fail "no index file beside the game"
echo "ok: the game starts and ends cleanly"

# 2. Keys through the real window.
"$key_echo" >"$work/keys.out" 2>"$work/echo.err" &
app=$!
window_of "$app" "$(basename "$key_echo")" ||
  fail "key echo window did not appear: $(cat "$work/keys.out" "$work/echo.err")"
xdotool windowfocus --sync "$wid"
sleep 0.3
shot key_echo.png
xdotool key --delay 30 Tab shift+Tab Return BackSpace Home Up Prior Left Right End Down Next \
  Insert Delete KP_Home KP_Up KP_Next KP_Insert KP_Delete KP_Enter
# Full screen and back: the program sees no key of it. (Without a window manager Xvfb
# does not resize the window, so there is no point in photographing it.)
xdotool key alt+Return
sleep 0.3
xdotool key alt+Return
sleep 0.3
xdotool type --delay 30 'aZ Жж1'
xdotool key --delay 30 Escape
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
wait "$app"; status=$?; app=""
[ "$status" -eq 0 ] || fail "key echo ended with status $status: $(cat "$work/echo.err")"
expected="9 271 13 8 327 328 329 331 333 335 336 337 338 339 327 328 337 338 339 13 97 90 32 134 166 49 27"
got=$(tr '\n' ' ' <"$work/keys.out" | sed 's/ $//')
[ "$got" = "$expected" ] || fail "keys: expected [$expected], got [$got]"
echo "ok: keys arrive as key codes"

# 3. Closing the window ends the program at once.
"$key_echo" >"$work/keys.out" 2>"$work/echo.err" &
app=$!
window_of "$app" "$(basename "$key_echo")" || fail "key echo window did not appear"
"$close_window" "$wid"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "the program did not end when its window was closed"
wait "$app"; status=$?; app=""
[ "$status" -eq 0 ] || fail "closing gave status $status"
[ -s "$work/keys.out" ] && fail "closing gave keys: $(cat "$work/keys.out")"
echo "ok: closing the window ends the program"
