#include "Vektor.h"

#include "platform/Extended.h"

namespace igel {

using platform::extended;

double bogen(double w)
{
    return double((platform::pi_extended * extended(w)) / 180);
}

double grad(double w)
{
    return double((180 * extended(w)) / platform::pi_extended);
}

void addiere(tvektor a, tvektor b, tvektor& r)
{
    r.x = double(extended(a.x) + extended(b.x));
    r.y = double(extended(a.y) + extended(b.y));
    r.z = double(extended(a.z) + extended(b.z));
}

void skaliere(tvektor a, double f, tvektor& r)
{
    r.x = double(extended(f) * extended(a.x));
    r.y = double(extended(f) * extended(a.y));
    r.z = double(extended(f) * extended(a.z));
}

void drehe(tvektor& a, tvektor& b, double w)
{
    double const radians = bogen(w);
    double const c = double(platform::cos_extended(radians));
    double const s = double(platform::sin_extended(radians));
    tvektor p, q, t, u;
    skaliere(a, c, p);
    skaliere(b, s, q);
    skaliere(a, -s, t);
    skaliere(b, c, u);
    addiere(p, q, a);
    addiere(t, u, b);
}

namespace {

struct Turn {
    extended c;
    extended s;
};

Turn turn(double w)
{
    double const radians = bogen(w);
    return { platform::cos_extended(radians), platform::sin_extended(radians) };
}

}

void xdrehung(tvektor& v, double w)
{
    auto const [c, s] = turn(w);
    tvektor const old = v;
    v.z = double(s * old.y + c * old.z);
    v.y = double(c * old.y - s * old.z);
}

void ydrehung(tvektor& v, double w)
{
    auto const [c, s] = turn(w);
    tvektor const old = v;
    v.x = double(c * old.x + s * old.z);
    v.z = double(-s * old.x + c * old.z);
}

void zdrehung(tvektor& v, double w)
{
    auto const [c, s] = turn(w);
    tvektor const old = v;
    v.x = double(c * old.x - s * old.y);
    v.y = double(s * old.x + c * old.y);
}

}
