"""The window as a screen reader sees it over the assistive-technology bus (AT-SPI).

    atspi_pruefung.py ZARN

Starts ZARN with the bridge switched on and reads its tree: roles, names, descriptions and
key bindings; the picture's name after several steps; the new values shown as a notification,
the focus unmoved, after "Annähern", Enter and "Löschen"; the refusal with its added line; the
field's text interface at its end and in German; the field's context menu in German under a
locale that is not German. What the screen reader itself says of all this is orca_pruefung.py's. Run it inside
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
    if ansagen:
        print("notifications so far:", file=sys.stderr)
        for neu, gesagt_auf in ansagen[-8:]:
            print(f"  {neu!r} (focus on {gesagt_auf!r})", file=sys.stderr)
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


# Notifications as they appear: (their text, the name of the object with the focus then).
ansagen = []


def ansage_erschienen(ereignis):
    if ereignis.detail1 and ereignis.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        fokus_jetzt = fokus[-1].name if fokus else None
        ansagen.append((ereignis.source.name, fokus_jetzt))


# Objects that got the focus, in order.
fokus = []


def fokus_erhalten(ereignis):
    if ereignis.detail1:
        fokus.append(ereignis.source)


def angesagt(text, vorher):
    """The text shown as a notification since vorher, with the focus where it was."""
    for neu, gesagt_auf in ansagen[vorher:]:
        if neu == text:
            return gesagt_auf or "?"
    return None


def sprache_der_anwendung(pid):
    """The locale the program with this process id gives for its messages (Application.GetLocale)."""
    from gi.repository import Gio

    sitzung = Gio.bus_get_sync(Gio.BusType.SESSION)
    adresse = sitzung.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, GLib.VariantType("(s)"), 0, -1, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        adresse, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None
    )

    def rufe(ziel, pfad, schnittstelle, methode, argumente=None):
        return bus.call_sync(ziel, pfad, schnittstelle, methode, argumente, None, 0, 30000, None).unpack()

    for name in rufe("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames")[0]:
        if name.startswith(":") and rufe("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)))[0] == pid:
            return rufe(name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Application", "GetLocale", GLib.Variant("(u)", (1,)))[0]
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
    pyatspi.Registry.registerEventListener(ansage_erschienen, "object:state-changed:showing")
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
    bild = warte(lambda: finde(fenster, pyatspi.ROLE_IMAGE, "Kreis mit Radius 120 Pixel"), "the picture as an image named by what it shows")
    feld = finde(fenster, pyatspi.ROLE_TEXT, "Radius")
    pruefe(feld is not None, "no text field named Radius")
    warte(lambda: feld.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the field")

    # The tree at the start, as a table: role, name, description, key binding.
    knoepfe = {}
    for rolle, name, beschreibung, taste in [
        (pyatspi.ROLE_IMAGE, "Kreis mit Radius 120 Pixel", "", None),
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

    # The evaluation: each caption and right after it its value as the name, labelled by the
    # caption; an empty value is not read at all.
    auswertung = finde(fenster, pyatspi.ROLE_PANEL, "Auswertung")
    pruefe(auswertung is not None, "no panel named Auswertung")

    def gelesen():
        return [objekt.name for objekt in nachkommen(auswertung)]

    pruefe(gelesen() == ["Ecken:", "", "Umfang:", "", "Näherungswert:", ""], f"evaluation read as {gelesen()}")
    for i in (1, 3, 5):
        wert = auswertung.getChildAtIndex(i)
        beschriftungen = [ziel.name for r in wert.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY for ziel in (r.getTarget(j) for j in range(r.getNTargets()))]
        pruefe(auswertung.getChildAtIndex(i - 1).name in beschriftungen, f"value {i} labelled by {beschriftungen}")

    # The application's language, as the bus gives it, German under the C locale.
    sprache = sprache_der_anwendung(programm.pid)
    pruefe(sprache == "de_DE", f"the application reports its language as {sprache!r}")

    # The field's text: one attribute run in German over all of it, and an answer for the word,
    # the sentence and the line at its end (Qt's own interface once spun there for ever).
    text = feld.queryText()
    attribute, anfang, ende = text.getAttributeRun(1, False)
    pruefe((anfang, ende) == (0, 3) and "language:de" in attribute, f"the field's attributes {attribute} over {anfang}..{ende}")
    for grenze in (pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END, pyatspi.TEXT_BOUNDARY_SENTENCE_START, pyatspi.TEXT_BOUNDARY_LINE_START):
        antwort = text.getTextAtOffset(3, grenze)
        pruefe(tuple(antwort) == ("120", 0, 3), f"text at offset 3 by {grenze}: {antwort}")
    antwort = text.getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_CHAR)
    pruefe(tuple(antwort) == ("", 3, 3), f"the character at the end: {antwort}")

    # Four steps with "Annähern", pressed as a screen reader presses it: each one's values are
    # shown as a notification while the field keeps the focus.
    for ecken, umfang, naeherung in [(3, "623.5", "2.598076"), (4, "678.8", "2.828427"), (5, "705.3", "2.938926"), (6, "720", "3")]:
        vorher = len(ansagen)
        knoepfe["Annähern"].queryAction().doAction(0)
        text = f"Ecken: {ecken}, Umfang: {umfang}, Näherungswert: {naeherung}"
        warte(lambda: angesagt(text, vorher), f"{text!r} shown as a notification")
        pruefe(feld.getState().contains(pyatspi.STATE_FOCUSED), "the focus left the field")
    sechseck = "Kreis mit Radius 120 Pixel und einbeschriebenem Sechseck mit Speichen"
    warte(lambda: bild.name == sechseck, f"the picture named {sechseck!r} (it is {bild.name!r})")
    erwartet = ["Ecken:", "6", "Umfang:", "720", "Näherungswert:", "3"]
    warte(lambda: gelesen() == erwartet, f"the evaluation read as {erwartet} (it is {gelesen()})")

    # "Löschen": the bare circle.
    vorher = len(ansagen)
    knoepfe["Löschen"].queryAction().doAction(0)
    warte(lambda: angesagt("Kreis mit Radius 120 Pixel", vorher), "the picture's new description said after Löschen")
    warte(lambda: gelesen() == ["Ecken:", "", "Umfang:", "", "Näherungswert:", ""], "the empty evaluation")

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
    vorher = len(ansagen)
    pyatspi.Registry.generateKeyboardEvent(0xFF0D, None, pyatspi.KEY_SYM)  # Return
    # Enter with the same values again is said again.
    warte(lambda: angesagt("Ecken: 3, Umfang: 519.6, Näherungswert: 2.598076", vorher), "the values said after Enter")

    # The field's context menu, opened with the menu key, in German under the C locale. Menus
    # are not part of the application's tree; a screen reader finds them by the focus, which
    # the arrow key puts on the first item that can be chosen.
    pyatspi.Registry.generateKeyboardEvent(0xFF67, None, pyatspi.KEY_SYM)  # Menu
    vorher = len(fokus)

    def menue_eintrag():
        # Down until the menu, once it has the keyboard, puts the focus on an item.
        pyatspi.Registry.generateKeyboardEvent(0xFF54, None, pyatspi.KEY_SYM)  # Down
        time.sleep(0.3)
        while GLib.MainContext.default().iteration(False):
            pass
        return next((o for o in fokus[vorher:] if o.getRole() == pyatspi.ROLE_MENU_ITEM), None)

    eintrag = warte(
menue_eintrag, "an item of the context menu with the focus")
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
