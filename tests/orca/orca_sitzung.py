"""What Orca speaks, for the screen-reader tests: Orca started with a debug log that is written
line by line, and keys sent with xdotool, each followed by a wait for what it should make Orca
say. orca_lauf.sh runs a test that uses this inside dbus-run-session on an X server.

    import orca_sitzung as o
    o.beginne(OUTDIR); o.starte_orca(); ...; o.schritt([...], "what", [expected]); o.ende()

Orca writes everything it speaks to its debug log as "SPEECH OUTPUT: '...'"; what came after
each key is kept for the report in OUTDIR/gesagt.txt.
"""

import os
import re
import subprocess
import sys
import time

GRENZE = 10  # seconds for Orca to say what a key should make it say (it takes well under one)
aus = protokoll = bericht = None
prozesse = []  # Orca first, then what the test started; all ended by ende()
fehler = []


def beginne(ordner):
    global aus, protokoll, bericht
    aus = ordner
    protokoll = os.path.join(aus, "orca-debug.txt")
    bericht = open(os.path.join(aus, "gesagt.txt"), "w", encoding="utf-8")


def fehlt(text):
    """A failed check, said at once (the whole run has a time limit) and counted."""
    print(f"FAIL: {text}", file=sys.stderr, flush=True)
    fehler.append(text)


def gesprochen(ab=0):
    """What Orca spoke, in order, from the place ab of its log on."""
    try:
        with open(protokoll, encoding="utf-8", errors="replace") as f:
            f.seek(ab)
            text = f.read()
    except FileNotFoundError:
        return []
    return re.findall(r"SPEECH OUTPUT: '(.*?)'(?= voice=|\s*\{|\s*\[|\s*$)", text, re.M)


def laenge():
    try:
        return os.path.getsize(protokoll)
    except FileNotFoundError:
        return 0


def ende(status=None):
    """Ends what was started; with no status, 1 if a check failed, else 0."""
    if status is None:
        status = 1 if fehler else 0
    for p in reversed(prozesse):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
    bericht.close()
    sys.exit(status)


def warte_auf(ab, passt, was, grenze=GRENZE):
    """Waits until what was spoken since ab satisfies passt; gives it, or None after grenze."""
    frist = time.monotonic() + grenze
    while time.monotonic() < frist:
        if prozesse[0].poll() is not None:
            print(f"FAIL: Orca ended with {prozesse[0].returncode} while waiting for {was}", file=sys.stderr)
            ende(1)
        gesagt = gesprochen(ab)
        if passt(gesagt):
            return gesagt
        time.sleep(0.1)
    return None


def notiere(was, gesagt):
    bericht.write(f"== {was}\n" + "".join(f"   {s!r}\n" for s in gesagt))
    bericht.flush()


def schritt(tasten, was, erwartet, verboten=(), grenze=GRENZE, typen=None, genau=False):
    """Sends the keys (or types text), then waits until each expected text was spoken: within
    what was said, or with genau as all that was said in one utterance."""
    def kommt_vor(e, s):
        return s.rstrip(". ") == e if genau else e in s

    ab = laenge()
    if typen is not None:
        subprocess.run(["xdotool", "type", "--delay", "60", typen], check=False)
    else:
        subprocess.run(["xdotool", "key", "--clearmodifiers", *tasten], check=False)
    # Once something went wrong, a missing text is not waited for as long.
    gesagt = warte_auf(ab, lambda g: all(any(kommt_vor(e, s) for s in g) for e in erwartet), was, 3 if fehler else grenze)
    # What comes right after belongs to this key as well.
    time.sleep(0.4)
    gesagt = gesprochen(ab)
    notiere(was, gesagt)
    fehlend = [e for e in erwartet if not any(kommt_vor(e, s) for s in gesagt)]
    if fehlend:
        fehlt(f"{was}: expected {fehlend}, Orca said {gesagt}")
    for v in verboten:
        if any(v(s) for s in gesagt):
            fehlt(f"{was}: Orca said {gesagt}")
    return gesagt


# Orca writes its debug log in blocks; opened line by line, each line is there as it is
# written, and the test can wait for what it expects instead of sleeping.
_ZEILENWEISE = (
    "import builtins, runpy, sys\n"
    "offen = builtins.open\n"
    "def zeilen(datei, modus='r', *a, **k):\n"
    "    if datei == sys.argv[-1] and 'w' in modus:\n"
    "        return offen(datei, modus, buffering=1, encoding='utf-8')\n"
    "    return offen(datei, modus, *a, **k)\n"
    "builtins.open = zeilen\n"
    "sys.argv = ['orca'] + sys.argv[1:]\n"
    "runpy.run_path('/usr/bin/orca', run_name='__main__')\n"
)


def starte_orca():
    """Starts Orca and waits until it is ready: once it has said something ("Bildschirmleser
    an"). One that stays silent (speech-dispatcher may come up slowly on a loaded machine) is
    started anew, three times at most."""
    for versuch in range(3):
        orca = subprocess.Popen(["/usr/bin/python3", "-c", _ZEILENWEISE, "-d", "braille", "--debug-file", protokoll],
                                stdout=open(os.path.join(aus, "orca-ausgabe.txt"), "a"), stderr=subprocess.STDOUT)
        prozesse[:] = [orca]
        if warte_auf(0, lambda g: len(g) > 0, "Orca to start", 20) is not None:
            break
        print(f"Orca said nothing within 20 s of its start (attempt {versuch + 1})", file=sys.stderr, flush=True)
        orca.terminate()
        try:
            orca.wait(10)
        except subprocess.TimeoutExpired:
            orca.kill()
    else:
        print("FAIL: Orca said nothing in three starts of 20 s each", file=sys.stderr)
        ende(1)
    time.sleep(1)
