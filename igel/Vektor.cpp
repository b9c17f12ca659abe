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
namespace {

#if ZARN_EXTENDED_NATIVE
// The turn of the plane of a and b by the angle: a c - b s, a s + b c; each axis turns the plane
// of the other two (x: y and z, y: z and x, z: x and y).
void drehe_ebene(double& a, double& b, double w)
{
    Turn const& turned = turn(w);
    extended const c = turned.c, s = turned.s;
    extended const alt_a = to_extended(a), alt_b = to_extended(b);
    a = to_double(c * alt_a - s * alt_b);
    b = to_double(s * alt_a + c * alt_b);
}
#else
// As above, each value c x + s y by the pairs where they decide.
void drehe_ebene(double& a, double& b, double w)
{
    using platform::sum_of_products_to_double;
    Turn const& t = turn(w);
    double const alt_a = a, alt_b = b;
    a = sum_of_products_to_double(t.c_factor, alt_a, t.minus_s_factor, alt_b);
    b = sum_of_products_to_double(t.s_factor, alt_a, t.c_factor, alt_b);
}
#endif

}

void xdrehung(tvektor& v, double w)
{
    drehe_ebene(v.y, v.z, w);
}

void ydrehung(tvektor& v, double w)
{
    drehe_ebene(v.z, v.x, w);
}

void zdrehung(tvektor& v, double w)
{
    drehe_ebene(v.x, v.y, w);
}

}
