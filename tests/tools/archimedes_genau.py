"""The inner and outer polygon's values computed anew, in 50-digit decimal arithmetic with
Taylor series: an independent reference for zarn-bild's tables and diagram and for the
Archimedes page. The angle is pi/N with pi as the double the turtle takes, as in the program."""

import decimal
import math
import os
import subprocess
import tempfile
from decimal import Decimal

decimal.getcontext().prec = 50

PI = Decimal("3.14159265358979323846264338327950288419716939937510")
PI_DOUBLE = Decimal(math.pi)  # exact: 3.141592653589793115997963...


def sin_cos(x):
    """sin x and cos x of a small Decimal x by their series."""
    s, c = Decimal(0), Decimal(0)
    term = x
    k = 1
    while abs(term) > Decimal("1e-60"):
        s += term
        term = -term * x * x / ((k + 1) * (k + 2))
        k += 2
    term = Decimal(1)
    k = 0
    while abs(term) > Decimal("1e-60"):
        c += term
        term = -term * x * x / ((k + 1) * (k + 2))
        k += 2
    return s, c


def values(n):
    """(inner, outer) = (N sin(pi/N), N tan(pi/N)) for N corners."""
    s, c = sin_cos(PI_DOUBLE / n)
    return n * s, n * s / c


def errors(n):
    """|pi - x| for the inner bound, the outer bound and their mean (2 inner + outer) / 3."""
    inner, outer = values(n)
    return abs(PI - inner), abs(PI - outer), abs(PI - (2 * inner + outer) / 3)


def bounds(n, decimals):
    """The bounds with that many decimals, as text with a point: the exact inscribed polygon's
    quotient N sin(180/N) rounded down, the outer one (pi as a double in the angle) rounded up."""
    _, outer = values(n)
    inner = n * sin_cos(PI / n)[0]
    scale = Decimal(10) ** decimals
    lower = (inner * scale).to_integral_value(rounding=decimal.ROUND_FLOOR).scaleb(-decimals)
    upper = (outer * scale).to_integral_value(rounding=decimal.ROUND_CEILING).scaleb(-decimals)
    return format(lower, "f"), format(upper, "f")


def radius_values(r, n):
    """Perimeters 2rN sin, 2rN tan and the outer polygon's corner distance r / cos and side 2r tan."""
    s, c = sin_cos(PI_DOUBLE / n)
    r = Decimal(r)
    return r / c, 2 * r * s / c, 2 * r * s


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    assert parts[0] == b"P6" and parts[3] == b"255"
    return int(parts[1]), int(parts[2]), parts[4]


def polygon(distance, side, n):
    """The turtle's path of a polygon with spokes, as the window draws the inscribed one."""
    w = float(Decimal(360) / n)
    t = repr(float(Decimal(w) / 2 + 90))
    rows = ["aufxyz 0 0 0"]
    for _ in range(n):
        rows += ["vw " + repr(float(distance)), "re " + t, "vw " + repr(float(side)), "re " + t, "vw " + repr(float(distance)),
                 "re 180"]
    return rows


def igel_figure(zarn_bild, igel, r, n):
    """The picture of both polygons at radius r as igel draws them from a script whose lengths are
    computed here (the outer polygon in orange, the inner one in blue over it), laid over
    zarn-bild's bare circle on 640 x 540: the RGB bytes."""
    env = dict(os.environ, LC_ALL="C")
    with tempfile.TemporaryDirectory() as folder:
        circle = os.path.join(folder, "kreis.ppm")
        lines = os.path.join(folder, "igel.ppm")
        subprocess.run([zarn_bild, "--radius", str(r), "--ecken", "2", "--size", "640x540", "-o", circle], env=env,
                       check=True, capture_output=True)
        distance, side_outer, side_inner = radius_values(r, n)
        script = ["# size 640x540", "farben #E69F00 #FFFFFF"] + polygon(distance, side_outer, n)
        script += ["farben #0000FF #FFFFFF"] + polygon(Decimal(r), side_inner, n)
        subprocess.run([igel, "-o", lines, "-"], input="\n".join(script) + "\n", env=env, check=True,
                       capture_output=True, text=True)
        width, height, wanted = read_ppm(circle)
        _, _, strokes = read_ppm(lines)
    assert (width, height) == (640, 540)
    wanted = bytearray(wanted)
    for i in range(0, len(strokes), 3):
        if strokes[i:i + 3] != b"\xff\xff\xff":
            wanted[i:i + 3] = strokes[i:i + 3]
    return bytes(wanted)
