#!/usr/bin/python3
"""The page "Archimedes: π zwischen zwei Vielecken" in headless Chromium, by clicks, access keys
and typing, with N sequences made up at each run, and the same by steps in WebKitGTK and Firefox.
Every picture read back from the canvas is compared with the same figure drawn by igel from
lengths computed here, pixel for pixel; the bounds, the marked digits, the table, the CSV and the
diagram's points with a computation of the test's own in decimal arithmetic:

  archimedes_test.py SITE ZARN_BILD IGEL

SITE is build-web/site; ZARN_BILD and IGEL are the native tools."""

import base64
import decimal
import math
import os
import random
import subprocess
import sys
import time
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import archimedes_genau as exact  # noqa: E402
from seiten_test import CANVAS, MODULES, WITHOUT_VECTORS, browser, canvas_rgba, in_every_engine, serve  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SITE, ZARN_BILD, IGEL = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)
SVG = "{http://www.w3.org/2000/svg}"
PI_DIGITS = "3.14159265358979323846"


def decimals(n):
    """The sentence's decimals: 7, or two more than the first decimal of the gap."""
    inner, outer = exact.values(n)
    gap = outer - inner
    return min(18, max(7, int(math.floor(-float(gap.log10()))) + 3))


def agreeing_digits(text):
    """How many leading characters of a bound (with a point) agree with pi's."""
    k = 0
    while k < len(text) and k < len(PI_DIGITS) and text[k] == PI_DIGITS[k]:
        k += 1
    return k if k != 1 else 1


# Everything the page shows, as an expression for the steps: the field, the sentence, its marks,
# the table's rows, the diagram, the picture, the announcement, the browser's language, where the
# module works.
STATE = ("[document.getElementById('ecken').value, document.getElementById('satz').textContent,"
         " Array.prototype.map.call(document.querySelectorAll('#satz mark'), function (m) { return m.textContent; }),"
         " Array.prototype.map.call(document.querySelectorAll('#zeilen tr'), function (tr) {"
         "   return Array.prototype.map.call(tr.querySelectorAll('th, td'), function (c) { return c.textContent; }); }),"
         " document.getElementById('diagramm').innerHTML, " + CANVAS % "'bild'" + ","
         " document.getElementById('ansage').textContent, navigator.languages[0] || navigator.language,"
         " window.archimedesRechner.art, document.getElementById('bild').getAttribute('aria-label'),"
         " !document.getElementById('archimedes-satz').hidden]")
SETTLED = "window.archimedesRuhig === true"


class Archimedes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(SITE)
        cls.base = "http://127.0.0.1:%d/" % cls.server.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def setUp(self):
        self.driver = browser("de-DE", width=1400)
        self.driver.get(self.base + "archimedes.html")
        WebDriverWait(self.driver, 60).until(lambda d: d.execute_script("return " + SETTLED))
        self.rng = random.Random(int.from_bytes(os.urandom(4), "little"))

    def tearDown(self):
        self.driver.quit()

    def element(self, name):
        return self.driver.find_element(By.ID, name)

    def n(self):
        self.settle()
        return int(self.element("ecken").get_attribute("value"))

    def settle(self):
        """Until the page has shown the last step asked for, its picture too."""
        WebDriverWait(self.driver, 60, poll_frequency=0.02).until(lambda d: d.execute_script("return " + SETTLED))

    def assert_page(self, n, visited, picture=True):
        self.settle()
        self.assert_state(self.driver.execute_script("return " + STATE), n, visited, picture)

    def assert_state(self, state, n, visited, picture=True):
        """Everything the page shows for N (a ZUSTAND read), against the test's own computation."""
        field, sentence_text, marks, rows, diagram, (width, height, rgba), _, language, _, label, fraction = state
        separator = "," if language.startswith("de") else "."
        self.assertTrue(language[:2] in ("de", "en") or language == "C", language)
        self.assertEqual(int(field), n)
        lower, upper = exact.bounds(n, decimals(n))
        sentence = "π liegt zwischen %s und %s" % (lower.replace(".", separator), upper.replace(".", separator))
        self.assertEqual(sentence_text, sentence, "N = %d" % n)
        self.assertEqual(marks, [t[:agreeing_digits(t)].replace(".", separator) for t in (lower, upper)], "N = %d" % n)
        self.assertIn("einbeschriebene", label)
        self.assertIn("umbeschriebene", label)
        self.assertTrue(label.endswith(sentence), label)
        self.assertEqual(fraction, n == 96)
        if picture:
            self.assertEqual((width, height), (640, 540))
            rgba = base64.b64decode(rgba)
            self.assertTrue(bytes(b for i, b in enumerate(rgba) if i % 4 != 3) == exact.igel_figure(ZARN_BILD, IGEL, 150, n),
                            "picture for N = %d differs from igel's" % n)
        # The table: the N visited, ascending, each with its bounds, gap and inner error.
        self.assertEqual([int(z[0]) for z in rows], sorted(visited))
        for z in rows:
            m = int(z[0])
            u, o = exact.bounds(m, decimals(m))
            self.assertEqual(z[1:3], [u.replace(".", separator), o.replace(".", separator)])
            inner, outer = exact.values(m)
            for text, value in ((z[3], outer - inner), (z[4], exact.errors(m)[0])):
                self.assertAlmostEqual(float(text.replace(separator, ".")) / float(value), 1, delta=6e-4, msg="N=%d %s" % (m, text))
        # The diagram: parsed, the N marked, its curves through the N visited, the separator the page's.
        root = ET.fromstring(diagram)
        mark = [g for g in root.iter(SVG + "g") if g.get("class") == "aktuell"]
        self.assertEqual(len(mark), 1)
        self.assertIn("N = %d" % n, "".join(mark[0].itertext()))
        self.assertIn("1%s2 · 10⁻¹⁶" % separator, "".join(root.itertext()))
        for index, curve in enumerate(("innen", "aussen", "mittel")):
            line = [p for p in root.iter(SVG + "polyline") if p.get("class") == curve][0]
            ns = [int(t) for t in line.get("data-ecken").split()]
            points = dict(zip(ns, (tuple(map(float, p.split(","))) for p in line.get("points").split())))
            self.assertEqual((ns[0], ns[-1]), (3, 1000000))
            for m in visited:
                x, y = points[m]
                f = float(exact.errors(m)[index])
                self.assertAlmostEqual(x, 90 + 600 * (math.log10(m) - math.log10(3)) / (6 - math.log10(3)), delta=0.0011)
                drawn = 10 ** (1 - (y - 40) * 19 / 380)
                self.assertLess(abs(drawn - f), 1e-3 * f + 1e-18, "%s N=%d" % (curve, m))

    def announcement(self):
        self.settle()
        return self.element("ansage").get_attribute("textContent")

    def assert_announced(self, n):
        lower, upper = exact.bounds(n, decimals(n))
        self.assertEqual(self.announcement(), "%d Ecken: π liegt zwischen %s und %s" % (n, lower.replace(".", ","), upper.replace(".", ",")))

    def alt(self, key):
        ActionChains(self.driver).key_down(Keys.ALT).send_keys(key).key_up(Keys.ALT).perform()

    def test_steps_by_clicks_keys_and_typing(self):
        d = self.driver
        visited = {6}
        self.assert_page(6, visited)
        self.assertEqual(self.announcement(), "")
        n = 6
        # +1 and x2 by click and by access key, in an order made up now.
        for _ in range(8):
            how = self.rng.choice(["plus", "doppelt", "alt+p", "alt+z"])
            if how.startswith("alt+"):
                self.alt(how[-1])
            else:
                self.element(how).click()
            n = n + 1 if how in ("plus", "alt+p") else n * 2
            visited.add(n)
            self.assertEqual(self.n(), n, how)
            self.assert_announced(n)
        self.assert_page(n, visited)
        # Typed: a number not in the repository, Enter; then into the field by its access key.
        for _ in range(2):
            n = self.rng.randrange(3, 1000001)
            field = self.element("ecken")
            field.clear()
            field.send_keys(str(n), Keys.ENTER)
            visited.add(n)
            self.assert_announced(n)
            self.assert_page(n, visited, picture=n < 5000)
        self.element("plus").click()
        self.settle()
        self.alt("n")
        self.assertEqual(d.switch_to.active_element.get_attribute("id"), "ecken")
        n = self.rng.randrange(3, 200)
        d.switch_to.active_element.send_keys(Keys.CONTROL, "a")
        d.switch_to.active_element.send_keys(str(n), Keys.ENTER)
        visited |= {n, self.n()}
        self.assert_page(n, set(int(tr.find_element(By.TAG_NAME, "th").text) for tr in d.find_elements(By.CSS_SELECTOR, "#zeilen tr")))
        # Refused: N below 3, above a million, not a number; nothing changes.
        for wrong in ("2", "1000001", "abc", "7.5"):
            field = self.element("ecken")
            field.clear()
            field.send_keys(wrong, Keys.ENTER)
            self.assertEqual(self.announcement(), "Eine ganze Zahl von 3 bis 1.000.000", wrong)
            self.assertEqual(self.element("satz").text.split()[3], exact.bounds(n, decimals(n))[0].replace(".", ","))
        # x2 at the top is refused too.
        field = self.element("ecken")
        field.clear()
        field.send_keys("600000", Keys.ENTER)
        self.element("doppelt").click()
        self.element("doppelt").click()
        self.assertEqual(self.n(), 600000)
        # Tab reaches the buttons, Space presses them.
        self.element("plus").click()
        d.switch_to.active_element.send_keys(Keys.TAB)
        self.assertEqual(d.switch_to.active_element.get_attribute("id"), "doppelt")
        self.element("ecken").clear()
        self.element("ecken").send_keys("50", Keys.ENTER)
        self.element("doppelt").send_keys(Keys.SPACE)
        self.assertEqual(self.n(), 100)
        self.assert_announced(100)

    def test_like_archimedes_play_and_csv(self):
        d = self.driver
        self.alt("w")
        self.assert_page(96, {6, 12, 24, 48, 96})
        self.assert_announced(96)
        self.assertEqual(self.element("satz").text, "π liegt zwischen 3,1410319 und 3,1427146")
        self.assertIn("223/71 < π < 22/7", self.element("archimedes-satz").text)
        # The CSV is zarn-bild's for the same N and radius.
        self.element("csv").click()
        csv = WebDriverWait(d, 20).until(lambda d: d.execute_script("return window.archimedesCsv"))
        native = subprocess.run([ZARN_BILD, "--radius", "150", "--ecken", "6,12,24,48,96", "--format", "csv"], check=True,
                                capture_output=True, text=True, env=dict(os.environ, LC_ALL="C")).stdout
        self.assertEqual(csv, native.replace(",", ";").replace(".", ","))
        # Played at the fastest speed, stopped by the button and by its access key.
        speed = self.element("tempo")
        speed.find_element(By.CSS_SELECTOR, "option[value='25']").click()
        self.element("spielen").click()
        self.assertEqual(self.element("spielen").text, "Anhalten")
        WebDriverWait(d, 20).until(lambda _: self.n() >= 110)
        self.alt("s")
        self.assertEqual(self.element("spielen").text, "Abspielen")
        n = self.n()
        time.sleep(0.3)
        self.assertEqual(self.n(), n)
        self.assert_announced(n)
        self.assert_page(n, {6, 12, 24, 48} | set(range(96, n + 1)))
        # "Tabelle leeren" (by its access key) keeps the N shown alone.
        self.alt("l")
        self.settle()
        self.assertEqual([tr.find_element(By.TAG_NAME, "th").text for tr in d.find_elements(By.CSS_SELECTOR, "#zeilen tr")], [str(n)])
        # "×2", "Abspielen" and "Anhalten" at once: the step asked for is kept, no step is played.
        d.execute_script("['doppelt', 'spielen', 'spielen'].forEach(function (k) { document.getElementById(k).click(); });")
        self.assertEqual(self.n(), 2 * n)
        time.sleep(0.3)
        self.assertEqual(self.n(), 2 * n)

    def test_picture_size_links_and_large_text(self):
        d = self.driver
        self.element("ecken").clear()
        self.element("ecken").send_keys("3", Keys.ENTER)
        self.assert_page(3, {3, 6})
        # The whole outer triangle in view: orange pixels, none on the picture's edge.
        width, height, rgba = canvas_rgba(d, "bild")
        orange = [i // 4 for i in range(0, len(rgba), 4) if rgba[i:i + 3] == b"\xe6\x9f\x00"]
        self.assertTrue(orange)
        self.assertTrue(all(0 < p % width < width - 1 and 0 < p // width < height - 1 for p in orange))
        self.assertEqual(d.execute_script("return getComputedStyle(document.getElementById('bild')).imageRendering"), "pixelated")
        self.assertGreater(width, 305)
        self.assertEqual(self.element("diagramm").get_attribute("aria-describedby"), "tabelle")
        for seite in ("index.html", "igel.html"):
            d.get(self.base + seite)
            d.find_element(By.CSS_SELECTOR, "a[href='archimedes.html']").click()
            WebDriverWait(d, 60).until(lambda d: d.execute_script("return window.archimedesBereit === true"))
            self.assertEqual(d.title, "Archimedes: π zwischen zwei Vielecken")

    def test_a_million_corners_leave_the_page_answering(self):
        """The picture of a million corners is drawn in the worker: meanwhile the page answers,
        says that it draws, takes further steps (done when the picture is), and "Anhalten" stops
        playing at once."""
        d = self.driver
        self.assertEqual(d.execute_script("return window.archimedesRechner.art"), "arbeiter")
        field = self.element("ecken")
        field.clear()
        n = self.rng.randrange(999000, 999900)
        field.send_keys(str(n), Keys.ENTER)
        # The texts come before the picture; while it is drawn a script on the page runs at once.
        WebDriverWait(d, 10, poll_frequency=0.01).until(lambda _: self.element("ansage").get_attribute("textContent"))
        durations = []
        for _ in range(5):
            before = time.monotonic()
            busy = d.execute_script("return document.getElementById('bild').getAttribute('aria-busy')")
            durations.append(time.monotonic() - before)
        self.assertEqual(busy, "true")
        self.assertLess(max(durations), 0.2, durations)
        WebDriverWait(d, 10, poll_frequency=0.01).until(lambda _: self.element("fortschritt").is_displayed())
        self.assertEqual(self.element("fortschritt-text").text, "Das Bild des %d-Ecks wird gezeichnet …" % n)
        self.element("plus").click()
        self.element("plus").click()
        self.assertEqual(self.n(), n + 2)
        self.assertFalse(self.element("fortschritt").is_displayed())
        self.assertEqual(self.element("bild").get_attribute("aria-busy"), "false")
        self.assert_page(n + 2, {6, n, n + 1, n + 2}, picture=False)
        # Played, and stopped while a step's picture is drawn: no further step, the button at once.
        speed = self.element("tempo")
        speed.find_element(By.CSS_SELECTOR, "option[value='25']").click()
        self.element("spielen").click()
        WebDriverWait(d, 20, poll_frequency=0.01).until(lambda _: self.element("ecken").get_attribute("value") == str(n + 3))
        before = time.monotonic()
        self.element("spielen").click()
        self.assertEqual(self.element("spielen").text, "Abspielen")
        self.assertLess(time.monotonic() - before, 0.5)
        stopped = self.n()
        time.sleep(1.5)
        self.assertEqual(self.n(), stopped)
        self.assertIn(stopped, (n + 3, n + 4))
        self.assert_announced(stopped)

    def test_without_a_worker_and_from_disk(self):
        """Opened from disk the worker is made from the page's own code; a browser without
        workers runs the module on the page; one without WebAssembly's vector unit loads the
        module without it, in the worker or on the page. Each time the same page."""
        cases = (("", "arbeiter", "zarn-modul.js"), ("delete window.Worker;", "seite", "zarn-modul.js"),
                 (WITHOUT_VECTORS, "arbeiter", "zarn-modul-ohne-simd.js"),
                 (WITHOUT_VECTORS + "delete window.Worker;", "seite", "zarn-modul-ohne-simd.js"))
        for before, where, module in cases:
            with self.subTest(where=where, module=module):
                d = browser("de-DE", width=1400)
                try:
                    if before:
                        d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before})
                    d.get("file://" + os.path.abspath(os.path.join(SITE, "archimedes.html")))
                    WebDriverWait(d, 60).until(lambda d: d.execute_script("return " + SETTLED))
                    d.find_element(By.ID, "doppelt").click()
                    d.find_element(By.ID, "plus").click()
                    WebDriverWait(d, 60).until(lambda d: d.execute_script("return " + SETTLED))
                    state = d.execute_script("return " + STATE)
                    self.assertEqual(state[8], where)
                    self.assertEqual(d.execute_script("return " + MODULES), [module])
                    self.assert_state(state, 13, {6, 12, 13})
                    # Many corners: the polygon's walk, the turns the vector unit would take.
                    n = self.rng.randrange(1000, 200000)
                    field = d.find_element(By.ID, "ecken")
                    field.clear()
                    field.send_keys(str(n), Keys.ENTER)
                    WebDriverWait(d, 60).until(lambda d: d.execute_script("return " + SETTLED))
                    self.assert_state(d.execute_script("return " + STATE), n, {6, 12, 13, n})
                finally:
                    d.quit()

    def test_in_every_engine(self):
        """In Chromium, WebKitGTK and Firefox: the module for the vector unit, clicks, the Alt
        keys (the same in each, the focus kept), a typed N, "Wie Archimedes", the CSV; each
        picture against igel's, each text computed here."""
        n = self.rng.randrange(97, 400)
        alt = ["Alt"]
        steps = [["wait", SETTLED], ["read", MODULES], ["click", "#plus"], ["wait", SETTLED], ["read", STATE],
                 ["run", "document.getElementById('tempo').focus()"],
                 ["key", "z", *alt], ["wait", SETTLED], ["read", STATE], ["read", "document.activeElement.id"],
                 ["key", "n", *alt], ["type", str(n)],
                 ["key", "Enter"], ["wait", SETTLED], ["read", STATE],
                 ["key", "w", *alt], ["wait", SETTLED], ["read", STATE],
                 ["run", "window.archimedesCsv = null"], ["click", "#csv"], ["wait", "window.archimedesCsv"],
                 ["read", "window.archimedesCsv"]]
        for engine, run in in_every_engine(self.base + "archimedes.html", steps):
            with self.subTest(engine=engine):
                modules, after_plus, after_double, focus, after_typing, after_like, csv = run()
                self.assertEqual(modules, ["zarn-modul.js"], "each engine has the vector unit")
                self.assertEqual(focus, "tempo", "Alt+Z leaves the focus where it was")
                self.assertEqual(after_plus[8], "arbeiter")
                self.assert_state(after_plus, 7, {6, 7})
                self.assert_state(after_double, 14, {6, 7, 14})
                self.assert_state(after_typing, n, {6, 7, 14, n})
                self.assert_state(after_like, 96, {6, 7, 12, 14, 24, 48, 96, n})
                separator = "," if after_plus[7].startswith("de") else "."
                self.assertEqual(after_like[6], "96 Ecken: π liegt zwischen 3%s1410319 und 3%s1427146" % (separator, separator))
                native = subprocess.run([ZARN_BILD, "--radius", "150", "--ecken", ",".join(map(str, sorted({6, 7, 12, 14, 24, 48, 96, n}))),
                                         "--format", "csv"], check=True, capture_output=True, text=True,
                                        env=dict(os.environ, LC_ALL="de_DE.UTF-8" if separator == "," else "C")).stdout
                self.assertEqual(csv, native)

    def test_a_failing_worker_is_restarted(self):
        """The module throwing in the worker, and a worker whose reply never comes: a fresh worker
        takes the session as the page shows it, the page says so in German, and the next step
        goes on from there (the step lost in the second case is not done)."""
        d = self.driver
        failed = "!document.getElementById('ausfall').hidden"
        said = "Die Rechnung ist ausgefallen und wurde neu gestartet; der letzte Schritt fehlt, die Tabelle ist erhalten."
        for _ in range(2):
            self.element("plus").click()
            self.settle()
        # An order with a step the worker does not know: the module's side throws on it.
        d.execute_script("window.archimedesRechner.sende({ nummer: 0, schritte: [['gibt es nicht']] })")
        # At once, from the worker's own report: the 10 s watch for a lost reply must not be what finds it.
        WebDriverWait(d, 5).until(lambda d: d.execute_script("return " + failed))
        self.assertEqual([self.element("ausfall").text, self.announcement()], [said, said])
        self.assert_page(8, {6, 7, 8}, picture=False)
        self.element("plus").click()
        self.assert_page(9, {6, 7, 8, 9})
        self.assertFalse(d.execute_script("return " + failed))
        # The next order is lost on its way: after a while a fresh worker, the "+1" not done.
        d.execute_script("var senden = Worker.prototype.postMessage;"
                         "Worker.prototype.postMessage = function () { Worker.prototype.postMessage = senden; };")
        self.element("plus").click()
        WebDriverWait(d, 30).until(lambda d: d.execute_script("return " + failed))
        self.assert_page(9, {6, 7, 8, 9}, picture=False)
        self.element("doppelt").click()
        self.assert_page(18, {6, 7, 8, 9, 18})
        self.assertEqual(d.execute_script("return window.archimedesRechner.art"), "arbeiter")

    def test_diagram_texts_never_overlap(self):
        """The convergence picture's texts, measured by the browser, overlap neither each other nor
        the frame where the curves and the mark of N run, at N across the range."""
        d = self.driver
        for n in [3, 96, 1000000] + [self.rng.randrange(3, 1000001) for _ in range(4)]:
            with self.subTest(n=n):
                field = self.element("ecken")
                field.clear()
                field.send_keys(str(n), Keys.ENTER)
                self.settle()
                boxes = d.execute_script(
                    "var svg = document.querySelector('#diagramm svg');"
                    "var r = svg.querySelector('rect[stroke=\"#000000\"]').getBBox();"
                    "var m = svg.querySelector('g.aktuell line').getBBox();"
                    "return [[r.x, r.y, r.width, r.height], [m.x, m.y, m.width, m.height],"
                    " Array.prototype.map.call(svg.querySelectorAll('text'), function (t) {"
                    "   var b = t.getBoundingClientRect(), s = svg.getBoundingClientRect(), k = svg.viewBox.baseVal.width / s.width;"
                    "   return [(b.left - s.left) * k, (b.top - s.top) * k, b.width * k, b.height * k, t.textContent]; }),"
                    " svg.viewBox.baseVal.width, svg.viewBox.baseVal.height]")
                frame, mark, texts, width, height = boxes

                def intersect(a, b):
                    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]
                self.assertAlmostEqual(mark[0], 90 + 600 * (math.log10(n) - math.log10(3)) / (6 - math.log10(3)), delta=0.01)
                for i, t in enumerate(texts):
                    self.assertTrue(0 <= t[0] and t[0] + t[2] <= width and 0 <= t[1] and t[1] + t[3] <= height, t)
                    self.assertFalse(intersect(t, frame), t)
                    for u in texts[i + 1:]:
                        self.assertFalse(intersect(t, u), (t, u))

    def test_at_200_percent_the_picture_is_twice_as_large(self):
        d = browser("de-DE", scale=2, width=720)
        try:
            d.get(self.base + "archimedes.html")
            WebDriverWait(d, 60).until(lambda d: d.execute_script("return window.archimedesBereit === true"))
            shown = d.execute_script("return document.getElementById('bild').getBoundingClientRect().width * devicePixelRatio")
            self.assertAlmostEqual(shown, 640 * 2, places=3)
            self.assertFalse(d.execute_script("return document.documentElement.scrollWidth > window.innerWidth + 1"))
        finally:
            d.quit()


if __name__ == "__main__":
    if IGEL is None:
        sys.exit(__doc__)
    decimal.getcontext().prec = 50
    unittest.main(argv=sys.argv[:1], verbosity=2)
