#!/usr/bin/env python3
"""flood-host.py LOG MODE: a host program for pxterm-bench-app flood.
MODE text: after the first byte it reads, writes 20 MB of 78-column lines as fast as the
terminal takes them while noting, in LOG, each further byte it reads with the CLOCK_MONOTONIC
second it arrived ("key 65 12.345678"), then "end SECONDS" when the 20 MB are out; it then
keeps reading.
MODE zeros: `cat /dev/zero | tr '\\0' x` in the foreground (Ctrl+C ends it: the terminal's line
discipline signals it), then "end SECONDS" in LOG, then sleeps."""
import os, signal, subprocess, sys, threading, time, tty

log = open(sys.argv[1], 'w', buffering=1)
mode = sys.argv[2]
if mode == 'zeros':
    signal.signal(signal.SIGINT, signal.SIG_IGN)  # only the pipeline ends on Ctrl+C
    subprocess.call("cat /dev/zero | tr '\\0' x", shell=True,
                    preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    log.write('end %.6f\n' % time.monotonic())
    time.sleep(600)
    sys.exit(0)

tty.setraw(0)
line = b'flood ' + b'0123456789' * 7 + b'..\r\n'


def flood():
    block, total = line * 64, 0
    while total < 20_000_000:
        total += os.write(1, block)
    log.write('end %.6f\n' % time.monotonic())


os.read(0, 1)  # the go-ahead
threading.Thread(target=flood, daemon=True).start()
while True:
    for b in os.read(0, 64):
        log.write('key %d %.6f\n' % (b, time.monotonic()))
