#!/bin/bash
# The game's real window in the language of its environment. The game, copied into an
# empty folder each time, is started with nothing in its environment but the display, the
# readiness trace and the locale: LANG=en_US.UTF-8, LANG=ru_RU.UTF-8, LC_ALL=en_GB.UTF-8
# over LANG=ru_RU.UTF-8, LANGUAGE=en with LANG=ru_RU.UTF-8, and no locale at all. Its first
# screen, and the main menu after a player is registered, must equal pixel for pixel the
# headless runner's in the language that environment names (English, Russian, English,
# English, Russian); the runner's English and Russian screens must differ, so that the
# comparison tells them apart.
# Whether the system has these locales installed does not matter: the game reads the names.
#
# Usage: run_languages.sh GAME RUNNER TOOL CLOSE_WINDOW SHOT_DIR (the window's and the
# runner's first screens are kept in SHOT_DIR).
set -u
game=$1 runner=$2 tool=$3 close_window=$4 shots=$5
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null ||
  { echo "Xvfb, xdotool or ImageMagick missing"; exit 77; }
source "$(dirname "$0")/window.sh"
rm -rf "$shots"
mkdir -p "$shots"

# The runner's screens, each language from a fresh folder: a picture is taken when the
# program waits for a key. A player registered with Latin letters, which every keyboard
# map has.
for lang in ru en; do
  mkdir "$work/runner-$lang"
  printf '%s\n' "shot $shots/runner-$lang-first.png" "key Enter" "type Ann" "key Tab" "type 1" \
    "key Tab" "type 1" "key Enter" "shot $shots/runner-$lang-menu.png" "key Esc" >"$work/script.txt"
  (cd "$work" && "$runner" --lang "$lang" "$work/runner-$lang" "$work/script.txt") \
    >"$work/runner.out" 2>&1 || fail "the runner failed in $lang: $(cat "$work/runner.out")"
  [ -s "$shots/runner-$lang-menu.png" ] || fail "the runner took no screens in $lang: $(cat "$work/runner.out")"
done
cmp -s "$shots/runner-ru-menu.png" "$shots/runner-en-menu.png" &&
  fail "the runner's main menu is the same in English and in Russian"
cmp -s "$shots/runner-ru-first.png" "$shots/runner-en-first.png" &&
  fail "the runner's first screen is the same in English and in Russian"

# photograph SCREEN: the window scaled back to 640x480, compared with the runner's.
photograph() {
  local screen=$1 width height
  import -window "$wid" "$work/raw.ppm" || fail "$name: cannot photograph the window"
  read -r width height < <(identify -format '%w %h' "$work/raw.ppm")
  [ $((width % 640)) -eq 0 ] && [ $((width / 640 * 480)) -eq "$height" ] ||
    fail "$name: the window is ${width}x${height}, not 640x480 times a whole factor"
  convert "$work/raw.ppm" -sample '640x480!' -depth 8 "$work/window.ppm" || fail "$name: cannot scale"
  convert "$work/window.ppm" "$shots/window-$name-$screen.png"
  "$tool" compare "$shots/runner-$lang-$screen.png" "$work/window.ppm" ||
    fail "$name: the $screen screen is not the runner's in $lang"
}

start_xvfb
checked=0
# window NAME LANG ENVIRONMENT...: the game started with only that environment; its
# screens compared with the runner's in LANG.
window() {
  name=$1 lang=$2
  local title
  shift 2
  rm -rf "$work/game"
  mkdir "$work/game"
  cp "$game" "$work/game/kvadrello"
  [ -n "$ready_fd" ] && exec {ready_fd}<&-
  rm -f "$work/ready"
  mkfifo "$work/ready"
  exec {ready_fd}<>"$work/ready"
  ready_line="" sent=0
  # The sanitizers' settings of the test (a sanitizer build) are kept: they are no locale.
  local -a keep=()
  [ -n "${ASAN_OPTIONS:-}" ] && keep+=("ASAN_OPTIONS=$ASAN_OPTIONS")
  [ -n "${UBSAN_OPTIONS:-}" ] && keep+=("UBSAN_OPTIONS=$UBSAN_OPTIONS")
  (cd / && exec env -i DISPLAY="$DISPLAY" KV_READY_FD="$ready_fd" "${keep[@]}" "$@" \
    "$work/game/kvadrello" >"$work/game.out" 2>"$work/game.err") &
  app=$!
  wait_ready wait 0 || fail "$name: the game ended before its first screen: $(cat "$work/game.err")"
  wid=$(xdotool search --onlyvisible --classname '^kvadrello$' 2>/dev/null | head -1)
  [ -n "$wid" ] || fail "$name: no window of the game"
  title=$(xdotool getwindowname "$wid" 2>/dev/null)
  local want=Квадрелло
  [ "$lang" = en ] && want=Kvadrello
  [ "$title" = "$want" ] || fail "$name: the window is titled [$title], not [$want]"
  xdotool windowfocus --sync "$wid" || fail "$name: cannot focus the window"
  photograph first
  send_keys Return shift+a n n Tab 1 Tab 1 Return || fail "$name: the game ended on the way to the menu"
  photograph menu
  "$close_window" "$wid"
  wait_end "the game ($name)"
  [ "$status" -eq 0 ] || fail "$name: the game ended with status $status: $(cat "$work/game.err")"
  echo "ok: $name: the first screen, the menu and the window's title in $lang ([$title])"
  checked=$((checked + 1))
}
window en-US en LANG=en_US.UTF-8
window ru-RU ru LANG=ru_RU.UTF-8
window no-locale ru
window lc-all-en en LANG=ru_RU.UTF-8 LC_ALL=en_GB.UTF-8
window language-en en LANG=ru_RU.UTF-8 LANGUAGE=en
[ "$checked" -eq 5 ] || fail "only $checked windows were checked"
exit 0
