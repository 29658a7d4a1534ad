#!/bin/bash
# What the window tells the desktop, read back with xprop under Xvfb:
# Usage: run_window_props.sh PROGRAM CLOSE_WINDOW (PROGRAM: any program on the SDL back end)
#  1. WM_NAME is compound text («Квадрелло» in ISO 8859-5 after its designation), so tools
#     that read only WM_NAME show the title; _NET_WM_NAME stays UTF-8;
#  2. _NET_WM_ICON carries the 64 x 64 icon.
set -u
program=$1 close_window=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null ||
  { echo "Xvfb, xdotool or xprop missing"; exit 77; }
source "$(dirname "$0")/window.sh"
start_xvfb

# The window once the program first waits: its properties are set right after it is made.
start_traced "$work/out" "$work/err" "$program"
wait_ready wait 0 || fail "the program ended: $(cat "$work/out" "$work/err")"
window_of "$(basename "$program")"

name=$(xprop -id "$wid" -f WM_NAME 8x ' $0+' WM_NAME)
[ "$name" = "WM_NAME(COMPOUND_TEXT) 0x1b, 0x2d, 0x4c, 0xba, 0xd2, 0xd0, 0xd4, 0xe0, 0xd5, 0xdb, 0xdb, 0xde" ] ||
  fail "WM_NAME is [$name]"
net=$(xprop -id "$wid" _NET_WM_NAME)
[ "$net" = '_NET_WM_NAME(UTF8_STRING) = "Квадрелло"' ] || fail "_NET_WM_NAME is [$net]"
echo "ok: WM_NAME is compound text, _NET_WM_NAME UTF-8"

icon=$(xprop -id "$wid" _NET_WM_ICON)
grep -q 'Icon (64 x 64):' <<<"$icon" || fail "no 64 x 64 icon: $(head -c 300 <<<"$icon")"
# the raw words: two for the size, then 4096 pixels, some transparent, some opaque
words=$(xprop -id "$wid" -notype -f _NET_WM_ICON 32c ' $0+' _NET_WM_ICON | tr ',' '\n' | sed 1d)
[ "$(wc -l <<<"$words")" -eq 4097 ] || fail "icon has $(wc -l <<<"$words") words after the width"
counts=$(sed 1d <<<"$words" | awk '$1 == 0 { c++ } $1 >= 4278190080 { o++ } END { print c + 0, o + 0 }')
read -r clear opaque <<<"$counts"
[ "$clear" -gt 0 ] && [ "$opaque" -gt 1000 ] && [ $((clear + opaque)) -eq 4096 ] ||
  fail "icon pixels: $clear transparent, $opaque opaque of 4096"
echo "ok: the window carries the 64 x 64 icon"

"$close_window" "$wid"
wait_end "the program, its window closed,"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
