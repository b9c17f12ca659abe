#include "Vektor.h"

#include "platform/Charconv.h"
#include "platform/Extended.h"

#include <cstdint>

namespace igel {

using platform::extended;
using platform::to_double;
using platform::to_extended;

double bogen(double w)
{
    return to_double((platform::pi_extended * to_extended(w)) / 180);
}

double grad(double w)
{
    return to_double((180 * to_extended(w)) / platform::pi_extended);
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
    std::uint64_t const key = platform::bit_cast<std::uint64_t>(w);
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
    double const c = to_double(turned.c);
    double const s = to_double(turned.s);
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
    v.z = to_double(s * to_extended(old.y) + c * to_extended(old.z));
    v.y = to_double(c * to_extended(old.y) - s * to_extended(old.z));
}

void ydrehung(tvektor& v, double w)
{
    auto const [c, s] = turn(w);
    tvektor const old = v;
    v.x = to_double(c * to_extended(old.x) + s * to_extended(old.z));
    v.z = to_double(-s * to_extended(old.x) + c * to_extended(old.z));
}

void zdrehung(tvektor& v, double w)
{
    auto const [c, s] = turn(w);
    tvektor const old = v;
    v.x = to_double(c * to_extended(old.x) - s * to_extended(old.y));
    v.y = to_double(s * to_extended(old.x) + c * to_extended(old.y));
}

}
