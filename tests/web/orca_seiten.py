"""Both pages in Chromium while Orca runs, driven by keyboard, compared with what Orca spoke
after each key (tests/orca/orca_lauf.sh runs it as the screen reader's own user):

    orca_seiten.py OUTDIR SITE

SITE is build-web/site; it is served here on 127.0.0.1."""

import functools
import http.server
import json
import os
import re
import subprocess
import sys
import threading
import time

import orca_sitzung as o
from orca_sitzung import fail, spoken, processes, step, wait_for

out_dir, site = sys.argv[1], sys.argv[2]
o.begin(out_dir)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return f"http://127.0.0.1:{server.server_address[1]}/"


def chromium(url):
    profile = os.path.join(out_dir, "profil")
    os.makedirs(os.path.join(profile, "Default"), exist_ok=True)
    with open(os.path.join(profile, "Default", "Preferences"), "w") as f:
        json.dump({"translate": {"enabled": False}, "browser": {"has_seen_welcome_page": True},
                   "intl": {"accept_languages": "de-DE,de", "selected_languages": "de-DE,de"}}, f)
    return subprocess.Popen(
        ["/usr/bin/chromium", "--no-sandbox", "--no-first-run", "--no-default-browser-check", "--disable-gpu",
         "--force-renderer-accessibility", "--password-store=basic", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-features=Translate,TranslateUI,MediaRouter",
         f"--user-data-dir={profile}", "--lang=de-DE", "--window-size=1000,740", "--window-position=0,0", url],
        stdout=open(os.path.join(out_dir, "chromium.txt"), "w"), stderr=subprocess.STDOUT)


def opened(since, matches, what):
    """Waits for a page's first words; should the browser's window not get the focus in
    time, it is activated once more."""
    said = wait_for(since, matches, what, 30)
    if said is None:
        subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "chromium", "windowactivate"], check=False)
        said = wait_for(since, matches, what, 20)
    time.sleep(1)
    said = spoken(since)
    o.note(what, said)
    return said


# A caption read without its value: "Ecken:" alone or followed by the next caption.
EMPTY_LABEL = re.compile(r"(Ecken|Umfang|Näherungswert):\s*($|[^\s\d])")
VALUES = "Ecken: 3, Umfang: 623,5, Näherungswert: 2,598076"


def once(since, text, what):
    said = spoken(since)
    n = sum(s.count(text) for s in said)
    if n != 1:
        fail(f"{what}: {text!r} said {n} times, not once: {said}")


def empty_labelled(since, what):
    for s in spoken(since):
        if EMPTY_LABEL.search(s):
            fail(f"{what}: an empty caption read: {s!r}")


def pi_page(url):
    since = o.log_length()
    processes.append(chromium(url + "index.html"))
    said = opened(since, lambda g: any("Eingabefeld 120" in s for s in g), "the π page at start")
    if not any("Radius Eingabefeld 120" in s for s in said):
        fail(f"π page at start: the field's 120 not said: {said}")
    once(since, "10 bis 150 Pixel", "π page at start")
    empty_labelled(since, "π page at start")
    step(["Return"], "Enter in the field without a polygon", ["Kreis mit Radius 120 Pixel"])
    since = o.log_length()
    step(["alt+a"], "Alt+A", [VALUES])
    time.sleep(1)
    once(since, VALUES, "Alt+A")
    # As in the window the focus stays in the field: no button is said.
    if any("Druckknopf" in s for s in spoken(since)):
        fail(f"Alt+A: the focus went to the button: {spoken(since)}")
    step(["alt+l"], "Alt+L", ["Kreis mit Radius 120 Pixel"])
    # The keys left the focus in the field: Enter there. The same description again: said again,
    # though it equals the one before.
    step(["Return"], "Enter after Alt+L", ["Kreis mit Radius 120 Pixel"])
    step(["ctrl+a"], "Ctrl+A", [])
    step([], "type 200", ["0"], typed="200")
    since = o.log_length()
    step(["Return"], "Enter with 200 (refused)", ["Erlaubt ist ein Radius von 10 bis 150 Pixel."], limit=3)
    empty_labelled(since, "the refusal")
    since = o.log_length()
    step(["Escape"], "Escape closes the dialog", ["200"])
    empty_labelled(since, "after the dialog")


def turtle_page(url):
    since = o.log_length()
    browser = processes.pop()
    browser.terminate()
    browser.wait(10)
    processes.append(chromium(url + "igel.html"))
    # The page starts in the script, where a learner types; not on a control beside it. (Orca
    # may say "Tempo" afterwards: Chromium reports the list's chosen entry when the page has
    # loaded, and Orca takes that for a move of the focus; the keys still go to the script.)
    said = opened(since, lambda g: any("Skript Eingabefeld" in s for s in g), "the turtle page at start")
    controls = [s for s in said if "Eingabefeld" in s or "Kombinationsfeld" in s or "Druckknopf" in s]
    if not controls or "Skript Eingabefeld" not in controls[0]:
        fail(f"the turtle page at start: the focus is not first in the script: {said}")
    if not any("Fokus-Modus" in s for s in said):
        step(["KP_Insert+a"], "Orca+A: focus mode", ["Fokus-Modus"])
    step(["ctrl+a"], "Ctrl+A", [])
    step([], "type a script", [], typed="vw 50\ngibpos\n")
    since = o.log_length()
    step(["alt+z"], "Alt+Z (Zeichnen)", ["Ausgabe: 50 0 0"])
    # As on the π page the focus stays in the script: no button is said, and what is typed next
    # goes into the script (the Shift+Tab below starts from there).
    if any("Druckknopf" in s for s in spoken(since)):
        fail(f"Alt+Z: the focus went to the button: {spoken(since)}")
    # An error after a run that printed: said once, and alone, not with the lines printed before.
    # Shift+Tab back to the script, wherever the page puts it among its controls.
    for _ in range(40):
        said = step(["shift+Tab"], "Shift+Tab", [], limit=1)
        if any("Skript Eingabefeld" in s for s in said):
            break
    else:
        fail("Shift+Tab did not reach the script")
    if not any("Fokus-Modus" in s for s in said):
        step(["KP_Insert+a"], "Orca+A: focus mode", ["Fokus-Modus"])
    step(["ctrl+a"], "Ctrl+A", [])
    step([], "type a script with an error", [], typed="gibpos\nxyz 3\n")
    since = o.log_length()
    said = step(["alt+z"], "Alt+Z (Zeichnen) with an error", ["2: unbekannter Befehl 'xyz'"])
    time.sleep(2)
    once(since, "unbekannter Befehl", "the error")
    for s in spoken(since):
        if "unbekannter Befehl" in s and ("0 0 0" in s or "50 0 0" in s):
            fail(f"the error said with the lines printed: {s!r}")
    if any("unknown" in s for s in said):
        fail(f"the turtle page's error in English: {said}")
    step(["ctrl+a"], "Ctrl+A", [])
    step([], "type a script", [], typed="vw 50\ngibpos\n")
    step(["alt+z"], "Alt+Z (Zeichnen)", ["Ausgabe: 50 0 0"])
    # "Neu" over unsaved work asks in the page's own dialog, all of it German; Escape declines.
    english = lambda s: any(w in s for w in ("Cancel", "OK", "This page says", "Dialog box"))
    step(["alt+n"], "Alt+N (Neu) with unsaved work",
         ["Das Skript ist nicht gespeichert", "Trotzdem ein neues, leeres Skript beginnen?", "Abbrechen"],
         forbidden=[english])
    # Declined, the focus goes back where Alt+N left it, in the script, which Orca does not say
    # again (it was there before the dialog); no button is said.
    step(["Escape"], "Escape in the dialog", [], forbidden=[lambda s: "Druckknopf" in s])

def main():
    o.start_orca()
    url = serve()
    pi_page(url)
    turtle_page(url)
    if o.failures:
        o.finish(1)
    print("what Orca said on both pages: all checks passed")
    o.finish(0)


if __name__ == "__main__":
    main()
