#!/usr/bin/env python3
# Records what a full-screen program writes to an 80x24 pseudo-terminal with
# TERM=vt220, as raw bytes, for the replay tests. Keystrokes are sent after
# pauses; the recording stops when the last step is reached (before any quit
# key), so it holds exactly what the program drew.
# Usage: record.py OUT.vt "wait SECONDS" "keys TEXT-WITH-ESCAPES" ... -- COMMAND ARGS...
import os, pty, select, signal, struct, sys, time, fcntl, termios


def decode(text):
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def drain(fd, seconds, out):
    end = time.time() + seconds
    while True:
        left = end - time.time()
        if left <= 0:
            return True
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return False
        if not chunk:
            return False
        out.extend(chunk)


def main():
    args = sys.argv[1:]
    split = args.index("--")
    out_path, steps, command = args[0], args[1:split], args[split + 1:]
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        env = {k: v for k, v in os.environ.items() if k not in ("LINES", "COLUMNS")}
        env.update(TERM="vt220", LANG="C", LC_ALL="C")
        os.execvpe(command[0], command, env)
    out = bytearray()
    for step in steps:
        verb, _, value = step.partition(" ")
        if verb == "wait":
            drain(fd, float(value), out)
        elif verb == "keys":
            os.write(fd, decode(value))
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    with open(out_path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
