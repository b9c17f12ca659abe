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

#if ZARN_EXTENDED_NATIVE
// The zero that a finite factor times a zero gives, and the sum of two zeros, by the sign
// rules of the processor's arithmetic (rounding to nearest): a product is negative when one
// factor is, a sum when both zeros are.
double null_produkt(double factor, double zero)
{
    return std::signbit(factor) != std::signbit(zero) ? -0.0 : 0.0;
}

double null_summe(double a, double b)
{
    return std::signbit(a) && std::signbit(b) ? -0.0 : 0.0;
}
#endif

}

void drehe(tvektor& a, tvektor& b, double w)
{
    Turn const& turned = turn(w);
    double const c = turned.c_double;
    double const s = turned.s_double;
#if ZARN_EXTENDED_NATIVE
    // Both in the plane z = 0, as in every turn the window's polygon makes: the z parts are
    // zeros, their signs given by the rules; x and y as below.
    if (a.z == 0 && b.z == 0 && std::isfinite(c) && std::isfinite(s)) {
        auto produkt = [](double f, double v) { return to_double(to_extended(f) * to_extended(v)); };
        auto summe = [](double u, double v) { return to_double(to_extended(u) + to_extended(v)); };
        tvektor const a1 { summe(produkt(c, a.x), produkt(s, b.x)), summe(produkt(c, a.y), produkt(s, b.y)),
            null_summe(null_produkt(c, a.z), null_produkt(s, b.z)) };
        b = { summe(produkt(-s, a.x), produkt(c, b.x)), summe(produkt(-s, a.y), produkt(c, b.y)),
            null_summe(null_produkt(-s, a.z), null_produkt(c, b.z)) };
        a = a1;
        return;
    }
#endif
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
