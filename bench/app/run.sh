#!/usr/bin/env bash
# Figures of the running terminal: its idle CPU over 10 s with two quiet
# pseudo-terminal hosts, the bytes per second a host writing without pause gets
# onto the screen on the real clock (scrolling, where every scroll step is presented
# and pauses 2 ms, and written in place), and what one present costs. Builds an
# optimised tree, prepares a root folder in a temporary directory and prints the
# figures. Exits non-zero when the idle CPU is 2 % of a core or more. Under
# xvfb-run, SDL=1 runs the throughput on a shown SDL window.
# Environment: BUILD (build folder, default build-bench), JOBS (default 2),
# SECONDS_RUN (throughput run, default 10), SDL (set: throughput on an SDL window).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${BUILD:-build-bench}
jobs=${JOBS:-2}
seconds=${SECONDS_RUN:-10}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target pxterm pxterm-bench-app >/dev/null

root=$(mktemp -d "${TMPDIR:-/tmp}/pxterm-bench-app.XXXXXX")
trap 'rm -rf "$root"' EXIT
"$build/pxterm" --prepare --root "$root" --size 640x480 >/dev/null

status=0
"$build/pxterm-bench-app" idle "$build/pxterm" "$root" || status=$?
"$build/pxterm-bench-app" throughput "$root" "$seconds" ${SDL:+sdl} || status=$?
"$build/pxterm-bench-app" present || status=$?
exit $status
