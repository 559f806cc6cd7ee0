#!/usr/bin/env bash
# What a user feels, side by side with the terminals users would pick instead, in one run:
# serial lines at 38400, 57600 and 115200 bit/s (one session and a split screen), a local
# program's throughput against tmux, xterm and st (headless and in the SDL window), key to
# pixels against xterm and st, a host byte at rest to pixels, responsiveness while a program
# floods the session, and the cost at rest. Each figure is printed with its target; the run
# exits 1 when one is missed. See README.md beside this script.
# Environment: BUILD (build folder, default build-e2e), SECONDS_LINE (seconds of each line-rate
# run, default 20), ROUNDS (throughput rounds, default 3), TRIALS (key trials, default 48).
set -uo pipefail
cd "$(dirname "$0")/../.."
here=bench/e2e
build=${BUILD:-build-e2e}
secs=${SECONDS_LINE:-20}
rounds=${ROUNDS:-5}
trials=${TRIALS:-48}

packages=(socat python3 tmux xterm stterm xvfb xdotool libx11-dev libxtst-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || exit 1
  else
    echo "missing: ${missing[*]} (sudo apt-get install ${missing[*]})"; exit 1
  fi
fi
source scripts/deps.sh && pxterm_install_dependencies || exit 1

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" -j "$(nproc)" --target pxterm pxterm-bench-app pxterm-corpus >/dev/null || exit 1
px=$build/pxterm
work=$(mktemp -d "${TMPDIR:-/tmp}/pxterm-e2e.XXXXXX")
pids=()
trap 'for p in "${pids[@]}"; do kill $p 2>/dev/null; done; rm -rf "$work"' EXIT
cc -O2 "$here/keylat.c" -o "$work/keylat" -lX11 -lXtst || exit 1
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 190 199); do [ -e /tmp/.X11-unix/X$n ] || break; done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
  export DISPLAY=:$n
  sleep 1
fi
"$build/pxterm-corpus" "$work" 4 >/dev/null
tr -d '\r' < "$work/plain.vt" > "$work/text.txt"
seq 1 600000 > "$work/seq.txt"

status=0
verdict() {  # verdict CONDITION-AS-PYTHON TEXT
  if python3 -c "import sys; sys.exit(0 if ($1) else 1)"; then echo "  met: $2"; else echo "  MISSED: $2"; status=1; fi
}

echo "== serial lines at their line rate ($secs s each; target: >= 99 % of the line, no XOFF, log = wire)"
for code in 7 8 9; do
  for split in "" split; do
    for corpus in text seq; do
      [ "$corpus" = seq ] && [ "$code" != 9 ] && [ -n "$split" ] && continue
      echo "speed code $code${split:+, split screen}, $corpus:"
      out=$("$here/line-rate.sh" "$px" $code "$secs" "$work/$corpus.txt" $split)
      echo "$out" | sed 's/^/  /'
      while read -r line; do
        share=$(echo "$line" | sed -n 's/.*: \([0-9.]*\) % of the line rate.*/\1/p')
        xoff=$(echo "$line" | sed -n 's/.*rate, \([0-9]*\) XOFF.*/\1/p')
        verdict "${share:-0} >= 99 and ${xoff:-1} == 0 and 'equals' in '''$line'''" "$(echo "$line" | cut -d: -f1)"
      done <<< "$out"
    done
  done
done

for raw in "" 1; do
  if [ -z "$raw" ]; then
    echo "== a local program's output: cat of 4 MB of text lines ($rounds rounds; target: pxterm >= the best other)"
    corpus=$work/text.txt
  else
    echo "== the same with the pseudo-terminal passing the output as it is (stty -opost, lines ending in CR LF)"
    corpus=$work/plain.vt
  fi
  out=$(RAW=$raw MAXS=120 "$here/throughput.sh" "$px" "$corpus" "$rounds" pxterm-headless pxterm-window tmux xterm st 2>&1)
  echo "$out" | sed 's/^/  /'
  best=$(echo "$out" | sed -n 's/^best-other [^ ]* \([0-9.]*\)$/\1/p')
  for t in pxterm-headless pxterm-window; do
    m=$(echo "$out" | sed -n "s/^$t median \([0-9.]*\) MB.*/\1/p")
    verdict "${m:-0} >= ${best:-1e9}" "$t ${m:-?} MB/s against ${best:-?}"
  done
  echo "$out" | grep -q "receive log holds" && { echo "  MISSED: a receive log lost bytes"; status=1; }
done

echo "== key to pixels in the window, an echoing host ($trials trials; target: median <= xterm's, slowest <= 8 ms)"
band="200 200"  # where the echo of the trials lands in every terminal: grabs of 0.2 ms
stats() { sort -n | awk '{a[NR]=$1} END {printf "%.2f %.2f %.2f", a[1], a[int((NR+1)/2)], a[NR]}'; }
latency() {  # latency NAME WINDOW-CLASS-OR-NAME MODE COMMAND... -> "min median max"
  local name=$1 find=$2 mode=$3; shift 3
  "$@" >/dev/null 2>&1 & local p=$!
  local w=
  for _ in $(seq 100); do w=$(xdotool search --onlyvisible $find 2>/dev/null | head -n 1); [ -n "$w" ] && break; sleep 0.1; done
  sleep 2
  local r; r=$("$work/keylat" $mode "$w" "$trials" $band 2>/dev/null | stats)
  kill $p 2>/dev/null; wait $p 2>/dev/null
  echo "$r"
}
"$px" --prepare --root "$work/kroot" >/dev/null 2>&1
kp=$(latency pxterm "--name pxterm" "" "$px" --root "$work/kroot" --com1 pty:cat --com2 none --lpt1 none)
kx=$(latency xterm "--class xterm" "" xterm -e cat)
ks=$(latency st "--class st-256color" "" stterm -e cat)
echo "  pxterm min/median/max ms: $kp"
echo "  xterm  min/median/max ms: $kx"
echo "  st     min/median/max ms: $ks"
set -- $kp; pmed=${2:-1e9}; pmax=${3:-1e9}; set -- $kx; xmed=${2:-0}
verdict "$pmed <= $xmed" "pxterm's median $pmed ms against xterm's $xmed ms"
verdict "$pmax <= 8" "pxterm's slowest $pmax ms"
mkfifo "$work/host.fifo"
"$px" --root "$work/kroot" --com1 "pty:exec cat '$work/host.fifo'" --com2 none --lpt1 none >/dev/null 2>&1 & hp=$!
w=; for _ in $(seq 100); do w=$(xdotool search --onlyvisible --name pxterm 2>/dev/null | head -n 1); [ -n "$w" ] && break; sleep 0.1; done
sleep 2
kh=$("$work/keylat" --host "$work/host.fifo" "$w" "$trials" $band 2>/dev/null | stats)
kill $hp 2>/dev/null; wait $hp 2>/dev/null
echo "  a host byte at rest to pixels, min/median/max ms: $kh"
set -- $kh; verdict "${2:-1e9} <= 2" "a host byte at rest on the page in ${2:-?} ms (median; slowest ${3:-?})"

echo "== responsive while a program floods the session"
"$px" --prepare --root "$work/froot" --size 640x480 >/dev/null 2>&1
for window in "" sdl; do
  out=$("$build/pxterm-bench-app" flood "$work/froot" "$here/flood-host.py" $window 2>&1)
  echo "$out" | sed 's/^/  /'
  echo "$out" | grep -q MISSED && status=1
done

echo "== at rest: two quiet program hosts (target: well under 1 % of a core, under 45 MB)"
"$px" --prepare --root "$work/iroot" --size 800x600 >/dev/null 2>&1
for window in "" sdl; do
  out=$("$build/pxterm-bench-app" idle "$px" "$work/iroot" 800x600 $window 2>&1)
  echo "  $out"
  mb=$(echo "$out" | sed -n 's/.*; \([0-9.]*\) MB resident.*/\1/p')
  verdict "${mb:-1e9} < 45" "${mb:-?} MB resident"
done
[ $status = 0 ] && echo "All targets met." || echo "Some targets were missed."
exit $status
