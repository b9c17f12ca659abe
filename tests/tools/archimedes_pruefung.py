#!/usr/bin/python3
"""zarn-bild's worksheets with the circumscribed polygon, against constructions of their own:

  archimedes_pruefung.py ZARN_BILD IGEL

- the --aussen picture against the same figure drawn by igel from a script (the outer and the
  inner polygon with their spokes, from lengths computed here), laid over zarn-bild's bare circle;
- the --diagramm SVG read with an XML parser, every point of every curve taken back through the
  axes and compared with the errors computed here in decimal arithmetic;
- the table's new columns against the same computation."""

import math
import os
import random
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import archimedes_genau as exact  # noqa: E402

ZARN_BILD, IGEL = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)
ENV = dict(os.environ, LC_ALL="C")
SVG = "{http://www.w3.org/2000/svg}"


class Archimedes(unittest.TestCase):
    def zarn_bild(self, *arguments):
        return subprocess.run([ZARN_BILD] + list(arguments), env=ENV, capture_output=True, text=True)

    def test_outer_picture_is_the_igel_figure_over_the_circle(self):
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        cases = [(150, 3), (150, 4), (120, 5), (10, 3), (150, 96), (77.5, 7), (150, 1000)]
        cases += [(rng.choice([10, 33, 99.5, 120, 150]), rng.randrange(3, 400)) for _ in range(5)]
        with tempfile.TemporaryDirectory() as folder:
            for r, n in cases:
                with self.subTest(r=r, n=n):
                    picture = os.path.join(folder, "aussen.ppm")
                    result = self.zarn_bild("--radius", str(r), "--ecken", str(n), "--aussen", "-o", picture)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    wanted = exact.igel_figure(ZARN_BILD, IGEL, r, n)
                    width, height, actual = exact.read_ppm(picture)
                    self.assertEqual((width, height), (640, 540))
                    differing = sum(1 for i in range(0, len(actual), 3) if actual[i:i + 3] != wanted[i:i + 3])
                    self.assertEqual(differing, 0, "%d pixels differ" % differing)
                    # The whole outer polygon is in view: orange reaches neither edge.
                    # (From a few dozen corners on, the inner polygon, drawn last, covers it.)
                    orange_pixels = [i // 3 for i in range(0, len(actual), 3) if actual[i:i + 3] == b"\xe6\x9f\x00"]
                    self.assertTrue(orange_pixels or n > 20)
                    xs = [p % 640 for p in orange_pixels]
                    ys = [p // 640 for p in orange_pixels]
                    self.assertTrue(not orange_pixels or (min(xs) > 0 and max(xs) < 639 and min(ys) > 0 and max(ys) < 539), (r, n))

    def points(self, root, curve):
        """The curve's N (data-ecken) and its points."""
        for line in root.iter(SVG + "polyline"):
            if line.get("class") == curve:
                return [int(n) for n in line.get("data-ecken").split()], \
                    [tuple(map(float, p.split(","))) for p in line.get("points").split()]
        self.fail("no curve " + curve)

    def test_diagram_points_are_the_errors(self):
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        items = sorted({rng.randrange(3, 1000001) for _ in range(40)} | {3, 6, 96, 1000000})
        with tempfile.TemporaryDirectory() as folder:
            for corners, expected in ((",".join(map(str, items)), items), ("3..5000", None)):
                svg = os.path.join(folder, "d.svg")
                result = self.zarn_bild("--radius", "120", "--ecken", corners, "--diagramm", svg)
                self.assertEqual(result.returncode, 0, result.stderr)
                root = ET.parse(svg).getroot()
                self.assertEqual(root.tag, SVG + "svg")
                texts = " ".join("".join(t.itertext()) for t in root.iter(SVG + "text"))
                for word in ("Zahl der Ecken N", "Fehler |π − Näherung|", "innen", "außen", "Mittel", "5 · 10⁻⁷",
                             "Grenze der doppelten Genauigkeit", "1.2 · 10⁻¹⁶"):
                    self.assertIn(word, texts)
                self.assertNotIn("double", texts)
                # No text inside the frame, where the curves and the mark of N run.
                for t in root.iter(SVG + "text"):
                    x, y = float(t.get("x")), float(t.get("y"))
                    self.assertFalse(90 <= x <= 690 and 40 <= y <= 420 + 12, "".join(t.itertext()))
                seen = None
                for index, curve in enumerate(("innen", "aussen", "mittel")):
                    ns, points = self.points(root, curve)
                    if seen is None:
                        seen = ns
                    self.assertEqual(ns, seen)
                    self.assertEqual(len(points), len(ns))
                    for n, (x, y) in zip(ns, points):
                        self.assertAlmostEqual(x, 90 + 600 * (math.log10(n) - math.log10(3)) / (6 - math.log10(3)), delta=0.0011)
                        # Where the error is near pi's own rounding in extended precision (4e-19)
                        # the program's few roundings count; else the point's three decimals.
                        f = float(exact.errors(n)[index])
                        drawn = 10 ** (1 - (y - 40) * 19 / 380)
                        if f < 1e-18:
                            self.assertLess(drawn, 2e-18, "%s N=%d" % (curve, n))
                        else:
                            self.assertLess(abs(drawn - f), 1e-3 * f + 1e-18, "%s N=%d" % (curve, n))
                if expected:
                    self.assertEqual(seen, expected)
                else:
                    # A range of 4998 N is thinned evenly in lg N, its ends kept.
                    self.assertEqual((seen[0], seen[-1]), (3, 5000))
                    self.assertTrue(1000 < len(seen) <= 2000, len(seen))
            # The mark at a single N, and refusals before anything is written.
            result = self.zarn_bild("--radius", "120", "--ecken", "96", "--diagramm", svg)
            self.assertEqual(result.returncode, 0, result.stderr)
            mark = [g for g in ET.parse(svg).getroot().iter(SVG + "g") if g.get("class") == "aktuell"]
            self.assertEqual(len(mark), 1)
            self.assertIn("N = 96", "".join(mark[0].itertext()))
            # Its one decimal number has the separator of the language settings, as the table.
            result = subprocess.run([ZARN_BILD, "--radius", "120", "--ecken", "96", "--diagramm", svg],
                                    env=dict(ENV, LC_ALL="de_DE.UTF-8"), capture_output=True, text=True)
            self.assertEqual((result.returncode, result.stdout.split()[-1]), (0, "3,141032"), result.stderr)
            texts = " ".join("".join(t.itertext()) for t in ET.parse(svg).getroot().iter(SVG + "text"))
            self.assertIn("1,2 · 10⁻¹⁶", texts)
            self.assertNotIn("1.2", texts)
            for arguments, message in (
                    (["--ecken", "3,1000001", "--diagramm", svg + "2"], "the diagram shows N from 3 to 1000000"),
                    (["--ecken", "2", "--diagramm", svg + "2"], "the diagram shows N from 3 to 1000000"),
                    (["--ecken", "6", "--diagramm", os.path.join(folder, "fehlt", "d.svg")], "No such file or directory"),
                    (["--ecken", "6", "--aussen"], "--aussen draws the picture: it needs --output FILE")):
                result = self.zarn_bild("--radius", "120", *arguments)
                self.assertEqual(result.returncode, 2, arguments)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertFalse(os.path.exists(svg + "2"))
        result = subprocess.run(ZARN_BILD + " --radius 120 --ecken 6 --diagramm /dev/full", shell=True, env=ENV,
                              capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn("No space left on device", result.stderr)

    def test_table_columns_against_decimal_arithmetic(self):
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        items = sorted({rng.randrange(3, 2000000) for _ in range(60)} | {3, 96})
        result = self.zarn_bild("--radius", "120", "--ecken", ",".join(map(str, items)), "--format", "csv")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = result.stdout.splitlines()
        self.assertEqual(rows[0].split(",")[5:], ["Mittel", "Fehler innen"])
        for row, n in zip(rows[1:], items):
            fields = row.split(",")
            self.assertEqual(int(fields[0]), n)
            inner, outer = exact.values(n)
            mean = (2 * inner + outer) / 3
            wanted = "%.6f" % mean
            if abs((mean * 10 ** 6) % 1 - Decimal("0.5")) > Decimal("1e-6"):
                self.assertEqual(fields[5], wanted.rstrip("0").rstrip(".").lstrip("0") or "0", n)
            errors = exact.errors(n)[0]
            self.assertAlmostEqual(float(fields[6]) / float(errors), 1, delta=6e-4, msg="N=%d: %s" % (n, fields[6]))


if __name__ == "__main__":
    if IGEL is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
