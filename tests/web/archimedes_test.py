#!/usr/bin/python3
"""The page "Archimedes: π zwischen zwei Vielecken" in headless Chromium, by clicks, access keys
and typing, with N sequences made up at each run. Every picture read back from the canvas is
compared with zarn-bild --aussen's, pixel for pixel; the bounds, the marked digits, the table,
the CSV and the diagram's points with a computation of the test's own in decimal arithmetic:

  archimedes_test.py SITE ZARN_BILD

SITE is build-web/site; ZARN_BILD is the native tool."""

import decimal
import math
import os
import random
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import archimedes_genau as exact  # noqa: E402
from seiten_test import browser, canvas_rgba, serve  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SITE, ZARN_BILD = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)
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


def native_picture(n):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "a.ppm")
        subprocess.run([ZARN_BILD, "--radius", "150", "--ecken", str(n), "--aussen", "-o", path], check=True,
                       capture_output=True, env=dict(os.environ, LC_ALL="C"))
        with open(path, "rb") as f:
            parts = f.read().split(maxsplit=4)
    return int(parts[1]), int(parts[2]), parts[4]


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
        WebDriverWait(self.driver, 60).until(lambda d: d.execute_script("return window.archimedesBereit === true"))
        self.rng = random.Random(int.from_bytes(os.urandom(4), "little"))

    def tearDown(self):
        self.driver.quit()

    def element(self, name):
        return self.driver.find_element(By.ID, name)

    def n(self):
        return int(self.element("ecken").get_attribute("value"))

    def assert_page(self, n, visited, picture=True):
        """Everything the page shows for N, against the test's own computation."""
        d = self.driver
        self.assertEqual(self.n(), n)
        lower, upper = exact.bounds(n, decimals(n))
        sentence = "π liegt zwischen %s und %s" % (lower.replace(".", ","), upper.replace(".", ","))
        self.assertEqual(self.element("satz").text, sentence, "N = %d" % n)
        marks = [m.text for m in d.find_elements(By.CSS_SELECTOR, "#satz mark")]
        self.assertEqual(marks, [t[:agreeing_digits(t)].replace(".", ",") for t in (lower, upper)], "N = %d" % n)
        label = self.element("bild").get_attribute("aria-label")
        self.assertIn("einbeschriebene", label)
        self.assertIn("umbeschriebene", label)
        self.assertTrue(label.endswith(sentence), label)
        self.assertEqual(self.element("archimedes-satz").is_displayed(), n == 96)
        if picture:
            width, height, rgba = canvas_rgba(d, "bild")
            wanted = native_picture(n)
            self.assertEqual((width, height), wanted[:2])
            self.assertTrue(bytes(b for i, b in enumerate(rgba) if i % 4 != 3) == wanted[2], "picture for N = %d differs" % n)
        # The table: the N visited, ascending, each with its bounds, gap and inner error.
        rows = [[c.text for c in tr.find_elements(By.CSS_SELECTOR, "th, td")] for tr in d.find_elements(By.CSS_SELECTOR, "#zeilen tr")]
        self.assertEqual([int(z[0]) for z in rows], sorted(visited))
        for z in rows:
            m = int(z[0])
            u, o = exact.bounds(m, decimals(m))
            self.assertEqual(z[1:3], [u.replace(".", ","), o.replace(".", ",")])
            inner, outer = exact.values(m)
            for text, value in ((z[3], outer - inner), (z[4], exact.errors(m)[0])):
                self.assertAlmostEqual(float(text.replace(",", ".")) / float(value), 1, delta=6e-4, msg="N=%d %s" % (m, text))
        # The diagram: parsed, the N marked, its curves through the N visited.
        root = ET.fromstring(d.execute_script("return document.getElementById('diagramm').innerHTML"))
        mark = [g for g in root.iter(SVG + "g") if g.get("class") == "aktuell"]
        self.assertEqual(len(mark), 1)
        self.assertIn("N = %d" % n, "".join(mark[0].itertext()))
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
        self.assertEqual(self.element("ecken").get_attribute("value"), "600000")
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
        csv = d.execute_script("return window.archimedesCsv")
        native = subprocess.run([ZARN_BILD, "--radius", "150", "--ecken", "6,12,24,48,96", "--format", "csv"], check=True,
                                capture_output=True, text=True, env=dict(os.environ, LC_ALL="C")).stdout
        self.assertEqual(csv, native.replace(",", ";").replace(".", ","))
        # Played at the fastest speed, stopped by the button and by its access key.
        tempo = self.element("tempo")
        tempo.find_element(By.CSS_SELECTOR, "option[value='25']").click()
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
        self.assertEqual([tr.find_element(By.TAG_NAME, "th").text for tr in d.find_elements(By.CSS_SELECTOR, "#zeilen tr")], [str(n)])

    def test_picture_size_links_and_large_text(self):
        d = self.driver
        self.element("ecken").clear()
        self.element("ecken").send_keys("3", Keys.ENTER)
        self.assert_page(3, {3, 6})
        # The whole outer triangle in view: orange pixels, none on the picture's edge.
        width, height, rgba = canvas_rgba(d, "bild")
        orange_pixels = [i // 4 for i in range(0, len(rgba), 4) if rgba[i:i + 3] == b"\xe6\x9f\x00"]
        self.assertTrue(orange_pixels)
        self.assertTrue(all(0 < p % width < width - 1 and 0 < p // width < height - 1 for p in orange_pixels))
        self.assertEqual(d.execute_script("return getComputedStyle(document.getElementById('bild')).imageRendering"), "pixelated")
        self.assertGreater(width, 305)
        self.assertEqual(self.element("diagramm").get_attribute("aria-describedby"), "tabelle")
        for side in ("index.html", "igel.html"):
            d.get(self.base + side)
            d.find_element(By.CSS_SELECTOR, "a[href='archimedes.html']").click()
            WebDriverWait(d, 60).until(lambda d: d.execute_script("return window.archimedesBereit === true"))
            self.assertEqual(d.title, "Archimedes: π zwischen zwei Vielecken")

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
    if ZARN_BILD is None:
        sys.exit(__doc__)
    decimal.getcontext().prec = 50
    unittest.main(argv=sys.argv[:1], verbosity=2)
