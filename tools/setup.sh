#!/bin/bash
# Installs what is missing (Debian 12, apt-get), builds, and plays or tests Kvadrello.
#   tools/setup.sh play   build and start the game
#   tools/setup.sh prepare DIR [FIGURES_TOOL]
#                         give a game folder used for the first time the classic figures
#   tools/setup.sh package
#                         build a .deb of the game and its figure tool in build-package/
#   tools/setup.sh test   build and run every test: warnings as errors, then again with
#                         the address and undefined-behaviour sanitizers, the fuzz smoke
#                         run and a short run of the benchmarks
#   tools/setup.sh web    build the game for a web browser into build-web/
set -euo pipefail
# The same build and tests whatever the caller's locale (C.UTF-8 is in every Debian).
# PATH is exported too: started with an empty environment, bash has a PATH of its own but
# hands none down, and cmake then cannot even find its own modules.
export LC_ALL=C.UTF-8 PATH
unset LANGUAGE
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
caller=$PWD
cd "$repo"
jobs=$(nproc)

play_packages=(build-essential cmake pkg-config libsdl2-dev libsodium-dev libgtest-dev)
# The web build: emscripten, and libsodium built from Debian's source package; brotli
# for the page's compressed copies (gzip copies are made without it).
web_packages=("${play_packages[@]}" emscripten autoconf automake libtool dpkg-dev brotli)
test_packages=("${play_packages[@]}" gettext libbenchmark-dev libx11-dev xvfb xdotool x11-utils imagemagick
  clang libclang-rt-14-dev desktop-file-utils appstream groff-base strace lintian
  "${web_packages[@]}" chromium chromium-driver python3-selenium)
package_packages=("${play_packages[@]}" dpkg-dev file)

# Only packages that dpkg does not list as installed go to apt-get, so a second run
# needs neither the network nor root.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "== installing ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
}

# build DIR [TARGET] [CMAKE OPTIONS...]: everything when TARGET is "all".
build() {
  local dir=$1 target=$2
  shift 2
  echo "== building in $dir"
  cmake -S "$repo" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" --target "$target"
}

# prepare_folder DIR TOOL: a game folder without any database file gets the classic
# figures (and with them the game's own files and built-in figure), so a newcomer starts
# with tasks of three and four pieces. A folder that has a database is left as it is; the
# tool knows the database's file names.
prepare_folder() {
  local dir=$1 tool=$2
  echo "== the classic figures for $dir, unless it holds a database"
  "$tool" "$dir" add-classics --if-new >/dev/null
}

# Chromium's driver reaches the browser by the name localhost. Every installed system names
# it in /etc/hosts; a bare debootstrap does not, and the test command changes no file of the
# machine's: it says so and stops.
need_localhost() {
  getent hosts localhost >/dev/null && return 0
  echo "the name localhost is unknown here (no entry in /etc/hosts), and the browser" >&2
  echo "tests need it: add the line '127.0.0.1 localhost' to /etc/hosts" >&2
  exit 1
}

run_tests() {
  echo "== testing in $1"
  ctest --test-dir "$1" -j"$jobs" --output-on-failure
}

case "${1:-}" in
  play)
    install_missing "${play_packages[@]}"
    build "$repo/build" kvadrello
    cmake --build "$repo/build" -j"$jobs" --target kvadrello-figures
    prepare_folder "$repo/build/shell" "$repo/build/shell/kvadrello-figures"
    exec "$repo/build/shell/kvadrello"
    ;;
  test)
    install_missing "${test_packages[@]}"
    build "$repo/build-test" all -DKV_WERROR=ON
    run_tests "$repo/build-test"
    # The page in headless Chromium against the runner of build-test; the web build
    # keeps libsodium and its build tree in build-web-work between runs.
    JOBS=$jobs bash tools/web/build.sh "$repo" "$repo/build-web-work" "$repo/build-web"
    echo "== the game in a web browser"
    need_localhost
    /usr/bin/python3 -B tests/web/browser_test.py "$repo/build-web" \
      "$repo/build-test/tools/kvadrello-headless" "$repo/build-test/tests/e2e/kv_flows_tool" \
      "$repo/build-test/browser"
    echo "== the game on a phone (touch alone)"
    /usr/bin/python3 -B tests/web/touch_test.py "$repo/build-web" \
      "$repo/build-test/tools/kvadrello-headless" "$repo/build-test/tests/e2e/kv_flows_tool" \
      "$repo/build-test/touch"
    build "$repo/build-sanitize" all -DKV_WERROR=ON -DKV_SANITIZE=ON
    run_tests "$repo/build-sanitize"
    if [ -f tests/fuzz/run_smoke.sh ]; then
      echo "== fuzz smoke run"
      BUILD_DIR="$repo/build-fuzz" sh tests/fuzz/run_smoke.sh 60
    fi
    echo "== benchmarks (short)"
    for bench in "$repo"/build-test/tests/bench/bench_*; do
      [ -x "$bench" ] && "$bench" --benchmark_min_time=0.05
    done
    bash tests/bench/idle_cpu.sh "$repo/build-test" 3
    bash tests/bench/idle_screens.sh "$repo/build-test" 3
    echo "== all tests passed"
    ;;
  prepare)
    [ $# -ge 2 ] || { echo "usage: tools/setup.sh prepare DIR [FIGURES_TOOL]" >&2; exit 2; }
    dir=$2
    [[ $dir = /* ]] || dir=$caller/$dir
    prepare_folder "$dir" "${3:-$repo/build/shell/kvadrello-figures}"
    ;;
  package)
    # CPack works out the dependencies from the shared libraries (dpkg-shlibdeps).
    install_missing "${package_packages[@]}"
    build "$repo/build-package" all -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
    (cd "$repo/build-package" && cpack -G DEB)
    ls "$repo"/build-package/kvadrello_*.deb
    ;;
  web)
    install_missing "${web_packages[@]}"
    JOBS=$jobs bash tools/web/build.sh "$repo" "$repo/build-web-work" "$repo/build-web"
    echo "== the page is in build-web/; serve it with"
    echo "   python3 -m http.server --directory build-web"
    echo "   and open http://localhost:8000/"
    ;;
  *)
    echo "usage: tools/setup.sh play | test | web | package | prepare DIR [FIGURES_TOOL]" >&2
    exit 2
    ;;
esac
