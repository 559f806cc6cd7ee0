#!/usr/bin/env bash
# Installs what is missing, builds pxterm, runs every unit test, builds the Debian
# package and checks the installed copy, then runs the fuzz targets briefly under
# AddressSanitizer and UndefinedBehaviorSanitizer.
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

echo "== package"
scripts/check-package.sh build

echo "== fuzz targets (bounded runs)"
fuzz/run.sh --seconds "${PXTERM_FUZZ_SECONDS:-20}"
echo "All tests passed."
echo "Wall time: unit tests ${tests_seconds}s, whole run $((SECONDS - run_start))s."
