#!/usr/bin/env bash
# throughput.sh PXTERM FILE ROUNDS [TERMINAL...]
# How fast a local program's output gets through a terminal: the host is `cat FILE` on a
# pseudo-terminal of 80 x 24, timed on the host's side from the start of cat to its end (the
# pseudo-terminal holds only a few kilobytes, so cat ends when the terminal has taken all but
# that). With RAW=1 the pseudo-terminal passes the program's output as it is (stty -opost, for
# a FILE whose lines end in CR LF): the kernel then no longer turns each line end into CR LF on
# its own, which costs it more than most terminals take to draw a line, so the terminal's own
# speed shows. TERMINAL is any of pxterm-headless, pxterm-window, tmux, xterm, st (default: all; the
# window, xterm and st need DISPLAY). The terminals take turns, ROUNDS times, so that a busy
# moment of the machine falls on all of them; each gets the median of its rounds. For pxterm
# the receive log is checked to hold every byte. Prints "NAME median M MB/s (runs …)" per
# terminal, then "best-other NAME M".
set -u
px=$1 file=$2 rounds=$3; shift 3
terms=("$@"); [ ${#terms[@]} = 0 ] && terms=(pxterm-headless pxterm-window tmux xterm st)
maxs=${MAXS:-120}
d=$(mktemp -d "${TMPDIR:-/tmp}/pxterm-throughput.XXXXXX"); trap 'rm -rf "$d"' EXIT
bytes=$(stat -c %s "$file")
prefix=; [ "${RAW:-}" = 1 ] && prefix="stty -opost; "
inner="${prefix}date +%s.%N > $d/s; cat '$file'; date +%s.%N > $d/e; sleep 2"
run_one() {  # prints MB/s, or nothing when the terminal did not finish
  local t=$1 p
  rm -f "$d/s" "$d/e"
  case $t in
    pxterm-headless|pxterm-window)
      local flag=--headless; [ "$t" = pxterm-window ] && flag=
      rm -rf "$d/root"; "$px" --prepare --root "$d/root" >/dev/null 2>&1
      "$px" $flag --root "$d/root" --com1 "pty:sh -c \"$inner; sleep 600\"" --com2 none --lpt1 none \
        >"$d/$t.out" 2>&1 & p=$! ;;
    tmux)  tmux -L pxterm-throughput -f /dev/null new-session -d -x 80 -y 24 "sh -c \"$inner\"" & p=$! ;;
    xterm) xterm -geometry 80x24 -e sh -c "$inner" 2>/dev/null & p=$! ;;
    st)    stterm -g 80x24 -e sh -c "$inner" 2>/dev/null & p=$! ;;
    *) echo "throughput.sh: unknown terminal $t" >&2; return ;;
  esac
  for _ in $(seq $((maxs * 20))); do [ -s "$d/e" ] && break; sleep 0.05; done
  case $t in
    pxterm-*) sleep 0.5; kill $p 2>/dev/null; wait $p 2>/dev/null
      local got; got=$(cat "$d/root/HARD DISK/PXTERM/logs"/R0[0-9]* 2>/dev/null | wc -c)
      # cat's line ends reach the terminal as CR LF: one more byte per line (none when raw).
      local lines; lines=$(wc -l < "$file"); [ "${RAW:-}" = 1 ] && lines=0
      [ "$got" -ne $((bytes + lines)) ] && echo "$t: the receive log holds $got bytes, not $((bytes + lines))" >&2 ;;
    tmux) sleep 2.2; tmux -L pxterm-throughput kill-server 2>/dev/null ;;
    *) wait $p 2>/dev/null ;;
  esac
  [ -s "$d/e" ] || return
  python3 -c "s=float(open('$d/s').read()); e=float(open('$d/e').read()); print('%.2f' % ($bytes/(e-s)/1e6))"
}
declare -A runs
for _ in $(seq "$rounds"); do
  for t in "${terms[@]}"; do runs[$t]="${runs[$t]:-} $(run_one "$t")"; done
done
best=0 bestname=none
for t in "${terms[@]}"; do
  median=$(echo ${runs[$t]} | tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print 0}')
  echo "$t median $median MB/s (runs:${runs[$t]})"
  case $t in pxterm-*) ;; *) if python3 -c "import sys; sys.exit(0 if $median > $best else 1)"; then best=$median; bestname=$t; fi ;; esac
done
echo "best-other $bestname $best"
