#!/usr/bin/env bash
# Installs what is missing, checks the layout of the lines the last change touched,
# builds pxterm, runs every unit test, runs them once more built with
# AddressSanitizer and UndefinedBehaviorSanitizer (the real-time ones aside),
# builds the Debian package and checks the installed copy, then runs the fuzz
# targets briefly under the same sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
pxterm_install_dependencies

jobs=$(nproc 2>/dev/null || echo 2)
run_start=$SECONDS

echo "== format of the changed lines"
scripts/check-format.sh

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

echo "== unit tests"
tests_start=$SECONDS
ctest --test-dir build --output-on-failure -j "$jobs"
tests_seconds=$((SECONDS - tests_start))

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitized_start=$SECONDS
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPXTERM_SANITIZE=ON \
  -DPXTERM_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
# The real-time tests measure time on the wall clock, which the sanitizers slow.
# SDL's video drivers keep memory until the process ends, in modules loaded and
# unloaded at run time that no suppression can name: the SDL window's tests are
# checked for everything but leaks.
export UBSAN_OPTIONS=print_stacktrace=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE realtime -E '^SdlWindowTest'
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE realtime -R '^SdlWindowTest' 
sanitized_seconds=$((SECONDS - sanitized_start))

echo "== package"
scripts/check-package.sh build

echo "== fuzz targets (bounded runs)"
fuzz/run.sh --seconds "${PXTERM_FUZZ_SECONDS:-20}"
echo "All tests passed."
echo "Wall time: unit tests ${tests_seconds}s, sanitized build and tests ${sanitized_seconds}s, whole run $((SECONDS - run_start))s."
