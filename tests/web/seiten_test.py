#!/usr/bin/python3
"""Both web pages in headless Chromium, used as a person would: typing, clicking, Enter and
Escape, a refused radius, scripts with and without an error. Every picture read back from a
page's canvas is compared with the native build's, pixel for pixel:

  seiten_test.py SITE ZARN_GITTER IGEL_PPM IGEL

SITE is build-web/site; ZARN_GITTER and IGEL_PPM are the native programs (tests/ppm), IGEL the
tool (tools/igel)."""

import base64
import functools
import http.server
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import threading
import unittest
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SITE, ZARN_GITTER, IGEL_PPM, IGEL = sys.argv[1:5] if len(sys.argv) >= 5 else (None, None, None, None)
PUPPETEER = os.environ.get("ZARN_PUPPETEER")


def browser(language, scale=1, width=1000):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic",
                 "--window-size=%d,800" % width, "--force-device-scale-factor=%g" % scale, "--lang=" + language):
        options.add_argument(flag)
    options.add_argument("--user-data-dir=" + tempfile.mkdtemp(prefix="zarn-chromium-"))
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def webkit():
    """WebKitGTK (the engine of Safari) through its WebDriver and MiniBrowser; needs a display
    (scripts/web runs the tests under Xvfb)."""
    options = webdriver.WebKitGTKOptions()
    options.binary_location = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
    options.add_argument("--automation")
    return webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Logs nothing; keeps the paths asked for, and those it answered with an error."""
    failed = []
    asked = []

    def log_message(self, *args):
        pass

    def log_request(self, code="-", size="-"):
        QuietHandler.asked.append(self.path)
        if str(code) >= "400":
            QuietHandler.failed.append("%s %s" % (code, self.path))


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def fnv_of_rgba(data):
    """The checksum zarn-gitter prints: FNV-1a over the pixels as 0xFFRRGGBB words."""
    h = 0xCBF29CE484222325
    for i in range(0, len(data), 4):
        h ^= 0xFF000000 | data[i] << 16 | data[i + 1] << 8 | data[i + 2]
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def native_window(tenths, corners):
    """zarn-gitter's line for one radius (in tenths) and N: checksum and the three panel texts."""
    out = subprocess.run([ZARN_GITTER, str(tenths), str(tenths), "1", str(corners), str(corners)],
                         check=True, capture_output=True, text=True).stdout.split()
    return out[2], out[3:6]


def read_ppm(data):
    """Width, height and RGB bytes of a binary PPM: four header fields, each after white space
    and comments, then one white-space byte; the pixels may hold any byte value."""
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace() or data[i:i + 1] == b"#":
            if data[i:i + 1] == b"#":
                i = data.index(b"\n", i)
            i += 1
        start = i
        while not data[i:i + 1].isspace():
            i += 1
        fields.append(data[start:i])
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), data[i + 1:]


def native_script(text):
    """igel-ppm's picture (width, height, RGB bytes), printed lines and message for a script. A
    lone surrogate in text is written as its three bytes, as the page hands it to the module."""
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "s.igel")
        picture = os.path.join(folder, "s.ppm")
        with open(script, "w", encoding="utf-8", errors="surrogatepass") as f:
            f.write(text)
        run = subprocess.run([IGEL_PPM, script, picture], capture_output=True, text=True)
        if run.returncode != 0:
            return None, run.stdout, run.stderr
        with open(picture, "rb") as f:
            data = f.read()
    return read_ppm(data), run.stdout, run.stderr


def native_message_german(text):
    """The native igel tool's message for a refused script in German, as the page gives it: the
    tool of the same build as igel-ppm (which speaks English only), with the German catalogue."""
    igel = os.path.join(os.path.dirname(IGEL_PPM), "..", "..", "tools", "igel")
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "s.igel")
        with open(script, "w", encoding="utf-8", errors="surrogatepass") as f:
            f.write(text)
        env = dict(os.environ, LANGUAGE="de", LC_ALL="C.UTF-8")
        run = subprocess.run([igel, "--output", os.path.join(folder, "s.ppm"), script], capture_output=True, text=True, env=env)
    return run.stderr


def canvas_rgba(driver, canvas_id):
    width, height, data = driver.execute_script(
        "var c = document.getElementById(arguments[0]);"
        "var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
        "var s = ''; for (var i = 0; i < d.length; i += 32768)"
        "  s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));"
        "return [c.width, c.height, btoa(s)];", canvas_id)
    return width, height, base64.b64decode(data)


# The canvas with this id as [width, height, RGBA in base64], as an expression for the steps.
CANVAS = ("(function (id) { var c = document.getElementById(id);"
          " var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
          " var s = ''; for (var i = 0; i < d.length; i += 32768)"
          "   s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));"
          " return [c.width, c.height, btoa(s)]; })(%s)")

SELENIUM_KEYS = {"Alt": Keys.ALT, "Control": Keys.CONTROL, "Shift": Keys.SHIFT, "Enter": Keys.ENTER, "Escape": Keys.ESCAPE,
                 "Tab": Keys.TAB, "Space": Keys.SPACE, "Backspace": Keys.BACKSPACE, "End": Keys.END, "Home": Keys.HOME}


def run_steps(driver, steps):
    """The steps of tests/web/firefox_schritte.mjs on a selenium driver (Chromium, WebKitGTK), so
    that one list of steps runs in all three engines; the values the "read" steps read."""
    read = []
    for kind, *what in steps:
        if kind == "wait":
            WebDriverWait(driver, 60).until(lambda d: d.execute_script("return (%s)" % what[0]))
        elif kind == "key":
            key, modifiers = what[0], what[1:]
            chain = ActionChains(driver)
            for m in modifiers:
                chain.key_down(SELENIUM_KEYS[m])
            chain.send_keys(SELENIUM_KEYS.get(key, key))
            for m in reversed(modifiers):
                chain.key_up(SELENIUM_KEYS[m])
            chain.perform()
        elif kind == "type":
            ActionChains(driver).send_keys(what[0]).perform()
        elif kind == "click":
            driver.find_element(By.CSS_SELECTOR, what[0]).click()
        elif kind == "read":
            read.append(driver.execute_script("return (%s)" % what[0]))
        elif kind == "run":
            driver.execute_script(what[0])
        else:
            raise ValueError(kind)
    return read


def in_firefox(url, steps):
    """The steps done in Firefox by tests/web/firefox_schritte.mjs; the values read."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "steps.json"), "w", encoding="utf-8") as f:
            json.dump(steps, f)
        subprocess.run(["node", os.path.join(os.path.dirname(os.path.abspath(__file__)), "firefox_schritte.mjs"), url,
                        os.path.join(folder, "steps.json"), os.path.join(folder, "out.json")], check=True, timeout=600)
        with open(os.path.join(folder, "out.json"), encoding="utf-8") as f:
            return json.load(f)


def in_every_engine(url, steps):
    """The steps in Chromium, WebKitGTK and Firefox, one engine at a time: (engine, a function
    that runs them there and gives the values read); Firefox only where ZARN_PUPPETEER names
    puppeteer-core's folder. steps may be a function of the engine's name."""
    for_engine = steps if callable(steps) else lambda name: steps

    def selenium(make, name):
        driver = make()
        try:
            driver.get(url)
            return run_steps(driver, for_engine(name))
        finally:
            driver.quit()
    yield "chromium", lambda: selenium(lambda: browser("de-DE", width=1400), "chromium")
    yield "webkit", lambda: selenium(webkit, "webkit")
    if PUPPETEER:
        yield "firefox", lambda: in_firefox(url, for_engine("firefox"))


# A browser without WebAssembly's vector unit (Safari before 16.4), as the pages see it: it
# validates no module with a vector instruction. Run before the page's own scripts.
WITHOUT_VECTORS = "WebAssembly.validate = function () { return false; };"


def without_vectors(site, folder):
    """A copy of site in folder whose pages each run WITHOUT_VECTORS first (a page opened from
    disk, for engines where a test cannot add a script before the page's own)."""
    for name in os.listdir(site):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        if name.endswith(".html"):
            data = data.replace(b"<head>", b"<head><script>" + WITHOUT_VECTORS.encode() + b"</script>", 1)
            assert WITHOUT_VECTORS.encode() in data, name
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


# The modules a page has added, by file name.
MODULES = ("Array.prototype.map.call(document.querySelectorAll('script[src*=\"zarn-modul\"]'),"
           " function (s) { return s.src.split('/').pop(); })")


def random_script(rng):
    """A turtle script of moves, turns in 3D, colours and printed positions."""
    lines = ["# size %dx%d" % (rng.randint(40, 260), rng.randint(40, 260))]
    lines.append("farben #%06X #%06X" % (rng.randrange(1 << 24), rng.randrange(1 << 24)))
    lines.append("clear")
    for _ in range(rng.randint(10, 40)):
        kind = rng.random()
        if kind < 0.4:
            lines.append("vw %.6g" % rng.uniform(-80, 120))
        elif kind < 0.7:
            lines.append("%s %.6g" % (rng.choice(["li", "re", "kvo", "khi", "nre", "nli"]), rng.uniform(-200, 200)))
        elif kind < 0.8:
            lines.append("%s %.5g" % (rng.choice(["xrotieren", "yrotieren", "zrotieren"]), rng.uniform(-90, 90)))
        elif kind < 0.9:
            lines.append("gibpos")
        else:
            lines.append(rng.choice(["sh", "sa", "farben #FF0000 #FFFFFF"]))
    return "\n".join(lines) + "\n"


class Seiten(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(SITE)
        cls.base = "http://127.0.0.1:%d/" % cls.server.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def open(self, driver, page):
        driver.get(self.base + page)
        ready = "radius" if page == "index.html" else "zeichnen"
        WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, ready).is_enabled())

    def assert_window(self, driver, tenths, corners, separator, panels_shown=True):
        checksum, panels = native_window(tenths, corners)
        width, height, data = canvas_rgba(driver, "grafik")
        self.assertEqual((width, height), (305, 297))
        self.assertEqual(fnv_of_rgba(data), checksum, "picture for radius %d/10, N = %d" % (tenths, corners))
        shown = [driver.find_element(By.ID, i).text for i in ("ecken", "umfang", "naeherung")]
        expected = [p.replace(".", separator) for p in panels] if panels_shown else ["", "", ""]
        self.assertEqual(shown, expected)

    def message(self, driver):
        WebDriverWait(driver, 10).until(lambda d: d.execute_script("return document.getElementById('meldung').open"))
        return driver.find_element(By.ID, "meldung-text").text

    def wait_closed(self, driver):
        """Until the message is closed and its close event has given the focus back."""
        WebDriverWait(driver, 10).until(lambda d: d.execute_script(
            "var m = document.getElementById('meldung'); return !m.open && m.onclose === null"))

    def test_pi_page_as_a_person_uses_it(self):
        for language, separator in (("de-DE", ","), ("en-US", ".")):
            with self.subTest(language=language):
                driver = browser(language)
                try:
                    self.window_session(driver, separator)
                finally:
                    driver.quit()

    def window_session(self, driver, sep):
        self.open(driver, "index.html")
        field = driver.find_element(By.ID, "radius")
        click = lambda name: driver.find_element(By.ID, name).click()
        self.assertEqual(field.get_attribute("value"), "120")
        self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "radius")
        self.assert_window(driver, 1200, 2, sep, panels_shown=False)
        self.assertEqual(driver.find_element(By.ID, "grafik").get_attribute("aria-label"), "Grafik: Kreis mit Radius 120 Pixel")

        for _ in range(4):
            click("annaehern")
        self.assert_window(driver, 1200, 6, sep)
        self.assertIn("Sechseck", driver.find_element(By.ID, "grafik").get_attribute("aria-label"))

        # A radius not in the repository's tests, typed, then Enter: the polygon keeps its corners.
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        tenths = rng.randrange(100, 1501)
        text = "%d%s%d" % (tenths // 10, sep, tenths % 10)
        field.clear()
        field.send_keys(text, Keys.ENTER)
        self.assert_window(driver, tenths, 6, sep)
        steps = rng.randrange(1, 8)
        for _ in range(steps):
            click("annaehern")
        self.assert_window(driver, tenths, 6 + steps, sep)

        # Out of range, by the button: the message, the field keeps the text and gets the focus,
        # selected; Escape puts the radius in force back.
        field.clear()
        field.send_keys("200")
        click("annaehern")
        self.assertEqual(self.message(driver), "Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!")
        driver.switch_to.active_element.send_keys(Keys.ENTER)
        # The dialog's close event, which hands the focus back, comes as a task of its own.
        self.wait_closed(driver)
        self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "radius")
        self.assertEqual(field.get_attribute("value"), "200")
        self.assertEqual(driver.execute_script("var f = document.getElementById('radius'); return [f.selectionStart, f.selectionEnd];"), [0, 3])
        self.assert_window(driver, tenths, 6 + steps, sep)
        field.send_keys(Keys.ESCAPE)
        self.assertEqual(field.get_attribute("value"), text.rstrip("0").rstrip(sep) if tenths % 10 == 0 else text)

        # Not a number, by Enter; the dialog closed with Escape.
        field.clear()
        field.send_keys("abc", Keys.ENTER)
        self.assertEqual(self.message(driver), "Allgemeiner Eingabefehler!")
        driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.wait_closed(driver)
        self.assertEqual(field.get_attribute("value"), "abc")

        # "Löschen" with a refused radius: the panels are emptied, the picture stays.
        click("loeschen")
        self.message(driver)
        driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.wait_closed(driver)
        self.assert_window(driver, tenths, 6 + steps, sep, panels_shown=False)
        field.send_keys(Keys.ESCAPE)
        click("loeschen")
        self.assert_window(driver, tenths, 2, sep, panels_shown=False)
        click("annaehern")
        self.assert_window(driver, tenths, 3, sep)

        # "Kopieren" where the browser refuses the clipboard: the page's own message.
        driver.execute_script("navigator.clipboard.write = function () { return Promise.reject(new Error('no')); };")
        click("kopieren")
        self.assertIn("Zwischenablage", self.message(driver))
        driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.wait_closed(driver)
        # And where it takes the picture: a PNG of the canvas.
        driver.execute_script(
            "window.kopiert = null; navigator.clipboard.write = function (items) {"
            "  return items[0].getType('image/png').then(function (b) { window.kopiert = b.type + ' ' + b.size; }); };")
        click("kopieren")
        WebDriverWait(driver, 10).until(lambda d: d.execute_script("return window.kopiert"))
        self.assertTrue(driver.execute_script("return window.kopiert").startswith("image/png "))
        self.assertFalse(driver.execute_script("return document.getElementById('meldung').open"))
        WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "ansage").get_attribute("textContent").rstrip("\u00a0")
                                        == "Bild in die Zwischenablage kopiert.")

        # "Beenden", then "Neu starten".
        click("beenden")
        self.assertTrue(driver.find_element(By.ID, "beendet").is_displayed())
        self.assertIn("Das Programm wurde beendet.", driver.find_element(By.ID, "beendet").text)
        for name in ("radius", "annaehern", "kopieren", "loeschen", "beenden"):
            self.assertFalse(driver.find_element(By.ID, name).is_enabled(), name)
        self.assertEqual([driver.find_element(By.ID, i).text for i in ("ecken", "umfang", "naeherung")], ["", "", ""])
        click("neustart")
        self.assertEqual(field.get_attribute("value"), "120")
        self.assert_window(driver, 1200, 2, sep, panels_shown=False)

    def said(self, driver):
        """What the live region says once the page has put it there (without the no-break space
        that marks the same words said a second time in a row)."""
        WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "ansage").get_attribute("textContent"))
        return driver.find_element(By.ID, "ansage").get_attribute("textContent").rstrip("\u00a0")

    def state(self, driver):
        """Picture checksum, panels, the picture's description, whether a message is open."""
        width, height, data = canvas_rgba(driver, "grafik")
        return (fnv_of_rgba(data), [driver.find_element(By.ID, i).text for i in ("ecken", "umfang", "naeherung")],
                driver.find_element(By.ID, "grafik").get_attribute("aria-label"),
                driver.execute_script("return document.getElementById('meldung').open"))

    def test_pi_page_keys_messages_and_speech(self):
        driver = browser("de-DE")
        try:
            self.open(driver, "index.html")
            field = driver.find_element(By.ID, "radius")
            active = lambda: driver.switch_to.active_element.get_attribute("id")
            circle = self.state(driver)

            # Enter on the bare circle fills no panels; it says what the picture shows.
            field.send_keys(Keys.ENTER)
            self.assertEqual(self.state(driver), circle)
            self.assertEqual(self.said(driver), "Kreis mit Radius 120 Pixel")

            # The values in one sentence, in the panels' order, from the only live region; the
            # panels themselves are none, and the range is there once, as the field's description.
            driver.find_element(By.ID, "annaehern").click()
            checksum, panels = native_window(1200, 3)
            self.assertEqual(self.said(driver), "Ecken: %s, Umfang: %s, Näherungswert: %s" % tuple(
                p.replace(".", ",") for p in panels))
            self.assertEqual(driver.execute_script(
                "return Array.prototype.map.call(document.querySelectorAll('[aria-live], [role=status], [role=alert], output'),"
                " function (e) { return e.id; })"), ["beendet", "ansage", "laden"])
            self.assertEqual(driver.execute_script(
                "var f = document.getElementById('radius'), b = document.getElementById(f.getAttribute('aria-describedby'));"
                "return [b.textContent, b.hidden]"), ["10 bis 150 Pixel", True])
            polygon = self.state(driver)

            # Alt+Enter is not Enter; Escape puts the radius back with the caret at its end.
            field.clear()
            field.send_keys("50", Keys.ALT, Keys.ENTER, Keys.NULL)
            self.assertEqual(self.state(driver), polygon)
            caret = "var f = document.getElementById('radius'); return [f.value, f.selectionStart, f.selectionEnd];"
            field.send_keys(Keys.ESCAPE)
            self.assertEqual(driver.execute_script(caret), ["120", 3, 3])
            # Also where the text stays as it was: the selection goes, the caret is at the end.
            driver.execute_script("document.getElementById('radius').setSelectionRange(0, 2);")
            field.send_keys(Keys.ESCAPE)
            self.assertEqual(driver.execute_script(caret), ["120", 3, 3])

            # A NUL or a lone surrogate does not cut the radius short: "120\0abc" is no number.
            for text in ("120\0abc", "12\ud8000"):
                with self.subTest(radius=repr(text)):
                    driver.execute_script("arguments[0].value = JSON.parse(arguments[1]);", field, json.dumps(text))
                    driver.find_element(By.ID, "annaehern").click()
                    self.assertEqual(self.message(driver), "Allgemeiner Eingabefehler!")
                    driver.switch_to.active_element.send_keys(Keys.ENTER)
                    self.wait_closed(driver)
                    self.assertEqual(self.state(driver), polygon)

            # The refusal is an alert dialog with the allowed range; behind it the access keys do
            # nothing (Alt+L would clear, Alt+B end); the focus comes back to the field.
            field.clear()
            field.send_keys("200")
            driver.find_element(By.ID, "loeschen").click()
            self.message(driver)
            self.assertEqual(driver.execute_script(
                "var m = document.getElementById('meldung'); return [m.getAttribute('role'),"
                " m.getAttribute('aria-describedby').split(' ').map(function (i) { return document.getElementById(i).textContent; })]"),
                ["alertdialog", ["Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!",
                                 "Erlaubt ist ein Radius von 10 bis 150 Pixel."]])
            # A refused "Löschen" empties the panels; the picture and its description stay.
            refused = self.state(driver)
            self.assertEqual(refused[0], polygon[0])
            self.assertEqual(refused[1], ["", "", ""])
            self.assertEqual(refused[2], polygon[2])
            for key in ("l", "b", "a"):
                driver.switch_to.active_element.send_keys(Keys.ALT, key, Keys.NULL)
            self.assertEqual(self.state(driver), refused)
            self.assertTrue(driver.find_element(By.ID, "annaehern").is_enabled())
            driver.switch_to.active_element.send_keys(Keys.ENTER)
            self.wait_closed(driver)
            self.assertEqual(active(), "radius")

            # Afterwards the access keys press their buttons again; "Löschen" says the picture.
            field.send_keys(Keys.ESCAPE)
            field.send_keys(Keys.ALT, "a", Keys.NULL)
            self.assertEqual(self.state(driver)[0], native_window(1200, 3)[0])
            field.send_keys(Keys.ALT, "l", Keys.NULL)
            self.assertEqual(self.state(driver), circle[:3] + (False,))
            self.assertEqual(self.said(driver), "Kreis mit Radius 120 Pixel")

            # A message without a follow-up gives the focus back where it was.
            driver.execute_script("navigator.clipboard.write = function () { return Promise.reject(new Error('no')); };")
            driver.find_element(By.ID, "kopieren").click()
            self.message(driver)
            self.assertEqual(driver.execute_script("return document.getElementById('meldung-info').hidden"), True)
            driver.switch_to.active_element.send_keys(Keys.ESCAPE)
            self.wait_closed(driver)
            self.assertEqual(active(), "kopieren")
        finally:
            driver.quit()

    def test_decimal_separator_by_language(self):
        """The page's separator from the tools' table, also for languages whose number data the
        browser lacks: the perimeter at N = 3 shown as "623,5" or "623.5"."""
        cases = [("de-DE", ","), ("en-US", "."), ("is", ","), ("eu", ","), ("gl", ","), ("mk", ","), ("sq", ","),
                 ("be", ","), ("hy", ","), ("ka", ","), ("kk", ","), ("az", ","), ("bs", ","), ("uz", ","),
                 ("uz-Arab", "."), ("de-CH", "."), ("en-ZA", ","), ("es", ","), ("es-MX", "."), ("ja", "."), ("xx", ".")]
        driver = browser("en-US")
        try:
            for language, separator in cases:
                with self.subTest(language=language):
                    added = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source":
                        "Object.defineProperty(navigator, 'languages', { get: function () { return [%s]; } });"
                        "Object.defineProperty(navigator, 'language', { get: function () { return %s; } });"
                        % (json.dumps(language), json.dumps(language))})
                    self.open(driver, "index.html")
                    driver.find_element(By.ID, "annaehern").click()
                    self.assertEqual(driver.find_element(By.ID, "umfang").text, "623" + separator + "5")
                    driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", added)
        finally:
            driver.quit()

    def test_pages_that_cannot_load(self):
        """A browser without WebAssembly (switched off), a module that did not arrive: each page
        says that it cannot run, and why."""
        driver = browser("de-DE")
        try:
            for case, why in (("without WebAssembly", "kein WebAssembly"), ("without the module", "ZarnModul")):
                if case == "without WebAssembly":
                    added = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                                   {"source": "delete window.WebAssembly;"})
                else:
                    driver.execute_cdp_cmd("Network.enable", {})
                    driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*zarn-modul.js"]})
                for page in ("index.html", "igel.html"):
                    with self.subTest(case=case, page=page):
                        driver.get(self.base + page)
                        WebDriverWait(driver, 20).until(
                            lambda d: "konnte nicht geladen werden" in d.find_element(By.ID, "laden").text)
                        self.assertIn(why, driver.find_element(By.ID, "laden").text)
                if case == "without WebAssembly":
                    driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", added)
        finally:
            driver.quit()

    def test_modules_and_probe_by_their_features(self):
        """What Safari 15.2 runs (WebAssembly 1.0 with its own exceptions, sign extension,
        mutable globals, bulk memory, float-to-int without traps, multiple values, reference
        types) validates the module without the vector unit and neither the vector module nor
        the pages' probe; with the vector unit added, all three validate."""
        safari_15 = ["--mvp-features", "--enable-exception-handling", "--enable-sign-ext", "--enable-mutable-globals",
                     "--enable-bulk-memory", "--enable-nontrapping-float-to-int", "--enable-multivalue",
                     "--enable-reference-types"]
        with open(os.path.join(SITE, "index.html"), encoding="utf-8") as f:
            probe = bytes(int(b) for b in re.search(r"var vektorProbe = \[([0-9, ]+)\];", f.read()).group(1).split(","))
        binaries = {"probe": probe}
        for name in ("zarn-modul.js", "zarn-modul-ohne-simd.js"):
            with open(os.path.join(SITE, name), encoding="utf-8") as f:
                text = f.read()
            # The WebAssembly deflated in base64 and its length, as web/einbetten.cmake puts them in.
            packed, length = re.search(r'zarnEntpacke\(atob\("([A-Za-z0-9+/=]+)"\),\s*Number\("(\d+)"\)\)', text).groups()
            binaries[name] = zlib.decompress(base64.b64decode(packed), -15)
            self.assertEqual(len(binaries[name]), int(length), name)
        with tempfile.TemporaryDirectory() as folder:
            for name, data in binaries.items():
                path = os.path.join(folder, name + ".wasm")
                with open(path, "wb") as f:
                    f.write(data)
                for features, valid in ((safari_15, name == "zarn-modul-ohne-simd.js"), (safari_15 + ["--enable-simd"], True)):
                    run = subprocess.run(["wasm-opt", *features, path, "-o", os.devnull], capture_output=True, text=True)
                    self.assertEqual(run.returncode == 0, valid, "%s with %s: %s" % (name, features[-1], run.stderr[-300:]))

    def test_pages_choose_their_module(self):
        """A browser with WebAssembly's vector unit asks for the module built for it and for no
        other; one without asks for the module without it only, in the page and in the turtle
        page's worker, and both draw the native pictures: the window's, a script's."""
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        for without, module in ((False, "zarn-modul.js"), (True, "zarn-modul-ohne-simd.js")):
            with self.subTest(without_vectors=without):
                driver = browser("de-DE")
                try:
                    if without:
                        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WITHOUT_VECTORS})
                    del QuietHandler.asked[:]
                    self.open(driver, "index.html")
                    self.assert_window(driver, 1200, 2, ",", panels_shown=False)
                    clicks = rng.randrange(1, 12)
                    for _ in range(clicks):
                        driver.find_element(By.ID, "annaehern").click()
                    self.assert_window(driver, 1200, 2 + clicks, ",")
                    self.open(driver, "igel.html")
                    self.assertEqual(driver.execute_script("return window.igelRechner.art"), "arbeiter")
                    self.assert_script(driver, random_script(rng), module)
                    self.assertEqual(sorted({p for p in QuietHandler.asked if "zarn-modul" in p}), ["/" + module])
                finally:
                    driver.quit()

    def test_turtle_page_without_vectors_in_every_engine(self):
        """Opened from disk in a browser without the vector unit, the turtle page loads the
        module without it and draws the tool's pictures in its worker, in Chromium, WebKitGTK
        and Firefox."""
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        scripts = [random_script(rng) for _ in range(2)]
        steps = [["wait", "!document.getElementById('zeichnen').disabled"], ["read", MODULES],
                 ["read", "window.igelRechner.art"]]
        for text in scripts:
            steps += [["run", "document.getElementById('skript').value = %s" % json.dumps(text)],
                      ["click", "#zeichnen"],
                      ["wait", "document.getElementById('ausgabe').getAttribute('aria-busy') === 'false'"],
                      ["read", "document.getElementById('ausgabe').textContent"], ["read", CANVAS % "'bild'"]]
        with tempfile.TemporaryDirectory() as folder:
            without_vectors(SITE, folder)
            for engine, run in in_every_engine("file://" + os.path.join(folder, "igel.html"), steps):
                with self.subTest(engine=engine):
                    read = run()
                    self.assertEqual(read[:2], [["zarn-modul-ohne-simd.js"], "arbeiter"])
                    for n, text in enumerate(scripts):
                        printed, (width, height, rgba) = read[2 + 2 * n:4 + 2 * n]
                        picture, native_printed, error = native_script(text)
                        self.assertIsNotNone(picture, error)
                        self.assertEqual(printed, native_printed, "script %d" % n)
                        self.assertEqual((width, height), picture[:2], "script %d" % n)
                        rgba = base64.b64decode(rgba)
                        self.assertEqual(bytes(b for i, b in enumerate(rgba) if i % 4 != 3), picture[2], "script %d: pixels differ" % n)

    def test_turtle_page_at_320_pixels(self):
        """A screen 320 CSS pixels wide: the editor fits, and the page never scrolls sideways (in
        the width beside the scroll bar): at the start, with the link shown, the commands open,
        a picture as wide as the screen drawn."""
        driver = browser("de-DE")
        try:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 320, "height": 640, "deviceScaleFactor": 1, "mobile": False})
            self.open(driver, "igel.html")
            fits = ("var e = document.querySelector('.editor').getBoundingClientRect(), d = document.documentElement;"
                    "return [innerWidth, e.left >= 0 && e.right <= d.clientWidth, d.scrollWidth <= d.clientWidth];")
            self.assertEqual(driver.execute_script(fits), [320, True, True], "at the start")
            driver.find_element(By.ID, "teilen").click()
            WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "link").get_attribute("value"))
            self.assertEqual(driver.execute_script(fits), [320, True, True], "with the link")
            driver.find_element(By.CSS_SELECTOR, "details.befehle summary").click()
            self.assertEqual(driver.execute_script(fits), [320, True, True], "with the commands")
            self.run_script(driver, "# size 320x40\nvw 100\n")
            self.assertEqual(driver.execute_script(fits), [320, True, True], "with a picture 320 pixels wide")
            self.assertEqual(driver.execute_script("return document.getElementById('bild').getBoundingClientRect().width"), 320)
        finally:
            driver.quit()

    def test_no_file_missing(self):
        """Both pages load without a request the site cannot answer (the icon among them)."""
        driver = browser("de-DE")
        try:
            for page in ("index.html", "igel.html"):
                self.open(driver, page)
                driver.execute_async_script("setTimeout(arguments[0], 1000);")
            self.assertEqual(QuietHandler.failed, [])
        finally:
            driver.quit()

    def test_pi_page_access_keys_keep_the_focus(self):
        """As in the window, Alt+A and Alt+L press their buttons and the focus stays in the field,
        so that typing goes on there; behind a message they do nothing; Alt+R selects the
        field's text. In Chromium, WebKitGTK and Firefox alike."""
        state = ("[document.activeElement.id, document.getElementById('radius').value,"
                 " ['ecken', 'umfang', 'naeherung'].map(function (i) { return document.getElementById(i).textContent; }),"
                 " document.getElementById('meldung').open, %s]" % (CANVAS % "'grafik'"))
        steps = [["wait", "!document.getElementById('annaehern').disabled"], ["read", "Seite.trennzeichen(window.zarnModul)"],
                 ["read", state],
                 ["key", "End"], ["key", "a", "Alt"], ["read", state],
                 ["type", "5"], ["key", "a", "Alt"], ["read", state],
                 ["key", "l", "Alt"], ["key", "b", "Alt"], ["read", state],
                 ["key", "Enter"], ["wait", "!document.getElementById('meldung').open"],
                 ["key", "Backspace"], ["key", "l", "Alt"], ["read", state],
                 ["key", "a", "Alt"], ["key", "a", "Alt"], ["read", state],
                 ["key", "r", "Alt"],
                 ["read", "[document.activeElement.id, document.getElementById('radius').selectionStart,"
                          " document.getElementById('radius').selectionEnd]"]]
        picture = lambda s: fnv_of_rgba(base64.b64decode(s[4][2]))
        for engine, run in in_every_engine(self.base + "index.html", steps):
            with self.subTest(engine=engine):
                read = run()
                separator, start, one, typed, behind, cleared, two, selected = read
                self.assertEqual(start[:4], ["radius", "120", ["", "", ""], False])
                # Alt+A: a step, the focus in the field, where the 5 typed next goes.
                checksum, panels = native_window(1200, 3)
                self.assertEqual(one[:4], ["radius", "120", [p.replace(".", separator) for p in panels], False])
                self.assertEqual(picture(one), checksum)
                # 1205 is refused: the message has the focus.
                self.assertEqual([typed[0], typed[1], typed[3]], ["meldung-ok", "1205", True])
                # Behind the message Alt+L and Alt+B do nothing.
                self.assertEqual(behind[2:4], typed[2:4])
                self.assertEqual(picture(behind), picture(typed))
                # After the message the field has the focus again; Alt+L clears, focus kept.
                self.assertEqual(cleared[:4], ["radius", "120", ["", "", ""], False])
                self.assertEqual(picture(cleared), picture(start))
                # Each Alt+A is one step.
                checksum, panels = native_window(1200, 4)
                self.assertEqual(two[:3], ["radius", "120", [p.replace(".", separator) for p in panels]])
                self.assertEqual(picture(two), checksum)
                self.assertEqual(selected, ["radius", 0, 3])

    def test_turtle_page_access_keys_keep_the_focus(self):
        """Alt and a letter press the turtle page's buttons as on the other pages, in Chromium,
        WebKitGTK and Firefox alike: the focus stays in the script, where typing goes on; AltGr
        (Ctrl+Alt), Alt+Shift and an Alt+letter that types another character into the script
        (Option+L, @ on a German Mac keyboard) press nothing and are left to the field."""
        pressed = "window.gedrueckt.join(' ')"
        steps = [["wait", "!document.getElementById('zeichnen').disabled"],
                 ["run", "window.gedrueckt = []; document.addEventListener('click', function (e) {"
                         " if (/^(BUTTON|SUMMARY)$/.test(e.target.tagName)) gedrueckt.push(e.target.id || e.target.tagName); }, true)"],
                 ["run", "document.getElementById('skript').value = ''"],
                 ["click", "#skript"], ["type", "vw 50"], ["key", "Enter"], ["type", "gibpos"],
                 ["key", "z", "Alt"], ["read", "[document.activeElement.id, %s]" % pressed],
                 ["wait", "document.getElementById('ausgabe').textContent.trim() === '50 0 0'"],
                 ["type", "x"], ["key", "c", "Alt"], ["key", "h", "Alt"],
                 ["read", "[document.activeElement.id, document.getElementById('skript').value, %s,"
                          " document.querySelector('details.befehle').open]" % pressed],
                 ["key", "s", "Alt"], ["key", "z", "Control", "Alt"], ["key", "z", "Alt", "Shift"],
                 ["run", "var e = new KeyboardEvent('keydown', {key: '@', code: 'KeyL', altKey: true,"
                         " bubbles: true, cancelable: true}); document.getElementById('skript').dispatchEvent(e);"
                         " window.verhindert = e.defaultPrevented;"],
                 ["read", "[document.activeElement.id, %s, window.verhindert]" % pressed]]
        for engine, run in in_every_engine(self.base + "igel.html", steps):
            with self.subTest(engine=engine):
                drawn, stepped, ignored = run()
                self.assertEqual(drawn, ["skript", "zeichnen"])
                self.assertEqual(stepped, ["skript", "vw 50\ngibposx", "zeichnen schritt SUMMARY", True])
                self.assertEqual(ignored, ["skript", "zeichnen schritt SUMMARY stopp", False])

    def test_pi_page_from_disk(self):
        driver = browser("en-US")
        try:
            driver.get("file://" + os.path.abspath(os.path.join(SITE, "index.html")))
            WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "radius").is_enabled())
            driver.find_element(By.ID, "annaehern").click()
            self.assert_window(driver, 1200, 3, ".")
        finally:
            driver.quit()

    def test_pi_page_at_200_percent(self):
        """A screen 1280 pixels wide at 200 %: 640 CSS pixels. Nothing is cut off, the picture is
        drawn at twice its size in whole screen pixels; at 150 % it stays at its own size."""
        for scale, factor in ((2, 2), (1.5, 1)):
            driver = browser("de-DE", scale=scale, width=int(1280 / scale))
            try:
                self.open(driver, "index.html")
                for _ in range(3):
                    driver.find_element(By.ID, "annaehern").click()
                cut = driver.execute_script(
                    "var cut = [];"
                    "document.querySelectorAll('legend, label, span:not(.unsichtbar), button, h1, p:not(.unsichtbar), a').forEach(function (e) {"
                    "  if (e.offsetParent !== null && e.clientWidth > 0"
                    "      && (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1)) cut.push(e.id || e.textContent); });"
                    "if (document.documentElement.scrollWidth > window.innerWidth) cut.push('page wider than the window');"
                    "return cut;")
                self.assertEqual(cut, [], "scale %g" % scale)
                shown = driver.execute_script("return document.getElementById('grafik').getBoundingClientRect().width * devicePixelRatio")
                self.assertAlmostEqual(shown, 305 * factor, places=3)
                self.assertEqual(driver.execute_script("return getComputedStyle(document.getElementById('grafik')).imageRendering"), "pixelated")
            finally:
                driver.quit()

    def run_script(self, driver, text):
        area = driver.find_element(By.ID, "skript")
        # Through JSON, which carries a lone surrogate, too.
        driver.execute_script("arguments[0].value = JSON.parse(arguments[1]);", area, json.dumps(text))
        driver.find_element(By.ID, "zeichnen").click()
        self.wait_run(driver)
        return driver.find_element(By.ID, "ausgabe").text

    def wait_run(self, driver):
        """Until the script started last has ended (it runs in a worker)."""
        WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "ausgabe").get_attribute("aria-busy") == "false")

    def assert_script(self, driver, text, name, refused=False):
        """The page draws text as igel-ppm does, or (refused) gives the same error."""
        printed = self.run_script(driver, text)
        picture, native_printed, native_error = native_script(text)
        if refused:
            self.assertIsNone(picture, name)
            line, message = re.search(r":(\d+): (.*)$", native_message_german(text).strip()).groups()
            self.assertEqual(line, re.search(r":(\d+): ", native_error).group(1), name)
            self.assertEqual(printed, native_printed + line + ": " + message, name)
            return
        self.assertIsNotNone(picture, name + ": " + native_error)
        self.assertEqual(printed, native_printed.rstrip("\n"), name)
        width, height, data = canvas_rgba(driver, "bild")
        self.assertEqual((width, height), picture[:2], name)
        rgb = bytes(b for i, b in enumerate(data) if i % 4 != 3)
        self.assertEqual(rgb, picture[2], name + ": pixels differ")

    def test_turtle_page(self):
        driver = browser("de-DE")
        try:
            self.open(driver, "igel.html")
            # The help lists every command and keyword of the tool's German --help, in its order.
            native_help = subprocess.run([IGEL, "--help"], capture_output=True, text=True, check=True,
                                         env=dict(os.environ, LANGUAGE="de", LC_ALL="C.UTF-8")).stdout
            native_rows = [re.split(r"\s{2,}", line.strip(), maxsplit=1) for line in native_help.splitlines()
                           if re.match(r"^  [^\s-]", line) and not line.startswith("  SCRIPT")]
            page_rows = driver.execute_script(
                "return Array.from(document.querySelectorAll('#befehle tbody tr'), function (r) {"
                "  return [r.cells[0].textContent, r.cells[1].textContent]; });")
            self.assertIn(["vw S", "um S vorwärts, zeichnet, solange der Stift unten ist"], page_rows)
            self.assertIn("wiederhole N [ ... ]", [row[0] for row in page_rows])
            self.assertEqual(page_rows, native_rows)
            rng = random.Random(int.from_bytes(os.urandom(4), "little"))
            for n in range(6):
                self.assert_script(driver, random_script(rng), "random script %d" % n)
            data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "turtle")
            for name in sorted(os.listdir(data)):
                if name.endswith(".igel"):
                    with open(os.path.join(data, name), encoding="utf-8") as f:
                        self.assert_script(driver, f.read(), name)

            # A script with an error in line 3: the lines printed before it, then the tool's
            # message with its line, the line marked, no picture.
            bad = "gibpos\nvw 10\nvw 1.2.3\nvw 5\n"
            printed = self.run_script(driver, bad)
            # The page's message is the German one of the catalogue.
            _, native_printed, native_error = native_script(bad)
            line = re.search(r":(\d+): (.*)$", native_error.strip()).group(1)
            message = "'1.2.3' ist keine endliche Zahl"
            self.assertEqual(line, "3")
            self.assertEqual(printed, native_printed + line + ": " + message)
            self.assertEqual(driver.find_element(By.CSS_SELECTOR, "#zeilen mark").text, "3")
            self.assertEqual(driver.execute_script("var s = document.getElementById('skript');"
                                                   "return s.value.substring(s.selectionStart, s.selectionEnd);"), "vw 1.2.3")
            self.assertFalse(driver.find_element(By.ID, "herunterladen").is_enabled())
            # The message is German like the page, with no part marked as another language; it is said.
            message = "3: '1.2.3' ist keine endliche Zahl"
            self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "#ausgabe [lang], #ansage [lang]"), [])
            self.assertEqual(self.said(driver), message)
            self.assertEqual(driver.find_element(By.ID, "ansage").get_attribute("textContent").rstrip("\u00a0"), message)

            # Every character reaches the runner: a NUL is refused where the tool refuses it, a
            # lone surrogate as the bytes the tool refuses (and takes in a comment).
            for name, text, refused in (("NUL", "vw 2\n\0vw 3\ngibpos\n", True),
                                        ("lone high surrogate", "vw 2\n\ud800\nvw 3\ngibpos\n", True),
                                        ("lone low surrogate", "vw 2\nvw \udc003\ngibpos\n", True),
                                        ("lone surrogate in a comment", "vw 2\n# \udc00\nvw 3\ngibpos\n", False),
                                        ("pair", "vw 2\n# \U0001F994\nvw 3\ngibpos\n", False)):
                self.assert_script(driver, text, name, refused)

            # An error far down a long script: the field keeps its height and scrolls to the
            # marked line; the message is in view.
            long_script = "vw 1\n" * 600 + "hops\n" + "vw 1\n" * 100
            self.assertTrue(self.run_script(driver, long_script).endswith("601: unbekannter Befehl 'hops'"))
            self.assertTrue(driver.execute_script(
                "var e = document.querySelector('.editor').getBoundingClientRect();"
                "var m = document.querySelector('#zeilen mark').getBoundingClientRect();"
                "var a = document.getElementById('ausgabe').getBoundingClientRect();"
                "return e.height < 600 && m.top >= e.top && m.bottom <= e.bottom && a.top >= 0 && a.bottom <= innerHeight;"))
            # The marked number beside its line, the caret's: the gutter follows the field's layout.
            self.assertLess(driver.execute_script(
                "var s = document.getElementById('skript'), m = document.querySelector('#zeilen mark').getBoundingClientRect();"
                "var probe = document.createElement('textarea'); probe.className = s.className;"
                "probe.style.cssText = 'position:absolute;height:1px;padding:0;border:0;overflow:hidden';"
                "probe.value = '0\\n'.repeat(9999) + '0'; document.body.appendChild(probe);"
                "var pitch = probe.scrollHeight / 10000; probe.remove();"
                "var top = s.getBoundingClientRect().top + s.clientTop + parseFloat(getComputedStyle(s).paddingTop) + 600 * pitch - s.scrollTop;"
                "return Math.abs(m.top - top);"), 2)

            # A script of 20,000 lines: the gutter holds the numbers in view only, the last one at
            # the end; typing takes the mark away.
            area = driver.find_element(By.ID, "skript")
            self.run_script(driver, "vw 1\n" * 19999 + "hops")
            numbers = lambda: driver.find_element(By.ID, "zeilen-text").get_attribute("textContent")
            self.assertLess(len(numbers().split("\n")), 40)
            self.assertIn("20000", numbers())
            driver.execute_script("arguments[0].scrollTop = 0;", area)
            WebDriverWait(driver, 5).until(lambda d: numbers().startswith("1\n2\n"))
            self.assertLess(len(numbers().split("\n")), 40)
            driver.execute_script("arguments[0].scrollTop = 1e9;", area)
            WebDriverWait(driver, 5).until(lambda d: numbers().endswith("\n20000"))
            area.send_keys(Keys.END, Keys.ENTER)
            WebDriverWait(driver, 5).until(lambda d: numbers().endswith("\n20001"))
            self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "#zeilen mark"), [])

            # A picture wider than a browser's canvas may be: said, not shown empty; nothing to save.
            printed = self.run_script(driver, "# size 65536x1\nvw 10\ngibpos\n")
            self.assertEqual(printed.split("\n")[0], "10 0 0")
            self.assertIn("zu groß für diesen Browser", printed)
            self.assertFalse(driver.find_element(By.ID, "herunterladen").is_enabled())
            self.assertFalse(driver.find_element(By.ID, "bild").is_displayed())

            # The module's messages are the German ones of the catalogue.
            self.assertEqual(self.run_script(driver, "# size 99999x1\nvw 1\n"),
                             "1: die Größenzeile ist nicht '# size BxH', jede Seite von 1 bis 65536: '# size 99999x1'")

            # Every control and example has an access key, none taken twice, none the browser's.
            keys = driver.execute_script(
                "return Array.from(document.querySelectorAll('button, select, summary'), function (e) {"
                "  return [e.id || e.textContent, (e.getAttribute('aria-keyshortcuts') || '').toLowerCase()]; });")
            examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
            shown = [name for name, _ in keys if name.endswith(".igel")]
            self.assertEqual(sorted(shown), sorted(n for n in os.listdir(examples) if n.endswith(".igel")))
            taken = [key for name, key in keys if not name.startswith("frage-")]
            self.assertTrue(all(re.fullmatch("alt\\+[a-z]", key) for key in taken), keys)
            self.assertEqual(len(set(taken)), len(taken), keys)
            self.assertFalse(set(key[-1] for key in taken) & set("def"), keys)
            self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "[accesskey]"), [])

            # An example's key draws it, the focus staying in the script.
            name, key = next((name, key) for name, key in keys if name == "wuerfel.igel")
            driver.find_element(By.ID, "skript").click()
            ActionChains(driver).key_down(Keys.ALT).send_keys(key[-1]).key_up(Keys.ALT).perform()
            self.wait_run(driver)
            self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "skript")
            with open(os.path.join(examples, name), encoding="utf-8") as f:
                self.assertEqual(driver.find_element(By.ID, "skript").get_attribute("value"), f.read())

            # An example, one click away.
            driver.find_element(By.XPATH, "//div[@id='beispiele']/button[text()='wuerfel.igel']").click()
            self.wait_run(driver)
            with open(os.path.join(examples, "wuerfel.igel"), encoding="utf-8") as f:
                text = f.read()
            self.assertEqual(driver.find_element(By.ID, "skript").get_attribute("value"), text)
            picture, printed, _ = native_script(text)
            width, height, data = canvas_rgba(driver, "bild")
            self.assertEqual(bytes(b for i, b in enumerate(data) if i % 4 != 3), picture[2])
            lines = printed.splitlines()
            self.assertEqual(self.said(driver), "Gezeichnet: ein Bild von %d × %d Pixeln. Ausgabe: %s%s" % (
                picture[0], picture[1], lines[0], ", und %d weitere Zeilen" % (len(lines) - 1) if len(lines) > 2 else ""))
        finally:
            driver.quit()

    def test_turtle_page_never_frozen(self):
        """An endless loop runs in the worker: the page answers, the progress moves on, "Stopp"
        ends it at once, and the next script draws the tool's picture."""
        driver = browser("de-DE")
        try:
            self.open(driver, "igel.html")
            self.assertEqual(driver.execute_script("return window.igelRechner.art"), "arbeiter")
            area = driver.find_element(By.ID, "skript")
            driver.execute_script("arguments[0].value = arguments[1];", area, "vw 5\nwh 1000000000 [vw 1 li 1]\n")
            driver.find_element(By.ID, "zeichnen").click()
            progress = driver.find_element(By.ID, "fortschritt")
            WebDriverWait(driver, 20).until(lambda d: "Zeile 2 von 2, seit 2 s" in progress.text)
            self.assertEqual(driver.find_element(By.ID, "ausgabe").get_attribute("aria-busy"), "true")
            self.assertFalse(driver.find_element(By.ID, "zeichnen").is_enabled())
            # The page's own thread is free: the script field takes keys while the loop runs.
            area.send_keys(Keys.CONTROL, Keys.END)
            area.send_keys("gibpos")
            self.assertTrue(area.get_attribute("value").endswith("gibpos"))
            driver.execute_script("var ende = Worker.prototype.terminate; window.beendet = 0;"
                                  "Worker.prototype.terminate = function () { window.beendet++; return ende.call(this); };")
            took = driver.execute_async_script(
                "var fertig = arguments[arguments.length - 1], beginn = performance.now();"
                "document.getElementById('stopp').click();"
                "(function warte() {"
                "  if (document.getElementById('ausgabe').getAttribute('aria-busy') === 'false') fertig(performance.now() - beginn);"
                "  else setTimeout(warte, 1); })();")
            self.assertLess(took, 100)
            self.assertEqual(driver.execute_script("return window.beendet"), 1, "the worker running the loop ended")
            self.assertIn("Gestoppt", driver.find_element(By.ID, "ausgabe").text)
            self.assertEqual(progress.text, "")
            self.assertTrue(driver.find_element(By.ID, "zeichnen").is_enabled())
            self.assertFalse(driver.find_element(By.ID, "stopp").is_enabled())
            self.assertFalse(driver.find_element(By.ID, "bild").is_displayed())
            # A fresh worker draws the next script.
            rng = random.Random(int.from_bytes(os.urandom(4), "little"))
            self.assert_script(driver, random_script(rng), "after Stopp")
            self.assertEqual(driver.execute_script("return window.igelRechner.art"), "arbeiter")
        finally:
            driver.quit()

    def choose_speed(self, driver, value):
        from selenium.webdriver.support.ui import Select
        Select(driver.find_element(By.ID, "tempo")).select_by_value(value)

    def test_turtle_page_draws_move_by_move(self):
        """At a slow speed, paused, stepped and continued, the last picture is the tool's; each
        step shows its picture, its line and the turtle's pose; the speed is kept and may come
        with the link."""
        driver = browser("de-DE")
        try:
            self.open(driver, "igel.html")
            rng = random.Random(int.from_bytes(os.urandom(4), "little"))
            self.choose_speed(driver, "50")
            self.assert_script(driver, random_script(rng), "at 50 moves a second")
            self.assertTrue(driver.find_element(By.ID, "marke").is_displayed())

            # No move skipped at a slow speed: each picture on the way one command after the last.
            driver.execute_script(
                "var marke = IgelAblauf.marke; window.bilder = [];"
                "IgelAblauf.marke = function (l, b, r) { window.bilder.push(r.schritte); return marke.apply(this, arguments); };")
            self.assert_script(driver, "# size 100x80\nwh 20 [vw 3 li 18]\n", "every move a picture")
            shown = driver.execute_script("return window.bilder")
            self.assertGreaterEqual(len(shown), 40, shown)
            self.assertEqual(shown[:-1], list(range(1, len(shown))), "pictures on the way")

            # Paused on the way, two steps, then on to the end.
            text = random_script(rng) + "wh 30 [vw 2 li 12]\n"
            area = driver.find_element(By.ID, "skript")
            driver.execute_script("arguments[0].value = arguments[1];", area, text)
            driver.find_element(By.ID, "zeichnen").click()
            say = driver.find_element(By.ID, "schritt-text")
            WebDriverWait(driver, 10).until(lambda d: say.text.startswith("Schritt "))
            pause = driver.find_element(By.ID, "anhalten")
            pause.click()
            self.assertEqual(pause.text, "Weiter")
            for _ in range(2):
                before = say.text
                driver.find_element(By.ID, "schritt").click()
                WebDriverWait(driver, 10).until(lambda d: say.text != before)
            self.assertEqual(driver.find_element(By.ID, "ausgabe").get_attribute("aria-busy"), "true")
            pause.click()
            self.wait_run(driver)
            picture, _, _ = native_script(text)
            _, _, data = canvas_rgba(driver, "bild")
            self.assertEqual(bytes(b for i, b in enumerate(data) if i % 4 != 3), picture[2], "after a pause and steps")

            # Step by step from the start: each picture the tool's after as many commands.
            text = "# size 100x80\nvw 30\nwh 2 [li 90 vw 10]\n"
            driver.execute_script("arguments[0].value = arguments[1];", area, text)
            steps = [("vw 30", "(30, 0, 0), Blick nach rechts", 2, "vw 30"),
                     ("li 90", "(30, 0, 0), Blick nach oben", 3, "wh 2 [li 90 vw 10]"),
                     ("vw 10", "(30, 10, 0), Blick nach oben", 3, "wh 2 [li 90 vw 10]")]
            plain = "# size 100x80\n"
            for n, (command, pose, line, selected) in enumerate(steps, 1):
                driver.find_element(By.ID, "schritt").click()
                WebDriverWait(driver, 10).until(lambda d: say.text.startswith("Schritt %d:" % n))
                self.assertEqual(say.text, "Schritt %d: %s, Igel bei %s" % (n, command, pose))
                self.assertEqual(driver.find_element(By.CSS_SELECTOR, "#zeilen mark").text, str(line))
                self.assertEqual(driver.execute_script("var s = document.getElementById('skript');"
                                                       "return s.value.substring(s.selectionStart, s.selectionEnd);"), selected)
                plain += command + "\n"
                picture, _, _ = native_script(plain)
                _, _, data = canvas_rgba(driver, "bild")
                self.assertEqual(bytes(b for i, b in enumerate(data) if i % 4 != 3), picture[2], "step %d" % n)
            driver.find_element(By.ID, "stopp").click()
            self.wait_run(driver)
            self.assertIn("Gestoppt", driver.find_element(By.ID, "ausgabe").text)

            # The speed is kept across a reload; a link's speed comes first.
            self.choose_speed(driver, "200")
            driver.refresh()
            self.open(driver, "igel.html")
            self.assertEqual(driver.find_element(By.ID, "tempo").get_attribute("value"), "200")
            self.open(driver, "igel.html#tempo=5")
            driver.refresh()
            WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "zeichnen").is_enabled())
            self.assertEqual(driver.find_element(By.ID, "tempo").get_attribute("value"), "5")
        finally:
            driver.quit()

    def test_turtle_page_keeps_opens_saves_shares(self):
        """The script typed is kept across a reload and not run by itself; "Neu" asks first;
        "Öffnen" and "Skript speichern" read and write the text as it is; "Link teilen" makes a
        link (plain for a short script, compressed for a long one) that shows the script in a
        fresh browser without running it, and draws the tool's picture when asked. Where the
        clipboard refuses the link, the page says so."""
        self.keeps_opens_saves_shares(lambda: browser("de-DE"), mock_clipboard=True)

    def keeps_opens_saves_shares(self, new_browser, mock_clipboard):
        """The test above in the browser new_browser() starts (each call a fresh profile). With
        mock_clipboard the clipboard takes the long link and refuses the short one; without, the
        browser's own clipboard is used, and the message must say what it did."""
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        driver = new_browser()
        try:
            self.open(driver, "igel.html")
            area = driver.find_element(By.ID, "skript")
            driver.execute_script("arguments[0].value = '';", area)
            # Enter as a key: WebKit's driver types no newline of a text.
            area.send_keys("vw 10", Keys.ENTER, "gibpos", Keys.ENTER)
            driver.refresh()
            WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "zeichnen").is_enabled())
            area = driver.find_element(By.ID, "skript")
            self.assertEqual(area.get_attribute("value"), "vw 10\ngibpos\n")
            self.assertEqual(driver.find_element(By.ID, "ausgabe").text, "")
            self.assertFalse(driver.find_element(By.ID, "fehlt").is_displayed())

            # "Neu" with unsaved work: asked in the page's German dialog, not the browser's;
            # declined (the button, Escape) keeps the script, accepted empties it.
            area.send_keys("li 5", Keys.ENTER)
            question = driver.find_element(By.ID, "frage")
            for decline in ("frage-nein", Keys.ESCAPE):
                driver.find_element(By.ID, "neu").click()
                self.assertTrue(driver.execute_script("return document.getElementById('frage').open"))
                self.assertEqual([question.get_attribute("role"), driver.find_element(By.ID, "frage-titel").text,
                                  driver.find_element(By.ID, "frage-text").text, driver.switch_to.active_element.text],
                                 ["alertdialog", "Das Skript ist nicht gespeichert",
                                  "Trotzdem ein neues, leeres Skript beginnen?", "Abbrechen"])
                # Behind the dialog no access key presses a button: Alt+Z draws nothing, Alt+N
                # asks no second time.
                driver.switch_to.active_element.send_keys(Keys.ALT, "z", Keys.NULL)
                driver.switch_to.active_element.send_keys(Keys.ALT, "n", Keys.NULL)
                self.assertEqual([driver.find_element(By.ID, "ausgabe").text, driver.switch_to.active_element.text],
                                 ["", "Abbrechen"])
                if decline == Keys.ESCAPE:
                    driver.switch_to.active_element.send_keys(Keys.ESCAPE)
                else:
                    driver.find_element(By.ID, decline).click()
                WebDriverWait(driver, 10).until(lambda d: not d.execute_script("return document.getElementById('frage').open"))
                self.assertEqual(area.get_attribute("value"), "vw 10\ngibpos\nli 5\n")
            driver.find_element(By.ID, "neu").click()
            driver.find_element(By.ID, "frage-ja").click()
            WebDriverWait(driver, 10).until(lambda d: area.get_attribute("value") == "")
            self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "skript")

            # "Öffnen" a .igel file, "Skript speichern" it again.
            text = "# Größe & 100 % 🐢\n" + random_script(rng)
            with tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "mein skript.igel")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                driver.find_element(By.ID, "datei").send_keys(path)
                WebDriverWait(driver, 10).until(lambda d: area.get_attribute("value") == text)
            self.assertIn("mein skript.igel", driver.find_element(By.ID, "ablage-meldung").text)
            driver.execute_script(
                "window.gespeichert = null; HTMLAnchorElement.prototype.click = function () {"
                "  var a = this; fetch(a.href).then(function (r) { return r.text(); })"
                "    .then(function (t) { window.gespeichert = [a.download, t]; }); };")
            driver.find_element(By.ID, "speichern").click()
            WebDriverWait(driver, 10).until(lambda d: d.execute_script("return window.gespeichert"))
            self.assertEqual(driver.execute_script("return window.gespeichert"), ["skript.igel", text])
            self.assertEqual(driver.find_element(By.ID, "ablage-meldung").text, "Das Skript wird als skript.igel gespeichert.")

            # Links: where the clipboard is refused, said; where it takes the link, copied.
            links = []
            for script, form, clipboard in ((text, "k", True), ("vw 1\n", "t", False)):
                driver.execute_script("arguments[0].value = arguments[1];", area, script)
                if mock_clipboard:
                    driver.execute_script(
                        "var ok = arguments[0]; window.kopiert = null; navigator.clipboard.writeText = function (t) {"
                        "  if (!ok) return Promise.reject(new Error('no'));"
                        "  window.kopiert = t; return Promise.resolve(); };", clipboard)
                else:
                    # The browser's own clipboard, watched: what it did with the link.
                    driver.execute_script(
                        "window.kopiert = null; var c = navigator.clipboard;"
                        "if (c && c.writeText) { var w = c.writeText.bind(c); c.writeText = function (t) {"
                        "  return w(t).then(function () { window.kopiert = t; }); }; }")
                driver.execute_script("document.getElementById('link').value = '';")
                driver.find_element(By.ID, "teilen").click()
                field = driver.find_element(By.ID, "link")
                WebDriverWait(driver, 10).until(lambda d: field.get_attribute("value"))
                link = field.get_attribute("value")
                self.assertRegex(link, r"^http://127\.0\.0\.1:\d+/igel\.html#tempo=sofort&skript=" + form)
                self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "link")
                self.assertEqual(driver.execute_script("var f = document.getElementById('link'); return [f.selectionStart, f.selectionEnd];"),
                                 [0, len(link)])
                WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "ablage-meldung").text)
                copied = driver.execute_script("return window.kopiert")
                if mock_clipboard:
                    self.assertEqual(copied, link if clipboard else None)
                if copied is not None:
                    self.assertEqual(copied, link)
                    self.assertIn("in der Zwischenablage", driver.find_element(By.ID, "ablage-meldung").text)
                else:
                    self.assertIn("nicht in die Zwischenablage", driver.find_element(By.ID, "ablage-meldung").text)
                    self.assertIn("Strg+C", driver.find_element(By.ID, "ablage-meldung").text)
                links.append((link, script))
                driver.execute_script("document.getElementById('ablage-meldung').textContent = '';")
        finally:
            driver.quit()

        # Each link in a fresh browser: the script shown, nothing run until "Zeichnen".
        for link, script in links:
            driver = new_browser()
            try:
                driver.get(link)
                WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "zeichnen").is_enabled())
                self.assertEqual(driver.find_element(By.ID, "skript").get_attribute("value"), script)
                self.assertEqual(driver.find_element(By.ID, "ausgabe").text, "")
                self.assertIsNone(driver.find_element(By.ID, "ausgabe").get_attribute("aria-busy"), "nothing ran")
                self.assert_script(driver, script, "from the link")
            finally:
                driver.quit()

    def test_turtle_page_where_the_browser_lacks_features(self):
        """A browser that keeps nothing (a private window), saves no file a page makes, has no
        clipboard for pages and no workers: the page says each in German, and still draws."""
        lacks = ("Object.defineProperty(window, 'localStorage', { get: function () {"
                 "  throw new DOMException('refused', 'SecurityError'); } });"
                 "delete HTMLAnchorElement.prototype.download;"
                 "delete Navigator.prototype.clipboard;"
                 "delete window.Worker;")
        driver = browser("de-DE")
        try:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": lacks})
            self.open(driver, "igel.html")
            self.assertEqual(driver.execute_script("return window.igelRechner.art"), "seite")
            lacking = driver.find_element(By.ID, "fehlt")
            self.assertTrue(lacking.is_displayed())
            self.assertIn("Dieser Browser führt Skripte nicht neben der Seite aus", lacking.text)
            self.assertIn("Dieser Browser behält das Skript nicht (etwa in einem privaten Fenster)", lacking.text)
            area = driver.find_element(By.ID, "skript")
            area.send_keys("vw 3\n")
            said = driver.find_element(By.ID, "ablage-meldung")
            WebDriverWait(driver, 10).until(lambda d: "behält das Skript nicht" in said.text)
            for button, words in (("speichern", "das Skript lässt sich im Feld markieren"),
                                  ("herunterladen", "das Bild lässt sich über sein Kontextmenü sichern"),
                                  ("svg", "das Bild lässt sich über sein Kontextmenü als PNG sichern")):
                if button != "speichern":
                    self.run_script(driver, "vw 3\n")
                driver.execute_script("document.getElementById('ablage-meldung').textContent = '';")
                driver.find_element(By.ID, button).click()
                WebDriverWait(driver, 10).until(lambda d: said.text)
                self.assertEqual(said.text.split(": ")[0], "Dieser Browser speichert keine Dateien, die eine Seite erstellt", button)
                self.assertIn(words, said.text, button)
            driver.find_element(By.ID, "teilen").click()
            WebDriverWait(driver, 10).until(lambda d: "Strg+C" in said.text)
            self.assertIn("nicht in die Zwischenablage", said.text)
            self.assert_script(driver, "vw 7\ngibpos\n", "without the features")
        finally:
            driver.quit()

    def test_turtle_page_describes_and_saves_svg(self):
        """After a run the page says what was drawn as igel --beschreibung does, and "Bild als
        SVG speichern" writes the tool's SVG, which parses."""
        import xml.etree.ElementTree as ET
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        driver = browser("de-DE")
        try:
            self.open(driver, "igel.html")
            for n in range(3):
                text = random_script(rng)
                self.run_script(driver, text)
                with tempfile.TemporaryDirectory() as folder:
                    script = os.path.join(folder, "s.igel")
                    with open(script, "w", encoding="utf-8") as f:
                        f.write(text)
                    out = os.path.join(folder, "s.svg")
                    done = subprocess.run([IGEL, "--beschreibung", "-o", out, script], capture_output=True, text=True, check=True)
                    with open(out, encoding="utf-8") as f:
                        native_svg = f.read()
                description = done.stdout.rstrip("\n").split("\n")[-1]
                self.assertEqual(driver.find_element(By.ID, "beschreibung").text, description)
                self.assertEqual(driver.find_element(By.ID, "bild").get_attribute("aria-describedby"), "beschreibung")
                driver.execute_script(
                    "window.gespeichert = null; HTMLAnchorElement.prototype.click = function () {"
                    "  var a = this; fetch(a.href).then(function (r) { return r.text(); })"
                    "    .then(function (t) { window.gespeichert = [a.download, t]; }); };")
                driver.find_element(By.ID, "svg").click()
                WebDriverWait(driver, 20).until(lambda d: d.execute_script("return window.gespeichert"))
                name, svg = driver.execute_script("return window.gespeichert")
                self.assertEqual(name, "igel.svg")
                self.assertEqual(svg, native_svg, "script %d" % n)
                root = ET.fromstring(svg.encode("utf-8"))
                self.assertEqual(root.find("{http://www.w3.org/2000/svg}desc").text, description)
        finally:
            driver.quit()

    def test_turtle_page_in_webkit(self):
        """In WebKitGTK: scripts drawn in the worker as the tool draws them, at once and move by
        move with a pause and steps; "Stopp" on an endless loop; the page from disk."""
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        driver = webkit()
        try:
            self.open(driver, "igel.html")
            self.assertEqual(driver.execute_script("return window.igelRechner.art"), "arbeiter")
            for n in range(3):
                self.assert_script(driver, random_script(rng), "random script %d" % n)
            data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "turtle")
            for name in sorted(os.listdir(data))[:4]:
                if name.endswith(".igel"):
                    with open(os.path.join(data, name), encoding="utf-8") as f:
                        self.assert_script(driver, f.read(), name)

            self.choose_speed(driver, "50")
            text = random_script(rng) + "wh 20 [vw 2 li 12]\n"
            area = driver.find_element(By.ID, "skript")
            driver.execute_script("arguments[0].value = arguments[1];", area, text)
            driver.find_element(By.ID, "zeichnen").click()
            say = driver.find_element(By.ID, "schritt-text")
            WebDriverWait(driver, 10).until(lambda d: say.text.startswith("Schritt "))
            driver.find_element(By.ID, "anhalten").click()
            before = say.text
            driver.find_element(By.ID, "schritt").click()
            WebDriverWait(driver, 10).until(lambda d: say.text != before)
            driver.find_element(By.ID, "anhalten").click()
            self.wait_run(driver)
            picture, _, _ = native_script(text)
            _, _, rgba = canvas_rgba(driver, "bild")
            self.assertEqual(bytes(b for i, b in enumerate(rgba) if i % 4 != 3), picture[2], "after a pause and a step")
            self.choose_speed(driver, "sofort")

            driver.execute_script("arguments[0].value = arguments[1];", area, "wh 1000000000 [vw 1 li 1]\n")
            driver.find_element(By.ID, "zeichnen").click()
            WebDriverWait(driver, 20).until(lambda d: "seit 1 s" in d.find_element(By.ID, "fortschritt").text)
            driver.find_element(By.ID, "stopp").click()
            self.wait_run(driver)
            self.assertIn("Gestoppt", driver.find_element(By.ID, "ausgabe").text)
            self.assert_script(driver, random_script(rng), "after Stopp")

            driver.get("file://" + os.path.abspath(os.path.join(SITE, "igel.html")))
            WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "zeichnen").is_enabled())
            self.assertEqual(driver.execute_script("return window.igelRechner.art"), "arbeiter")
            self.assert_script(driver, random_script(rng), "from disk")
        finally:
            driver.quit()

    def test_turtle_page_in_webkit_keeps_opens_saves_shares(self):
        """In WebKitGTK: kept across a reload, "Neu", "Öffnen", "Skript speichern", and a shared
        link in a fresh browser, with WebKit's own clipboard (said when it refuses)."""
        self.keeps_opens_saves_shares(webkit, mock_clipboard=False)

    def test_turtle_page_in_firefox(self):
        """In Firefox (over WebDriver BiDi, tests/web/firefox_seite.mjs): scripts drawn in the
        worker as the tool draws them, at once and move by move with a pause and a step."""
        if not PUPPETEER:
            self.skipTest("ZARN_PUPPETEER (the folder holding puppeteer-core) not given")
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        jobs = [{"skript": random_script(rng), "tempo": "sofort", "pause": False} for _ in range(4)]
        jobs.append({"skript": random_script(rng) + "wh 20 [vw 2 li 12]\n", "tempo": "50", "pause": True})
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "jobs.json"), "w", encoding="utf-8") as f:
                json.dump(jobs, f)
            subprocess.run(["node", os.path.join(os.path.dirname(os.path.abspath(__file__)), "firefox_seite.mjs"),
                            self.base + "igel.html", os.path.join(folder, "jobs.json"), os.path.join(folder, "out.json")],
                           check=True, timeout=300)
            with open(os.path.join(folder, "out.json"), encoding="utf-8") as f:
                out = json.load(f)
        self.assertEqual(out["art"], "arbeiter")
        for n, (job, got) in enumerate(zip(jobs, out["ergebnisse"])):
            picture, printed, error = native_script(job["skript"])
            self.assertIsNotNone(picture, error)
            self.assertEqual(got["ausgabe"], printed, "job %d" % n)
            self.assertEqual((got["breite"], got["hoehe"]), picture[:2], "job %d" % n)
            rgba = base64.b64decode(got["rgba"])
            self.assertEqual(bytes(b for i, b in enumerate(rgba) if i % 4 != 3), picture[2], "job %d: pixels differ" % n)

    def test_turtle_page_in_firefox_keeps_opens_saves_shares(self):
        """In Firefox (tests/web/firefox_ablage.mjs): kept across a reload, "Neu" in the page's
        dialog, "Öffnen" and "Skript speichern", and a shared link opened in a fresh profile,
        with Firefox's own clipboard (said when it refuses)."""
        if not PUPPETEER:
            self.skipTest("ZARN_PUPPETEER (the folder holding puppeteer-core) not given")
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        text = "# Größe & 100 % 🐢\n" + random_script(rng)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "mein skript.igel")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            subprocess.run(["node", os.path.join(os.path.dirname(os.path.abspath(__file__)), "firefox_ablage.mjs"),
                            self.base + "igel.html", path, os.path.join(folder, "out.json")], check=True, timeout=300)
            with open(os.path.join(folder, "out.json"), encoding="utf-8") as f:
                out = json.load(f)
        self.assertEqual((out["behalten"], out["ausgabe"]), ("vw 10\ngibpos\n", ""))
        self.assertEqual(out["frage"], [True, "alertdialog", "Trotzdem ein neues, leeres Skript beginnen?", "frage-nein"])
        self.assertEqual((out["abgelehnt"], out["neu"]), ("vw 10\ngibpos\nli 5\n", ""))
        self.assertEqual(out["geoeffnet"], text)
        self.assertIn("mein skript.igel", out["oeffnenMeldung"])
        self.assertEqual(out["gespeichert"], ["skript.igel", text])
        self.assertRegex(out["link"], r"^http://127\.0\.0\.1:\d+/igel\.html#tempo=sofort&skript=k")
        if out["kopiert"] is not None:
            self.assertEqual(out["kopiert"], out["link"])
            self.assertIn("in der Zwischenablage", out["teilenMeldung"])
        else:
            self.assertIn("Strg+C", out["teilenMeldung"])
        self.assertEqual((out["ausDemLink"], out["liefSchon"]), (text, None))
        picture, printed, error = native_script(text)
        self.assertIsNotNone(picture, error)
        self.assertEqual(out["bild"]["ausgabe"], printed)
        self.assertEqual((out["bild"]["breite"], out["bild"]["hoehe"]), picture[:2])
        rgba = base64.b64decode(out["bild"]["rgba"])
        self.assertEqual(bytes(b for i, b in enumerate(rgba) if i % 4 != 3), picture[2], "from the link: pixels differ")

    def test_turtle_page_from_disk(self):
        """Opened from disk the worker is made from the page's own code; a browser without
        workers runs the script on the page. Either way the tool's picture."""
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        for remove, where in (("", "arbeiter"), ("delete window.Worker;", "seite")):
            with self.subTest(where=where):
                driver = browser("de-DE")
                try:
                    if remove:
                        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": remove})
                    driver.get("file://" + os.path.abspath(os.path.join(SITE, "igel.html")))
                    WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "zeichnen").is_enabled())
                    self.assertEqual(driver.execute_script("return window.igelRechner.art"), where)
                    # Without workers the page says what that means; with them it says nothing.
                    lacking = driver.find_element(By.ID, "fehlt")
                    self.assertEqual(lacking.is_displayed(), where == "seite")
                    if where == "seite":
                        self.assertIn("Dieser Browser führt Skripte nicht neben der Seite aus", lacking.text)
                    self.assert_script(driver, random_script(rng), where)
                finally:
                    driver.quit()


if __name__ == "__main__":
    if SITE is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
