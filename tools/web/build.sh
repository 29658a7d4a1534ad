#!/bin/bash
# Builds the game for a web browser. Usage: build.sh REPO WORK_DIR OUT_DIR
#   WORK_DIR keeps libsodium built for the web, the picture generator and the build tree,
#   so that a second run only rebuilds what changed; OUT_DIR receives the page:
#   index.html, kvadrello.js and kvadrello.wasm, all a static web server needs.
set -euo pipefail
repo=$1 work=$2 out=$3
jobs=${JOBS:-$(nproc)}
# Emscripten's JavaScript optimizer finds its modules in Debian's node folder, which a
# node of another origin does not look in.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$work" "$out"

echo "== libsodium for the web"
bash "$repo/tools/web/sodium.sh" "$work/sodium-src" "$work/sodium"

echo "== the picture generator"
cmake -S "$repo" -B "$work/host" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/host" -j"$jobs" --target kv-picturegen >/dev/null

echo "== the game for the web"
emcmake cmake -S "$repo" -B "$work/web" -DCMAKE_BUILD_TYPE=Release -DKV_WERROR=ON \
  -DKV_WEB_SODIUM="$work/sodium" -DKV_PICTUREGEN="$work/host/tools/kv-picturegen" >/dev/null
cmake --build "$work/web" -j"$jobs" --target kvadrello
cp "$work/web/shell/kvadrello.js" "$work/web/shell/kvadrello.wasm" "$out/"
cp "$repo/platform/web/index.html" "$out/"
