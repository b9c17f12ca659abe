"""What Orca speaks, for the screen-reader tests: Orca started with a debug log that is written
line by line, and keys sent with xdotool, each followed by a wait for what it should make Orca
say. orca_lauf.sh runs a test that uses this inside dbus-run-session on an X server.

    import orca_sitzung as o
    o.begin(OUTDIR); o.start_orca(); ...; o.step([...], "what", [expected]); o.finish()

Orca writes everything it speaks to its debug log as "SPEECH OUTPUT: '...'"; what came after
each key is kept for the report in OUTDIR/gesagt.txt.
"""

import os
import re
import subprocess
import sys
import time

LIMIT = 10  # seconds for Orca to say what a key should make it say (it takes well under one)
out_dir = debug_log = report = None
processes = []  # Orca first, then what the test started; all ended by finish()
failures = []


def begin(folder):
    global out_dir, debug_log, report
    out_dir = folder
    debug_log = os.path.join(out_dir, "orca-debug.txt")
    report = open(os.path.join(out_dir, "gesagt.txt"), "w", encoding="utf-8")


def fail(text):
    """A failed check, said at once (the whole run has a time limit) and counted."""
    print(f"FAIL: {text}", file=sys.stderr, flush=True)
    failures.append(text)


def spoken(since=0):
    """What Orca spoke, in order, from the place since of its log on."""
    try:
        with open(debug_log, encoding="utf-8", errors="replace") as f:
            f.seek(since)
            text = f.read()
    except FileNotFoundError:
        return []
    return re.findall(r"SPEECH OUTPUT: '(.*?)'(?= voice=|\s*\{|\s*\[|\s*$)", text, re.M)


def log_length():
    try:
        return os.path.getsize(debug_log)
    except FileNotFoundError:
        return 0


def finish(status=None):
    """Ends what was started; with no status, 1 if a check failed, else 0."""
    if status is None:
        status = 1 if failures else 0
    for p in reversed(processes):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
    report.close()
    sys.exit(status)


def wait_for(since, matches, what, limit=LIMIT):
    """Waits until what was spoken since that place satisfies matches; gives it, or None after limit."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if processes[0].poll() is not None:
            print(f"FAIL: Orca ended with {processes[0].returncode} while waiting for {what}", file=sys.stderr)
            finish(1)
        said = spoken(since)
        if matches(said):
            return said
        time.sleep(0.1)
    return None


def note(what, said):
    report.write(f"== {what}\n" + "".join(f"   {s!r}\n" for s in said))
    report.flush()


def step(keys, what, expected, forbidden=(), limit=LIMIT, typed=None, exact=False):
    """Sends the keys (or types text), then waits until each expected text was spoken: within
    what was said, or with exact as all that was said in one utterance."""
    def occurs(e, s):
        return s.rstrip(". ") == e if exact else e in s

    since = log_length()
    if typed is not None:
        subprocess.run(["xdotool", "type", "--delay", "60", typed], check=False)
    else:
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=False)
    # Once something went wrong, a missing text is not waited for as long.
    said = wait_for(since, lambda g: all(any(occurs(e, s) for s in g) for e in expected), what, 3 if failures else limit)
    # What comes right after belongs to this key as well.
    time.sleep(0.4)
    said = spoken(since)
    note(what, said)
    absent = [e for e in expected if not any(occurs(e, s) for s in said)]
    if absent:
        fail(f"{what}: expected {absent}, Orca said {said}")
    for v in forbidden:
        if any(v(s) for s in said):
            fail(f"{what}: Orca said {said}")
    return said


# Orca writes its debug log in blocks; opened line by line, each line is there as it is
# written, and the test can wait for what it expects instead of sleeping.
_LINE_BY_LINE = (
    "import builtins, runpy, sys\n"
    "original_open = builtins.open\n"
    "def line_buffered(name, mode='r', *a, **k):\n"
    "    if name == sys.argv[-1] and 'w' in mode:\n"
    "        return original_open(name, mode, buffering=1, encoding='utf-8')\n"
    "    return original_open(name, mode, *a, **k)\n"
    "builtins.open = line_buffered\n"
    "sys.argv = ['orca'] + sys.argv[1:]\n"
    "runpy.run_path('/usr/bin/orca', run_name='__main__')\n"
)


def start_orca():
    """Starts Orca and waits until it is ready: once it has said something ("Bildschirmleser
    an"). One that stays silent (speech-dispatcher may come up slowly on a loaded machine) is
    started anew, three times at most."""
    for attempt in range(3):
        orca = subprocess.Popen(["/usr/bin/python3", "-c", _LINE_BY_LINE, "-d", "braille", "--debug-file", debug_log],
                                stdout=open(os.path.join(out_dir, "orca-ausgabe.txt"), "a"), stderr=subprocess.STDOUT)
        processes[:] = [orca]
        if wait_for(0, lambda g: len(g) > 0, "Orca to start", 20) is not None:
            break
        print(f"Orca said nothing within 20 s of its start (attempt {attempt + 1})", file=sys.stderr, flush=True)
        orca.terminate()
        try:
            orca.wait(10)
        except subprocess.TimeoutExpired:
            orca.kill()
    else:
        print("FAIL: Orca said nothing in three starts of 20 s each", file=sys.stderr)
        finish(1)
    time.sleep(1)
