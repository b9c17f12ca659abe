#pragma once

// Sums and products of two doubles as the 80-bit extended type computes them (a 64-bit
// significand, rounding to nearest even) and then rounded to double, or to a pixel, without
// that type: the way platform::add_to_double, multiply_to_double and pixel_of_sum go where
// the processor has no such type. Every result is the extended type's, bit for bit; where the
// pairs cannot decide, the functions say so and the caller goes to the model.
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

inline bool within_pair_range(double hi)
{
    return std::fabs(hi) >= 0x1p-900 && std::fabs(hi) <= 0x1p1000;
}

// lo with a + b = hi + lo exactly, hi = a + b in doubles, when the sum does not overflow.
inline double sum_rest(double a, double b, double hi)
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
inline double ulp(double x)
{
    std::uint64_t const bits = platform::bit_cast<std::uint64_t>(x);
    return platform::bit_cast<double>((bits & (std::uint64_t(0x7ff) << 52)) - (std::uint64_t(52) << 52));
}

// The exact hi + lo (hi = it rounded to double, within the pair range, lo != 0) rounded to 64
// bits and then to double.
inline double rounded_twice(double hi, double lo)
{
    std::uint64_t const bits = platform::bit_cast<std::uint64_t>(hi);
    if ((bits & 1) == 0 || std::fabs(lo) < ulp(hi) * (0.5 - 0x1p-12))
        return hi;
    return platform::bit_cast<double>(std::signbit(lo) == std::signbit(hi) ? bits + 1 : bits - 1);
}

// to_double(to_extended(a) + to_extended(b)): true and the result, or false for the model.
inline bool add(double a, double b, double& result)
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

// to_double(to_extended(a) * to_extended(b)): true and the result, or false for the model.
inline bool multiply(double a, double b, double& result, bool fused = fast_fma)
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
    result = lo == 0 ? hi : rounded_twice(hi, lo);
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
    pixel = std::int64_t(n);
    return true;
}

}
