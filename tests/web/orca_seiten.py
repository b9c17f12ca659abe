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
from orca_sitzung import fehlt, gesprochen, prozesse, schritt, warte_auf

aus, site = sys.argv[1], sys.argv[2]
o.beginne(aus)


class Still(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Still, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return f"http://127.0.0.1:{server.server_address[1]}/"


def chromium(url):
    profil = os.path.join(aus, "profil")
    os.makedirs(os.path.join(profil, "Default"), exist_ok=True)
    with open(os.path.join(profil, "Default", "Preferences"), "w") as f:
        json.dump({"translate": {"enabled": False}, "browser": {"has_seen_welcome_page": True},
                   "intl": {"accept_languages": "de-DE,de", "selected_languages": "de-DE,de"}}, f)
    return subprocess.Popen(
        ["/usr/bin/chromium", "--no-sandbox", "--no-first-run", "--no-default-browser-check", "--disable-gpu",
         "--force-renderer-accessibility", "--password-store=basic", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-features=Translate,TranslateUI,MediaRouter",
         f"--user-data-dir={profil}", "--lang=de-DE", "--window-size=1000,740", "--window-position=0,0", url],
        stdout=open(os.path.join(aus, "chromium.txt"), "w"), stderr=subprocess.STDOUT)


def geoeffnet(ab, passt, was):
    """Waits for a page's first words; should the browser's window not get the focus in
    time, it is activated once more."""
    gesagt = warte_auf(ab, passt, was, 30)
    if gesagt is None:
        subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "chromium", "windowactivate"], check=False)
        gesagt = warte_auf(ab, passt, was, 20)
    time.sleep(1)
    gesagt = gesprochen(ab)
    o.notiere(was, gesagt)
    return gesagt


# A caption read without its value: "Ecken:" alone or followed by the next caption.
LEERE_BESCHRIFTUNG = re.compile(r"(Ecken|Umfang|Näherungswert):\s*($|[^\s\d])")
WERTE = "Ecken: 3, Umfang: 623,5, Näherungswert: 2,598076"


def einmal(ab, text, was):
    gesagt = gesprochen(ab)
    n = sum(s.count(text) for s in gesagt)
    if n != 1:
        fehlt(f"{was}: {text!r} said {n} times, not once: {gesagt}")


def leer_beschriftet(ab, was):
    for s in gesprochen(ab):
        if LEERE_BESCHRIFTUNG.search(s):
            fehlt(f"{was}: an empty caption read: {s!r}")


def pi_seite(url):
    ab = o.laenge()
    prozesse.append(chromium(url + "index.html"))
    gesagt = geoeffnet(ab, lambda g: any("Eingabefeld 120" in s for s in g), "the π page at start")
    if not any("Radius Eingabefeld 120" in s for s in gesagt):
        fehlt(f"π page at start: the field's 120 not said: {gesagt}")
    einmal(ab, "10 bis 150 Pixel", "π page at start")
    leer_beschriftet(ab, "π page at start")
    schritt(["Return"], "Enter in the field without a polygon", ["Kreis mit Radius 120 Pixel"])
    ab = o.laenge()
    schritt(["alt+a"], "Alt+A", [WERTE])
    time.sleep(1)
    einmal(ab, WERTE, "Alt+A")
    # As in the window the focus stays in the field: no button is said.
    if any("Druckknopf" in s for s in gesprochen(ab)):
        fehlt(f"Alt+A: the focus went to the button: {gesprochen(ab)}")
    schritt(["alt+l"], "Alt+L", ["Kreis mit Radius 120 Pixel"])
    # The access keys left the focus in the field: Enter there. The same description again: said again, though it equals the one before.
    schritt(["Return"], "Enter after Alt+L", ["Kreis mit Radius 120 Pixel"])
    schritt(["ctrl+a"], "Ctrl+A", [])
    schritt([], "type 200", ["0"], typen="200")
    ab = o.laenge()
    schritt(["Return"], "Enter with 200 (refused)", ["Erlaubt ist ein Radius von 10 bis 150 Pixel."], grenze=3)
    leer_beschriftet(ab, "the refusal")
    ab = o.laenge()
    schritt(["Escape"], "Escape closes the dialog", ["200"])
    leer_beschriftet(ab, "after the dialog")


def igel_seite(url):
    ab = o.laenge()
    browser = prozesse.pop()
    browser.terminate()
    browser.wait(10)
    prozesse.append(chromium(url + "igel.html"))
    geoeffnet(ab, lambda g: any("Igel" in s for s in g), "the turtle page at start")
    # Shift+Tab to the script, wherever the page puts it among its controls; typing needs
    # focus mode.
    for _ in range(40):
        gesagt = schritt(["shift+Tab"], "Shift+Tab", [], grenze=1)
        if any("Skript Eingabefeld" in s for s in gesagt):
            break
    else:
        fehlt("Shift+Tab did not reach the script")
    if not any("Fokus-Modus" in s for s in gesagt):
        schritt(["KP_Insert+a"], "Orca+A: focus mode", ["Fokus-Modus"])
    schritt(["ctrl+a"], "Ctrl+A", [])
    schritt([], "type a script with an error", [], typen="vw 50\nxyz 3\n")
    gesagt = schritt(["alt+z"], "Alt+Z (Zeichnen) with an error", ["2: unbekannter Befehl 'xyz'"])
    if any("unknown" in s for s in gesagt):
        fehlt(f"the turtle page's error in English: {gesagt}")
    schritt(["ctrl+a"], "Ctrl+A", [])
    schritt([], "type a script", [], typen="vw 50\ngibpos\n")
    schritt(["alt+z"], "Alt+Z (Zeichnen)", ["Ausgabe: 50 0 0"])


def main():
    o.starte_orca()
    url = serve()
    pi_seite(url)
    igel_seite(url)
    if o.fehler:
        o.ende(1)
    print("what Orca said on both pages: all checks passed")
    o.ende(0)


if __name__ == "__main__":
    main()
