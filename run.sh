#!/usr/bin/env bash
# Installs what is missing, builds pxterm and prepares the terminal's root folder.
# Options are passed to pxterm (for example --root DIR or --size 1024x768).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
pxterm_install_dependencies

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target pxterm pxterm-replay

./build/pxterm --prepare "$@"
echo
echo "The root folder is ready. The terminal window is not built yet in this version:"
echo "until it is, try the emulator with the replay tool, for example"
echo "  printf 'hello\\r\\n\\e[1mbold\\e[m' | ./build/pxterm-replay --screen"
