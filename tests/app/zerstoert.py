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

TITLE = "Pi-Bestimmung mit der N-Eck-Methode"


def window_id():
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        match = re.match(r'\s*(0x[0-9a-f]+) "' + re.escape(TITLE) + '"', line)
        if match:
            return int(match.group(1), 16)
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

    program = subprocess.Popen([sys.argv[1]], env=dict(os.environ, QT_QPA_PLATFORM="xcb"), stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 60
    window = None
    while window is None and time.monotonic() < deadline and program.poll() is None:
        window = window_id()
        time.sleep(0.1)
    if window is None:
        program.kill()
        print(f"FAIL: no window titled {TITLE!r} within 60 s", file=sys.stderr)
        return 1
    time.sleep(0.5)
    display = xlib.XOpenDisplay(None)
    xlib.XDestroyWindow(display, window)
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)
    try:
        _, errors = program.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        program.kill()
        program.communicate()
        print("FAIL: zarn still runs 20 s after its window was destroyed", file=sys.stderr)
        return 1
    if program.returncode != 1 or "the window was destroyed from outside" not in errors:
        print(f"FAIL: zarn ended with {program.returncode} and said {errors!r}", file=sys.stderr)
        return 1
    print("zarn ended when its window was destroyed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
