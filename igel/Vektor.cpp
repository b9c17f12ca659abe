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
#if !ZARN_EXTENDED_NATIVE
    // c, s and -s as factors for the turns about the world's axes.
    platform::exact_pair::factor c_factor;
    platform::exact_pair::factor s_factor;
    platform::exact_pair::factor minus_s_factor;
#endif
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
#if ZARN_EXTENDED_NATIVE
    e = { key, { c, s, to_double(c), to_double(s) }, true };
#else
    using platform::exact_pair::to_factor;
    platform::exact_pair::factor const s_factor = to_factor(s);
    e = { key, { c, s, to_double(c), to_double(s), to_factor(c), s_factor, { -s_factor.hi, -s_factor.lo } }, true };
#endif
    oldest ^= 1;
    return e.turn;
}

}

Drehwerte drehwerte(double w)
{
    Turn const& turned = turn(w);
#if ZARN_EXTENDED_NATIVE
    return { turned.c_double, turned.s_double };
#else
    using platform::exact_pair::split;
    return { turned.c_double, turned.s_double, split(turned.c_double), split(turned.s_double), split(-turned.s_double) };
#endif
}

void drehe(tvektor& a, tvektor& b, double w)
{
    drehe(a, b, drehwerte(w));
}

// Each coordinate is c * u + s * v or c * u - s * v, both products and the sum in extended
// precision, rounded to double: on x86 as written, elsewhere by the pairs (-s * v is the product
// with -s, the same value as minus the product).
#if ZARN_EXTENDED_NATIVE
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
#else
void xdrehung(tvektor& v, double w)
{
    using platform::sum_of_products_to_double;
    Turn const& t = turn(w);
    tvektor const old = v;
    v.z = sum_of_products_to_double(t.s_factor, old.y, t.c_factor, old.z);
    v.y = sum_of_products_to_double(t.c_factor, old.y, t.minus_s_factor, old.z);
}

void ydrehung(tvektor& v, double w)
{
    using platform::sum_of_products_to_double;
    Turn const& t = turn(w);
    tvektor const old = v;
    v.x = sum_of_products_to_double(t.c_factor, old.x, t.s_factor, old.z);
    v.z = sum_of_products_to_double(t.minus_s_factor, old.x, t.c_factor, old.z);
}

void zdrehung(tvektor& v, double w)
{
    using platform::sum_of_products_to_double;
    Turn const& t = turn(w);
    tvektor const old = v;
    v.x = sum_of_products_to_double(t.c_factor, old.x, t.minus_s_factor, old.y);
    v.y = sum_of_products_to_double(t.s_factor, old.x, t.c_factor, old.y);
}
#endif

}
