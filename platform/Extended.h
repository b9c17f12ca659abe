#pragma once

#include <cstdint>
#include <limits>

#if !(defined(__x86_64__) || defined(__i386__))
#include "Extended80.h"
#endif

namespace platform {

// Extended precision: a 64-bit mantissa, the type every intermediate result is computed in.
// The processor's own 80-bit type on x86, elsewhere an exact software model of it.
#if defined(__x86_64__) || defined(__i386__)
using extended = long double;
#else
using extended = extended80;
#endif

// True everywhere now; kept for code that still asks.
inline constexpr bool has_extended_precision = std::numeric_limits<extended>::digits == 64;
static_assert(has_extended_precision);

// pi to 64 bits: 3.14159265358979323851...
#if defined(__x86_64__) || defined(__i386__)
inline constexpr extended pi_extended = 3.14159265358979323846264338327950288L;
#else
inline extended const pi_extended = pi_extended80;
#endif

// Sine and cosine of the processor's extended-precision instructions (x86-64), else the
// software model of those instructions.
extended sin_extended(extended radians);
extended cos_extended(extended radians);

// To the nearest integer, ties to even, as a 32-bit pixel coordinate:
//   2.5 -> 2, 3.5 -> 4, -0.5 -> 0
// Values beyond the 32-bit range and NaN give INT32_MIN, as the processor's conversion does.
std::int32_t round_to_pixel(extended value);

}
