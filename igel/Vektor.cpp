#include "Vektor.h"

#include "platform/Charconv.h"
#include "platform/Extended.h"

#include <cmath>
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
    // c and s rounded to double, as drehe takes them.
    double c_double;
    double s_double;
};

// Cosine and sine of bogen(w), remembered for the last two angles (a polygon turns by two in
// turn): the same angle, bit for bit, gives the same values, so this changes no result.
Turn const& turn(double w)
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
    extended const c = platform::cos_extended(radians);
    extended const s = platform::sin_extended(radians);
    Entry& e = entries[oldest];
    e = { key, { c, s, to_double(c), to_double(s) }, true };
    oldest ^= 1;
    return e.turn;
}

}

Drehwerte drehwerte(double w)
{
    Turn const& turned = turn(w);
    return { turned.c_double, turned.s_double };
}

void drehe(tvektor& a, tvektor& b, double w)
{
    drehe(a, b, drehwerte(w));
}

void xdrehung(tvektor& v, double w)
{
    Turn const& turned = turn(w);
    extended const c = turned.c, s = turned.s;
    tvektor const old = v;
    v.z = to_double(s * to_extended(old.y) + c * to_extended(old.z));
    v.y = to_double(c * to_extended(old.y) - s * to_extended(old.z));
}

void ydrehung(tvektor& v, double w)
{
    Turn const& turned = turn(w);
    extended const c = turned.c, s = turned.s;
    tvektor const old = v;
    v.x = to_double(c * to_extended(old.x) + s * to_extended(old.z));
    v.z = to_double(-s * to_extended(old.x) + c * to_extended(old.z));
}

void zdrehung(tvektor& v, double w)
{
    Turn const& turned = turn(w);
    extended const c = turned.c, s = turned.s;
    tvektor const old = v;
    v.x = to_double(c * to_extended(old.x) - s * to_extended(old.y));
    v.y = to_double(s * to_extended(old.x) + c * to_extended(old.y));
}

}
