#!/bin/bash
# Builds libsodium for the web from Debian's own source package, once: the result stays in
# PREFIX and later runs only check it. Usage: sodium.sh WORK_DIR PREFIX
# The source package needs a deb-src entry for the mirror apt already uses. Where the
# machine has none, a private apt configuration in WORK_DIR/apt (its own source list,
# package lists and cache) holds one: the machine's own apt configuration is never changed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$2
[ -f "$prefix/lib/libsodium.a" ] && [ -f "$prefix/include/sodium.h" ] && exit 0
mkdir -p "$1"
work=$(cd "$1" && pwd)

# Earlier builds added this file to the machine's sources; it can clash with the
# machine's own entries (two Signed-By values for one mirror) and break every apt command.
old=/etc/apt/sources.list.d/kvadrello-src.sources
if [ -e "$old" ]; then
  echo "== removing $old, left by an earlier build"
  sudo=()
  [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null && sudo=(sudo)
  "${sudo[@]}" rm -f "$old" ||
    echo "== $old could not be removed; apt may refuse to work until it is" >&2
fi

cd "$work"
if ! ls -d libsodium-*/ >/dev/null 2>&1; then
  if ! apt-get source --download-only libsodium >/dev/null 2>&1; then
    echo "== a private apt configuration with deb-src entries for the mirrors in use"
    apt_dir=$work/apt
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/sources.list"
    # Where the machine keeps its sources, as apt itself sees it.
    eval "$(apt-config shell machine_list Dir::Etc::SourceList/f machine_parts Dir::Etc::SourceParts/d)"
    bash "$here/deb_src_entries.sh" "${machine_list:-/etc/apt/sources.list}" \
      "${machine_parts:-/etc/apt/sources.list.d}" >"$apt_dir/sources.list.d/deb-src.sources"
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
