#!/bin/bash
# Builds the game for a web browser. Usage: build.sh REPO WORK_DIR OUT_DIR
#   WORK_DIR keeps libsodium built for the web, the picture generator and the build tree,
#   so that a second run only rebuilds what changed; OUT_DIR receives the page, all a
#   static web server needs: index.html, kvadrello.js and kvadrello.wasm, the web app
#   manifest with its icons (and a translated copy for each language but Russian, with
#   texts.js, the page's texts in every language, made from po/), the service worker sw.js that keeps the page for offline
#   use, and gzip (.gz) and, where the brotli tool is installed, brotli (.br) copies of
#   the JavaScript and the wasm for a server that sends them as they are.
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
# Optimised for size: what the page costs to fetch matters more than speed, which the game
# has to spare.
emcmake cmake -S "$repo" -B "$work/web" -DCMAKE_BUILD_TYPE=MinSizeRel -DKV_WERROR=ON \
  -DKV_WEB_SODIUM="$work/sodium" -DKV_PICTUREGEN="$work/host/tools/kv-picturegen" >/dev/null
cmake --build "$work/web" -j"$jobs" --target kvadrello
cp "$work/web/shell/kvadrello.js" "$work/web/shell/kvadrello.wasm" "$out/"
cp "$repo/platform/web/index.html" "$repo/platform/web/manifest.webmanifest" "$out/"
rm -f "$out"/manifest.*.webmanifest
python3 "$repo/tools/web/page_texts.py" "$repo" "$out"
manifests=$(cd "$out" && ls manifest.*.webmanifest 2>/dev/null | sort | tr '\n' ' ')
"$work/host/tools/kv-picturegen" --web-icons "$out"
# Python comes with emscripten.
python3 "$repo/tools/web/recompress_png.py" "$out"/kvadrello-192.png "$out"/kvadrello-512.png

# The service worker's cache is named after the files it keeps: a new build, a new cache.
version=$(cd "$out" && cat index.html texts.js kvadrello.js kvadrello.wasm manifest.webmanifest \
  $manifests kvadrello-192.png kvadrello-512.png | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/; s/@MANIFESTS@/${manifests% }/" "$repo/platform/web/sw.js" >"$out/sw.js.tmp"
mv "$out/sw.js.tmp" "$out/sw.js"

echo "== compressed copies"
for f in kvadrello.js kvadrello.wasm sw.js index.html texts.js; do
  gzip -9 -n -c "$out/$f" >"$out/$f.gz"
  if command -v brotli >/dev/null; then
    brotli -q 11 -f -o "$out/$f.br" "$out/$f"
  else
    rm -f "$out/$f.br"
  fi
done
ls -l "$out" | awk 'NR > 1 { printf "   %8d %s\n", $5, $9 }'
