#!/usr/bin/env python3
"""line-host.py DEVICE RATE DATAFILE OUTJSON: a host on a serial line of RATE bytes a second.
Every 2 ms it sends what the line carries in that time (evenly, never faster than the line),
stops on XOFF (0x13) and goes on after XON (0x11); time spent stopped is not made up. Writes a
JSON summary: bytes written, seconds, the share of the line rate, XOFF/XON counts, time stopped."""
import json, os, select, sys, time, tty

dev, rate, data, out = sys.argv[1], int(sys.argv[2]), open(sys.argv[3], 'rb').read(), sys.argv[4]
fd = os.open(dev, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
tty.setraw(fd)
start = last = time.monotonic()
sent, credit, stopped = 0, 0.0, False
xoff = xon = 0
stop_since, stop_total = None, 0.0
while sent < len(data):
    ready, _, _ = select.select([fd], [], [], 0.002)
    now = time.monotonic()
    if ready:
        for c in os.read(fd, 4096):
            if c == 0x13:
                xoff += 1
                if not stopped:
                    stopped, stop_since = True, now
            elif c == 0x11:
                xon += 1
                if stopped:
                    stopped = False
                    stop_total += now - stop_since
    if not stopped:
        credit = min(credit + (now - last) * rate, rate * 0.004 + 1)
        n = min(int(credit), len(data) - sent)
        if n > 0:
            try:
                written = os.write(fd, data[sent:sent + n])
            except BlockingIOError:
                written = 0
            sent += written
            credit -= written
    last = now
seconds = time.monotonic() - start
json.dump(dict(rate=rate, written=len(data), seconds=round(seconds, 3),
               share=round(len(data) / rate / seconds, 4), xoff=xoff, xon=xon,
               stopped_s=round(stop_total, 3)), open(out, 'w'))
