#!/bin/bash
# CPU used by the window back end while the program waits with an unchanged screen:
# waiting in ReadKeyCode, and polling KeyWaiting in a loop as the game clock does.
# Also the game itself, if it is still waiting at its first screen after start-up.
# Usage: idle_cpu.sh BUILD_DIR [SECONDS]   (default 10 s per measurement; goal < 2 %)
# Reports figures, never fails: a busy machine changes them, not the outcome.
set -u
build=$(realpath "$1") seconds=${2:-10}
bind_keys=$build/tests/e2e/kv_bind_keys
key_echo=$build/tests/e2e/kv_key_echo game=$build/shell/kvadrello
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb missing, skipped"; exit 0; }
source "$(dirname "$0")/../e2e/window.sh"
fail() {
  echo "idle_cpu: $*, skipped"
  exit 0
}
start_xvfb

ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }

# Starts a program, waits until it waits for a key, then measures its CPU time over the
# period.
measure() {
  local what=$1
  shift
  start_traced /dev/null /dev/null "$@"
  if ! wait_ready 'wait|poll' 0; then
    echo "idle_cpu: $what ended by itself, not measured"
    app=""
    return
  fi
  local t0 t1 hz
  hz=$(getconf CLK_TCK)
  t0=$(ticks "$app")
  sleep "$seconds"  # the measuring period
  t1=$(ticks "$app")
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=""
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" -v w="$what" \
    'BEGIN { printf "idle_cpu: %-34s %5.2f %% of one core over %s s\n", w, 100 * d / hz / s, s }'
}

measure "waiting in ReadKeyCode" "$key_echo"
measure "polling KeyWaiting" "$key_echo" poll
mkdir "$work/game"
cp "$game" "$work/game/kvadrello"
measure "the game at its first screen" "$work/game/kvadrello"
