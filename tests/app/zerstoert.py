"""The window's X window destroyed from outside ends the program.

    zerstoert.py ZARN

Runs inside unter_x.sh: starts ZARN, waits for its window, destroys it with XDestroyWindow from
a connection of its own (as a window manager's or a tool's "kill window" can), and expects the
program to end within 20 s, with a message and status 1.
"""

import ctypes
import ctypes.util
import os
import re
import subprocess
import sys
import time

TITEL = "Pi-Bestimmung mit der N-Eck-Methode"


def fenster_id():
    baum = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for zeile in baum.splitlines():
        treffer = re.match(r'\s*(0x[0-9a-f]+) "' + re.escape(TITEL) + '"', zeile)
        if treffer:
            return int(treffer.group(1), 16)
    return None


def main():
    x11 = ctypes.util.find_library("X11")
    if not x11:
        print("libX11 is missing (Debian package libx11-6)", file=sys.stderr)
        return 1
    xlib = ctypes.CDLL(x11)
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    programm = subprocess.Popen([sys.argv[1]], env=dict(os.environ, QT_QPA_PLATFORM="xcb"), stderr=subprocess.PIPE, text=True)
    ende = time.monotonic() + 60
    fenster = None
    while fenster is None and time.monotonic() < ende and programm.poll() is None:
        fenster = fenster_id()
        time.sleep(0.1)
    if fenster is None:
        programm.kill()
        print(f"FAIL: no window titled {TITEL!r} within 60 s", file=sys.stderr)
        return 1
    time.sleep(0.5)
    anzeige = xlib.XOpenDisplay(None)
    xlib.XDestroyWindow(anzeige, fenster)
    xlib.XSync(anzeige, 0)
    xlib.XCloseDisplay(anzeige)
    try:
        _, fehler = programm.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        programm.kill()
        programm.communicate()
        print("FAIL: zarn still runs 20 s after its window was destroyed", file=sys.stderr)
        return 1
    if programm.returncode != 1 or "the window was destroyed from outside" not in fehler:
        print(f"FAIL: zarn ended with {programm.returncode} and said {fehler!r}", file=sys.stderr)
        return 1
    print("zarn ended when its window was destroyed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
