#!/usr/bin/env bash
# line-rate.sh PXTERM SPEEDCODE SECONDS CORPUS [split]
# Serial hosts at their line rate: a socat pseudo-terminal pair per session stands in for
# each line, and line-host.py on the far side sends CORPUS evenly at the byte rate of the speed
# code (7 = 38400, 8 = 57600, 9 = 115200 bit/s; 5 and 6 for the panel's 9600 and 19200) for
# SECONDS, obeying XOFF/XON. With "split" both sessions run at once, both shown. Prints one
# line per session: the share of the line rate taken, the XOFFs sent, and whether the receive
# log equals the wire. Runs pxterm headless in a temporary root.
set -u
px=$1 code=$2 secs=$3 corpus=$4 split=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
case $code in 5) rate=960;; 6) rate=1920;; 7) rate=3840;; 8) rate=5760;; 9) rate=11520;;
  *) echo "line-rate.sh: speed code 5-9" >&2; exit 2;; esac
d=$(mktemp -d "${TMPDIR:-/tmp}/pxterm-line-rate.XXXXXX"); pids=()
trap 'for p in "${pids[@]}"; do kill $p 2>/dev/null; done; wait 2>/dev/null; rm -rf "$d"' EXIT
"$px" --prepare --root "$d/root" >/dev/null 2>&1
for f in eiavals auxvals; do
  v="$d/root/HARD DISK/PXTERM/$f.txt"
  sed -i -e "s/^Port1Speed,[0-9]*,/Port1Speed,$code,/" -e "s/^Port2Speed,[0-9]*,/Port2Speed,$code,/" \
         -e "s/^Port1ReceiveFlow,[0-9]*,/Port1ReceiveFlow,1,/" -e "s/^Port2ReceiveFlow,[0-9]*,/Port2ReceiveFlow,1,/" "$v"
  if [ -n "$split" ]; then
    sed -i -e "s/^BothSessionsShown,[0-9]*,/BothSessionsShown,1,/" -e "s/^DisplayLines,[0-9]*,/DisplayLines,2,/" \
           -e "s/^SecondSession,[0-9]*,/SecondSession,1,/" "$v"
  fi
done
n=1; [ -n "$split" ] && n=2
head -c $((rate * secs)) "$corpus" > "$d/data"
for s in $(seq $n); do
  socat pty,raw,echo=0,link="$d/A$s" pty,raw,echo=0,link="$d/B$s" 2>/dev/null & pids+=($!)
done
for _ in $(seq 50); do [ -e "$d/A$n" ] && [ -e "$d/B$n" ] && break; sleep 0.1; done
com2=none; [ $n = 2 ] && com2="$d/A2"
"$px" --headless --root "$d/root" --com1 "$d/A1" --com2 "$com2" --lpt1 none \
  --exit-after $(( (secs * 3 + 15) * 1000 )) >"$d/pxterm.out" 2>&1 & pxp=$!
sleep 3
hosts=()
for s in $(seq $n); do python3 "$here/line-host.py" "$d/B$s" $rate "$d/data" "$d/host$s.json" & hosts+=($!); done
wait "${hosts[@]}"
sleep 2; kill $pxp 2>/dev/null; wait $pxp 2>/dev/null
logs="$d/root/HARD DISK/PXTERM/logs"
cat "$logs"/R0[0-9]* > "$d/received1" 2>/dev/null
[ $n = 2 ] && cat "$logs"/R2[0-9]* > "$d/received2" 2>/dev/null
for s in $(seq $n); do
  python3 - "$d" $s <<'PY'
import json, sys
d, s = sys.argv[1], sys.argv[2]
j = json.load(open('%s/host%s.json' % (d, s)))
same = open(d + '/data', 'rb').read() == open('%s/received%s' % (d, s), 'rb').read()
print('session %s: %.2f %% of the line rate, %d XOFF, %.2f s stopped, receive log %s the wire'
      % (s, 100 * j['share'], j['xoff'], j['stopped_s'], 'equals' if same else 'DIFFERS FROM'))
PY
done
