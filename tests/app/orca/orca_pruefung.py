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

import orca_sitzung as o
from orca_sitzung import failures, fail, spoken, processes, step, wait_for

out_dir, program = sys.argv[1], sys.argv[2]
o.begin(out_dir)
finish = o.finish


def main():
    o.start_orca()
    since = o.log_length()
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    processes.append(subprocess.Popen([program], env=environment, stderr=open(os.path.join(out_dir, "zarn-stderr.txt"), "w")))
    # The window at its start: its title, the field by name, and the field's text as it is.
    # Should the window not get the focus in time, it is activated once more.
    said = wait_for(since, lambda g: any(s.startswith("120") for s in g), "the field at start", 30)
    if said is None:
        subprocess.run(["xdotool", "search", "--name", "Pi-Bestimmung", "windowactivate"], check=False)
        said = wait_for(since, lambda g: any(s.startswith("120") for s in g), "the field at start", 30)
    time.sleep(0.5)
    said = spoken(since)
    o.note("start", said)
    for e in ("Pi-Bestimmung mit der N-Eck-Methode", "Radius", "120 ausgewählt", "10 bis 150 Pixel"):
        if not any(e in s for s in said):
            fail(f"start: expected {e!r}, Orca said {said}")
    # Each step's values; Enter with a polygon says them again.
    values = ["Ecken: 3, Umfang: 623,5, Näherungswert: 2,598076", "Ecken: 4, Umfang: 678,8, Näherungswert: 2,828427",
             "Ecken: 5, Umfang: 705,3, Näherungswert: 2,938926"]
    for w in values:
        step(["alt+a"], "Alt+A", [w])
    step(["Return"], "Enter in the field with a polygon", [values[-1]])
    # Screen review, line by line: the current line, the one above, then down to the values.
    step(["KP_Up"], "review: current line (KP_8)", ["120"], exact=True)
    step(["KP_Home"], "review: line above (KP_7)", ["Kreis mit Radius 120 Pixel und einbeschriebenem Fünfeck mit Speichen"], exact=True)
    step(["KP_Prior"], "review: next line (KP_9)", ["120"], exact=True)
    step(["KP_Prior"], "review: next line (KP_9)", ["Ecken: 5"], exact=True)
    step(["KP_Prior"], "review: next line (KP_9)", ["Umfang: 705,3"], exact=True)
    step(["KP_Prior"], "review: next line (KP_9)", ["Näherungswert:"], exact=True)
    step(["KP_Prior"], "review: next line (KP_9)", ["2,938926"], exact=True)
    # "Löschen", and Enter without a polygon: the picture's description.
    step(["alt+l"], "Alt+L", ["Kreis mit Radius 120 Pixel"])
    step(["Return"], "Enter in the field without a polygon", ["Kreis mit Radius 120 Pixel"])
    # The button pressed with Space where it has the focus: the values, the focus unmoved.
    # Leaving the field with its text selected says nothing of the selection.
    step(["Tab"], "Tab to Annähern", ["Annähern"], forbidden=[lambda s: "nicht mehr ausgewählt" in s])
    step(["space"], "Space on Annähern", ["Ecken: 3, Umfang: 623,5, Näherungswert: 2,598076"])
    # "Kopieren" says that the picture is on the clipboard.
    step(["alt+k"], "Alt+K", ["Bild in die Zwischenablage kopiert"])
    step(["shift+Tab"], "Shift+Tab back to the field", ["120"])
    # A refused radius: the message box speaks, and the field is read right afterwards.
    step(["ctrl+a"], "Ctrl+A", [])
    step([], "type 200", ["0"], typed="200")
    step(["Return"], "Enter with 200 (refused)",
            ["Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!", "Erlaubt ist ein Radius von 10 bis 150 Pixel."])
    step(["Return"], "Enter on OK", ["200"], forbidden=[lambda s: s.startswith("20 ") or s.startswith("20.")])
    # Every step's announcement keeps the field's reading right: no "12" of "120" anywhere.
    everything = spoken(0)
    for s in everything:
        if re.match(r"(12|20) ausgewählt", s):
            fail(f"the field misread as {s!r}")
    subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+b"], check=False)
    try:
        processes[1].wait(20)
    except subprocess.TimeoutExpired:
        failures.append("zarn did not end after Alt+B")
    if failures:
        finish(1)
    print("what Orca said in the window: all checks passed")
    finish(0)


if __name__ == "__main__":
    main()
