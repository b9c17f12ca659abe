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
except ImportError as error:
    print(f"python3-pyatspi is missing ({error}); scripts/test installs it", file=sys.stderr)
    sys.exit(1)

LIMIT = 90  # seconds for any one thing to happen
program = None


def abort(text):
    print(f"FAIL: {text}", file=sys.stderr)
    if announcements:
        print("notifications so far:", file=sys.stderr)
        for announced_text, focus_then in announcements[-8:]:
            print(f"  {announced_text!r} (focus on {focus_then!r})", file=sys.stderr)
    if program and program.poll() is None:
        program.kill()
    sys.exit(1)


def check(condition, text):
    if not condition:
        abort(text)


def wait(condition, what, seconds=LIMIT):
    """Runs the event loop until condition() gives something true; a bus error counts as not yet."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        try:
            result = condition()
        except GLib.Error:
            result = None
        if result:
            return result
        if program.poll() is not None:
            abort(f"zarn ended with {program.returncode} while waiting for {what}")
        if time.monotonic() > end:
            abort(f"waited {seconds} s for {what}")
        time.sleep(0.05)


def descendants(obj):
    """Every object below obj, depth first in the order a screen reader reads them."""
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    for obj in descendants(root):
        if obj.getRole() == role and obj.name == name:
            return obj
    return None


def text_of(obj):
    try:
        text = obj.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


# Notifications as they appear: (their text, the name of the object with the focus then).
announcements = []


def announcement_appeared(event):
    if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        focus_now = focus[-1].name if focus else None
        announcements.append((event.source.name, focus_now))


# Objects that got the focus, in order.
focus = []


def focus_received(event):
    if event.detail1:
        focus.append(event.source)


def announced(text, before):
    """The text shown as a notification since before, with the focus where it was."""
    for announced_text, focus_then in announcements[before:]:
        if announced_text == text:
            return focus_then or "?"
    return None


def application_language(pid):
    """The locale the program with this process id gives for its messages (Application.GetLocale)."""
    from gi.repository import Gio

    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, GLib.VariantType("(s)"), 0, -1, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None
    )

    def call(target, path, interface, method, arguments=None):
        return bus.call_sync(target, path, interface, method, arguments, None, 0, 30000, None).unpack()

    for name in call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames")[0]:
        if name.startswith(":") and call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)))[0] == pid:
            return call(name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Application", "GetLocale", GLib.Variant("(u)", (1,)))[0]
    return None


def main():
    global program
    if len(sys.argv) != 2:
        print("usage: atspi_pruefung.py ZARN", file=sys.stderr)
        return 2
    # Calls on the bus may be slow on a loaded machine; the library's default is under a second.
    Atspi.set_timeout(30000, 60000)
    # Listening before the program starts: it asks the registry at its start which events are
    # wanted.
    pyatspi.Registry.registerEventListener(announcement_appeared, "object:state-changed:showing")
    pyatspi.Registry.registerEventListener(focus_received, "object:state-changed:focused")

    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    # In the sanitizer build, what Qt's accessibility bridge leaves at exit is not the window's
    # (the last suppressions file named counts).
    if "LSAN_OPTIONS" in environment:
        environment["LSAN_OPTIONS"] += ":suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_lsan.supp")
    environment.pop("LANG", None)
    environment.pop("LANGUAGE", None)
    program = subprocess.Popen([sys.argv[1]], env=environment)

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "zarn" and app.childCount > 0:
                return app
        return None

    app = wait(application, "zarn on the accessibility bus")
    window = wait(lambda: find(app, pyatspi.ROLE_FRAME, "Pi-Bestimmung mit der N-Eck-Methode"), "the window")
    picture = wait(lambda: find(window, pyatspi.ROLE_IMAGE, "Kreis mit Radius 120 Pixel"), "the picture as an image named by what it shows")
    field = find(window, pyatspi.ROLE_TEXT, "Radius")
    check(field is not None, "no text field named Radius")
    wait(lambda: field.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the field")

    # The tree at the start, as a table: role, name, description, key binding.
    buttons = {}
    for role, name, description, key in [
        (pyatspi.ROLE_IMAGE, "Kreis mit Radius 120 Pixel", "", None),
        (pyatspi.ROLE_TEXT, "Radius", "10 bis 150 Pixel", None),
        (pyatspi.ROLE_PUSH_BUTTON, "Annähern", "", "Alt+A"),
        (pyatspi.ROLE_PUSH_BUTTON, "Kopieren", "", "Alt+K"),
        (pyatspi.ROLE_PUSH_BUTTON, "Löschen", "", "Alt+L"),
        (pyatspi.ROLE_PUSH_BUTTON, "Beenden", "", "Alt+B"),
    ]:
        obj = find(window, role, name)
        check(obj is not None, f"no {pyatspi.Role(role)} named {name!r}")
        check(obj.description == description, f"{name}: description {obj.description!r}, expected {description!r}")
        if key:
            buttons[name] = obj
            action = obj.queryAction()
            binding = action.getKeyBinding(0)
            # The bridge may write the binding as Qt does (Alt+A) or as AT-SPI does (<Alt>a).
            plain = binding.replace("<Alt>", "Alt+").lower()
            check(plain == key.lower(), f"{name}: key binding {binding!r}, expected {key}")

    # The evaluation: each caption and right after it its value as the name, labelled by the
    # caption; an empty value is not read at all.
    panel = find(window, pyatspi.ROLE_PANEL, "Auswertung")
    check(panel is not None, "no panel named Auswertung")

    def read_panel():
        return [obj.name for obj in descendants(panel)]

    check(read_panel() == ["Ecken:", "", "Umfang:", "", "Näherungswert:", ""], f"evaluation read as {read_panel()}")
    for i in (1, 3, 5):
        value = panel.getChildAtIndex(i)
        captions = [target.name for r in value.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY for target in (r.getTarget(j) for j in range(r.getNTargets()))]
        check(panel.getChildAtIndex(i - 1).name in captions, f"value {i} labelled by {captions}")

    # The application's language, as the bus gives it, German under the C locale.
    language = application_language(program.pid)
    check(language == "de_DE", f"the application reports its language as {language!r}")

    # The field's text: one attribute run in German over all of it, and an answer for the word,
    # the sentence and the line at its end (Qt's own interface once spun there for ever).
    text = field.queryText()
    attributes, run_start, end = text.getAttributeRun(1, False)
    check((run_start, end) == (0, 3) and "language:de" in attributes, f"the field's attributes {attributes} over {run_start}..{end}")
    for grenze in (pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END, pyatspi.TEXT_BOUNDARY_SENTENCE_START, pyatspi.TEXT_BOUNDARY_LINE_START):
        answer = text.getTextAtOffset(3, grenze)
        check(tuple(answer) == ("120", 0, 3), f"text at offset 3 by {grenze}: {answer}")
    answer = text.getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_CHAR)
    check(tuple(answer) == ("", 3, 3), f"the character at the end: {answer}")

    # Four steps with "Annähern", pressed as a screen reader presses it: each one's values are
    # shown as a notification while the field keeps the focus.
    for corners, perimeter, approximation in [(3, "623.5", "2.598076"), (4, "678.8", "2.828427"), (5, "705.3", "2.938926"), (6, "720", "3")]:
        before = len(announcements)
        buttons["Annähern"].queryAction().doAction(0)
        text = f"Ecken: {corners}, Umfang: {perimeter}, Näherungswert: {approximation}"
        wait(lambda: announced(text, before), f"{text!r} shown as a notification")
        check(field.getState().contains(pyatspi.STATE_FOCUSED), "the focus left the field")
    hexagon = "Kreis mit Radius 120 Pixel und einbeschriebenem Sechseck mit Speichen"
    wait(lambda: picture.name == hexagon, f"the picture named {hexagon!r} (it is {picture.name!r})")
    expected = ["Ecken:", "6", "Umfang:", "720", "Näherungswert:", "3"]
    wait(lambda: read_panel() == expected, f"the evaluation read as {expected} (it is {read_panel()})")

    # "Löschen": the bare circle.
    before = len(announcements)
    buttons["Löschen"].queryAction().doAction(0)
    wait(lambda: announced("Kreis mit Radius 120 Pixel", before), "the picture's new description said after Löschen")
    wait(lambda: read_panel() == ["Ecken:", "", "Umfang:", "", "Näherungswert:", ""], "the empty evaluation")

    # A refused radius: the message as an alert, with the allowed range in a line of its own.
    field.queryEditableText().setTextContents("200")
    wait(lambda: text_of(field) == "200", "the field to hold 200")
    buttons["Annähern"].queryAction().doAction(0)
    message = wait(lambda: find(app, pyatspi.ROLE_ALERT, "Fehlermeldung"), "the message box")
    texts = [o.name for o in descendants(message)]
    for line in ("Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!", "Erlaubt ist ein Radius von 10 bis 150 Pixel."):
        check(line in texts, f"the message box says {texts}, not {line!r}")
    ok = find(message, pyatspi.ROLE_PUSH_BUTTON, "OK")
    check(ok is not None, f"no OK button in the message box: {texts}")
    ok.queryAction().doAction(0)
    wait(lambda: find(app, pyatspi.ROLE_ALERT, "Fehlermeldung") is None, "the message box to close")

    # Enter in the field, typed on the keyboard: a new radius and, with a polygon, its values.
    field.queryEditableText().setTextContents("100")
    buttons["Annähern"].queryAction().doAction(0)
    wait(lambda: announced("Ecken: 3, Umfang: 519.6, Näherungswert: 2.598076", 0), "the values for radius 100")
    wait(lambda: field.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the field again")
    before = len(announcements)
    pyatspi.Registry.generateKeyboardEvent(0xFF0D, None, pyatspi.KEY_SYM)  # Return
    # Enter with the same values again is said again.
    wait(lambda: announced("Ecken: 3, Umfang: 519.6, Näherungswert: 2.598076", before), "the values said after Enter")

    # The field's context menu, opened with the menu key, in German under the C locale. Menus
    # are not part of the application's tree; a screen reader finds them by the focus, which
    # the arrow key puts on the first item that can be chosen.
    pyatspi.Registry.generateKeyboardEvent(0xFF67, None, pyatspi.KEY_SYM)  # Menu
    before = len(focus)

    def menu_entry():
        # Down until the menu, once it has the keyboard, puts the focus on an item.
        pyatspi.Registry.generateKeyboardEvent(0xFF54, None, pyatspi.KEY_SYM)  # Down
        time.sleep(0.3)
        while GLib.MainContext.default().iteration(False):
            pass
        return next((o for o in focus[before:] if o.getRole() == pyatspi.ROLE_MENU_ITEM), None)

    entry = wait(
menu_entry, "an item of the context menu with the focus")
    menu = entry.parent
    entries = [menu.getChildAtIndex(i).name.split("\t")[0] for i in range(menu.childCount)]
    entries = [name for name in entries if name]
    german = ["Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles auswählen"]
    check(entries == german, f"the context menu says {entries}")
    before = len(focus)
    pyatspi.Registry.generateKeyboardEvent(0xFF1B, None, pyatspi.KEY_SYM)  # Escape
    wait(lambda: any(o.name == "Radius" for o in focus[before:]), "the focus back in the field after Escape")

    # "Beenden" ends the program.
    buttons["Beenden"].queryAction().doAction(0)
    end = time.monotonic() + LIMIT
    while program.poll() is None and time.monotonic() < end:
        time.sleep(0.1)
    check(program.returncode == 0, f"zarn ended with {program.returncode} after Beenden")
    print("the window as read over AT-SPI: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
