# Sourced by the window tests and the window benchmarks: a private Xvfb, programs started
# with the back end's readiness trace, and keys sent one at a time, each only once the
# program has taken the previous ones and waits for more. No sleep decides when a key goes
# out or a picture is taken; the few timeouts below only turn a hang into a message.
#
# After sourcing: $work is a new temporary folder, removed at exit together with the
# program ($app) and Xvfb. fail MESSAGE ends the script with 1 (a caller may redefine it).

# The same behaviour whatever the caller's locale: xdotool needs UTF-8 to type Cyrillic.
export LC_ALL=C.UTF-8 PATH  # bash's own PATH too, when none was given
unset LANGUAGE
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

work=$(mktemp -d)
app="" xvfb="" ready_fd="" ready_line="" sent=0
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# A display of its own, named by Xvfb on a pipe once it takes clients (-displayfd).
# -noreset: the next program never finds the display resetting after the previous one
# left; -r: no auto-repeat, which a slow key sender could otherwise trigger.
start_xvfb() {
  local fd display=""
  mkfifo "$work/displayfd"
  exec {fd}<>"$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset -r 3>&"$fd" 2>"$work/xvfb.log" &
  xvfb=$!
  until read -r -t 1 -u "$fd" display; do
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  done
  exec {fd}<&-
  export DISPLAY=":$display"
}

# start_traced OUT ERR PROGRAM [ARGS...]: runs the program in the background from /, its
# readiness trace on a new pipe; $app is its pid. Counting of sent keys starts again.
start_traced() {
  local out=$1 err=$2 program
  program=$(realpath "$3")
  shift 3
  [ -n "$ready_fd" ] && exec {ready_fd}<&-
  rm -f "$work/ready"
  mkfifo "$work/ready"
  exec {ready_fd}<>"$work/ready"
  ready_line="" sent=0
  (cd / && KV_READY_FD=$ready_fd exec "$program" "$@" >"$out" 2>"$err") &
  app=$!
}

# wait_ready STATES N: waits until the program reports one of STATES ("wait", "poll" or
# "wait|poll") with N keys received and none left in its buffer. "wait": it waits for a
# key with its screen shown and still; "poll": an animation runs until a key or its end.
# Returns 1 when the program ends first.
wait_ready() {
  local states=$1 n=$2 line idle=0
  # Lines already written first: only the newest state counts.
  while read -r -t 0 -u "$ready_fd" && read -r -u "$ready_fd" line; do ready_line=$line; done
  while :; do
    if [ -n "$ready_line" ]; then
      local state=${ready_line% *} count=${ready_line#* }
      [ "$count" -gt "$n" ] && fail "the program got $count keys, $n were sent"
      [ "$count" -eq "$n" ] && [[ "|$states|" == *"|$state|"* ]] && return 0
    fi
    if read -r -t 1 -u "$ready_fd" line; then
      ready_line=$line idle=0
      continue
    fi
    kill -0 "$app" 2>/dev/null || return 1
    # A generous bound, only so that a hang ends with a message and not a killed test.
    idle=$((idle + 1))
    [ "$idle" -lt 300 ] || fail "the program reported nothing for 300 s (last: [$ready_line], $n keys sent)"
  done
}

# send_keys XKEY...: each key (an xdotool key name) once the program is ready for it.
# Returns 1 when the program ends after a key.
send_keys() {
  local k
  for k in "$@"; do
    wait_ready 'wait|poll' "$sent" || fail "the program ended before key $k"
    xdotool key "$k" || fail "xdotool cannot send $k"
    sent=$((sent + 1))
  done
  wait_ready 'wait|poll' "$sent"
}

# type_text TEXT: the text one character at a time, each once the program is ready. A
# character the keyboard map lacks first gets a key of its own ($bind_keys, set by the
# caller): xdotool's own binding lasts only for its key press, and a program that looks
# the key up later finds nothing.
type_text() {
  local text=$1 i
  "${bind_keys:?}" "$text" || fail "cannot give [$text] keys"
  for ((i = 0; i < ${#text}; ++i)); do
    wait_ready 'wait|poll' "$sent" || fail "the program ended before typing [${text:i}]"
    xdotool type "${text:i:1}" || fail "xdotool cannot type [${text:i:1}]"
    sent=$((sent + 1))
  done
  wait_ready 'wait|poll' "$sent"
}

# window_of CLASS: sets wid to the mapped window of the program of that class (its name)
# and checks its title (window_title, «Квадрелло» unless a script started the program in
# another language). Called once the program has reported ready: by then its window is
# mapped and named.
window_of() {
  local class=$1 title
  wid=$(xdotool search --onlyvisible --classname "^$class\$" 2>/dev/null | head -1)
  [ -n "$wid" ] || fail "no window of class $class"
  title=$(xdotool getwindowname "$wid" 2>/dev/null)
  [ "$title" = "${window_title:-Квадрелло}" ] || fail "window title is [$title]"
}

# wait_end WHAT: waits for the program to end (a hang fails after 120 s, with WHAT); its
# exit status in $status.
wait_end() {
  local i
  for ((i = 0; i < 1200; ++i)); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1  # polls for the end only; nothing is sent meanwhile
  done
  kill -0 "$app" 2>/dev/null && fail "${1:-the program} did not end"
  wait "$app"
  status=$?
  app=""
}
