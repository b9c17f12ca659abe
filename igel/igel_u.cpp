#include "igel_u.h"
#include "Rechenumgebung.h"

#include "platform/Extended.h"

#include <algorithm>
#include <cmath>

namespace igel {

using platform::extended;

namespace {

extended cos_quarter_pi()
{
    static extended const value = platform::cos_extended(platform::pi_extended / 4);
    return value;
}

extended sin_quarter_pi()
{
    static extended const value = platform::sin_extended(platform::pi_extended / 4);
    return value;
}

using platform::Canvas;
using platform::Point64;

// The canvas takes coordinates up to canvas_limit; farther lines are clipped to the square of
// clip_limit around the picture first. Kept in functions, so that they are ready whenever a
// turtle is made, also before main.
extended const& canvas_limit()
{
    static extended const value = extended(Canvas::max_coordinate);
    return value;
}

extended const& clip_limit()
{
    static extended const value = extended(std::int64_t(1) << 60);
    return value;
}

// Infinity stands for a point this far out: the projection of any finite pose is nearer.
extended const& infinity_stand_in()
{
    using std::ldexp;
    static extended const value = ldexp(extended(1), 2000);
    return value;
}

extended without_infinity(extended v)
{
    if (v > infinity_stand_in())
        return infinity_stand_in();
    if (v < -infinity_stand_in())
        return -infinity_stand_in();
    return v;
}

bool on_canvas(extended x, extended y)
{
    using std::fabs;
    return fabs(x) <= canvas_limit() && fabs(y) <= canvas_limit();
}

std::int64_t to_canvas(extended integral)
{
    extended const clamped = integral < -canvas_limit() ? -canvas_limit() : integral > canvas_limit() ? canvas_limit() : integral;
    return static_cast<std::int64_t>(clamped);
}

}

tigel::tigel()
{
    clearscreen();
}

double tigel::rad(double w) const
{
    Rechenumgebung const umgebung;
    return bogen(w);
}

double tigel::deg(double w) const
{
    Rechenumgebung const umgebung;
    return grad(w);
}

void tigel::gibpos(double& x, double& y, double& z) const
{
    Rechenumgebung const umgebung;
    x = pos.x;
    y = pos.y;
    z = pos.z;
}

void tigel::aufpos(double x, double y, double z)
{
    Rechenumgebung const umgebung;
    pos = { x, y, z };
    setze(bild(pos));
}

void tigel::aufxyz(double x, double y, double z)
{
    Rechenumgebung const umgebung;
    vor = { 1, 0, 0 };
    links = { 0, 1, 0 };
    oben = { 0, 0, 1 };
    pos = { x, y, z };
    setze(bild(pos));
    stiftab = true;
}

void tigel::gibkurs(tigel& other) const
{
    other.setze_lage(lage());
}

void tigel::aufkurs(tigel const& other)
{
    other.gibkurs(*this);
}

void tigel::farben(platform::Color pen, platform::Color brush)
{
    canvas().set_pen_color(pen);
    canvas().set_brush_color(brush);
}

bool tigel::neue_groesse(std::int32_t breite, std::int32_t hoehe)
{
    // Where the box draws nothing (a 1 x 1 picture), clearscreen leaves the pixel as it was.
    bool const malt = platform::Canvas::rectangle_draws({ 0, 0, breite, hoehe });
    return set_size(breite, hoehe, malt ? canvas().brush_color() : platform::colors::Black);
}

void tigel::fill()
{
    auto& c = canvas();
    c.set_brush_style(platform::BrushStyle::Solid);
    // A new picture in the brush's colour, not drawn on yet, is filled already.
    if (!untouched_in(c.brush_color())) {
        platform::Color const pen = c.pen_color();
        c.set_pen_color(c.brush_color());
        c.rectangle({ 0, 0, width(), height() });
        c.set_pen_color(pen);
    }
    if (m_striche) {
        m_striche->liste.clear();
        m_striche->voll = false;
        m_striche->hintergrund = c.brush_color();
    }
}

void tigel::strich(platform::Point64 von)
{
    if (m_striche->liste.size() < m_striche->hoechstens)
        m_striche->liste.push_back({ von, canvas().pen_position(), canvas().pen_color() });
    else
        m_striche->voll = true;
}

void tigel::clearscreen()
{
    Rechenumgebung const umgebung;
    fill();
    aufxyz(0, 0, 0);
}

void tigel::clear()
{
    Rechenumgebung const umgebung;
    fill();
    setze(bild(pos));
}

void tigel::linie(double x1, double y1, double z1, double x2, double y2, double z2)
{
    Rechenumgebung const umgebung;
    setze(bild({ x1, y1, z1 }));
    ziehe(bild({ x2, y2, z2 }));
}

void tigel::vw(double s)
{
    Rechenumgebung const umgebung;
    tvektor t;
    skaliere(vor, s, t);
    addiere(pos, t, pos);
    gehe_zu_pos();
}

bool tigel::vw_endlich(double s)
{
    Rechenumgebung const umgebung;
    tvektor t;
    skaliere(vor, s, t);
    tvektor ziel;
    addiere(pos, t, ziel);
    if (!std::isfinite(ziel.x) || !std::isfinite(ziel.y) || !std::isfinite(ziel.z))
        return false;
    pos = ziel;
    gehe_zu_pos();
    return true;
}

// In the caller's Rechenumgebung.
void tigel::gehe_zu_pos()
{
    // Near (the window's polygon, and most scripts' pictures): on the canvas, the pixel at once.
    if (Point64 pixel; !m_has_far && nahe(pos, pixel)) [[likely]] {
        if (stiftab) {
            Point64 const von = canvas().pen_position();
            canvas().line_to(pixel);
            if (m_striche) [[unlikely]]
                strich(von);
        } else {
            canvas().move_to(pixel);
        }
        return;
    }
    if (stiftab)
        ziehe(bild(pos));
    else
        setze(bild(pos));
}

void tigel::rw(double s)
{
    vw(-s);
}

void tigel::li(double w)
{
    Rechenumgebung const umgebung;
    drehe(vor, links, w);
}

void tigel::re(double w)
{
    Rechenumgebung const umgebung;
    li(-w);
}

void tigel::kvo(double w)
{
    Rechenumgebung const umgebung;
    drehe(oben, vor, w);
}

void tigel::khi(double w)
{
    Rechenumgebung const umgebung;
    kvo(-w);
}

void tigel::nre(double w)
{
    Rechenumgebung const umgebung;
    drehe(links, oben, w);
}

void tigel::nli(double w)
{
    Rechenumgebung const umgebung;
    nre(-w);
}

void tigel::drehe_alles(void (*drehung)(tvektor&, double), double w)
{
    for (tvektor* v : { &vor, &links, &oben, &pos })
        drehung(*v, w);
}

void tigel::xrotieren(double w)
{
    Rechenumgebung const umgebung;
    drehe_alles(xdrehung, w);
}

void tigel::yrotieren(double w)
{
    Rechenumgebung const umgebung;
    drehe_alles(ydrehung, w);
}

void tigel::zrotieren(double w)
{
    Rechenumgebung const umgebung;
    drehe_alles(zdrehung, w);
}

void tigel::sh()
{
    stiftab = false;
}

void tigel::sa()
{
    stiftab = true;
}

platform::Point64 tigel::bildpunkt_fern(tvektor const& p) const
{
    Projected const b = bild(p);
    return { platform::round_to_pixel(b.x), platform::round_to_pixel(b.y) };
}

void tigel::projektion(tvektor const& p, double& d, double& e) const
{
    if (p.z == 0) {
        // In the plane z = 0 (where the window's polygon lies) d = x and e = y: the products
        // are zeros and a zero taken away changes no value. A zero's sign may differ, which
        // no sum with the half sides and no rounding to a pixel shows.
        d = p.x;
        e = p.y;
        return;
    }
#if ZARN_EXTENDED_NATIVE
    using platform::to_double;
    using platform::to_extended;
    d = to_double(to_extended(p.x) - cos_quarter_pi() * (to_extended(p.z) / 2));
    e = to_double(to_extended(p.y) - sin_quarter_pi() * (to_extended(p.z) / 2));
#else
    // x - cos(pi/4) * (z/2) as 1 * x + (-cos(pi/4)) * (z/2) by the pairs; z/2 is exact in
    // doubles wherever they decide (from 2^-400 on), and a half of 2^-1074 is not, but never
    // reaches them: their range check sends it to the model, which halves z itself.
    using platform::exact_pair::factor;
    static factor const eins { 1, 0 };
    static factor const minus_cos = [] {
        factor const f = platform::exact_pair::to_factor(cos_quarter_pi());
        return factor { -f.hi, -f.lo };
    }();
    static factor const minus_sin = [] {
        factor const f = platform::exact_pair::to_factor(sin_quarter_pi());
        return factor { -f.hi, -f.lo };
    }();
    double const halb = p.z / 2;
    if (!platform::exact_pair::sum_of_products(eins, p.x, minus_cos, halb, d)
        || !platform::exact_pair::sum_of_products(eins, p.y, minus_sin, halb, e)) [[unlikely]] {
        using platform::to_double;
        using platform::to_extended;
        d = to_double(to_extended(p.x) - cos_quarter_pi() * (to_extended(p.z) / 2));
        e = to_double(to_extended(p.y) - sin_quarter_pi() * (to_extended(p.z) / 2));
    }
#endif
}

tigel::Projected tigel::bild(tvektor const& p) const
{
    using platform::to_extended;
    double d, e;
    projektion(p, d, e);
    return { to_extended(width() / 2) + to_extended(d), to_extended(height() / 2) - to_extended(e) };
}

void tigel::setze(Projected to)
{
    auto& c = canvas();
    if (on_canvas(to.x, to.y)) [[likely]] {
        c.move_to({ platform::round_to_pixel(to.x), platform::round_to_pixel(to.y) });
        m_has_far = false;
        return;
    }
    extended const x = without_infinity(platform::round_to_integer(to.x));
    extended const y = without_infinity(platform::round_to_integer(to.y));
    if (x != x || y != y)
        return; // no point at all: the position stays
    m_stand_in = { to_canvas(x), to_canvas(y) };
    c.move_to(m_stand_in);
    m_far = { x, y };
    m_has_far = true;
}

void tigel::ziehe(Projected to)
{
    auto& c = canvas();
    bool const far_start = m_has_far && c.pen_position() == m_stand_in;
    if (!far_start && on_canvas(to.x, to.y)) [[likely]] {
        platform::Point64 const von = c.pen_position();
        c.line_to({ platform::round_to_pixel(to.x), platform::round_to_pixel(to.y) });
        if (m_striche) [[unlikely]]
            strich(von);
        m_has_far = false;
        return;
    }
    // The line between the rounded ends, clipped to the square of clip_limit around the picture
    // (Liang-Barsky). The point where it enters is computed from the nearer end, by t from
    // the start or by u = 1 - t from the end, each found from its own end, and so is the point
    // where it leaves: an end that stays keeps its exact value, and a clipped one is as exact
    // as the nearer end allows, however far the other lies.
    Projected const from = far_start ? m_far : Projected { extended(c.pen_position().x), extended(c.pen_position().y) };
    Projected const end { without_infinity(platform::round_to_integer(to.x)), without_infinity(platform::round_to_integer(to.y)) };
    if (end.x != end.x || end.y != end.y)
        return;
    extended const dx = end.x - from.x;
    extended const dy = end.y - from.y;
    struct Edge {
        extended p, q_from, q_end; // p t <= q_from; -p u <= q_end
    };
    extended t0 = 0, u0 = 1; // entering
    extended t1 = 1, u1 = 0; // leaving
    bool visible = true;
    for (Edge const& e :
        { Edge { -dx, from.x + clip_limit(), end.x + clip_limit() }, Edge { dx, clip_limit() - from.x, clip_limit() - end.x },
            Edge { -dy, from.y + clip_limit(), end.y + clip_limit() }, Edge { dy, clip_limit() - from.y, clip_limit() - end.y } }) {
        if (e.p == 0) {
            visible = visible && e.q_from >= 0;
        } else if (e.p < 0) {
            t0 = std::max(t0, e.q_from / e.p);
            u0 = std::min(u0, e.q_end / -e.p);
        } else {
            t1 = std::min(t1, e.q_from / e.p);
            u1 = std::max(u1, e.q_end / -e.p);
        }
    }
    if (visible && t0 <= t1) {
        auto point = [&](extended t, extended u) {
            extended const x = t <= extended(0.5) ? from.x + t * dx : end.x - u * dx;
            extended const y = t <= extended(0.5) ? from.y + t * dy : end.y - u * dy;
            return Point64 { to_canvas(platform::round_to_integer(x)), to_canvas(platform::round_to_integer(y)) };
        };
        c.move_to(point(t0, u0));
        platform::Point64 const von = c.pen_position();
        c.line_to(point(t1, u1));
        if (m_striche)
            strich(von);
    }
    setze(end);
}

}
