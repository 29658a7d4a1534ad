#!/bin/bash
# CPU used, and how often the real game wakes, while it waits on its screens with nothing
# pressed: the players screen, the main menu, composing with no key, the task selection,
# solving with the clock running, the help over the board and the give-up question.
# Measured under Xvfb with keys sent by xdotool, each once the game is ready for it; the
# wakes are the context switches of all the game's threads (from /proc). Reports figures,
# never fails.
# Usage: idle_screens.sh BUILD_DIR [SECONDS]   (default 20 s per screen; goals: 0 wakes a
# second and 0.0 % everywhere but solving, there at most 3 wakes a second)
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
switches() {
  cat /proc/"$app"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}
measure() {
  wait_ready wait "$sent" || fail "the game ended before \"$1\""
  local t0 t1 c0 c1 hz
  hz=$(getconf CLK_TCK)
  t0=$(ticks) c0=$(switches)
  sleep "$seconds"  # the measuring period
  t1=$(ticks) c1=$(switches)
  awk -v d=$((t1 - t0)) -v c=$((c1 - c0)) -v hz="$hz" -v s="$seconds" -v w="$1" \
    'BEGIN { printf "idle_screens: %-28s %5.2f %% of one core, %6.2f wakes/s over %s s\n", w, 100 * d / hz / s, c / s, s }'
}

measure "the players screen"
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
measure "the task selection"
send_keys Return         # the only figure
measure "solving, the clock running"
send_keys F1
measure "solving, the help"
send_keys Escape Escape
measure "solving, the give-up question"
