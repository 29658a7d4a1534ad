#!/bin/bash
# CPU used by the real game while it waits on its screens with nothing pressed: the main
# menu, composing with no key (the loop that never waits for one), and solving with the
# clock running. Measured under Xvfb with keys sent by xdotool, each once the game is
# ready for it; reports figures, never fails.
# Usage: idle_screens.sh BUILD_DIR [SECONDS]   (default 20 s per screen; goals: 0.0 % on the
# menu, below 0.5 % solving)
set -u
build=$(realpath "$1") seconds=${2:-20}
bind_keys=$build/tests/e2e/kv_bind_keys
game=$build/shell/kvadrello
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "idle_screens: $tool missing, skipped"; exit 0; }
done
source "$(dirname "$0")/../e2e/window.sh"
fail() {
  echo "idle_screens: $*, skipped"
  exit 0
}
start_xvfb

mkdir "$work/game"
cp "$game" "$work/game/kvadrello"
start_traced /dev/null /dev/null "$work/game/kvadrello"
wait_ready wait 0 || fail "the game ended at once"
window_of kvadrello
xdotool windowfocus --sync "$wid" 2>/dev/null

ticks() { awk '{print $14 + $15}' "/proc/$app/stat" 2>/dev/null; }
measure() {
  wait_ready wait "$sent" || fail "the game ended before \"$1\""
  local t0 t1 hz
  hz=$(getconf CLK_TCK)
  t0=$(ticks)
  sleep "$seconds"  # the measuring period
  t1=$(ticks)
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" -v w="$1" \
    'BEGIN { printf "idle_screens: %-28s %5.2f %% of one core over %s s\n", w, 100 * d / hz / s, s }'
}

# Register a player, which leads to the main menu.
send_keys Return
type_text Idle
send_keys Tab
type_text pw
send_keys Tab
type_text pw
send_keys Return
measure "the main menu"
send_keys Tab Return  # make up a new task
measure "composing, no key"
send_keys Escape Return  # leave: yes (no pieces, so nothing to store)
send_keys Return         # solve a task: the selection
send_keys Return         # the only figure
measure "solving, the clock running"
