#!/bin/bash
# The deb-src entries of the web build's private apt configuration, for each form in which
# a machine may hold its sources: every entry names its mirror and suite once, keeps its
# Signed-By, and apt reads the result (no conflicting values). No network is used.
# Usage: deb_src_entries_test.sh REPO
set -euo pipefail
repo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

one_line='deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
# deb http://deb.debian.org/debian bookworm-backports main
deb http://deb.debian.org/debian-security bookworm-security main'

deb822_signed="Types: deb
URIs: http://deb.debian.org/debian/
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keyring

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $keyring"

deb822_plain='types: deb deb-src
uris: http://deb.debian.org/debian
suites: bookworm
components: main contrib

Types: deb
URIs: http://example.org/disabled
Suites: nowhere
Components: main
Enabled: no'

# case NAME LIST_TEXT SOURCES_TEXT LIST_D_TEXT EXPECTED
#   EXPECTED: the "mirror suite signed-by" lines the entries must give, sorted
check() {
  local name=$1 list=$2 sources=$3 extra=$4 expected=$5
  local dir=$tmp/$name
  mkdir -p "$dir/parts" "$dir/lists/partial" "$dir/private"
  [ -n "$list" ] && printf '%s\n' "$list" >"$dir/sources.list"
  [ -n "$sources" ] && printf '%s\n' "$sources" >"$dir/parts/debian.sources"
  [ -n "$extra" ] && printf '%s\n' "$extra" >"$dir/parts/extra.list"
  : >"$dir/parts/empty.sources"
  bash "$repo/tools/web/deb_src_entries.sh" "$dir/sources.list" "$dir/parts" \
    >"$dir/private/deb-src.sources"
  # mirror, suite and Signed-By of every stanza, the mirror without its closing slash
  local got
  got=$(awk '
    function out(  i, n, s) { n = split(suites, s, " "); for (i = 1; i <= n; i++) print uri, s[i], (sb == "" ? "-" : sb) }
    /^$/ { if (uri != "") out(); uri = suites = sb = ""; next }
    tolower($1) == "types:" && $2 != "deb-src" { print "bad type", $0 }
    tolower($1) == "uris:" { uri = $2; sub(/\/+$/, "", uri) }
    tolower($1) == "suites:" { suites = $0; sub(/^[^:]*:[ \t]*/, "", suites) }
    tolower($1) == "signed-by:" { sb = $2 }
    END { if (uri != "") out() }' "$dir/private/deb-src.sources" | sort)
  if [ "$got" != "$expected" ]; then
    echo "FAIL $name: entries"
    echo "  expected:"; printf '    %s\n' "$expected"
    echo "  got:"; printf '    %s\n' "$got"
    failures=$((failures + 1))
  fi
  if ! apt-get -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$dir/private" \
      -o "Dir::State::Lists=$dir/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
      indextargets >/dev/null 2>"$dir/apt.err" || [ -s "$dir/apt.err" ]; then
    echo "FAIL $name: apt does not read the entries:"
    sed 's/^/    /' "$dir/apt.err"
    failures=$((failures + 1))
  fi
}

check one-line "$one_line" "" "" \
"http://deb.debian.org/debian bookworm -
http://deb.debian.org/debian bookworm-updates -
http://deb.debian.org/debian-security bookworm-security -"

check deb822-signed "" "$deb822_signed" "" \
"http://deb.debian.org/debian bookworm $keyring
http://deb.debian.org/debian bookworm-updates $keyring
http://deb.debian.org/debian-security bookworm-security $keyring"

check deb822-unsigned-disabled "" "$deb822_plain" "" \
"http://deb.debian.org/debian bookworm -"

# Both forms for the same mirrors, one of them with a closing slash: the stanzas win.
check both "$one_line" "$deb822_signed" "" \
"http://deb.debian.org/debian bookworm $keyring
http://deb.debian.org/debian bookworm-updates $keyring
http://deb.debian.org/debian-security bookworm-security $keyring"

# One-line options become fields; binary-only ones are dropped.
check options "" "" \
"deb [arch=amd64 signed-by=$keyring trusted=no] http://example.org/repo stable main
deb-src [ signed-by=$keyring ] http://example.org/other stable main" \
"http://example.org/other stable $keyring
http://example.org/repo stable $keyring"

grep -q '^trusted: no$' "$tmp/options/private/deb-src.sources" ||
  { echo "FAIL options: trusted=no not kept"; failures=$((failures + 1)); }
grep -qi '^arch' "$tmp/options/private/deb-src.sources" &&
  { echo "FAIL options: arch kept"; failures=$((failures + 1)); }

# No sources at all: no entries, and no wait for standard input.
mkdir -p "$tmp/none/parts"
[ -z "$(bash "$repo/tools/web/deb_src_entries.sh" "$tmp/none/sources.list" "$tmp/none/parts" </dev/zero)" ] ||
  { echo "FAIL none: entries from nothing"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all deb-src entry cases pass"
exit $((failures > 0))
