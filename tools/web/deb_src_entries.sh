#!/bin/bash
# Prints deb-src stanzas (deb822) for the mirrors and suites a machine's apt sources name,
# for a private apt configuration that fetches source packages without changing the
# machine's own. Usage: deb_src_entries.sh SOURCE_LIST SOURCE_PARTS_DIR
#   SOURCE_LIST       the one-line list (/etc/apt/sources.list); it need not exist
#   SOURCE_PARTS_DIR  the folder of *.list and *.sources files (/etc/apt/sources.list.d)
# Stanzas of .sources files (deb or deb-src, not disabled) are copied whole with their
# Signed-By and other fields, Types set to deb-src; one-line entries become stanzas with
# their options (signed-by, trusted, ...) as fields, unless a stanza before them already
# names the same mirror and suite: apt refuses two entries for one mirror and suite whose
# Signed-By differ, and with them every command.
set -euo pipefail
list=$1 parts_dir=${2%/}

files=()
for f in "$parts_dir"/*.sources; do
  [ -f "$f" ] && files+=("$f")
done
[ -f "$list" ] && files+=("$list")
for f in "$parts_dir"/*.list; do
  [ -f "$f" ] && files+=("$f")
done
[ ${#files[@]} -eq 0 ] && exit 0

awk '
  # The same mirror is written with or without a closing slash.
  function key(uri, suite) { sub(/\/+$/, "", uri); return uri " " suite }
  function flush(   u, s) {
    if (stanza != "" && wanted && enabled) {
      printf "%s\n", stanza
      for (u in uris) for (s in suites) seen[key(u, s)] = 1
    }
    stanza = ""; wanted = 0; enabled = 1
    for (u in uris) delete uris[u]
    for (s in suites) delete suites[s]
  }
  function words(text, arr,   n, i, w) {
    n = split(text, w, /[ \t]+/)
    for (i = 1; i <= n; i++) if (w[i] != "") arr[w[i]] = 1
  }
  BEGIN { enabled = 1 }
  FNR == 1 { flush() }

  # deb822: stanzas separated by blank lines, field names in any case, a line that
  # begins with a blank continues the field before it.
  FILENAME ~ /\.sources$/ {
    if ($0 ~ /^[ \t]*$/) { flush(); next }
    if ($0 ~ /^#/) next
    line = $0
    lower = tolower(line)
    value = line; sub(/^[^:]*:[ \t]*/, "", value)
    if (lower ~ /^types:/) {
      if (value ~ /(^|[ \t])deb(-src)?([ \t]|$)/) wanted = 1
      line = "Types: deb-src"
    } else if (lower ~ /^uris:/) {
      words(value, uris)
    } else if (lower ~ /^suites:/) {
      words(value, suites)
    } else if (lower ~ /^enabled:/ && tolower(value) ~ /^no/) {
      enabled = 0
    }
    stanza = stanza line "\n"
    next
  }

  # One-line entries: deb [options] uri suite components...
  $1 == "deb" || $1 == "deb-src" {
    rest = $0
    sub(/^[ \t]*deb(-src)?[ \t]+/, "", rest)
    opts = ""
    if (rest ~ /^\[/) {
      opts = rest; sub(/\].*/, "", opts); sub(/^\[/, "", opts)
      sub(/^\[[^]]*\][ \t]*/, "", rest)
    }
    n = split(rest, w, /[ \t]+/)
    uri = w[1]; suite = w[2]; comps = ""
    for (i = 3; i <= n && w[i] !~ /^#/; i++) if (w[i] != "") comps = comps (comps == "" ? "" : " ") w[i]
    if (uri == "" || suite == "" || key(uri, suite) in seen) next
    seen[key(uri, suite)] = 1
    printf "Types: deb-src\nURIs: %s\nSuites: %s\n", uri, suite
    if (comps != "") printf "Components: %s\n", comps
    # Options have the names of the fields; the architectures, languages and targets
    # (and their += and -= forms) concern binary packages only.
    m = split(opts, o, /[ \t]+/)
    for (i = 1; i <= m; i++) {
      if (o[i] !~ /^[A-Za-z-]+=/) continue
      name = o[i]; sub(/=.*/, "", name)
      value = o[i]; sub(/^[^=]*=/, "", value)
      if (name == "arch" || name == "lang" || name == "target") continue
      printf "%s: %s\n", name, value
    }
    printf "\n"
  }
  END { flush() }
' "${files[@]}" </dev/null
