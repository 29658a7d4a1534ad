#!/bin/bash
# Letters held with Alt, Ctrl or Super in the real window under Xvfb: they are shortcuts,
# never the letter. Typed into the new player's name, they leave the name as it was; with
# a piece floating, Alt+Q, Alt+E, Alt+F and Alt+Space neither turn nor mirror it nor open
# the piece list, while the plain Q still turns it.
# Usage: run_modifier_letters.sh GAME CLOSE_WINDOW BIND_KEYS SHOT_DIR
# A key that gives nothing never reaches the program, so the readiness trace cannot show
# that it was taken: a key that does nothing visible follows each group, and X delivers
# keys in order, so once the program has read that one it has seen the group.
set -u
game=$1 close_window=$2 bind_keys=$3 shots=$4
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null ||
  { echo "Xvfb, xdotool or ImageMagick missing"; exit 77; }
source "$(dirname "$0")/window.sh"
rm -rf "$shots"
mkdir -p "$shots"
start_xvfb

# shot NAME: the still window at 640 x 480, the game's running clock blacked out.
shot() {
  wait_ready wait "$sent" || fail "the game ended before the picture $1"
  import -window "$wid" "$work/raw.ppm" || fail "cannot photograph the window"
  convert "$work/raw.ppm" -sample "640x480!" -fill black -draw "rectangle 30,245 80,270" \
    -depth 8 "$shots/$1.ppm" || fail "cannot scale $1"
  convert "$shots/$1.ppm" "$shots/$1.png" || fail "cannot convert $1"
}
# Compared as PPM, which holds the pixels and nothing else (a PNG carries its date).
same() { cmp -s "$shots/$1.ppm" "$shots/$2.ppm" || fail "$2 differs from $1"; }

# shortcuts MARKER XKEY...: the keys, then MARKER once they have all gone out.
shortcuts() {
  local marker=$1
  shift
  wait_ready 'wait|poll' "$sent" || fail "the game ended before $*"
  xdotool key "$@" || fail "xdotool cannot send $*"
  send_keys "$marker" || fail "the game ended after $*"
}

mkdir "$work/game"
cp "$game" "$work/game/kvadrello"
start_traced "$work/game.out" "$work/game.err" "$work/game/kvadrello"
wait_ready wait 0 || fail "the game ended before its first screen: $(cat "$work/game.err")"
window_of kvadrello
xdotool windowfocus --sync "$wid" || fail "cannot focus the game's window"

# The new player's name: Right at its end changes nothing.
send_keys Return
type_text 'Вася'
shot name
shortcuts Right alt+q alt+e alt+f alt+space alt+shift+a ctrl+q ctrl+shift+w super+q super+space
shot name-after-shortcuts
same name name-after-shortcuts
echo "ok: letters with Alt, Ctrl or Super type nothing into a name"

send_keys Tab
type_text 12345
send_keys Tab
type_text 12345
send_keys Return Return Return
# The first piece floats; a letter that stands for no key changes nothing.
send_keys Insert Return
shot piece
shortcuts x alt+q alt+e alt+f alt+space
shot piece-after-alt
same piece piece-after-alt
shortcuts x ctrl+q super+q ctrl+e super+f
shot piece-after-ctrl-super
same piece piece-after-ctrl-super
echo "ok: Alt, Ctrl or Super with Q, E, F or Space leave the floating piece as it was"
send_keys q
shot piece-turned
cmp -s "$shots/piece.ppm" "$shots/piece-turned.ppm" && fail "the plain Q did not turn the piece"
echo "ok: the plain Q still turns it"

"$close_window" "$wid"
wait_end "the game, its window closed,"
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$work/game.err")"
exit 0
