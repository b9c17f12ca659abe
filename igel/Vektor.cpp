#include "Vektor.h"

#include "platform/Extended.h"

#include <bit>
#include <cstdint>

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

namespace {

struct Turn {
    extended c;
    extended s;
};

// Cosine and sine of bogen(w), remembered for the last two angles (a polygon turns by two in
// turn): the same angle, bit for bit, gives the same values, so this changes no result.
Turn turn(double w)
{
    struct Entry {
        std::uint64_t key;
        Turn turn;
        bool used;
    };
    thread_local Entry entries[2] {};
    thread_local int oldest = 0;
    std::uint64_t const key = std::bit_cast<std::uint64_t>(w);
    for (Entry const& e : entries)
        if (e.used && e.key == key)
            return e.turn;
    double const radians = bogen(w);
    Turn const t { platform::cos_extended(radians), platform::sin_extended(radians) };
    entries[oldest] = { key, t, true };
    oldest ^= 1;
    return t;
}

}

void drehe(tvektor& a, tvektor& b, double w)
{
    Turn const turned = turn(w);
    double const c = double(turned.c);
    double const s = double(turned.s);
    tvektor p, q, t, u;
    skaliere(a, c, p);
    skaliere(b, s, q);
    skaliere(a, -s, t);
    skaliere(b, c, u);
    addiere(p, q, a);
    addiere(t, u, b);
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
