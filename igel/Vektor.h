#pragma once

#include "platform/Extended.h"

namespace igel {

// A point or direction in 3D space.
struct tvektor {
    double x = 0;
    double y = 0;
    double z = 0;
    friend constexpr bool operator==(tvektor const&, tvektor const&) = default;
};

// Every routine computes in extended precision and rounds each stored value to double.

// Degrees to radians and back:  bogen(180) -> 3.141592653589793,  grad(bogen(180)) -> 180
double bogen(double w);
double grad(double w);

// r := a + b and r := f * a; r may be one of the inputs. Inline: every move goes through both.
inline void addiere(tvektor const& a, tvektor const& b, tvektor& r)
{
    using platform::add_to_double;
    r.x = add_to_double(a.x, b.x);
    r.y = add_to_double(a.y, b.y);
    r.z = add_to_double(a.z, b.z);
}

inline void skaliere(tvektor const& a, double f, tvektor& r)
{
    using platform::multiply_to_double;
    r.x = multiply_to_double(f, a.x);
    r.y = multiply_to_double(f, a.y);
    r.z = multiply_to_double(f, a.z);
}

// Cosine and sine of a turn by w degrees, rounded to double, as drehe takes them; remembered
// for the last two angles.
struct Drehwerte {
    double c;
    double s;
#if !ZARN_EXTENDED_NATIVE
    // Split for the pairs' products once (platform/ExtendedPairs.h).
    platform::exact_pair::halves c_halves;
    platform::exact_pair::halves s_halves;
    platform::exact_pair::halves minus_s_halves;
#endif
};
Drehwerte drehwerte(double w);

// Turns the pair by w degrees within its plane, a toward b:
//   a' = c*a + s*b,  b' = -s*a + c*b   (c, s rounded to double; each product rounded too)
//   drehe((1,0,0), (0,1,0), 90) -> a = (6.1e-17, 1, 0), b = (-1, 6.1e-17, 0)
// The second form takes c and s from drehwerte(w), for a walk that turns by the same angles.
void drehe(tvektor& a, tvektor& b, double w);
inline void drehe(tvektor& a, tvektor& b, Drehwerte const& d)
{
    using platform::add_to_double;
    using platform::multiply_to_double;
    double const c = d.c, s = d.s;
    double az, bz;
#if ZARN_EXTENDED_INTEGERS
    // In the plane z = 0, as every turn of the window's polygon, the z parts are sums of two
    // zeros: each product a zero with the signs' exclusive or, the sum -0 only if both are. In
    // the bits, where the doubles' arithmetic is the slower way.
    std::uint64_t const za = platform::bit_cast<std::uint64_t>(a.z), zb = platform::bit_cast<std::uint64_t>(b.z);
    std::uint64_t const cb = platform::bit_cast<std::uint64_t>(c), sb = platform::bit_cast<std::uint64_t>(s);
    constexpr std::uint64_t infinite = std::uint64_t(0x7ff) << 52, sign = std::uint64_t(1) << 63;
    if (((za | zb) << 1) == 0 && (cb & infinite) != infinite && (sb & infinite) != infinite) [[likely]] {
        az = platform::bit_cast<double>((cb ^ za) & (sb ^ zb) & sign);
        bz = platform::bit_cast<double>((~sb ^ za) & (cb ^ zb) & sign);
    } else {
#else
    if (a.z == 0 && b.z == 0 && std::isfinite(c) && std::isfinite(s)) [[likely]] {
        // In the plane z = 0, as every turn of the window's polygon: the z parts are zeros,
        // exact in doubles with the same signs' rules.
        az = c * a.z + s * b.z;
        bz = -s * a.z + c * b.z;
    } else {
#endif
        az = add_to_double(multiply_to_double(c, a.z), multiply_to_double(s, b.z));
        bz = add_to_double(multiply_to_double(-s, a.z), multiply_to_double(c, b.z));
    }
#if !ZARN_EXTENDED_NATIVE
    // Each of the four components goes into two products: split once (with an FMA no split is
    // needed, and the compiler keeps floating-point steps whose results go unused).
    constexpr double splits_below = 0x1p995;
#if ZARN_EXTENDED_LANES
    if (std::fabs(a.x) < splits_below && std::fabs(a.y) < splits_below && std::fabs(b.x) < splits_below && std::fabs(b.y) < splits_below
        && std::isfinite(c) && std::isfinite(s)) [[likely]] {
        using namespace platform::exact_pair;
        two_halves const x = split(two_doubles { a.x, a.y }), y = split(two_doubles { b.x, b.y });
        two_masks ok = { -1, -1 };
        // A turn by 180 degrees has c = -1, whose products are exact: the parts negated.
        bool const half_turn = c == -1;
        two_doubles const cx = half_turn ? -x.value : multiply(d.c_halves, x, ok);
        two_doubles const cy = half_turn ? -y.value : multiply(d.c_halves, y, ok);
        two_doubles const a1 = add(cx, multiply(d.s_halves, y, ok), ok);
        two_doubles const b1 = add(multiply(d.minus_s_halves, x, ok), cy, ok);
        if ((ok[0] & ok[1]) != 0) [[likely]] {
            a = { a1[0], a1[1], az };
            b = { b1[0], b1[1], bz };
            return;
        }
    }
#endif
    if (!platform::exact_pair::fast_fma && !ZARN_EXTENDED_INTEGERS && std::fabs(a.x) < splits_below && std::fabs(a.y) < splits_below
        && std::fabs(b.x) < splits_below && std::fabs(b.y) < splits_below && std::isfinite(c) && std::isfinite(s)) [[likely]] {
        using platform::exact_pair::split;
        platform::exact_pair::halves const ax = split(a.x), ay = split(a.y), bx = split(b.x), by = split(b.y);
        a = { add_to_double(multiply_to_double(d.c_halves, ax), multiply_to_double(d.s_halves, bx)),
            add_to_double(multiply_to_double(d.c_halves, ay), multiply_to_double(d.s_halves, by)), az };
        b = { add_to_double(multiply_to_double(d.minus_s_halves, ax), multiply_to_double(d.c_halves, bx)),
            add_to_double(multiply_to_double(d.minus_s_halves, ay), multiply_to_double(d.c_halves, by)), bz };
        return;
    }
#endif
    tvektor const a1 { add_to_double(multiply_to_double(c, a.x), multiply_to_double(s, b.x)),
        add_to_double(multiply_to_double(c, a.y), multiply_to_double(s, b.y)), az };
    b = { add_to_double(multiply_to_double(-s, a.x), multiply_to_double(c, b.x)),
        add_to_double(multiply_to_double(-s, a.y), multiply_to_double(c, b.y)), bz };
    a = a1;
}

// Right-handed rotations about the world axes by w degrees:
//   zdrehung((1,0,0), 90) -> (0,1,0);  xdrehung((0,1,0), 90) -> (0,0,1);  ydrehung((0,0,1), 90) -> (1,0,0)
void xdrehung(tvektor& v, double w);
void ydrehung(tvektor& v, double w);
void zdrehung(tvektor& v, double w);

}
