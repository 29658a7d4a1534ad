#!/bin/bash
# CPU used by the real game while it waits on its screens with nothing pressed: the main
# menu, composing with no key (the loop that never waits for one), and solving with the
# clock running. Measured under Xvfb with keys sent by xdotool; reports, never fails.
# Usage: idle_screens.sh BUILD_DIR [SECONDS]   (default 10 s per screen; goal < 2 %)
set -u
build=$1 seconds=${2:-10}
game=$build/shell/kvadrello
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "idle_screens: $tool missing, skipped"; exit 0; }
done
work=$(mktemp -d)
xvfb="" app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

mkdir "$work/game"
cp "$game" "$work/game/kvadrello"
(cd / && exec "$work/game/kvadrello") >/dev/null 2>&1 &
app=$!
wid=""
for _ in $(seq 200); do
  wid=$(xdotool search --onlyvisible --classname '^kvadrello$' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || { echo "idle_screens: no window, skipped"; exit 0; }
xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 1

keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
ticks() { awk '{print $14 + $15}' "/proc/$app/stat" 2>/dev/null; }
measure() {
  sleep 2  # the fade-in and any opening animation
  if ! kill -0 "$app" 2>/dev/null; then
    echo "idle_screens: the game ended before \"$1\""
    exit 0
  fi
  local t0 t1 hz
  hz=$(getconf CLK_TCK)
  t0=$(ticks)
  sleep "$seconds"
  t1=$(ticks)
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" -v w="$1" \
    'BEGIN { printf "idle_screens: %-28s %5.2f %% of one core over %s s\n", w, 100 * d / hz / s, s }'
}

# Register a player, which leads to the main menu.
keys Return
xdotool type --delay 60 Idle
keys Tab
xdotool type --delay 60 pw
keys Tab
xdotool type --delay 60 pw
keys Return
measure "the main menu"
keys Tab Return  # make up a new task
measure "composing, no key"
keys Escape Return  # leave: yes (no pieces, so nothing to store)
sleep 1
keys Return  # solve a task: the selection
sleep 4
keys Return  # the only figure
measure "solving, the clock running"
