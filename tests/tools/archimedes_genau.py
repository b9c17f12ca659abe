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


def werte(n):
    """(innen, aussen) = (N sin(pi/N), N tan(pi/N)) for N corners."""
    s, c = sin_cos(PI_DOUBLE / n)
    return n * s, n * s / c


def fehler(n):
    """|pi - x| for the inner bound, the outer bound and their mean (2 innen + aussen) / 3."""
    innen, aussen = werte(n)
    return abs(PI - innen), abs(PI - aussen), abs(PI - (2 * innen + aussen) / 3)


def schranken(n, stellen):
    """The bounds with that many decimals, as text with a point: the exact inscribed polygon's
    quotient N sin(180/N) rounded down, the outer one (pi as a double in the angle) rounded up."""
    _, aussen = werte(n)
    innen = n * sin_cos(PI / n)[0]
    skala = Decimal(10) ** stellen
    unten = (innen * skala).to_integral_value(rounding=decimal.ROUND_FLOOR).scaleb(-stellen)
    oben = (aussen * skala).to_integral_value(rounding=decimal.ROUND_CEILING).scaleb(-stellen)
    return format(unten, "f"), format(oben, "f")


def radius_werte(r, n):
    """Perimeters 2rN sin, 2rN tan and the outer polygon's corner distance r / cos and side 2r tan."""
    s, c = sin_cos(PI_DOUBLE / n)
    r = Decimal(r)
    return r / c, 2 * r * s / c, 2 * r * s


def lies_ppm(pfad):
    with open(pfad, "rb") as f:
        daten = f.read()
    teile = daten.split(maxsplit=4)
    assert teile[0] == b"P6" and teile[3] == b"255"
    return int(teile[1]), int(teile[2]), teile[4]


def vieleck(weite, seite, n):
    """The turtle's path of a polygon with spokes, as the window draws the inscribed one."""
    w = float(Decimal(360) / n)
    t = repr(float(Decimal(w) / 2 + 90))
    zeilen = ["aufxyz 0 0 0"]
    for _ in range(n):
        zeilen += ["vw " + repr(float(weite)), "re " + t, "vw " + repr(float(seite)), "re " + t, "vw " + repr(float(weite)), "re 180"]
    return zeilen


def igel_figur(zarn_bild, igel, r, n):
    """The picture of both polygons at radius r as igel draws them from a script whose lengths are
    computed here (the outer polygon in orange, the inner one in blue over it), laid over
    zarn-bild's bare circle on 640 x 540: the RGB bytes."""
    env = dict(os.environ, LC_ALL="C")
    with tempfile.TemporaryDirectory() as ordner:
        kreis = os.path.join(ordner, "kreis.ppm")
        linien = os.path.join(ordner, "igel.ppm")
        subprocess.run([zarn_bild, "--radius", str(r), "--ecken", "2", "--size", "640x540", "-o", kreis], env=env,
                       check=True, capture_output=True)
        weite, seite_aussen, seite_innen = radius_werte(r, n)
        skript = ["# size 640x540", "farben #E69F00 #FFFFFF"] + vieleck(weite, seite_aussen, n)
        skript += ["farben #0000FF #FFFFFF"] + vieleck(Decimal(r), seite_innen, n)
        subprocess.run([igel, "-o", linien, "-"], input="\n".join(skript) + "\n", env=env, check=True,
                       capture_output=True, text=True)
        b, h, soll = lies_ppm(kreis)
        _, _, striche = lies_ppm(linien)
    assert (b, h) == (640, 540)
    soll = bytearray(soll)
    for i in range(0, len(striche), 3):
        if striche[i:i + 3] != b"\xff\xff\xff":
            soll[i:i + 3] = striche[i:i + 3]
    return bytes(soll)
