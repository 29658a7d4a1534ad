#!/bin/bash
# One whole-program flow, played twice from the same script: by the headless runner and by
# the real game in a window under Xvfb with keys sent by xdotool. Then the database files
# the window left are checked, and the window's still screens must equal the runner's
# screenshots pixel for pixel (the running clock of the game screen left out).
#
# Usage: run_flows.sh FLOW GAME RUNNER TOOL BIND_KEYS OUT_DIR [LANG], FLOW one of solve, compose,
# wrong_password, mouse (solving with mouse moves, clicks and the wheel alone). Screenshots of both runs are kept in OUT_DIR/FLOW; with KV_DOCS_DIR set,
# the runner's shots of the players screens are copied there for the guide. With LANG (a
# language code) both are started with --lang LANG, the shots kept in OUT_DIR/FLOW-LANG and
# KV_DOCS_DIR/LANG, and the runner must name no untranslated text.
set -u
flow=$1 game=$2 runner=$3 tool=$4 bind_keys=$5 out=$6 lang=${7:-}
lang_args=()
[ -n "$lang" ] && lang_args=(--lang "$lang")
[ "$lang" = en ] && window_title=Kvadrello
src=$(cd "$(dirname "$0")" && pwd)
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null ||
  { echo "Xvfb, xdotool or ImageMagick missing"; exit 77; }
source "$src/window.sh"
shots="$out/$flow${lang:+-$lang}"
rm -rf "$shots"
mkdir -p "$shots/runner" "$shots/window"

# The game's clock in the info panel runs in real time; it is left out of game shots.
ClockArea="30 245 80 270"

# Runs a script through the headless runner in DIR; shots go to SHOT_DIR.
headless() {
  local dir=$1 script=$2 shotdir=$3
  (cd "$shotdir" && "$runner" "${lang_args[@]}" "$dir" "$script") >"$work/runner.out" 2>&1
  local status=$?
  [ "$status" -eq 0 ] || fail "runner ended with status $status on $(basename "$script"): $(cat "$work/runner.out")"
  grep -q '^kvadrello-headless: untranslated: ' "$work/runner.out" &&
    fail "the screens of $(basename "$script") asked for texts with no translation: $(cat "$work/runner.out")"
  return 0
}

# The scripts. Solving the built-in figure takes the keys derived from its stored answer.
cat "$src/flows_register.txt" >"$work/solve.txt"
"$tool" solve-keys 6 game-solve.png >>"$work/solve.txt" || fail "no solving keys"
cat "$src/flows_solve_end.txt" >>"$work/solve.txt"
cat "$src/flows_register.txt" >"$work/mouse.txt"
"$tool" solve-mouse 6 game-solve.png >>"$work/mouse.txt" || fail "no solving clicks"
cat "$src/flows_solve_end.txt" >>"$work/mouse.txt"
case $flow in
  solve) script="$work/solve.txt" ;;
  mouse) script="$work/mouse.txt" ;;
  compose) script="$src/flows_compose.txt" ;;
  wrong_password) script="$src/flows_wrong_password.txt" ;;
  *) fail "unknown flow $flow" ;;
esac

# The database before the flow: a fresh one for the first start, otherwise the one a
# registered player left after solving the built-in figure (made by the runner).
mkdir "$work/before" "$work/ref" "$work/real" "$work/scratch"
if [ "$flow" = solve ] || [ "$flow" = mouse ]; then
  printf 'wait 0.1\n' >"$work/empty.txt"
  (cd "$work/scratch" && "$runner" "$work/before" "$work/empty.txt") >/dev/null 2>&1
  [ -s "$work/before/PLAYERS.KDB" ] || fail "the runner made no fresh database"
else
  headless "$work/before" "$work/solve.txt" "$work/scratch"
  cp "$work/before"/*.KDB "$work/ref/"
  cp "$work/before"/*.KDB "$work/real/"
fi

# 1. The runner's play of the script.
headless "$work/ref" "$script" "$shots/runner"

# 2. The same script in the real window: each key once the game has read the previous one
# and waits for more, each picture once it waits with its screen shown and still. The
# script's waits are the runner's virtual time; the window needs none.
start_xvfb
cp "$game" "$work/real/kvadrello"
start=$(date +%s)
start_traced "$work/game.out" "$work/game.err" "$work/real/kvadrello" "${lang_args[@]}"
wait_ready wait 0 || fail "the game ended before its first screen: $(cat "$work/game.err")"
window_of kvadrello
xdotool windowfocus --sync "$wid" || fail "cannot focus the game's window"
read -r width height < <(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p;s/^HEIGHT=//p' | tr '\n' ' ')
scale=$((width / 640))
[ "$scale" -ge 1 ] && [ $((640 * scale)) -eq "$width" ] && [ $((480 * scale)) -eq "$height" ] ||
  fail "the window is ${width}x${height}, not 640x480 times a whole factor"

# The script's keys as X key names.
xkey() {
  local name=${1%%\**} times=1
  [[ $1 == *\** ]] && times=${1##*\*}
  case ${name,,} in
    tab) name=Tab ;; shifttab) name=shift+Tab ;; enter) name=Return ;; esc) name=Escape ;;
    backspace) name=BackSpace ;; home) name=Home ;; end) name=End ;; pgup) name=Prior ;;
    pgdn) name=Next ;; up) name=Up ;; down) name=Down ;; left) name=Left ;; right) name=Right ;;
    ins) name=Insert ;; del) name=Delete ;;
    *) fail "no X key for $1" ;;
  esac
  for _ in $(seq "$times"); do printf '%s\n' "$name"; done
}

# After the script's last key the game has ended; any later key or picture fails.
ended=0
window_shot() {
  local name=${1%.png}
  [ "$ended" -eq 0 ] && wait_ready wait "$sent" || fail "the game ended before the picture $name"
  import -window "$wid" "$work/raw.ppm" || fail "cannot photograph the window"
  convert "$work/raw.ppm" -sample "640x480!" -depth 8 "$shots/window/$name.ppm" || fail "cannot scale $name"
}
# The script's pointer lines: the mouse moved over the window (a screen pixel is a
# scale x scale square; the middle of it is aimed at), clicks and wheel notches each sent
# once the game has taken what came before. A press or a notch counts as a key for the
# readiness trace; a move alone does not, and goes out with what follows it.
mouse_at() { printf '%d %d' $(($1 * scale + scale / 2)) $(($2 * scale + scale / 2)); }
send_pointer() {
  local -a words=($1)
  wait_ready 'wait|poll' "$sent" || fail "the game ended before [$1]"
  case ${words[0]} in
    move) xdotool mousemove --window "$wid" $(mouse_at "${words[1]}" "${words[2]}") || fail "xdotool: [$1]"
      return ;;
    click)
      local button=1
      case ${words[3]:-left} in middle) button=2 ;; right) button=3 ;; esac
      xdotool mousemove --window "$wid" $(mouse_at "${words[1]}" "${words[2]}") click "$button" ||
        fail "xdotool: [$1]"
      sent=$((sent + 1)) ;;
    wheel)
      local n=${words[1]} notch=4 i
      [ "$n" -lt 0 ] && notch=5 n=$((-n))
      for ((i = 0; i < n; ++i)); do
        [ "$i" -eq 0 ] || wait_ready 'wait|poll' "$sent" || fail "the game ended during [$1]"
        xdotool click "$notch" || fail "xdotool: [$1]"
        sent=$((sent + 1))
      done ;;
    *) fail "no window form for [$1]" ;;
  esac
  wait_ready 'wait|poll' "$sent"
}
while IFS= read -r line || [ -n "$line" ]; do
  case $line in
    'key '* | 'type '* | 'click '* | 'move '* | 'wheel '*)
      [ "$ended" -eq 0 ] || fail "the game ended before [$line]" ;;
  esac
  case $line in
    'key '*)
      keys=()
      for k in ${line#key }; do
        while IFS= read -r x; do keys+=("$x"); done < <(xkey "$k")
      done
      send_keys "${keys[@]}" || ended=1 ;;
    'type '*) type_text "${line#type }" || ended=1 ;;
    'shot '*) window_shot "${line#shot }" ;;
    'click '* | 'move '* | 'wheel '*) send_pointer "$line" || ended=1 ;;
    *) ;;
  esac
done <"$script"

wait_end "the game, after the script's last key,"
end=$(date +%s)
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$work/game.err")"
[ -s "$work/game.out" ] && fail "the game printed: $(cat "$work/game.out")"

# 3. The files the window left.
case $flow in
  solve | mouse) "$tool" check-solve "$work/before" "$work/ref" "$work/real" "$start" "$end" || fail "files after solving" ;;
  compose) "$tool" check-compose "$work/before" "$work/ref" "$work/real" "$start" "$end" || fail "files after composing" ;;
  wrong_password) "$tool" check-unchanged "$work/before" "$work/real" || fail "files after a wrong password" ;;
esac
echo "ok: the files after the $flow flow"

# 4. The still screens.
compared=0
for real in "$shots/window"/*.ppm; do
  name=$(basename "$real" .ppm)
  area=""
  [[ $name == game* ]] && area=$ClockArea
  # shellcheck disable=SC2086
  "$tool" compare "$shots/runner/$name.png" "$real" $area || fail "screen $name differs"
  compared=$((compared + 1))
done
[ "$compared" -gt 0 ] || fail "no screens were compared"
echo "ok: $compared screens of the window equal the runner's"

if [ -n "${KV_DOCS_DIR:-}" ]; then
  docs=$KV_DOCS_DIR${lang:+/$lang}
  mkdir -p "$docs"
  for name in players register password; do
    [ -f "$shots/runner/$name.png" ] && cp "$shots/runner/$name.png" "$docs/"
  done
fi
exit 0
