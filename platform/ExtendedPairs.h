#pragma once

// Sums and products of two doubles as the 80-bit extended type computes them (a 64-bit
// significand, rounding to nearest even) and then rounded to double, or to a pixel, without
// that type: the way platform::add_to_double, multiply_to_double and pixel_of_sum go where
// the processor has no such type; and c x + s y for extended c, s (sum_of_products, below: the
// turns about the world's axes, the projection off the plane z = 0). Every result is the
// extended type's, bit for bit; where the pairs cannot decide, the functions say so and the
// caller goes to the model.
//
// How. The exact sum or product x of two doubles is a pair hi + lo: hi = a + b or a * b in
// doubles (x rounded once to double), lo = x - hi, itself a double and found without error
// (TwoSum for the sum, any order of magnitudes; for the product an FMA where the processor has
// one, else Dekker's split into halves of 26 bits whose products are exact).
//
// Why exact. Rounding x to 64 bits and that to 53 is hi, except where the 64-bit rounding lands
// exactly on a midpoint between two doubles: rounding is monotone and the midpoints are 64-bit
// numbers, so otherwise x and its 64-bit value lie between the same two midpoints. Only the
// midpoint M between hi and its neighbour toward lo can be hit, when |x - M| = ulp(hi)/2 - |lo|
// is at most half a 64-bit unit there, ulp(hi) * 2^-12; M's 64-bit significand is even, so a
// tie at 64 bits goes onto M and the bound counts. The tie at 53 bits then goes to the even of
// the two: the neighbour when hi is odd, else hi.
//   1 + 2^-53 + 2^-102: hi = 1 + 2^-52 (odd), lo = -2^-53 + 2^-102, |lo| >= 2^-53 - 2^-64: 1
//
// The cases that need care:
// - A hi that is a power of two has a finer spacing below it; it is even and stays, so that
//   never matters.
// - The pair is exact only inside the range: no overflow, no product rest below the smallest
//   normal double (products from 2^-968 on are safe), no split of values from 2^996 on. And the
//   model rounds results in the subnormal range once, from 64 bits to the subnormal's place:
//   results outside 2^-900 <= |hi| <= 2^1000, infinities and NaN are left to the model. Zeros
//   are exact: a sum with lo = 0 is hi (also -0 + -0 and a - a), a finite value times a zero is
//   that zero with the signs' rule, as in doubles and in the extended type.
// - A pixel rounds an extended value to an integer, ties to even: a second rounding too. hi
//   rounded to an integer, n, is the pixel unless hi - n is a half, where lo decides: beyond
//   half a 64-bit unit on the far side it takes the next integer, else the 64-bit value is at
//   or on this side of the half and the tie stays at n (even). Below 2^50 ulp(hi) <= 2^-3,
//   so a rest hi - n that is not a half lies an ulp or more inside, farther than lo reaches.
// - The doubles' own arithmetic must round to nearest, ties to even, without flushing tiny
//   values to zero, as it does unless a caller changes it (the turtle sets that for every
//   operation: igel/Rechenumgebung.h), and no multiply and add may be fused by the compiler
//   (the project builds with -ffp-contract=off).

#include "Charconv.h"

#include <cmath>
#include <cstdint>

namespace platform::exact_pair {

#ifdef __FP_FAST_FMA
inline constexpr bool fast_fma = true;
#else
inline constexpr bool fast_fma = false;
#endif

[[gnu::always_inline]] inline bool within_pair_range(double hi)
{
    return std::fabs(hi) >= 0x1p-900 && std::fabs(hi) <= 0x1p1000;
}

// lo with a + b = hi + lo exactly, hi = a + b in doubles, when the sum does not overflow.
[[gnu::always_inline]] inline double sum_rest(double a, double b, double hi)
{
    double const b_part = hi - a;
    double const a_part = hi - b_part;
    return (a - a_part) + (b - b_part);
}

// lo with a * b = hi + lo exactly, hi = a * b in doubles, for hi within the pair range: by an
// FMA, or by Dekker's split, which needs |a|, |b| below 2^995 and is false beyond.
inline bool product_rest(double a, double b, double hi, double& lo, bool fused = fast_fma)
{
    if (fused) {
        lo = std::fma(a, b, -hi);
        return true;
    }
    if (!(std::fabs(a) < 0x1p995 && std::fabs(b) < 0x1p995))
        return false;
    auto split = [](double x, double& high, double& low) {
        double const t = x * 134217729.0; // 2^27 + 1
        high = t - (t - x);
        low = x - high;
    };
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    lo = al * bl - (((hi - ah * bh) - al * bh) - ah * bl);
    return true;
}

// ulp(x) for a double from 2^-969 on: 2^(exponent - 52).
[[gnu::always_inline]] inline double ulp(double x)
{
    std::uint64_t const bits = platform::bit_cast<std::uint64_t>(x);
    return platform::bit_cast<double>((bits & (std::uint64_t(0x7ff) << 52)) - (std::uint64_t(52) << 52));
}

// The exact hi + lo (hi = it rounded to double, within the pair range, lo != 0) rounded to 64
// bits and then to double.
// Without branches where the doubles' arithmetic has no FMA (WebAssembly): whether an odd hi
// moves is as good as random, and a mispredicted branch costs more than the arithmetic there (the
// pairs' walk at N = 10^4 a quarter less time). With an FMA (ARM) the branch measured faster.
[[gnu::always_inline]] inline double rounded_twice(double hi, double lo)
{
    std::uint64_t const bits = platform::bit_cast<std::uint64_t>(hi);
    if constexpr (fast_fma) {
        if ((bits & 1) == 0 || std::fabs(lo) < ulp(hi) * (0.5 - 0x1p-12))
            return hi;
        return platform::bit_cast<double>(std::signbit(lo) == std::signbit(hi) ? bits + 1 : bits - 1);
    }
    std::uint64_t const near = std::fabs(lo) >= ulp(hi) * (0.5 - 0x1p-12) ? 1 : 0;
    std::uint64_t const step = bits & near; // 1: to the odd hi's neighbour toward lo
    std::uint64_t const inward = (platform::bit_cast<std::uint64_t>(lo) ^ bits) >> 63; // lo points toward zero
    return platform::bit_cast<double>(bits + step - 2 * (step & inward));
}

// to_double(to_extended(a) + to_extended(b)): true and the result, or false for the model.
[[gnu::always_inline]] inline bool add(double a, double b, double& result)
{
    double const hi = a + b;
    double const lo = sum_rest(a, b, hi); // NaN when the sum overflows or a, b are not finite
    if (lo == 0) [[likely]] {
        result = hi;
        return true;
    }
    if (!within_pair_range(hi)) [[unlikely]]
        return false;
    result = rounded_twice(hi, lo);
    return true;
}

// A double with its halves by Dekker's split, high + low = value, each half of 26 bits or less:
// a factor used in many products is split once. For |value| below 2^995. The same for both
// lanes of a vector of two doubles (below), lane by lane.
template <class Real>
struct split_value {
    Real value;
    Real high;
    Real low;
};
using halves = split_value<double>;

template <class Real>
[[gnu::always_inline]] inline split_value<Real> split(Real x)
{
    Real const t = x * 134217729.0; // 2^27 + 1
    Real const high = t - (t - x);
    return { x, high, x - high };
}

// multiply(a.value, b.value) with the halves at hand (the FMA where the processor has one).
[[gnu::always_inline]] inline bool multiply(halves const& a, halves const& b, double& result)
{
    double const hi = a.value * b.value;
    if (!within_pair_range(hi)) [[unlikely]] {
        if ((a.value == 0 || b.value == 0) && std::isfinite(a.value) && std::isfinite(b.value)) {
            result = hi;
            return true;
        }
        return false;
    }
    double const lo
        = fast_fma ? std::fma(a.value, b.value, -hi) : a.low * b.low - (((hi - a.high * b.high) - a.low * b.high) - a.high * b.low);
    result = rounded_twice(hi, lo);
    return true;
}

// to_double(to_extended(a) * to_extended(b)): true and the result, or false for the model.
[[gnu::always_inline]] inline bool multiply(double a, double b, double& result, bool fused = fast_fma)
{
    double const hi = a * b;
    double lo;
    if (!within_pair_range(hi) || !product_rest(a, b, hi, lo, fused)) [[unlikely]] {
        if ((a == 0 || b == 0) && std::isfinite(a) && std::isfinite(b)) {
            result = hi;
            return true;
        }
        return false;
    }
    result = rounded_twice(hi, lo); // hi when lo = 0
    return true;
}

// An extended value v as two doubles: hi, v rounded to double, and lo = v - hi, which has at
// most 11 significant bits and is exact (a double holds it). Turns keep their cosine and sine so.
struct factor {
    double hi;
    double lo;
};

// x == 0, or 2^-400 <= |x| <= 2^400: no product or sum of such values and factors leaves the
// pairs' range or loses a bit below the smallest normal double.
inline bool within_factor_range(double x)
{
    return x == 0 || (std::fabs(x) >= 0x1p-400 && std::fabs(x) <= 0x1p400);
}

// hi + lo = a + b exactly, hi = a + b in doubles (TwoSum, any order of magnitudes).
inline void two_sum(double a, double b, double& hi, double& lo)
{
    hi = a + b;
    lo = sum_rest(a, b, hi);
}

// hi + lo = a * b exactly, hi = a * b in doubles, for operands and products within the factor
// range (or zero).
inline void two_product(double a, double b, double& hi, double& lo, bool fused = fast_fma)
{
    hi = a * b;
    if (!product_rest(a, b, hi, lo, fused))
        lo = 0; // not reached within the range
}

// to_double(c * to_extended(x) + s * to_extended(y)) for extended c and s, each product and the
// sum rounded to 64 bits, then the sum to double: true and that, or false for the model.
//
// Three roundings are not followed one by one here. The exact value V = c x + s y is computed to
// about 100 bits (the four exact products of the halves and their sums, error below 2^-100 M
// with M = |c.hi x| + |s.hi y|) as r + e, r = V rounded to double. The 80-bit unit's value S
// lies within 2^-64 |c x| + 2^-64 |s y| + 2^-64 |S| <= 2^-62.9 M of V (each rounding to 64 bits
// is off by at most 2^-64 of its value). Rounding to double is monotone and constant between two
// midpoints of neighbouring doubles, so when the whole interval V' +- B, B = 2^-61 M, lies
// strictly inside the interval of the values that round to r, S and V both round to r. Else
// (a value within B of a midpoint, a sum that cancels to far below M, a result below 2^-900)
// the caller takes the model: about one call in a hundred without cancellation.
//   Care: below a power of two r the doubles lie twice as close, so the half gap toward zero is
//   a quarter of ulp(r) there; zeros follow the signs' rules of doubles, the same as the 80-bit
//   unit's (both products zero: their sum in doubles; one zero: adding it changes nothing).
inline bool sum_of_products(factor c, double x, factor s, double y, double& result, bool fused = fast_fma)
{
    if (!(within_factor_range(x) && within_factor_range(y) && within_factor_range(c.hi) && within_factor_range(s.hi))) [[unlikely]]
        return false;
    double p1, p2, p3, p4, q1, q2, q3, q4;
    two_product(c.hi, x, p1, p2, fused);
    two_product(c.lo, x, p3, p4, fused);
    two_product(s.hi, y, q1, q2, fused);
    two_product(s.lo, y, q3, q4, fused);
    double const m = std::fabs(p1) + std::fabs(q1);
    if (m == 0) {
        result = p1 + q1; // both products are zeros
        return true;
    }
    double h, l;
    two_sum(p1, q1, h, l);
    double const rest = l + ((p2 + q2) + (p3 + q3) + (p4 + q4));
    double r, e;
    two_sum(h, rest, r, e);
    if (!(std::fabs(r) >= 0x1p-900)) [[unlikely]]
        return false;
    double const bound = m * 0x1p-61;
    double const gap = ulp(r);
    bool const power_of_two = (platform::bit_cast<std::uint64_t>(r) & ((std::uint64_t(1) << 52) - 1)) == 0;
    bool const outward = e != 0 && std::signbit(e) == std::signbit(r);
    double const half_gap = outward || !power_of_two ? gap / 2 : gap / 4;
    if (!(std::fabs(e) + bound < half_gap)) [[unlikely]]
        return false;
    result = r;
    return true;
}

// round_to_pixel(to_extended(a) + to_extended(b)) for sums below 2^50 in magnitude: true and
// the pixel; false for larger sums, infinities and NaN.
inline bool pixel_of_sum(double a, double b, std::int64_t& pixel)
{
    double const hi = a + b;
    if (!(std::fabs(hi) < 0x1p50)) [[unlikely]]
        return false;
    double const lo = sum_rest(a, b, hi);
    // Below 2^52 adding 2^52 rounds to an integer, ties to even; taking it away again is exact.
    double const magnitude = (std::fabs(hi) + 0x1p52) - 0x1p52;
    double n = std::signbit(hi) ? -magnitude : magnitude;
    double const rest = hi - n; // exact
    if (rest == 0.5 || rest == -0.5) [[unlikely]] {
        double const half_unit = ulp(hi) * 0x1p-12; // |hi| >= 1/2
        if (rest == 0.5 && lo > half_unit)
            n += 1;
        else if (rest == -0.5 && lo < -half_unit)
            n -= 1;
    }
    // An integer below 2^51 is the bits of n + 1.5 * 2^52 less those of 1.5 * 2^52: no conversion
    // (which WebAssembly guards against values out of range).
    pixel = platform::bit_cast<std::int64_t>(n + 0x1.8p52) - platform::bit_cast<std::int64_t>(0x1.8p52);
    return true;
}

// Two lanes at once, the x and y parts of the turtle's vectors: the same sums and products of
// exact pairs, each lane rounded as above, by the compiler's vector types (WebAssembly's 128-bit
// unit, SSE2 on x86, where the tests compare them). Where a lane lies outside the pairs' range
// (a zero, a huge or tiny value, an infinity or NaN), the lanes say so and the caller computes
// both one by one.
using two_doubles = double __attribute__((vector_size(16)));
using two_words = std::uint64_t __attribute__((vector_size(16)));
using two_masks = std::int64_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline two_doubles magnitudes(two_doubles x)
{
    return two_doubles(two_words(x) & ~(std::uint64_t(1) << 63));
}

// Both lanes of x within the pair range: all ones in each, else zero.
[[gnu::always_inline]] inline two_masks lanes_within_pair_range(two_doubles x)
{
    two_doubles const m = magnitudes(x);
    return (m >= 0x1p-900) & (m <= 0x1p1000);
}

// rounded_twice in each lane, without branches (as where the doubles have no FMA).
[[gnu::always_inline]] inline two_doubles rounded_twice(two_doubles hi, two_doubles lo)
{
    two_words const bits = two_words(hi);
    two_doubles const ulp = two_doubles((bits & (std::uint64_t(0x7ff) << 52)) - (std::uint64_t(52) << 52));
    two_words const near = two_words(magnitudes(lo) >= ulp * (0.5 - 0x1p-12)) & 1;
    two_words const step = bits & near;
    two_words const inward = (two_words(lo) ^ bits) >> 63;
    return two_doubles(bits + step - 2 * (step & inward));
}

// Dekker's split of both lanes (split, above), for |x| below 2^995.
using two_halves = split_value<two_doubles>;

// multiply(a, b) in each lane for a factor a split already; ok stays all ones where both lanes
// decide, else becomes zero in that lane.
[[gnu::always_inline]] inline two_doubles multiply(halves const& a, two_halves const& b, two_masks& ok)
{
    two_doubles const hi = a.value * b.value;
    ok &= lanes_within_pair_range(hi);
    two_doubles const lo = a.low * b.low - (((hi - a.high * b.high) - a.low * b.high) - a.high * b.low);
    return rounded_twice(hi, lo);
}

// add(a, b) in each lane, likewise.
[[gnu::always_inline]] inline two_doubles add(two_doubles a, two_doubles b, two_masks& ok)
{
    two_doubles const hi = a + b;
    two_doubles const b_part = hi - a;
    two_doubles const a_part = hi - b_part;
    two_doubles const lo = (a - a_part) + (b - b_part);
    two_masks const exact = lo == 0; // hi, whatever its range (a zero, say)
    ok &= exact | lanes_within_pair_range(hi);
    two_words const chosen = two_words(exact);
    return two_doubles((two_words(hi) & chosen) | (two_words(rounded_twice(hi, lo)) & ~chosen));
}

}
