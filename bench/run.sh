#!/usr/bin/env bash
# Throughput of the emulator against libvterm on four generated corpora. Builds
# an optimised tree in build-bench/, writes the corpora, then feeds each corpus to
# pxterm-replay --bench and to the libvterm driver in alternating passes, both
# pinned to the same CPU, and prints the median of each with their ratio. Exits 1
# when pxterm is below five times libvterm's throughput on any corpus.
# Environment: PASSES (passes of each program per corpus, at least 5, default 7),
# REPEAT (times each pass feeds the corpus, default 2), MEGABYTES (corpus size,
# default 4), CPU (the CPU both run on, default the last one), JOBS (build jobs,
# default 2), BUILD (build folder).
set -euo pipefail
cd "$(dirname "$0")/.."

passes=${PASSES:-7}
repeat=${REPEAT:-2}
megabytes=${MEGABYTES:-4}
cpu=${CPU:-$(($(nproc) - 1))}
jobs=${JOBS:-2}
build=${BUILD:-build-bench}
mark=5

if [ "$passes" -lt 5 ]; then
  echo "run.sh: PASSES must be at least 5" >&2
  exit 2
fi
if ! command -v taskset >/dev/null; then
  echo "run.sh: taskset (util-linux) is needed to pin both programs to one CPU" >&2
  exit 2
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPXTERM_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target pxterm-replay pxterm-corpus pxterm-bench-vterm >/dev/null

corpus="$build/corpus"
mkdir -p "$corpus"
"$build/pxterm-corpus" "$corpus" "$megabytes"

# One pass of a program on one corpus, pinned: its MB/s.
pass() { taskset -c "$cpu" "$@" | sed -n 's/.*MBps \([0-9.]*\).*/\1/p'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "CPU $cpu, $passes passes each of $repeat x $megabytes MB, load average $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
printf '%-10s %12s %14s %8s\n' corpus "pxterm MB/s" "libvterm MB/s" ratio
for name in plain sgr redraw mixed; do
  file="$corpus/$name.vt"
  ours=()
  theirs=()
  # Alternating passes share whatever else the machine is doing at the time.
  for ((i = 0; i < passes; ++i)); do
    ours+=("$(pass "$build/pxterm-replay" --bench --repeat "$repeat" "$file")")
    theirs+=("$(pass "$build/pxterm-bench-vterm" --repeat "$repeat" "$file")")
  done
  a=$(median "${ours[@]}")
  b=$(median "${theirs[@]}")
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  verdict=$(awk -v r="$ratio" -v m="$mark" 'BEGIN { print (r >= m ? "" : "  below " m "x") }')
  [ -n "$verdict" ] && status=1
  printf '%-10s %12s %14s %8s%s\n' "$name" "$a" "$b" "$ratio" "$verdict"
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
