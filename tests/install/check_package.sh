#!/bin/bash
# check_package.sh CPACK BUILD: makes the .deb of BUILD with CPack in a temporary folder and runs
# lintian on it: no error and no warning (the informational tags are not failures). Exit
# status 77 when lintian is not installed.
set -uo pipefail
cpack=$1 build=$2
export LC_ALL=C.UTF-8 PATH  # bash's own default PATH, when none was given, for the tools
command -v lintian >/dev/null || { echo "lintian is not installed"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kv-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/kvadrello_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no .deb made"; exit 1; }
# lintian refuses to work as root unless told; it changes nothing either way.
out=$(lintian --fail-on error,warning --no-tag-display-limit "$deb" 2>&1 | grep -v 'running with root privileges')
status=${PIPESTATUS[0]}
[ -n "$out" ] && echo "$out"
[ "$status" -eq 0 ] || { echo "FAIL: lintian found errors or warnings in $(basename "$deb")"; exit 1; }
echo "ok: lintian finds no error or warning in $(basename "$deb")"
