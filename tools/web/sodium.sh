#!/bin/bash
# Builds libsodium for the web from Debian's own source package, once: the result stays in
# PREFIX and later runs only check it. Usage: sodium.sh WORK_DIR PREFIX
# The source package needs a deb-src entry for the mirror apt already uses; one is added
# beside the existing entries when none is there.
set -euo pipefail
work=$1 prefix=$2
[ -f "$prefix/lib/libsodium.a" ] && [ -f "$prefix/include/sodium.h" ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
mkdir -p "$work"
cd "$work"
if ! ls -d libsodium-*/ >/dev/null 2>&1; then
  if ! apt-get source --download-only libsodium >/dev/null 2>&1; then
    echo "== adding a deb-src entry for the mirror in use"
    src=/etc/apt/sources.list.d/kvadrello-src.sources
    {
      for f in /etc/apt/sources.list.d/*.sources; do
        [ "$f" = "$src" ] && continue
        grep -q '^Types:.*\bdeb\b' "$f" || continue
        # each stanza again, with deb-src instead of deb
        sed -e 's/^Types:.*/Types: deb-src/' "$f"
        echo
      done
      if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/\1/p' /etc/apt/sources.list | while read -r line; do
          set -- $line
          uri=$1 suite=$2
          shift 2
          printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' "$uri" "$suite" "$*"
        done
      fi
    } | "${sudo[@]}" tee "$src" >/dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  fi
  apt-get source libsodium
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
