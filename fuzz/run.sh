#!/usr/bin/env bash
# Builds the fuzz targets (clang, optimised, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each in turn for the given time, then prints
# each target's executions, coverage, rate and outcome. Exits non-zero when any
# target failed.
#
#   fuzz/run.sh [MINUTES] [TARGET...]       default 1 minute, every target
#   fuzz/run.sh --seconds N [TARGET...]
#
# Each target keeps its corpus in build-fuzz/corpus/<target> between runs, starts
# from fuzz/seeds/<target> and mutates with the tokens of fuzz/dicts/<target>.dict
# (one process per target, so the corpus is never reread for inputs found by
# others); a failing input lands in build-fuzz/artifacts/ and the whole output in
# build-fuzz/<target>.log. Coverage is libFuzzer's at the end of the run: "cov", the
# code edges reached, and "ft", the features (edges with hit counts). Runs are niced
# so the machine stays usable; beside the rate over the wall clock each line gives
# the rate per second of CPU time the target used, which other work on a shared
# machine does not lower.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
if [ "${1:-}" = "--seconds" ]; then
  seconds=${2:?"--seconds needs a number"}
  shift 2
elif [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  seconds=$(awk -v m="$1" 'BEGIN { printf "%d", m * 60 }')
  shift
fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: fuzz/run.sh [MINUTES | --seconds N] [TARGET...]" >&2
  exit 2
fi

build=build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPXTERM_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target fuzz_targets -j "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/fuzz/fuzz_*; do
    [ -x "$binary" ] && targets+=("$(basename "$binary")")
  done
fi

# CPU time used so far by this script's finished children, in clock ticks.
children_cpu_ticks() { awk '{ print $16 + $17 }' "/proc/$$/stat"; }
ticks_per_second=$(getconf CLK_TCK)

# The outcome of a finished run from its exit status and log.
outcome() {
  local status=$1 log=$2 artifact
  artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    echo "clean"
  elif grep -q "ERROR: libFuzzer: timeout" "$log"; then
    echo "timeout: $artifact"
  elif grep -q "ERROR: libFuzzer: out-of-memory" "$log"; then
    echo "out of memory: $artifact"
  elif grep -q "ERROR: LeakSanitizer" "$log"; then
    echo "leak: $artifact"
  else
    echo "crash: $artifact"
  fi
}

failed=0
summary=()
mkdir -p "$build/artifacts"
for name in "${targets[@]}"; do
  binary="$build/fuzz/$name"
  if [ ! -x "$binary" ]; then
    echo "no fuzz target $name" >&2
    exit 2
  fi
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  dictionary=()
  [ -f "fuzz/dicts/$name.dict" ] && dictionary=("-dict=fuzz/dicts/$name.dict")
  log="$build/$name.log"
  echo "-- $name: ${seconds}s (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  status=0
  cpu_before=$(children_cpu_ticks)
  UBSAN_OPTIONS=print_stacktrace=1 nice "$binary" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -reload=0 "${dictionary[@]}" \
    -artifact_prefix="$build/artifacts/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  cpu_ticks=$(($(children_cpu_ticks) - cpu_before))
  result=$(outcome "$status" "$log")
  if [ "$status" -ne 0 ]; then
    failed=1
    tail -n 60 "$log"
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cpu_rate=$(awk -v n="${executions:-0}" -v t="$cpu_ticks" -v hz="$ticks_per_second" \
    'BEGIN { if (t > 0) printf "%d", n * hz / t; else printf "?" }')
  # The last status line libFuzzer printed: "#N ... cov: C ft: F corp: ...".
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 | awk '{ print $2 " cov " $4 " ft" }' || true)
  line=$(printf '%-24s %12s executions  %-18s %8s/s  %8s per CPU second  %s' \
    "$name" "${executions:-?}" "${coverage:-? cov ? ft}" "${rate:-?}" "$cpu_rate" "$result")
  echo "$line (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  summary+=("$line")
done

echo "== fuzzing, ${seconds}s per target"
printf '%s\n' "${summary[@]}"
exit "$failed"
