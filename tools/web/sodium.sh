#!/bin/bash
# Builds libsodium for the web from Debian's own source package, once: the result stays in
# PREFIX and later runs only check it. Usage: sodium.sh WORK_DIR PREFIX
# The source package needs a deb-src entry for the mirror apt already uses. Where the
# machine has none, a private apt configuration in WORK_DIR/apt (its own source list,
# package lists and cache) holds one: the machine's own apt configuration is never changed.
set -euo pipefail
work=$1 prefix=$2
[ -f "$prefix/lib/libsodium.a" ] && [ -f "$prefix/include/sodium.h" ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
# Earlier builds added this file to the machine's sources; it can clash with the
# machine's own entries (two Signed-By values for one mirror) and break every apt command.
old=/etc/apt/sources.list.d/kvadrello-src.sources
if [ -e "$old" ]; then
  echo "== removing $old, left by an earlier build"
  "${sudo[@]}" rm -f "$old"
fi

# deb_src_entries: the machine's deb entries as deb-src stanzas (deb822), each mirror and
# suite once. Stanzas of .sources files are copied whole, Signed-By included; one-line
# entries become stanzas unless a .sources stanza already names their mirror and suite.
deb_src_entries() {
  local f
  local parts=()
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && parts+=("$f")
  done
  local lists=()
  [ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && lists+=("$f")
  done
  awk -v nparts=${#parts[@]} '
    BEGIN { enabled = 1 }
    function flush() {
      if (stanza != "" && isdeb && enabled) {
        printf "%s\n", stanza
        for (u in uris) for (s in suites) seen[u " " s] = 1
      }
      stanza = ""; isdeb = 0; enabled = 1; delete uris; delete suites
    }
    function words(line, arr,   n, i, w) {
      n = split(line, w, /[ \t]+/)
      for (i = 1; i <= n; i++) if (w[i] != "") arr[w[i]] = 1
    }
    FNR == 1 { if (stanza != "") flush(); file++ }
    file <= nparts {
      if ($0 ~ /^[ \t]*$/) { flush(); next }
      if ($0 ~ /^#/) next
      line = $0
      if (line ~ /^Types:/) {
        if (line ~ /[ \t:]deb([ \t]|$)/) isdeb = 1
        line = "Types: deb-src"
      } else if (line ~ /^URIs:/) {
        v = line; sub(/^URIs:[ \t]*/, "", v); words(v, uris)
      } else if (line ~ /^Suites:/) {
        v = line; sub(/^Suites:[ \t]*/, "", v); words(v, suites)
      } else if (line ~ /^Enabled:[ \t]*[Nn][Oo]/) {
        enabled = 0
      }
      stanza = stanza line "\n"
      next
    }
    {
      if (stanza != "") flush()
      if ($1 != "deb") next
      opts = ""
      rest = $0
      sub(/^deb[ \t]+/, "", rest)
      if (rest ~ /^\[/) {
        opts = rest; sub(/\].*/, "", opts); sub(/^\[/, "", opts)
        sub(/^\[[^]]*\][ \t]*/, "", rest)
      }
      n = split(rest, w, /[ \t]+/)
      uri = w[1]; suite = w[2]; comps = ""
      for (i = 3; i <= n && w[i] !~ /^#/; i++) comps = comps (comps == "" ? "" : " ") w[i]
      if (uri == "" || suite == "" || (uri " " suite) in seen) next
      seen[uri " " suite] = 1
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, comps
      m = split(opts, o, /[ \t]+/)
      for (i = 1; i <= m; i++)
        if (o[i] ~ /^signed-by=/) { sb = o[i]; sub(/^signed-by=/, "", sb); printf "Signed-By: %s\n", sb }
      printf "\n"
    }
    END { flush() }
  ' "${parts[@]}" "${lists[@]}"
}

mkdir -p "$work"
cd "$work"
if ! ls -d libsodium-*/ >/dev/null 2>&1; then
  if ! apt-get source --download-only libsodium >/dev/null 2>&1; then
    echo "== a private apt configuration with deb-src entries for the mirrors in use"
    apt_dir=$work/apt
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/sources.list"
    deb_src_entries >"$apt_dir/sources.list.d/deb-src.sources"
    apt_private=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
      -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
      -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
      -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
    # As root, apt would hand the download to its sandbox user, who cannot write here.
    [ "$(id -u)" -eq 0 ] && apt_private+=(-o APT::Sandbox::User=root)
    apt-get "${apt_private[@]}" update -q
    apt-get "${apt_private[@]}" source libsodium
  else
    apt-get source libsodium
  fi
fi
cd libsodium-*/
# autogen.sh would otherwise fetch the newest config.guess and config.sub from the web and
# run them unchecked; automake's own copies know wasm32-unknown-emscripten.
[ -x configure ] || DO_NOT_UPDATE_CONFIG_SCRIPTS=1 ./autogen.sh
make distclean >/dev/null 2>&1 || true
emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared \
  --without-pthreads --disable-ssp --disable-asm --disable-pie --enable-minimal >configure.log
emmake make -j"${JOBS:-$(nproc)}" >make.log
emmake make install >>make.log
