#include "Figur.h"

#include "igel/Rechenumgebung.h"
#include "platform/Check.h"
#include "platform/Extended.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zarn {

using platform::extended;

namespace {

extended sinus_halber_winkel(std::int32_t ecken)
{
    return platform::sin_extended(halber_winkel(ecken));
}

extended tangens_halber_winkel(std::int32_t ecken)
{
    extended const winkel = halber_winkel(ecken);
    return platform::sin_extended(winkel) / platform::cos_extended(winkel);
}

}

extended halber_winkel(std::int32_t ecken)
{
    return extended(igel::bogen(180)) / ecken;
}

platform::Rect kreis_box(std::int32_t breite, std::int32_t hoehe, double radius)
{
    extended const halbe_breite = extended(breite) / 2;
    extended const halbe_hoehe = extended(hoehe) / 2;
    return {
        std::int32_t(platform::round_to_pixel(halbe_breite - radius)),
        std::int32_t(platform::round_to_pixel(halbe_hoehe - radius)),
        std::int32_t(platform::round_to_pixel(halbe_breite + radius)),
        std::int32_t(platform::round_to_pixel(halbe_hoehe + radius)),
    };
}

void Kreis(igel::tigel& turtle, double radius)
{
    turtle.farben(platform::colors::Red, platform::colors::White);
    turtle.canvas().ellipse(kreis_box(turtle.width(), turtle.height(), radius));
}

namespace {

// The circle's outline on a white picture, for small pictures where drawing it costs as much
// as the polygon: kept as its pixels per picture size and box (the outline's pixels do not
// depend on what lies below them), then written from them, the same pixels in the pen's
// colour. It is drawn on the picture itself the first two times; the second time, when the
// same outline comes again (a series, the window), its pixels are read back: every pixel in
// the pen's colour is the outline's, as the pen is not white. A single picture reads nothing
// back. Kept as each pixel's place among all of the bitmap's, not as runs along the rows: most
// of the outline's runs are a pixel or two, and a loop over runs of changing lengths cost twice
// the textbook's midpoint circle.
void kreis_umriss(igel::tigel& turtle, double radius)
{
    struct Umriss {
        std::int32_t breite = -1, hoehe = -1;
        platform::Rect box {};
        bool gelesen = false;
        std::vector<std::uint32_t> stellen;
    };
    thread_local Umriss umriss;
    turtle.farben(platform::colors::Red, platform::colors::White);
    platform::Rect const box = kreis_box(turtle.width(), turtle.height(), radius);
    bool const derselbe = umriss.breite == turtle.width() && umriss.hoehe == turtle.height() && umriss.box == box;
    if (derselbe && umriss.gelesen) {
        std::uint32_t const pixel = platform::to_pixel(turtle.canvas().pen_color());
        std::uint32_t* const bits = turtle.bits();
        for (std::uint32_t const stelle : umriss.stellen)
            bits[stelle] = pixel;
        return;
    }
    turtle.canvas().ellipse(box);
    umriss = { turtle.width(), turtle.height(), box, derselbe, {} };
    if (!derselbe)
        return;
    std::uint32_t const stift = platform::to_pixel(platform::colors::Red);
    std::uint32_t const* const bits = std::as_const(turtle).bits();
    // At most Bitmap::max_pixels (2^28) places.
    std::size_t const alle = std::size_t(turtle.width()) * std::size_t(turtle.height());
    for (std::size_t i = 0; i < alle; ++i)
        if (bits[i] == stift)
            umriss.stellen.push_back(std::uint32_t(i));
}

}

namespace {

// The turtle's path of the polygon with the stift up, and the lines its pixels give drawn here,
// each once. The picture is the same: every line is blue, so the picture is the union of the
// lines' pixels, and a line from a to b sets the pixels of the line from b to a but a, and b
// instead (the canvas's rule; tests/platform/CanvasTest.cpp walks every pair of ends on a
// small grid). Per corner the turtle draws the spoke out to corner P, the edge to Q and the
// spoke back from Q to E, where the next corner's spoke starts. When Q is the next corner's P,
// the spoke back lights the next spoke's pixels but E, and Q: that pixel alone is set. A line
// the same as the last spoke or edge drawn (at many corners the corners share pixels) is not
// drawn again.
class Speichen {
public:
    explicit Speichen(igel::tigel& turtle)
        : m_turtle(turtle)
        , m_canvas(turtle.canvas())
        , m_pixel(platform::to_pixel(turtle.canvas().pen_color()))
        , m_stand(turtle.canvas().pen_position())
    {
    }

    // The pixel where the turtle stands.
    platform::Point64 hier() const { return m_canvas.pen_position(); }

    // The turtle's lines of one corner: from `von` out to p, to q, and back to e.
    void ecke(platform::Point64 von, platform::Point64 p, platform::Point64 q, platform::Point64 e)
    {
        if (m_zurueck_offen) {
            if (m_zurueck_von == p)
                setze_pixel(p);
            else
                linie(m_zurueck_von, m_zurueck_bis, m_letzte_zurueck);
        }
        linie(von, p, m_letzte_speiche);
        linie(p, q, m_letzte_kante);
        // A spoke back of no length draws nothing, not even its pixel.
        m_zurueck_offen = q != e;
        m_zurueck_von = q;
        m_zurueck_bis = e;
        m_stand = e;
    }

    // The last spoke back, and the canvas's position back where the turtle stands.
    void ende()
    {
        if (m_zurueck_offen)
            linie(m_zurueck_von, m_zurueck_bis, m_letzte_zurueck);
        m_zurueck_offen = false;
        m_canvas.move_to(m_stand);
    }

private:
    struct Linie {
        platform::Point64 von, bis;
        bool gezogen = false;
    };

    void linie(platform::Point64 von, platform::Point64 bis, Linie& letzte)
    {
        if (letzte.gezogen && letzte.von == von && letzte.bis == bis)
            return;
        m_canvas.move_to(von);
        m_canvas.line_to(bis);
        letzte = { von, bis, true };
    }

    void setze_pixel(platform::Point64 p)
    {
        if (p.x >= 0 && p.x < m_turtle.width() && p.y >= 0 && p.y < m_turtle.height())
            m_turtle.scanline(std::int32_t(p.y))[p.x] = m_pixel;
    }

    igel::tigel& m_turtle;
    platform::Canvas& m_canvas;
    std::uint32_t m_pixel;
    Linie m_letzte_speiche, m_letzte_kante, m_letzte_zurueck;
    platform::Point64 m_stand;
    bool m_zurueck_offen = false;
    platform::Point64 m_zurueck_von, m_zurueck_bis;
};

}

namespace {

// The turtle's path of a regular polygon with its spokes, as N_Eck describes it: `ecken`
// times forward radius, right t, forward s, right t, forward radius, right 180.
bool vieleck(igel::tigel& turtle, double radius, double s, std::int32_t ecken, igel::Fortschritt const& fortschritt)
{
    turtle.aufxyz(0, 0, 0);
    double const w = double(extended(360) / ecken);
    double const t = double(extended(w) / 2 + 90);
    // Told every 4096 corners (a few milliseconds): the check costs nothing next to a corner.
    constexpr std::int32_t melde_alle = 4096;
    // Within this radius every point of the path lies on the canvas, where a move with the stift
    // up puts the canvas's position on the pixel the line would end at; beyond it (or for a
    // radius that is no number) the turtle draws itself, clipping far lines its way.
    constexpr double nahe = 0x1p40;
    if (!(std::fabs(radius) <= nahe)) {
        for (std::int32_t k = 0; k < ecken; ++k) {
            if (fortschritt && k % melde_alle == melde_alle - 1 && !fortschritt(k, ecken))
                return false;
            turtle.vw(radius);
            turtle.re(t);
            turtle.vw(s);
            turtle.re(t);
            turtle.vw(radius);
            turtle.re(180);
        }
        return true;
    }
    // The walk in one loop, move by move the turtle's own arithmetic (vw(d): pos += d * vor,
    // then the pixel; re(w): drehe(vor, links, -w)) on the pose held here, its turns' sines
    // and cosines taken once. The pose stays in the plane z = 0 and near, so each pixel is
    // the one a move with the stift up would put the canvas's position on. aufxyz put it
    // there, and the z parts stay zeros: the turns' are (igel::drehe), and a finite step times
    // a zero and the sum of two zeros are the same zeros, signs included, in doubles as in
    // extended precision, so the moves take them in doubles.
    Speichen speichen(turtle);
    auto const drehwerte = [](double winkel) {
        igel::Rechenumgebung const umgebung;
        return igel::drehwerte(winkel);
    };
    igel::Drehwerte const um_t = drehwerte(-t);
    igel::Drehwerte const um_180 = drehwerte(-180);
    igel::tvektor vor = turtle.vor, links = turtle.links, pos = turtle.pos;
    auto const vw = [&](double weg) {
        using platform::add_to_double;
        using platform::multiply_to_double;
        pos.x = add_to_double(pos.x, multiply_to_double(weg, vor.x));
        pos.y = add_to_double(pos.y, multiply_to_double(weg, vor.y));
        pos.z = pos.z + weg * vor.z;
        return turtle.bildpunkt_in_ebene(pos);
    };
    auto const ende = [&](bool fertig) {
        turtle.vor = vor;
        turtle.links = links;
        turtle.pos = pos;
        speichen.ende();
        return fertig;
    };
    platform::Point64 von = speichen.hier();
    // From one report to the next in the turtle's floating-point environment; the fortschritt
    // is told in the caller's.
    for (std::int64_t k = 0; k < ecken;) {
        if (fortschritt && k % melde_alle == melde_alle - 1 && !fortschritt(k, ecken))
            return ende(false);
        std::int64_t naechste_meldung = k / melde_alle * melde_alle + (melde_alle - 1);
        if (naechste_meldung <= k)
            naechste_meldung += melde_alle;
        std::int64_t const bis = std::min<std::int64_t>(naechste_meldung, ecken);
        igel::Rechenumgebung const umgebung;
        for (; k < bis; ++k) {
            platform::Point64 const p = vw(radius);
            igel::drehe(vor, links, um_t);
            platform::Point64 const q = vw(s);
            igel::drehe(vor, links, um_t);
            platform::Point64 const e = vw(radius);
            igel::drehe(vor, links, um_180);
            speichen.ecke(von, p, q, e);
            von = e;
        }
    }
    return ende(true);
}

Werte werte_mit(extended faktor, double radius, std::int32_t ecken)
{
    return {
        double(faktor * ((2 * extended(radius)) * ecken)),
        double(faktor * ecken),
    };
}

}

bool N_Eck(igel::tigel& turtle, double radius, std::int32_t ecken, igel::Fortschritt const& fortschritt)
{
    ZARN_CHECK(ecken >= 3);
    turtle.farben(platform::colors::Blue, platform::colors::White);
    double const s = double(sinus_halber_winkel(ecken) * (2 * extended(radius)));
    return vieleck(turtle, radius, s, ecken, fortschritt);
}

bool N_Eck_aussen(igel::tigel& turtle, double radius, std::int32_t ecken, igel::Fortschritt const& fortschritt)
{
    ZARN_CHECK(ecken >= 3);
    turtle.farben(aussen_farbe, platform::colors::White);
    double const weite = double(extended(radius) / platform::cos_extended(halber_winkel(ecken)));
    double const s = double(tangens_halber_winkel(ecken) * (2 * extended(radius)));
    return vieleck(turtle, weite, s, ecken, fortschritt);
}

Werte berechne(double radius, std::int32_t ecken)
{
    return werte_mit(sinus_halber_winkel(ecken), radius, ecken);
}

Werte berechne_aussen(double radius, std::int32_t ecken)
{
    return werte_mit(tangens_halber_winkel(ecken), radius, ecken);
}

extended naeherung_innen(std::int32_t ecken)
{
    return sinus_halber_winkel(ecken) * ecken;
}

extended naeherung_aussen(std::int32_t ecken)
{
    return tangens_halber_winkel(ecken) * ecken;
}

Anzeige auswertung(double radius, std::int32_t ecken, char trennzeichen)
{
    Werte const werte = berechne(radius, ecken);
    return {
        std::to_string(ecken),
        platform::format_pattern(werte.umfang, 1, trennzeichen),
        platform::format_pattern(werte.naeherung, 6, trennzeichen),
    };
}

bool zeichne_bild(igel::tigel& turtle, double radius, std::int32_t ecken, igel::Fortschritt const& fortschritt)
{
    turtle.clearscreen();
    platform::Canvas& canvas = turtle.canvas();
    // The clear paints the whole bitmap in the brush's colour when its box draws at all (a
    // 1 x 1 bitmap keeps what it had: the canvas draws no 1 x 1 rectangle).
    bool const weiss = platform::to_pixel(canvas.brush_color()) == platform::to_pixel(platform::colors::White)
        && platform::Canvas::rectangle_draws({ 0, 0, turtle.width(), turtle.height() });
    if (weiss) {
        // Cleared to white already: the circle's inside would be filled white a second time.
        // Its outline alone gives the same pixels, as the fill never touches the outline.
        canvas.set_brush_style(platform::BrushStyle::Clear);
        kreis_umriss(turtle, radius);
        canvas.set_brush_style(platform::BrushStyle::Solid);
    } else {
        Kreis(turtle, radius);
    }
    return ecken < 3 || N_Eck(turtle, radius, ecken, fortschritt);
}

bool zeichne_bild_aussen(igel::tigel& turtle, double radius, std::int32_t ecken, igel::Fortschritt const& fortschritt)
{
    if (!zeichne_bild(turtle, radius, 2))
        return false;
    if (ecken < 3)
        return true;
    // The outer polygon's corners are told as the first half of the work, the inner's as the second.
    igel::Fortschritt const erste
        = fortschritt ? igel::Fortschritt([&](std::int64_t k, std::int64_t n) { return fortschritt(k, 2 * n); }) : igel::Fortschritt {};
    igel::Fortschritt const zweite
        = fortschritt ? igel::Fortschritt([&](std::int64_t k, std::int64_t n) { return fortschritt(n + k, 2 * n); }) : igel::Fortschritt {};
    return N_Eck_aussen(turtle, radius, ecken, erste) && N_Eck(turtle, radius, ecken, zweite);
}

}
