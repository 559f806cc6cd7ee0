#!/usr/bin/env bash
# Figures of the running terminal: at rest with two quiet pseudo-terminal hosts,
# its CPU share and its resident memory after start, headless and (with a display,
# e.g. under xvfb-run) in its SDL window, at 640x480, 800x600 and 1024x768; the
# bytes per second a host writing without pause gets onto the screen on the real
# clock (scrolling, where every scroll step is presented and pauses 2 ms, and
# written in place); and what one present costs. Builds an optimised tree,
# prepares a root folder per size in a temporary directory and prints the figures.
# Exits non-zero when a figure at rest misses its target (1 % of a core, 60 MB).
# Environment: BUILD (build folder, default build-bench), JOBS (default 2),
# SECONDS_RUN (throughput run, default 10), SDL (set: throughput on an SDL window).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${BUILD:-build-bench}
jobs=${JOBS:-2}
seconds=${SECONDS_RUN:-10}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target pxterm pxterm-bench-app >/dev/null

roots=$(mktemp -d "${TMPDIR:-/tmp}/pxterm-bench-app.XXXXXX")
trap 'rm -rf "$roots"' EXIT

status=0
windows=(headless)
[ -n "${DISPLAY:-}" ] && windows+=(sdl)
for size in 640x480 800x600 1024x768; do
  "$build/pxterm" --prepare --root "$roots/$size" --size "$size" >/dev/null
  for window in "${windows[@]}"; do
    "$build/pxterm-bench-app" idle "$build/pxterm" "$roots/$size" "$size" \
      ${window/headless/} || status=$?
  done
done
"$build/pxterm-bench-app" throughput "$roots/640x480" "$seconds" ${SDL:+sdl} || status=$?
"$build/pxterm-bench-app" present || status=$?
exit $status
