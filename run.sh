#!/usr/bin/env bash
# Installs what is missing, builds pxterm, prepares the terminal's root folder (with
# glyph atlases for the window size) and starts the terminal with your shell as the
# host of session 1. Options are passed to pxterm, for example:
#   ./run.sh --size 1024x768 --scale 1
#   ./run.sh --com1 /dev/ttyUSB0
#   ./run.sh --headless --script demo.txt
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
pxterm_install_dependencies

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target pxterm pxterm-replay pxterm-mkatlas

# pxterm prepares the root folder itself when something is missing, and says so
# (and exits non-zero) when no display can be opened for its window.
exec ./build/pxterm "$@"
