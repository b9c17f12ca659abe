#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

// Extended precision: a 64-bit mantissa, the type every intermediate result is computed in.
using extended = long double;

// False where long double is not the 64-bit-mantissa type; results then differ in the last bits.
inline constexpr bool has_extended_precision = std::numeric_limits<extended>::digits == 64;

// pi to 64 bits: 3.14159265358979323851...
inline constexpr extended pi_extended = 3.14159265358979323846264338327950288L;

// Sine and cosine of the processor's extended-precision instructions (x86-64), else the
// library's long double functions. Arguments of 2^63 and more, which the instructions do not
// take, are reduced exactly by the library: the result is the sine or cosine of that very value.
extended sin_extended(extended radians);
extended cos_extended(extended radians);

// 2^63: from here on every extended value is an integer.
inline constexpr extended two_to_63 = 9223372036854775808.0L;

// To the nearest integer, ties to even, in extended arithmetic and without touching the
// floating-point environment: below 2^63 the sum |value| + 2^63 lies where the spacing of
// extended values is exactly 1, so the addition itself rounds (ties to even, the default
// mode), and subtracting 2^63 again is exact. Larger values, infinities and NaN are returned
// as they are. The sign is kept (-0.4 -> -0).
inline extended round_to_integer(extended value)
{
    extended const magnitude = std::fabs(value);
    if (magnitude < two_to_63)
        return std::copysign((magnitude + two_to_63) - two_to_63, value);
    return value;
}

// To the nearest integer, ties to even, as a 64-bit pixel coordinate:
//   2.5 -> 2, 3.5 -> 4, -0.5 -> 0, 1e12 + 0.5 -> 1000000000000
// Results beyond the 64-bit range saturate at INT64_MIN or INT64_MAX; NaN gives 0.
std::int64_t round_to_pixel(extended value);

}
