#!/usr/bin/env bash
# Throughput of the emulator against libvterm on four generated corpora. Builds
# an optimised tree in build-bench/, writes the corpora, feeds each to
# pxterm-replay --bench and to the libvterm driver, and prints both figures with
# their ratio. Exits 1 when pxterm is below twice libvterm's throughput anywhere.
# Environment: REPEAT (passes over each corpus, default 5), MEGABYTES (corpus
# size, default 4), JOBS (build jobs, default 2), BUILD (build folder).
set -euo pipefail
cd "$(dirname "$0")/.."

repeat=${REPEAT:-5}
megabytes=${MEGABYTES:-4}
jobs=${JOBS:-2}
build=${BUILD:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPXTERM_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target pxterm-replay pxterm-corpus pxterm-bench-vterm >/dev/null

corpus="$build/corpus"
mkdir -p "$corpus"
"$build/pxterm-corpus" "$corpus" "$megabytes"

mbps() { sed -n 's/.*MBps \([0-9.]*\).*/\1/p'; }

status=0
printf '%-10s %12s %14s %8s\n' corpus "pxterm MB/s" "libvterm MB/s" ratio
for name in plain sgr redraw mixed; do
  file="$corpus/$name.vt"
  ours=$("$build/pxterm-replay" --bench --repeat "$repeat" "$file" | mbps)
  theirs=$("$build/pxterm-bench-vterm" --repeat "$repeat" "$file" | mbps)
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  verdict=$(awk -v r="$ratio" 'BEGIN { print (r >= 2 ? "" : "  below 2x") }')
  [ -n "$verdict" ] && status=1
  printf '%-10s %12s %14s %8s%s\n' "$name" "$ours" "$theirs" "$ratio" "$verdict"
done
exit $status
