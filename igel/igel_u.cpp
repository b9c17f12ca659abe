#include "igel_u.h"

#include "platform/Extended.h"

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

}

tigel::tigel()
{
    clearscreen();
}

double tigel::rad(double w) const
{
    return bogen(w);
}

double tigel::deg(double w) const
{
    return grad(w);
}

void tigel::gibpos(double& x, double& y, double& z) const
{
    x = pos.x;
    y = pos.y;
    z = pos.z;
}

void tigel::aufpos(double x, double y, double z)
{
    pos = { x, y, z };
    canvas().move_to(bild(pos));
}

void tigel::aufxyz(double x, double y, double z)
{
    vor = { 1, 0, 0 };
    links = { 0, 1, 0 };
    oben = { 0, 0, 1 };
    pos = { x, y, z };
    canvas().move_to(bild(pos));
    stiftab = true;
}

void tigel::gibkurs(tigel& other) const
{
    other.vor = vor;
    other.links = links;
    other.oben = oben;
    other.pos = pos;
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

void tigel::fill()
{
    auto& c = canvas();
    c.set_brush_style(platform::BrushStyle::Solid);
    platform::Color const pen = c.pen_color();
    c.set_pen_color(c.brush_color());
    c.rectangle({ 0, 0, width(), height() });
    c.set_pen_color(pen);
}

void tigel::clearscreen()
{
    fill();
    aufxyz(0, 0, 0);
}

void tigel::clear()
{
    fill();
    canvas().move_to(bild(pos));
}

void tigel::linie(double x1, double y1, double z1, double x2, double y2, double z2)
{
    canvas().move_to(bild({ x1, y1, z1 }));
    canvas().line_to(bild({ x2, y2, z2 }));
}

void tigel::vw(double s)
{
    tvektor t;
    skaliere(vor, s, t);
    addiere(pos, t, pos);
    if (stiftab)
        canvas().line_to(bild(pos));
    else
        canvas().move_to(bild(pos));
}

void tigel::rw(double s)
{
    vw(-s);
}

void tigel::li(double w)
{
    drehe(vor, links, w);
}

void tigel::re(double w)
{
    li(-w);
}

void tigel::kvo(double w)
{
    drehe(oben, vor, w);
}

void tigel::khi(double w)
{
    kvo(-w);
}

void tigel::nre(double w)
{
    drehe(links, oben, w);
}

void tigel::nli(double w)
{
    nre(-w);
}

void tigel::drehe_alles(void (*drehung)(tvektor&, double), double w)
{
    for (tvektor* v : { &vor, &links, &oben, &pos })
        drehung(*v, w);
}

void tigel::xrotieren(double w)
{
    drehe_alles(xdrehung, w);
}

void tigel::yrotieren(double w)
{
    drehe_alles(ydrehung, w);
}

void tigel::zrotieren(double w)
{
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

std::int32_t tigel::bildx(tvektor const& p) const
{
    double const d = double(extended(p.x) - cos_quarter_pi() * (extended(p.z) / 2));
    return platform::round_to_pixel(extended(width() / 2) + d);
}

std::int32_t tigel::bildy(tvektor const& p) const
{
    double const e = double(extended(p.y) - sin_quarter_pi() * (extended(p.z) / 2));
    return platform::round_to_pixel(extended(height() / 2) - e);
}

}
