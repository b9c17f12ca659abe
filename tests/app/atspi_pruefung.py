"""The window as a screen reader sees it over the assistive-technology bus (AT-SPI).

    atspi_pruefung.py ZARN

Starts ZARN with the bridge switched on and reads its tree: roles, names, descriptions and
key bindings; the picture's description after several steps; the new values said through the
focused control after "Annähern", Enter and "Löschen"; the refusal with its added line; the
field's context menu in German under a locale that is not German. Run it inside
dbus-run-session on an X server with a window manager (tests/app/atspi.sh does that).
Everything that waits polls with generous limits, so that a loaded machine is slow, not red.
"""

import os
import subprocess
import sys
import time

try:
    import pyatspi
    from gi.repository import Atspi, GLib
except ImportError as fehler:
    print(f"python3-pyatspi is missing ({fehler}); scripts/test installs it", file=sys.stderr)
    sys.exit(1)

GRENZE = 90  # seconds for any one thing to happen
programm = None


def abbruch(text):
    print(f"FAIL: {text}", file=sys.stderr)
    if beschreibungen:
        print("descriptions changed so far:", file=sys.stderr)
        for quelle, neu in beschreibungen[-8:]:
            print(f"  {quelle.name!r} ({quelle.getRoleName()}): {neu!r}", file=sys.stderr)
    if programm and programm.poll() is None:
        programm.kill()
    sys.exit(1)


def pruefe(bedingung, text):
    if not bedingung:
        abbruch(text)


def warte(bedingung, was, sekunden=GRENZE):
    """Runs the event loop until bedingung() gives something true; a bus error counts as not yet."""
    ende = time.monotonic() + sekunden
    kontext = GLib.MainContext.default()
    while True:
        while kontext.iteration(False):
            pass
        try:
            ergebnis = bedingung()
        except GLib.Error:
            ergebnis = None
        if ergebnis:
            return ergebnis
        if programm.poll() is not None:
            abbruch(f"zarn ended with {programm.returncode} while waiting for {was}")
        if time.monotonic() > ende:
            abbruch(f"waited {sekunden} s for {was}")
        time.sleep(0.05)


def nachkommen(objekt):
    """Every object below objekt, depth first in the order a screen reader reads them."""
    for i in range(objekt.childCount):
        kind = objekt.getChildAtIndex(i)
        if kind is None:
            continue
        yield kind
        yield from nachkommen(kind)


def finde(wurzel, rolle, name):
    for objekt in nachkommen(wurzel):
        if objekt.getRole() == rolle and objekt.name == name:
            return objekt
    return None


def text_von(objekt):
    try:
        text = objekt.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


# Descriptions that change, as the bus reports them: (object, new description).
beschreibungen = []


def beschreibung_geaendert(ereignis):
    # Qt's bridge sends the object instead of the new text; it is read from the object then.
    neu = ereignis.any_data if isinstance(ereignis.any_data, str) else ereignis.source.description
    beschreibungen.append((ereignis.source, neu))


# Objects that got the focus, in order.
fokus = []


def fokus_erhalten(ereignis):
    if ereignis.detail1:
        fokus.append(ereignis.source)


def angesagt(text, vorher):
    """The text said as the new description of the object that has the focus."""
    for quelle, neu in beschreibungen[vorher:]:
        if neu == text and quelle.getState().contains(pyatspi.STATE_FOCUSED):
            return quelle
    return None


def main():
    global programm
    if len(sys.argv) != 2:
        print("usage: atspi_pruefung.py ZARN", file=sys.stderr)
        return 2
    # Calls on the bus may be slow on a loaded machine; the library's default is under a second.
    Atspi.set_timeout(30000, 60000)
    # Listening before the program starts: it asks the registry at its start which events are
    # wanted.
    pyatspi.Registry.registerEventListener(beschreibung_geaendert, "object:property-change:accessible-description")
    pyatspi.Registry.registerEventListener(fokus_erhalten, "object:state-changed:focused")

    umgebung = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    # In the sanitizer build, what Qt's accessibility bridge leaves at exit is not the window's
    # (the last suppressions file named counts).
    if "LSAN_OPTIONS" in umgebung:
        umgebung["LSAN_OPTIONS"] += ":suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_lsan.supp")
    umgebung.pop("LANG", None)
    umgebung.pop("LANGUAGE", None)
    programm = subprocess.Popen([sys.argv[1]], env=umgebung)

    def anwendung():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "zarn" and app.childCount > 0:
                return app
        return None

    app = warte(anwendung, "zarn on the accessibility bus")
    fenster = warte(lambda: finde(app, pyatspi.ROLE_FRAME, "Pi-Bestimmung mit der N-Eck-Methode"), "the window")
    bild = warte(lambda: finde(fenster, pyatspi.ROLE_IMAGE, "Bild"), "the picture as an image named Bild")
    feld = finde(fenster, pyatspi.ROLE_TEXT, "Radius")
    pruefe(feld is not None, "no text field named Radius")
    warte(lambda: feld.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the field")

    # The tree at the start, as a table: role, name, description, key binding.
    knoepfe = {}
    for rolle, name, beschreibung, taste in [
        (pyatspi.ROLE_IMAGE, "Bild", "Kreis mit Radius 120 Pixel", None),
        (pyatspi.ROLE_TEXT, "Radius", "10 bis 150 Pixel", None),
        (pyatspi.ROLE_PUSH_BUTTON, "Annähern", "", "Alt+A"),
        (pyatspi.ROLE_PUSH_BUTTON, "Kopieren", "", "Alt+K"),
        (pyatspi.ROLE_PUSH_BUTTON, "Löschen", "", "Alt+L"),
        (pyatspi.ROLE_PUSH_BUTTON, "Beenden", "", "Alt+B"),
    ]:
        objekt = finde(fenster, rolle, name)
        pruefe(objekt is not None, f"no {pyatspi.Role(rolle)} named {name!r}")
        pruefe(objekt.description == beschreibung, f"{name}: description {objekt.description!r}, expected {beschreibung!r}")
        if taste:
            knoepfe[name] = objekt
            aktion = objekt.queryAction()
            bindung = aktion.getKeyBinding(0)
            # The bridge may write the binding as Qt does (Alt+A) or as AT-SPI does (<Alt>a).
            normal = bindung.replace("<Alt>", "Alt+").lower()
            pruefe(normal == taste.lower(), f"{name}: key binding {bindung!r}, expected {taste}")

    # The evaluation: each caption and right after it its value, named by the caption; an
    # empty value is not read at all.
    auswertung = finde(fenster, pyatspi.ROLE_PANEL, "Auswertung")
    pruefe(auswertung is not None, "no panel named Auswertung")

    def gelesen():
        zeilen = []
        for objekt in nachkommen(auswertung):
            name = objekt.name
            wert = text_von(objekt) if name in ("Ecken", "Umfang", "Näherungswert", "") else None
            zeilen.append(f"{name} {wert}" if wert is not None else name)
        return zeilen

    pruefe(gelesen() == ["Ecken:", " ", "Umfang:", " ", "Näherungswert:", " "], f"evaluation read as {gelesen()}")

    # Four steps with "Annähern", pressed as a screen reader presses it: each one's values are
    # said through the focused field.
    for ecken, umfang, naeherung in [(3, "623.5", "2.598076"), (4, "678.8", "2.828427"), (5, "705.3", "2.938926"), (6, "720", "3")]:
        vorher = len(beschreibungen)
        knoepfe["Annähern"].queryAction().doAction(0)
        text = f"Ecken: {ecken}, Umfang: {umfang}, Näherungswert: {naeherung}"
        quelle = warte(lambda: angesagt(text, vorher), f"{text!r} said on the focused control")
        pruefe(quelle.name == "Radius", f"said on {quelle.name!r}, not on the field")
    sechseck = "Kreis mit Radius 120 Pixel und einbeschriebenem Sechseck mit Speichen"
    warte(lambda: bild.description == sechseck, f"the picture described as {sechseck!r} (it is {bild.description!r})")
    erwartet = ["Ecken:", "Ecken 6", "Umfang:", "Umfang 720", "Näherungswert:", "Näherungswert 3"]
    warte(lambda: gelesen() == erwartet, f"the evaluation read as {erwartet} (it is {gelesen()})")

    # "Löschen": the bare circle, said through the focused field.
    vorher = len(beschreibungen)
    knoepfe["Löschen"].queryAction().doAction(0)
    warte(lambda: angesagt("Kreis mit Radius 120 Pixel", vorher), "the picture's new description said after Löschen")
    warte(lambda: gelesen() == ["Ecken:", " ", "Umfang:", " ", "Näherungswert:", " "], "the empty evaluation")

    # A refused radius: the message as an alert, with the allowed range in a line of its own.
    feld.queryEditableText().setTextContents("200")
    warte(lambda: text_von(feld) == "200", "the field to hold 200")
    knoepfe["Annähern"].queryAction().doAction(0)
    meldung = warte(lambda: finde(app, pyatspi.ROLE_ALERT, "Fehlermeldung"), "the message box")
    texte = [o.name for o in nachkommen(meldung)]
    for zeile in ("Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!", "Erlaubt ist ein Radius von 10 bis 150 Pixel."):
        pruefe(zeile in texte, f"the message box says {texte}, not {zeile!r}")
    ok = finde(meldung, pyatspi.ROLE_PUSH_BUTTON, "OK")
    pruefe(ok is not None, f"no OK button in the message box: {texte}")
    ok.queryAction().doAction(0)
    warte(lambda: finde(app, pyatspi.ROLE_ALERT, "Fehlermeldung") is None, "the message box to close")

    # Enter in the field, typed on the keyboard: a new radius and, with a polygon, its values.
    feld.queryEditableText().setTextContents("100")
    knoepfe["Annähern"].queryAction().doAction(0)
    warte(lambda: angesagt("Ecken: 3, Umfang: 519.6, Näherungswert: 2.598076", 0), "the values for radius 100")
    warte(lambda: feld.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the field again")
    vorher = len(beschreibungen)
    pyatspi.Registry.generateKeyboardEvent(0xFF0D, None, pyatspi.KEY_SYM)  # Return
    # Enter with the same values again is said again.
    warte(lambda: angesagt("Ecken: 3, Umfang: 519.6, Näherungswert: 2.598076", vorher), "the values said after Enter")

    # The field's context menu, opened with the menu key, in German under the C locale. Menus
    # are not part of the application's tree; a screen reader finds them by the focus, which
    # the arrow key puts on the first item that can be chosen.
    # The field has the values as its description; it gets its own back when the menu opens
    # and takes the keyboard.
    vorher = len(beschreibungen)
    pyatspi.Registry.generateKeyboardEvent(0xFF67, None, pyatspi.KEY_SYM)  # Menu
    warte(
        lambda: any(q.name == "Radius" and neu == "10 bis 150 Pixel" for q, neu in beschreibungen[vorher:]),
        "the context menu to take the keyboard (the field's own description back)",
    )
    vorher = len(fokus)
    pyatspi.Registry.generateKeyboardEvent(0xFF54, None, pyatspi.KEY_SYM)  # Down
    eintrag = warte(
        lambda: next((o for o in fokus[vorher:] if o.getRole() == pyatspi.ROLE_MENU_ITEM), None), "an item of the context menu with the focus"
    )
    menue = eintrag.parent
    eintraege = [menue.getChildAtIndex(i).name.split("\t")[0] for i in range(menue.childCount)]
    eintraege = [name for name in eintraege if name]
    deutsch = ["Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles auswählen"]
    pruefe(eintraege == deutsch, f"the context menu says {eintraege}")
    vorher = len(fokus)
    pyatspi.Registry.generateKeyboardEvent(0xFF1B, None, pyatspi.KEY_SYM)  # Escape
    warte(lambda: any(o.name == "Radius" for o in fokus[vorher:]), "the focus back in the field after Escape")

    # "Beenden" ends the program.
    knoepfe["Beenden"].queryAction().doAction(0)
    ende = time.monotonic() + GRENZE
    while programm.poll() is None and time.monotonic() < ende:
        time.sleep(0.1)
    pruefe(programm.returncode == 0, f"zarn ended with {programm.returncode} after Beenden")
    print("the window as read over AT-SPI: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
