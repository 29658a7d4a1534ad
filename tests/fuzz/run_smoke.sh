#!/bin/sh
# Builds the fuzz targets with clang and runs each for a share of a bounded time: the
# database start-up (half), the figure tool's import (a third) and the runner's script
# reader (the rest).
# Usage: run_smoke.sh [seconds] [workers]   (default 60 and 1; BUILD_DIR overrides the
# build directory)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
seconds=${1:-60}
workers=${2:-1}
build=${BUILD_DIR:-$repo/build-fuzz}
mkdir -p "$build/corpus-db" "$build/corpus-text" "$build/corpus-script"

# The three targets from a clang build of the tree.
cmake -S "$repo" -B "$build/tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DKV_FUZZ=ON >/dev/null
cmake --build "$build/tree" -j"$(nproc)" --target fuzz_db fuzz_text fuzz_script >/dev/null
cp "$build/tree/tests/fuzz/fuzz_db" "$build/tree/tests/fuzz/fuzz_text" \
  "$build/tree/tests/fuzz/fuzz_script" "$build/"

# Seeds: sound files with a matching index, a damaged index, a file cut short, a fault.
seeds="$build/seeds-db"
mkdir -p "$seeds"
printf '\000\004\000\000\001\004\000\000\005\004\002\000\003\020\014\004\002\000\002\050' \
  > "$seeds/sound"
printf '\000\004\000\000\005\004\002\000\003\020\001\001\003\000\040\000\001' > "$seeds/index"
printf '\000\004\000\000\003\002\003\000\002\007\377\001\004\000\000' > "$seeds/short"
printf '\015\000\003\000\004\002\000\005\004\002\000\002\030' > "$seeds/fault"
# Seeds of the text format: the README's example; of the script: one line of each kind.
mkdir -p "$build/seeds-text" "$build/seeds-script"
printf '; two figures\nfigure 3 60 Вася\n#####\n#####\n#####\nLLLLV\nPPPLV\nPPVVV\n\nfigure 4 ? Вася\n.####.\n######\n######\n.####.\n' \
  > "$build/seeds-text/readme"
printf 'clock 2026-03-02 12:00:00\nkey Enter\nkey Up Right Right\ntype Вася\nwait 1.5\nshot a.png\n' \
  > "$build/seeds-script/lines"

# With several workers libFuzzer writes its logs into the current directory.
cd "$build"
# Leave a little of the time for start-up and the final report.
share() { s=$1; [ "$s" -gt 10 ] && echo $((s - 3)) || echo "$s"; }
run() {
  target=$1 time=$2
  shift 2
  if [ "$workers" -gt 1 ]; then
    set -- -jobs="$workers" -workers="$workers" "$@"
  fi
  "$build/$target" -max_total_time="$time" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/$target-" "$@"
}
db=$(share $((seconds / 2)))
text=$(share $((seconds / 3)))
script=$(share $((seconds - seconds / 2 - seconds / 3)))
echo "== fuzz_db for ${db} s"
run fuzz_db "$db" -max_len=8192 "$build/corpus-db" "$seeds"
echo "== fuzz_text for ${text} s"
run fuzz_text "$text" -max_len=4096 "$build/corpus-text" "$build/seeds-text"
echo "== fuzz_script for ${script} s"
run fuzz_script "$script" -max_len=4096 "$build/corpus-script" "$build/seeds-script"
