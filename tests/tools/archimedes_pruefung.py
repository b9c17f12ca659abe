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
import archimedes_genau as genau  # noqa: E402

ZARN_BILD, IGEL = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)
ENV = dict(os.environ, LC_ALL="C")
SVG = "{http://www.w3.org/2000/svg}"


class Archimedes(unittest.TestCase):
    def zarn_bild(self, *argumente):
        return subprocess.run([ZARN_BILD] + list(argumente), env=ENV, capture_output=True, text=True)

    def test_outer_picture_is_the_igel_figure_over_the_circle(self):
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        faelle = [(150, 3), (150, 4), (120, 5), (10, 3), (150, 96), (77.5, 7), (150, 1000)]
        faelle += [(rng.choice([10, 33, 99.5, 120, 150]), rng.randrange(3, 400)) for _ in range(5)]
        with tempfile.TemporaryDirectory() as ordner:
            for r, n in faelle:
                with self.subTest(r=r, n=n):
                    bild = os.path.join(ordner, "aussen.ppm")
                    lauf = self.zarn_bild("--radius", str(r), "--ecken", str(n), "--aussen", "-o", bild)
                    self.assertEqual(lauf.returncode, 0, lauf.stderr)
                    soll = genau.igel_figur(ZARN_BILD, IGEL, r, n)
                    breite, hoehe, ist = genau.lies_ppm(bild)
                    self.assertEqual((breite, hoehe), (640, 540))
                    anders = sum(1 for i in range(0, len(ist), 3) if ist[i:i + 3] != soll[i:i + 3])
                    self.assertEqual(anders, 0, "%d pixels differ" % anders)
                    # The whole outer polygon is in view: orange reaches neither edge.
                    # (From a few dozen corners on, the inner polygon, drawn last, covers it.)
                    orange = [i // 3 for i in range(0, len(ist), 3) if ist[i:i + 3] == b"\xe6\x9f\x00"]
                    self.assertTrue(orange or n > 20)
                    xs = [p % 640 for p in orange]
                    ys = [p // 640 for p in orange]
                    self.assertTrue(not orange or (min(xs) > 0 and max(xs) < 639 and min(ys) > 0 and max(ys) < 539), (r, n))

    def punkte(self, wurzel, klasse):
        """The curve's N (data-ecken) and its points."""
        for linie in wurzel.iter(SVG + "polyline"):
            if linie.get("class") == klasse:
                return [int(n) for n in linie.get("data-ecken").split()], \
                    [tuple(map(float, p.split(","))) for p in linie.get("points").split()]
        self.fail("no curve " + klasse)

    def test_diagram_points_are_the_errors(self):
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        liste = sorted({rng.randrange(3, 1000001) for _ in range(40)} | {3, 6, 96, 1000000})
        with tempfile.TemporaryDirectory() as ordner:
            for ecken, erwartet in ((",".join(map(str, liste)), liste), ("3..5000", None)):
                svg = os.path.join(ordner, "d.svg")
                lauf = self.zarn_bild("--radius", "120", "--ecken", ecken, "--diagramm", svg)
                self.assertEqual(lauf.returncode, 0, lauf.stderr)
                wurzel = ET.parse(svg).getroot()
                self.assertEqual(wurzel.tag, SVG + "svg")
                texte = " ".join("".join(t.itertext()) for t in wurzel.iter(SVG + "text"))
                for wort in ("Zahl der Ecken N", "Fehler |π − Näherung|", "innen", "außen", "Mittel", "5 · 10⁻⁷",
                             "Grenze der doppelten Genauigkeit", "1.2 · 10⁻¹⁶"):
                    self.assertIn(wort, texte)
                self.assertNotIn("double", texte)
                # No text inside the frame, where the curves and the mark of N run.
                for t in wurzel.iter(SVG + "text"):
                    x, y = float(t.get("x")), float(t.get("y"))
                    self.assertFalse(90 <= x <= 690 and 40 <= y <= 420 + 12, "".join(t.itertext()))
                gesehen = None
                for nummer, klasse in enumerate(("innen", "aussen", "mittel")):
                    ns, punkte = self.punkte(wurzel, klasse)
                    if gesehen is None:
                        gesehen = ns
                    self.assertEqual(ns, gesehen)
                    self.assertEqual(len(punkte), len(ns))
                    for n, (x, y) in zip(ns, punkte):
                        self.assertAlmostEqual(x, 90 + 600 * (math.log10(n) - math.log10(3)) / (6 - math.log10(3)), delta=0.0011)
                        # Where the error is near pi's own rounding in extended precision (4e-19)
                        # the program's few roundings count; else the point's three decimals.
                        f = float(genau.fehler(n)[nummer])
                        gezeichnet = 10 ** (1 - (y - 40) * 19 / 380)
                        if f < 1e-18:
                            self.assertLess(gezeichnet, 2e-18, "%s N=%d" % (klasse, n))
                        else:
                            self.assertLess(abs(gezeichnet - f), 1e-3 * f + 1e-18, "%s N=%d" % (klasse, n))
                if erwartet:
                    self.assertEqual(gesehen, erwartet)
                else:
                    # A range of 4998 N is thinned evenly in lg N, its ends kept.
                    self.assertEqual((gesehen[0], gesehen[-1]), (3, 5000))
                    self.assertTrue(1000 < len(gesehen) <= 2000, len(gesehen))
            # The mark at a single N, and refusals before anything is written.
            lauf = self.zarn_bild("--radius", "120", "--ecken", "96", "--diagramm", svg)
            self.assertEqual(lauf.returncode, 0, lauf.stderr)
            marke = [g for g in ET.parse(svg).getroot().iter(SVG + "g") if g.get("class") == "aktuell"]
            self.assertEqual(len(marke), 1)
            self.assertIn("N = 96", "".join(marke[0].itertext()))
            # Its one decimal number has the separator of the language settings, as the table.
            lauf = subprocess.run([ZARN_BILD, "--radius", "120", "--ecken", "96", "--diagramm", svg],
                                  env=dict(ENV, LC_ALL="de_DE.UTF-8"), capture_output=True, text=True)
            self.assertEqual((lauf.returncode, lauf.stdout.split()[-1]), (0, "3,141032"), lauf.stderr)
            texte = " ".join("".join(t.itertext()) for t in ET.parse(svg).getroot().iter(SVG + "text"))
            self.assertIn("1,2 · 10⁻¹⁶", texte)
            self.assertNotIn("1.2", texte)
            for argumente, meldung in (
                    (["--ecken", "3,1000001", "--diagramm", svg + "2"], "the diagram shows N from 3 to 1000000"),
                    (["--ecken", "2", "--diagramm", svg + "2"], "the diagram shows N from 3 to 1000000"),
                    (["--ecken", "6", "--diagramm", os.path.join(ordner, "fehlt", "d.svg")], "No such file or directory"),
                    (["--ecken", "6", "--aussen"], "--aussen draws the picture: it needs --output FILE")):
                lauf = self.zarn_bild("--radius", "120", *argumente)
                self.assertEqual(lauf.returncode, 2, argumente)
                self.assertIn(meldung, lauf.stderr)
                self.assertEqual(lauf.stdout, "")
                self.assertFalse(os.path.exists(svg + "2"))
        lauf = subprocess.run(ZARN_BILD + " --radius 120 --ecken 6 --diagramm /dev/full", shell=True, env=ENV,
                              capture_output=True, text=True)
        self.assertEqual(lauf.returncode, 2)
        self.assertIn("No space left on device", lauf.stderr)

    def test_table_columns_against_decimal_arithmetic(self):
        rng = random.Random(int.from_bytes(os.urandom(4), "little"))
        liste = sorted({rng.randrange(3, 2000000) for _ in range(60)} | {3, 96})
        lauf = self.zarn_bild("--radius", "120", "--ecken", ",".join(map(str, liste)), "--format", "csv")
        self.assertEqual(lauf.returncode, 0, lauf.stderr)
        zeilen = lauf.stdout.splitlines()
        self.assertEqual(zeilen[0].split(",")[5:], ["Mittel", "Fehler innen"])
        for zeile, n in zip(zeilen[1:], liste):
            felder = zeile.split(",")
            self.assertEqual(int(felder[0]), n)
            innen, aussen = genau.werte(n)
            mittel = (2 * innen + aussen) / 3
            soll = "%.6f" % mittel
            if abs((mittel * 10 ** 6) % 1 - Decimal("0.5")) > Decimal("1e-6"):
                self.assertEqual(felder[5], soll.rstrip("0").rstrip(".").lstrip("0") or "0", n)
            fehler = genau.fehler(n)[0]
            self.assertAlmostEqual(float(felder[6]) / float(fehler), 1, delta=6e-4, msg="N=%d: %s" % (n, felder[6]))


if __name__ == "__main__":
    if IGEL is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
