"""Drives the window by keyboard while Orca runs, and compares what Orca spoke after each key.

    orca_pruefung.py OUTDIR ZARN

Runs inside dbus-run-session on an X server with a window manager, as orca.sh starts it. Orca
writes everything it speaks to its debug log as "SPEECH OUTPUT: '...'"; after each key the
test waits until the expected text is there (or a limit passes) and keeps what came after the
key for the report in OUTDIR/gesagt.txt.
"""

import os
import re
import subprocess
import sys
import time

GRENZE = 10  # seconds for Orca to say what a key should make it say (it takes well under one)
aus, zarn = sys.argv[1], sys.argv[2]
protokoll = os.path.join(aus, "orca-debug.txt")
bericht = open(os.path.join(aus, "gesagt.txt"), "w", encoding="utf-8")
prozesse = []
fehler = []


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


def ende(status):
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
    bericht.write(f"== {was}\n" + "".join(f"   {s!r}\n" for s in gesagt))
    bericht.flush()
    fehlend = [e for e in erwartet if not any(kommt_vor(e, s) for s in gesagt)]
    if fehlend:
        fehlt(f"{was}: expected {fehlend}, Orca said {gesagt}")
    for v in verboten:
        if any(v(s) for s in gesagt):
            fehlt(f"{was}: Orca said {gesagt}")
    return gesagt


def main():
    # Orca writes its debug log in blocks; opened line by line, each line is there as it is
    # written, and the test can wait for what it expects instead of sleeping.
    zeilenweise = (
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
    # Orca is ready once it has said something ("Bildschirmleser an"); one that stays silent
    # (speech-dispatcher may come up slowly on a loaded machine) is started anew, three times
    # at most.
    for versuch in range(3):
        orca = subprocess.Popen(["/usr/bin/python3", "-c", zeilenweise, "-d", "braille", "--debug-file", protokoll],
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
    ab = laenge()
    umgebung = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    prozesse.append(subprocess.Popen([zarn], env=umgebung, stderr=open(os.path.join(aus, "zarn-stderr.txt"), "w")))
    # The window at its start: its title, the field by name, and the field's text as it is.
    # Should the window not get the focus in time, it is activated once more.
    gesagt = warte_auf(ab, lambda g: any(s.startswith("120") for s in g), "the field at start", 30)
    if gesagt is None:
        subprocess.run(["xdotool", "search", "--name", "Pi-Bestimmung", "windowactivate"], check=False)
        gesagt = warte_auf(ab, lambda g: any(s.startswith("120") for s in g), "the field at start", 30)
    time.sleep(0.5)
    gesagt = gesprochen(ab)
    bericht.write("== start\n" + "".join(f"   {s!r}\n" for s in gesagt))
    for e in ("Pi-Bestimmung mit der N-Eck-Methode", "Radius", "120 ausgewählt", "10 bis 150 Pixel"):
        if not any(e in s for s in gesagt):
            fehlt(f"start: expected {e!r}, Orca said {gesagt}")
    # Each step's values; Enter with a polygon says them again.
    werte = ["Ecken: 3, Umfang: 623,5, Näherungswert: 2,598076", "Ecken: 4, Umfang: 678,8, Näherungswert: 2,828427",
             "Ecken: 5, Umfang: 705,3, Näherungswert: 2,938926"]
    for w in werte:
        schritt(["alt+a"], "Alt+A", [w])
    schritt(["Return"], "Enter in the field with a polygon", [werte[-1]])
    # Screen review, line by line: the current line, the one above, then down to the values.
    schritt(["KP_Up"], "review: current line (KP_8)", ["120"], genau=True)
    schritt(["KP_Home"], "review: line above (KP_7)", ["Kreis mit Radius 120 Pixel und einbeschriebenem Fünfeck mit Speichen"], genau=True)
    schritt(["KP_Prior"], "review: next line (KP_9)", ["120"], genau=True)
    schritt(["KP_Prior"], "review: next line (KP_9)", ["Ecken: 5"], genau=True)
    schritt(["KP_Prior"], "review: next line (KP_9)", ["Umfang: 705,3"], genau=True)
    schritt(["KP_Prior"], "review: next line (KP_9)", ["Näherungswert:"], genau=True)
    schritt(["KP_Prior"], "review: next line (KP_9)", ["2,938926"], genau=True)
    # "Löschen", and Enter without a polygon: the picture's description.
    schritt(["alt+l"], "Alt+L", ["Kreis mit Radius 120 Pixel"])
    schritt(["Return"], "Enter in the field without a polygon", ["Kreis mit Radius 120 Pixel"])
    # The button pressed with Space where it has the focus: the values, the focus unmoved.
    schritt(["Tab"], "Tab to Annähern", ["Annähern"])
    schritt(["space"], "Space on Annähern", ["Ecken: 3, Umfang: 623,5, Näherungswert: 2,598076"])
    schritt(["shift+Tab"], "Shift+Tab back to the field", ["120"])
    # A refused radius: the message box speaks, and the field is read right afterwards.
    schritt(["ctrl+a"], "Ctrl+A", [])
    schritt([], "type 200", ["0"], typen="200")
    schritt(["Return"], "Enter with 200 (refused)",
            ["Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!", "Erlaubt ist ein Radius von 10 bis 150 Pixel."])
    schritt(["Return"], "Enter on OK", ["200"], verboten=[lambda s: s.startswith("20 ") or s.startswith("20.")])
    # Every step's announcement keeps the field's reading right: no "12" of "120" anywhere.
    alles = gesprochen(0)
    for s in alles:
        if re.match(r"(12|20) ausgewählt", s):
            fehlt(f"the field misread as {s!r}")
    subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+b"], check=False)
    try:
        prozesse[1].wait(20)
    except subprocess.TimeoutExpired:
        fehler.append("zarn did not end after Alt+B")
    if fehler:
        ende(1)
    print("what Orca said in the window: all checks passed")
    ende(0)


if __name__ == "__main__":
    main()
