#pragma once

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
// library's long double functions.
extended sin_extended(extended radians);
extended cos_extended(extended radians);

// To the nearest integer, ties to even, as a 32-bit pixel coordinate:
//   2.5 -> 2, 3.5 -> 4, -0.5 -> 0
// Values beyond the 32-bit range and NaN give INT32_MIN, as the processor's conversion does.
std::int32_t round_to_pixel(extended value);

}
