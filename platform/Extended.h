#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// ZARN_EXTENDED_MODEL builds the software model on x86 too (to profile and check it natively).
#if (defined(__x86_64__) || defined(__i386__)) && !defined(ZARN_EXTENDED_MODEL)
#define ZARN_EXTENDED_NATIVE 1
#else
#include "Extended80.h"
#endif
#include "ExtendedIntegers.h"
#include "ExtendedPairs.h"

// Without the 80-bit type the sums, products and pixels below go through integers
// (ExtendedIntegers.h) where that measured faster than the pairs of doubles (ExtendedPairs.h):
// on 64-bit ARM, whose emulator runs each floating-point instruction as a call (the window's
// picture at N = 100 under qemu 240 against 360 us). In WebAssembly (node: 68 against 49 us) and
// in the x86 build of the model (31.5 against 21 us) the pairs are faster.
#ifndef ZARN_EXTENDED_INTEGERS
#if !ZARN_EXTENDED_NATIVE && defined(__aarch64__)
#define ZARN_EXTENDED_INTEGERS 1
#else
#define ZARN_EXTENDED_INTEGERS 0
#endif
#endif

// With the pairs and a vector unit of two doubles (WebAssembly's, where the module is built for
// it), the turns compute the x and y parts side by side.
#ifndef ZARN_EXTENDED_LANES
#if !ZARN_EXTENDED_NATIVE && !ZARN_EXTENDED_INTEGERS && defined(__wasm_simd128__)
#define ZARN_EXTENDED_LANES 1
#else
#define ZARN_EXTENDED_LANES 0
#endif
#endif

namespace platform {

// Extended precision: a 64-bit mantissa, the type every intermediate result is computed in.
// The processor's own 80-bit type on x86, elsewhere an exact software model of it.
#if ZARN_EXTENDED_NATIVE
using extended = long double;
#else
using extended = extended80;
#endif

static_assert(std::numeric_limits<extended>::digits == 64, "extended has a 64-bit significand everywhere");

// pi to 64 bits: 3.14159265358979323851...
#if ZARN_EXTENDED_NATIVE
inline constexpr extended pi_extended = 3.14159265358979323846264338327950288L;
#else
inline extended const pi_extended = pi_extended80;
#endif

// Sine and cosine of the processor's extended-precision instructions (x86-64), else the
// software model of those instructions. Arguments of 2^63 and more, which the instructions do
// not take, are reduced exactly by the library: the result is the sine or cosine of that very value.
extended sin_extended(extended radians);
extended cos_extended(extended radians);
// The square root rounded once to extended precision, to nearest (the processor's fsqrt, or
// the same computed exactly in integers by the model). Negative values and NaN give NaN.
//   4 -> 2,  2 -> 1.41421356237309504880 (0xB.504F333F9DE6484p-3)
extended sqrt_extended(extended value);

// A double as an extended value (exact), and an extended value rounded to double. The same
// as extended(value) and double(value); the model's conversions are much faster this way, so
// the turtle's arithmetic, which reads and stores doubles all the time, uses them.
#if ZARN_EXTENDED_NATIVE
inline extended to_extended(double value)
{
    return value;
}
inline double to_double(extended value)
{
    return double(value);
}
#else
inline extended to_extended(double value)
{
    return to_extended80(value);
}
inline double to_double(extended const& value)
{
    return to_double80(value);
}
#endif

// a + b and a * b of two doubles in extended precision, rounded to double: bit for bit
// to_double(to_extended(a) + to_extended(b)) and to_double(to_extended(a) * to_extended(b)).
// On x86 that is what they compute. Elsewhere the model would cost a hundred times an
// addition, so they take the exact result as a pair of doubles and round that twice, going to
// the model only far out of the usual range (ExtendedPairs.h says how and why it is exact).
//   add_to_double(1, 0x1.0000000000008p-53) -> 1: the sum 1 + 2^-53 + 2^-102 is a tie at 64
//   bits, 1 + 2^-53, which goes to even; a + b in doubles gives 1 + 2^-52
double add_to_double(double a, double b);
double multiply_to_double(double a, double b);

// round_to_pixel(to_extended(a) + to_extended(b)) when that sum lies below 2^50 in magnitude
// (and so on every canvas): true and the pixel; false for every other sum, infinities and NaN,
// leaving the caller to the general way. The pairs again where the processor has no 80-bit type.
bool pixel_of_sum(double a, double b, std::int64_t& pixel);

#if ZARN_EXTENDED_NATIVE
inline double add_to_double(double a, double b)
{
    return double(extended(a) + extended(b));
}

inline double multiply_to_double(double a, double b)
{
    return double(extended(a) * extended(b));
}
#else
namespace exact_pair {

// The model's way, for the cases the pairs leave out.
double add_by_model(double a, double b);
double multiply_by_model(double a, double b);

}

#if ZARN_EXTENDED_INTEGERS
namespace exact_form = exact_integer;
#else
namespace exact_form = exact_pair;
#endif

[[gnu::always_inline]] inline double add_to_double(double a, double b)
{
    double result;
    if (exact_form::add(a, b, result)) [[likely]]
        return result;
    return exact_pair::add_by_model(a, b);
}

[[gnu::always_inline]] inline double multiply_to_double(double a, double b)
{
    double result;
    if (exact_form::multiply(a, b, result)) [[likely]]
        return result;
    return exact_pair::multiply_by_model(a, b);
}

// The same with both factors split already (below 2^995), for turns that use each factor twice.
[[gnu::always_inline]] inline double multiply_to_double(exact_pair::halves const& a, exact_pair::halves const& b)
{
    double result;
    if (exact_pair::multiply(a, b, result)) [[likely]]
        return result;
    return exact_pair::multiply_by_model(a.value, b.value);
}
#endif

#if !ZARN_EXTENDED_NATIVE
// to_double(c * to_extended(x) + s * to_extended(y)), each step rounded to extended, for c and s
// held as factors (an extended value as its double and the rest): the turns about the world's
// axes and the picture's projection of a point off the plane z = 0 without the 80-bit type. The
// pairs where they decide (ExtendedPairs.h), else the model.
namespace exact_pair {

double sum_of_products_by_model(factor c, double x, factor s, double y);

inline factor to_factor(extended const& value)
{
    double const hi = to_double(value);
    return { hi, to_double(value - to_extended(hi)) };
}

}

inline double sum_of_products_to_double(exact_pair::factor c, double x, exact_pair::factor s, double y)
{
    double result;
    if (exact_pair::sum_of_products(c, x, s, y, result)) [[likely]]
        return result;
    return exact_pair::sum_of_products_by_model(c, x, s, y);
}
#endif

// -x, x == 0 (either zero) and pixel_of_sum(double(a), b, pixel) for the turtle's pixels: in the
// bits where the integer form is used, as the doubles' arithmetic is the slow way there.
#if ZARN_EXTENDED_INTEGERS
[[gnu::always_inline]] inline double negated(double x)
{
    return platform::bit_cast<double>(platform::bit_cast<std::uint64_t>(x) ^ exact_integer::sign_bit);
}
[[gnu::always_inline]] inline bool is_zero(double x)
{
    return (platform::bit_cast<std::uint64_t>(x) << 1) == 0;
}
[[gnu::always_inline]] inline bool pixel_of_sum(std::int32_t a, double b, std::int64_t& pixel)
{
    return exact_integer::pixel_of_sum(exact_integer::from_int32(a), b, pixel);
}
#else
inline double negated(double x)
{
    return -x;
}
inline bool is_zero(double x)
{
    return x == 0;
}
inline bool pixel_of_sum(std::int32_t a, double b, std::int64_t& pixel);
#endif

// 2^63: from here on every extended value is an integer.
inline extended const two_to_63 = extended(9223372036854775808.0);

// To the nearest integer, ties to even, in extended arithmetic and without touching the
// floating-point environment: below 2^63 the sum |value| + 2^63 lies where the spacing of
// extended values is exactly 1, so the addition itself rounds (ties to even, the default
// mode), and subtracting 2^63 again is exact. Larger values, infinities and NaN are returned
// as they are. The sign is kept (-0.4 -> -0). For the processor's type and for the model alike.
template <class Real>
Real round_to_integer(Real value)
{
    using std::fabs;
    using std::signbit;
    static Real const limit(9223372036854775808.0);
    Real const magnitude = fabs(value);
    if (magnitude < limit) {
        Real const rounded = (magnitude + limit) - limit;
        return signbit(value) ? Real(-rounded) : rounded;
    }
    return value;
}

// To the nearest integer, ties to even, as a 64-bit pixel coordinate:
//   2.5 -> 2, 3.5 -> 4, -0.5 -> 0, 1e12 + 0.5 -> 1000000000000
// Results beyond the 64-bit range saturate at INT64_MIN or INT64_MAX; NaN gives 0.
std::int64_t round_to_pixel_anywhere(extended value);
#if ZARN_EXTENDED_NATIVE
// fistp: to int64_t in the current rounding mode, the default's to nearest with ties to even, as
// the addition in round_to_integer rounds. The value must round into the 64-bit range. (The
// compiler's own conversion switches the control word to truncation and back around it.)
inline std::int64_t fistp(extended value)
{
    std::int64_t result;
    asm("fistpll %0" : "=m"(result) : "t"(value) : "st");
    return result;
}

// Inline, as the turtle rounds two coordinates on every move. Below 2^62 every value rounds
// into range; from 2^62 on values are halves apart, and 2^63 - 0.5 would round out of it.
inline std::int64_t round_to_pixel(extended value)
{
    if (std::fabs(value) < 0x1p62L) [[likely]]
        return fistp(value);
    return round_to_pixel_anywhere(value);
}
#else
inline std::int64_t round_to_pixel(extended value)
{
    return round_to_pixel_anywhere(value);
}
#endif

#if ZARN_EXTENDED_NATIVE
inline bool pixel_of_sum(double a, double b, std::int64_t& pixel)
{
    extended const sum = extended(a) + extended(b);
    if (!(std::fabs(sum) < 0x1p50L))
        return false;
    pixel = fistp(sum);
    return true;
}
#else
inline bool pixel_of_sum(double a, double b, std::int64_t& pixel)
{
    return exact_form::pixel_of_sum(a, b, pixel);
}
#endif

#if !ZARN_EXTENDED_INTEGERS
inline bool pixel_of_sum(std::int32_t a, double b, std::int64_t& pixel)
{
    return pixel_of_sum(double(a), b, pixel);
}
#endif

}
