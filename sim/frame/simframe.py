#!/usr/bin/env python3
"""A simulated serial touch frame for the tests, one process per port.

Holds the far end of a pseudo-terminal and links the Wine prefix's
dosdevices/comN to its slave, so that COMn opens the pty. The pty is made
this process's controlling terminal in a session of its own, so that it
cannot become the wineserver's and hang it up when the frame ends. On each
query ESC '@' 's' it answers as the port's mode file (<dir>/comN.mode) says:

  frame XX   17 bytes with the two characters XX at offsets 14 and 15
  short      16 bytes only
  silent     nothing
  garbage    17 bytes of noise without a valid type
  late       a valid frame (type 41) 150 ms after the query: past the first
             character's timeout, and purged before the next attempt

Every query received is appended as a line "query <mode> <monotonic seconds>"
to <dir>/comN.log. The program
writes <dir>/ready-N once the link exists, and ends (removing its links) on
SIGTERM, when <dir>/stop appears, or after the time limit.
"""
import argparse, fcntl, os, select, signal, sys, termios, time, tty

QUERY = b"\x1b@s"


def reply_for(mode):
    words = mode.split()
    kind = words[0] if words else "silent"
    body = b"0123456789ABCD"  # offsets 0..13, not examined
    if kind == "frame" and len(words) > 1 and len(words[1]) == 2:
        return 0.0, body + words[1].encode("latin-1") + b"\r"
    if kind == "short":
        return 0.0, (body + b"41\r")[:16]
    if kind == "garbage":
        return 0.0, bytes([0xFF, 0x00, 0x13, 0x11] * 4) + b"\x7f"
    if kind == "late":
        return 0.15, body + b"41\r"
    return None, b""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--dosdevices", required=True)
    ap.add_argument("--port", required=True, type=int, help="COM number")
    ap.add_argument("--limit", type=float, default=120.0)
    args = ap.parse_args()

    ports = {}  # master fd -> state
    links = []
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(1))
    signal.signal(signal.SIGINT, lambda *_: stopping.append(1))
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    try:
        os.setsid()
    except OSError:
        pass
    try:
        for number in [args.port]:
            master, slave = os.openpty()
            try:
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            except OSError:
                pass
            tty.setraw(slave)
            tty.setraw(master)
            link = os.path.join(args.dosdevices, "com%d" % number)
            if os.path.islink(link) or os.path.exists(link):
                os.unlink(link)
            os.symlink(os.ttyname(slave), link)
            links.append(link)
            # The slave stays open here, so the master never reads EIO.
            ports[master] = {"number": number, "slave": slave, "buffer": b"", "pending": [],
                             "termios": termios.tcgetattr(slave)}
        open(os.path.join(args.dir, "ready-%d" % args.port), "w").close()

        end = time.monotonic() + args.limit
        stop_file = os.path.join(args.dir, "stop")
        while not stopping and time.monotonic() < end and not os.path.exists(stop_file):
            now = time.monotonic()
            for master, state in ports.items():
                due = [p for p in state["pending"] if p[0] <= now]
                for p in due:
                    os.write(master, p[1])
                    state["pending"].remove(p)
            # Wine cannot configure a pty a second time from the settings it
            # left behind (tcsetattr fails): keep the line in its first state.
            for state in ports.values():
                try:
                    termios.tcsetattr(state["slave"], termios.TCSANOW, state["termios"])
                except termios.error:
                    pass
            readable, _, _ = select.select(list(ports), [], [], 0.005)
            for master in readable:
                state = ports[master]
                try:
                    data = os.read(master, 4096)
                except OSError:
                    continue
                state["buffer"] += data
                while QUERY in state["buffer"]:
                    state["buffer"] = state["buffer"].split(QUERY, 1)[1]
                    name = "com%d" % state["number"]
                    try:
                        with open(os.path.join(args.dir, name + ".mode")) as f:
                            mode = f.read().strip()
                    except OSError:
                        mode = "silent"
                    with open(os.path.join(args.dir, name + ".log"), "a") as f:
                        f.write("query %s %.3f\n" % (mode, time.monotonic()))
                    delay, answer = reply_for(mode)
                    if delay is not None:
                        state["pending"].append((time.monotonic() + delay, answer))
    finally:
        for link in links:
            try:
                os.unlink(link)
            except OSError:
                pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
