/*
 * Supplies lines and corner points to draw, and the number of pixels that drawing them sets. The
 * lines come in three families: one octant's slopes inside a square field, lines through the
 * centre with ends at a chosen distance, and lines through the centre from border to border.
 * Pixels are counted either by drawing on a black bitmap and looking for what changed, or by
 * walking a line's steps in integers. bild_pixel adds such counts up, so a pixel painted by
 * several shapes counts several times there.
 */
#include "Faelle.h"

#include "kern/Figur.h"
#include "platform/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace bench {

using platform::Point;

namespace {

// The octants clockwise from the positive x axis: which axis is the major one and the signs
// of the x and y deltas.
struct Oktant {
    // True when x changes by the full length and y by the smaller delta, false the other way
    // round.
    bool x_haupt;
    int sx;
    int sy;
};

// Entry i covers the angles from i * 45 degrees on, with y growing downwards: entry 2 starts
// straight down and leans to the left.
constexpr Oktant oktanten[8] = {
    { true, 1, 1 },
    { false, 1, 1 },
    { false, -1, 1 },
    { true, -1, 1 },
    { true, -1, -1 },
    { false, -1, -1 },
    { false, 1, -1 },
    { true, 1, -1 },
};

// Halves go away from zero (2.5 to 3, -2.5 to -3), not to even as in kreis_box.
Point gerundet(double x, double y)
{
    return { std::int32_t(std::lround(x)), std::int32_t(std::lround(y)) };
}

// Draws once on a black bitmap of the given size and counts the pixels that are no longer black.
std::int64_t gezeichnete_pixel(void (*zeichne)(platform::Bitmap&), std::int32_t breite, std::int32_t hoehe)
{
    platform::Bitmap bitmap;
    bitmap.set_size(breite, hoehe);
    zeichne(bitmap);
    std::uint32_t const schwarz = platform::to_pixel(platform::colors::Black);
    // A pixel set several times counts once here, and one painted black would not count.
    return std::count_if(
        bitmap.bits(), bitmap.bits() + std::size_t(breite) * std::size_t(hoehe), [schwarz](std::uint32_t p) { return p != schwarz; });
}

}

// Needs oktant from 0 to 7 and laenge below feld, as the starts are taken modulo feld - laenge.
std::vector<Linie> oktant_linien(int oktant, std::int32_t laenge, int anzahl, std::int32_t feld)
{
    Oktant const o = oktanten[oktant];
    std::vector<Linie> linien;
    linien.reserve(std::size_t(anzahl));
    // Starts are scattered (steps by two primes, modulo the room the line leaves) so that
    // consecutive lines touch different rows and columns; every line stays inside.
    std::int32_t const spielraum = feld - laenge - 1;
    for (int i = 0; i < anzahl; ++i) {
        // Runs from 0 to just below laenge, so the slopes spread evenly over the octant: laenge
        // 100 and anzahl 4 give 0, 25, 50, 75.
        std::int32_t const neben = std::int32_t(std::int64_t(i) * laenge / anzahl);
        std::int32_t const haupt_anfang = std::int32_t(std::int64_t(i) * 7919 % (spielraum + 1));
        std::int32_t const neben_anfang = std::int32_t(std::int64_t(i) * 104729 % (spielraum + 1));
        // A negative direction starts from the mirrored place, so the line runs back into the
        // field. With feld 100 and laenge 60, i = 1 gives 7919 % 40 = 39: forwards from 39 to 99,
        // backwards from 60 to 0.
        std::int32_t const haupt0
            = o.x_haupt ? (o.sx > 0 ? haupt_anfang : feld - 1 - haupt_anfang) : (o.sy > 0 ? haupt_anfang : feld - 1 - haupt_anfang);
        std::int32_t const neben0
            = o.x_haupt ? (o.sy > 0 ? neben_anfang : feld - 1 - neben_anfang) : (o.sx > 0 ? neben_anfang : feld - 1 - neben_anfang);
        Point const von = o.x_haupt ? Point { haupt0, neben0 } : Point { neben0, haupt0 };
        std::int32_t const dx = o.x_haupt ? o.sx * laenge : o.sx * neben;
        std::int32_t const dy = o.x_haupt ? o.sy * neben : o.sy * laenge;
        linien.push_back({ von, { von.x + dx, von.y + dy } });
    }
    return linien;
}

std::vector<Linie> ferne_linien(int anzahl, std::int32_t abstand, std::int32_t breite, std::int32_t hoehe)
{
    Point const m = mitte(breite, hoehe);
    std::vector<Linie> linien;
    for (int i = 0; i < anzahl; ++i) {
        // The middles of equal slices of a half turn, which is enough as each line runs both ways
        // from the centre: 4 lines lie at 22.5, 67.5, 112.5 and 157.5 degrees.
        double const winkel = (i + 0.5) * std::numbers::pi / anzahl;
        double const dx = std::cos(winkel) * abstand;
        double const dy = std::sin(winkel) * abstand;
        linien.push_back({ gerundet(m.x - dx, m.y - dy), gerundet(m.x + dx, m.y + dy) });
    }
    return linien;
}

// The floor of 1e-9 keeps the quotient finite for a line along an axis, and the minimum then takes
// the other border: one line on 305 x 297 is vertical, with t = 148.
std::vector<Linie> quer_linien(int anzahl, std::int32_t breite, std::int32_t hoehe)
{
    Point const m = mitte(breite, hoehe);
    std::vector<Linie> linien;
    for (int i = 0; i < anzahl; ++i) {
        double const winkel = (i + 0.5) * std::numbers::pi / anzahl;
        double const c = std::cos(winkel);
        double const s = std::sin(winkel);
        // As far as the nearer border along the direction.
        double const t = std::min((breite / 2) / std::max(std::abs(c), 1e-9), (hoehe / 2) / std::max(std::abs(s), 1e-9));
        linien.push_back({ gerundet(m.x - t * c, m.y - t * s), gerundet(m.x + t * c, m.y + t * s) });
    }
    return linien;
}

Point n_eck_ecke(std::int32_t k, std::int32_t ecken, double radius, Point mittelpunkt)
{
    // The remainder makes corner `ecken` exactly corner 0, so the outline closes without a
    // rounding gap.
    double const winkel = 2 * std::numbers::pi * (k % ecken) / ecken;
    return gerundet(mittelpunkt.x + radius * std::cos(winkel), mittelpunkt.y + radius * std::sin(winkel));
}

std::vector<Point> n_eck_ecken(std::int32_t ecken, double radius, std::int32_t breite, std::int32_t hoehe)
{
    std::vector<Point> punkte;
    punkte.reserve(std::size_t(ecken) + 1);
    for (std::int32_t k = 0; k <= ecken; ++k)
        punkte.push_back(n_eck_ecke(k, ecken, radius, mitte(breite, hoehe)));
    return punkte;
}

std::int64_t sichtbare_pixel(Linie const& linie, std::int32_t breite, std::int32_t hoehe)
{
    std::int64_t const dx = std::int64_t(linie.nach.x) - linie.von.x;
    std::int64_t const dy = std::int64_t(linie.nach.y) - linie.von.y;
    // The longer delta is the number of steps. The end point is not counted, and a line of no
    // length gives 0 without reaching the divisions by 2 * n.
    std::int64_t const n = std::max(std::abs(dx), std::abs(dy));
    if (n > (1 << 16)) {
        // Far ends: let the canvas clip and count what it drew.
        platform::Bitmap bitmap;
        bitmap.set_size(breite, hoehe);
        bitmap.canvas().set_pen_color(platform::colors::White);
        bitmap.canvas().move_to(linie.von);
        bitmap.canvas().line_to(linie.nach);
        std::uint32_t const schwarz = platform::to_pixel(platform::colors::Black);
        return std::count_if(
            bitmap.bits(), bitmap.bits() + std::size_t(breite) * std::size_t(hoehe), [schwarz](std::uint32_t p) { return p != schwarz; });
    }
    // Step i lies i/n of the way; which of two neighbours it lights matters only at the border.
    std::int64_t sichtbar = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        // Rounds dx * i / n to the nearest integer: division cuts towards zero, so the half added
        // takes the delta's sign. For a delta of -3 over 5 steps, step 1 gives (-6 - 5) / 10 = -1.
        std::int64_t const x = linie.von.x + (dx * i * 2 + (dx >= 0 ? n : -n)) / (2 * n);
        std::int64_t const y = linie.von.y + (dy * i * 2 + (dy >= 0 ? n : -n)) / (2 * n);
        sichtbar += x >= 0 && x < breite && y >= 0 && y < hoehe;
    }
    return sichtbar;
}

std::int64_t kreis_pixel()
{
    return gezeichnete_pixel(
        [](platform::Bitmap& bitmap) {
            // Outline and filling both differ from black, so the count covers the whole disc.
            bitmap.canvas().set_pen_color(platform::colors::Red);
            bitmap.canvas().set_brush_color(platform::colors::White);
            bitmap.canvas().ellipse(zarn::kreis_box(bitmap.width(), bitmap.height(), bild_radius));
        },
        bild_breite, bild_hoehe);
}

std::int64_t bild_pixel(std::int32_t ecken)
{
    // The clearing counts as one write to each pixel, and the circle comes on top of it.
    std::int64_t pixel = std::int64_t(bild_breite) * bild_hoehe + kreis_pixel();
    if (ecken < 3)
        return pixel;
    Point const m = mitte(bild_breite, bild_hoehe);
    std::vector<Point> const punkte = n_eck_ecken(ecken, bild_radius, bild_breite, bild_hoehe);
    for (std::int32_t k = 0; k < ecken; ++k) {
        // Spoke out, edge and spoke back, so a spoke shared by two corners counts twice. The extra
        // last point lets k + 1 stay in range.
        for (Linie const& linie : { Linie { m, punkte[k] }, Linie { punkte[k], punkte[k + 1] }, Linie { punkte[k + 1], m } })
            pixel += sichtbare_pixel(linie, bild_breite, bild_hoehe);
    }
    return pixel;
}

}
