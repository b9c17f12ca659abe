#!/usr/bin/python3
"""igel --output x.svg and --beschreibung: the SVG parses as XML, has the picture's size as its
viewBox, the background and every line drawn, from pixel centre to pixel centre in its colour,
and the description as its <desc>; lines wiped by a clear are not in it; a full SVG is refused.

  svg_test.py IGEL"""

import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

IGEL = sys.argv[1] if len(sys.argv) >= 2 else None
SVG = "{http://www.w3.org/2000/svg}"


def run(script, *options):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "s.igel")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        out = os.path.join(folder, "s.svg")
        done = subprocess.run([IGEL, *options, "-o", out, path], capture_output=True, text=True)
        if not os.path.exists(out):
            return done, None
        with open(out, encoding="utf-8") as f:
            return done, f.read()


def lines_of(root):
    """(colour, x0, y0, x1, y1) for every line of every path, in order."""
    found = []
    for path in root.iter(SVG + "path"):
        for m in re.finditer(r"M(-?[\d.]+) (-?[\d.]+)L(-?[\d.]+) (-?[\d.]+)", path.get("d")):
            found.append((path.get("stroke"),) + tuple(float(v) for v in m.groups()))
    return found


class Svg(unittest.TestCase):
    def test_lines_colours_background_and_description(self):
        script = ("# size 200x150\nfarben #00FF00 #FFFFFF\nvw 500\nrw 500\nclear\nfarben #0000FF #102030\nclear\nvw 50\nli 90\n"
                  "vw 50\ngibpos\nfarben #FF0000 #102030\nwh 2 [vw 10 re 90]\nsh\nvw 5\nsa\nvw 0\n")
        done, svg = run(script, "--beschreibung")
        self.assertEqual(done.returncode, 0, done.stderr)
        printed, description = done.stdout.rstrip("\n").split("\n")
        self.assertEqual(printed, "50 50 0")
        self.assertEqual(description,
                         "Bild von 200 \u00D7 150 Pixeln, Hintergrund #102030. 5 Linien: 2 Blau (#0000FF) und 3 Rot (#FF0000), "
                         "im Bereich von x 100 bis 160 und y 15 bis 75 (von links oben gez\u00E4hlt). "
                         "Ausgegeben: \u201E50 50 0\u201C.")
        root = ET.fromstring(svg.encode("utf-8"))
        self.assertEqual(root.tag, SVG + "svg")
        self.assertEqual((root.get("viewBox"), root.get("shape-rendering")), ("0 0 200 150", "crispEdges"))
        self.assertEqual(root.find(SVG + "desc").text, description)
        self.assertIn("200 \u00D7 150", root.find(SVG + "title").text)
        rect = root.find(SVG + "rect")
        self.assertEqual((rect.get("width"), rect.get("height"), rect.get("fill")), ("200", "150", "#102030"))
        self.assertEqual(lines_of(root), [
            ("#0000FF", 100.5, 75.5, 150.5, 75.5), ("#0000FF", 150.5, 75.5, 150.5, 25.5),
            ("#FF0000", 150.5, 25.5, 150.5, 15.5), ("#FF0000", 150.5, 15.5, 160.5, 15.5),
            ("#FF0000", 160.5, 20.5, 160.5, 20.5)])

    def test_nothing_drawn_and_what_is_refused(self):
        done, svg = run("sh\nvw 10\n", "--beschreibung")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "Bild von 305 \u00D7 297 Pixeln, Hintergrund Wei\u00DF (#FFFFFF). Keine Linien.\n")
        self.assertEqual(lines_of(ET.fromstring(svg.encode("utf-8"))), [])
        # More lines than an SVG keeps: refused, and no file is left.
        done, svg = run("# size 20x20\nwh 1000001 [vw 1 rw 1]\n")
        self.assertEqual(done.returncode, 2)
        self.assertIn("more than 1000000 lines", done.stderr)
        self.assertIsNone(svg)


if __name__ == "__main__":
    if IGEL is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
