#!/bin/sh
# Builds the database fuzz target with clang and runs it for a bounded time.
# Usage: run_smoke.sh [seconds]   (default 60; BUILD_DIR overrides the build directory)
set -eu
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
seconds=${1:-60}
build=${BUILD_DIR:-$repo/build-fuzz}
mkdir -p "$build/corpus-db"

# A direct command line: the fuzz build must not depend on the rest of the tree.
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -Wall -Wextra -I"$repo" \
  "$here/fuzz_db.cpp" "$here/fuzz_clock.cpp" \
  "$repo/db/database.cpp" "$repo/db/figures.cpp" "$repo/db/players.cpp" \
  "$repo/platform/files.cpp" \
  $(pkg-config --cflags --libs libsodium) \
  -o "$build/fuzz_db"

# Seeds: sound files with a matching index, a damaged index, a file cut short, a fault.
seeds="$build/seeds-db"
mkdir -p "$seeds"
printf '\000\004\000\000\001\004\000\000\005\004\002\000\003\020\014\004\002\000\002\050' \
  > "$seeds/sound"
printf '\000\004\000\000\005\004\002\000\003\020\001\001\003\000\040\000\001' > "$seeds/index"
printf '\000\004\000\000\003\002\003\000\002\007\377\001\004\000\000' > "$seeds/short"
printf '\015\000\003\000\004\002\000\005\004\002\000\002\030' > "$seeds/fault"

# Leave a little of the time for start-up and the final report.
run=$((seconds > 10 ? seconds - 5 : seconds))
"$build/fuzz_db" -max_total_time="$run" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus-db" "$seeds"
