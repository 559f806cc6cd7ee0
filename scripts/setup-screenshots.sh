#!/usr/bin/env bash
# Screenshots of the setup dialog: every one of its 13 pages (with the tab ruler,
# a text field and the save prompt as well), taken by one operator script in a
# headless terminal with a fresh data folder, for each window size asked for.
#   scripts/setup-screenshots.sh [OUTDIR] [WxH ...]
# Default: OUTDIR setup-screenshots, sizes 800x600 and 1024x768. Needs build/pxterm.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-setup-screenshots}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(800x600 1024x768)
program=./build/pxterm
[ -x "$program" ] || { echo "build pxterm first (./run.sh or cmake --build build)" >&2; exit 1; }

pages=(F1:00-Quick F2:01-Genrl F3:02-Displ F4:03-Kybd F5:04-Keys F6:05-Ports F7:06-Host
       F8:07-Print F9:08-Emul F10:09-Tabs F11:10-AnsBk F12:11-Prog PrtSc:12-Exec)

for size in "${sizes[@]}"; do
  dir="$out/$size"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  root=$(mktemp -d)
  script="$root/setup-pages.txt"
  {
    echo "wait 1000"
    echo "key ScrollLock ctrl"
    echo "wait 300"
    for page in "${pages[@]}"; do
      echo "key ${page%%:*}"
      echo "wait 100"
      echo "screenshot $dir/setup-${page#*:}.png"
    done
    echo "key F10"              # the tab ruler entered
    echo "key Down"
    echo "wait 100"
    echo "screenshot $dir/setup-09-Tabs-ruler.png"
    echo "key F11"              # the answerback message being typed
    echo "key Down"
    echo "type ACK"            # exactly this, whatever the Caps Lock state
    echo "wait 100"
    echo "screenshot $dir/setup-10-AnsBk-field.png"
    echo "key Pause"
    echo "wait 300"
    echo "screenshot $dir/setup-prompt.png"
    echo "key n"
    echo "wait 600"
    echo "screenshot $dir/after-setup.png"
  } >"$script"
  "$program" --headless --root "$root/pxterm" --size "$size" --com1 pty:/bin/sh --com2 none \
    --script "$script" >/dev/null
  rm -rf "$root"
  echo "$dir"
done
