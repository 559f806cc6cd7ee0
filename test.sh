#!/usr/bin/env bash
# Installs what is missing, builds pxterm, runs every unit test, then runs the
# fuzz targets briefly under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
pxterm_install_dependencies

jobs=$(nproc 2>/dev/null || echo 2)
run_start=$SECONDS

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

echo "== unit tests"
tests_start=$SECONDS
ctest --test-dir build --output-on-failure -j "$jobs"
tests_seconds=$((SECONDS - tests_start))

echo "== fuzz targets (bounded runs)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPXTERM_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz_seconds=${PXTERM_FUZZ_SECONDS:-20}
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  echo "-- $name (${fuzz_seconds}s)"
  log="build-fuzz/$name.log"
  if ! "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 \
      "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $name failed"
    exit 1
  fi
  tail -n 1 "$log"
done
echo "All tests passed."
echo "Wall time: unit tests ${tests_seconds}s, whole run $((SECONDS - run_start))s."
