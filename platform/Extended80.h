#pragma once

#include "Charconv.h"

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <bit>

#include <cstdint>
#include <limits>

namespace boost::multiprecision::backends {

using x87_backend = cpp_bin_float<64, digit_base_2, void, boost::int16_t, -16382, 16383>;

// |a| - |b| with the sign of a. Boost 1.74 rounds this wrongly when the exponents lie exactly
// one more than the significand's width apart (the bits of b below the rounding bit are
// dropped, so a - tiny can come out one unit too small); that case is computed wide and
// rounded once. Found by overload resolution ahead of the library's template.
inline void do_eval_subtract(x87_backend& res, x87_backend const& a, x87_backend const& b)
{
    auto const finite_nonzero = [](x87_backend const& x) {
        return x.exponent() != x87_backend::exponent_zero && x.exponent() != x87_backend::exponent_infinity
            && x.exponent() != x87_backend::exponent_nan;
    };
    if (finite_nonzero(a) && finite_nonzero(b) && (a.exponent() - b.exponent() == 65 || b.exponent() - a.exponent() == 65)) {
        using narrow = number<x87_backend, et_off>;
        using wide = number<cpp_bin_float<192, digit_base_2, void, std::int32_t>, et_off>;
        narrow result(wide(abs(narrow(a))) - wide(abs(narrow(b))));
        res = (a.sign() ? narrow(-result) : result).backend();
        return;
    }
    do_eval_subtract<64, digit_base_2, void, boost::int16_t, -16382, 16383>(res, a, b);
}

}

namespace platform {

// The processor's 80-bit extended type in software, for processors that do not have it:
// a 64-bit significand with an explicit leading bit, exponents from -16382 to 16383, every
// operation (+ - * /, conversions from and to double) rounded once to nearest, ties to even.
// Unlike the hardware type it has no subnormal numbers: results below 2^-16382 become zero,
// which no value the program computes comes near.
using extended80 = boost::multiprecision::number<boost::multiprecision::backends::x87_backend, boost::multiprecision::et_off>;
static_assert(std::is_same_v<extended80, boost::multiprecision::cpp_bin_float_double_extended>);

// pi to 64 bits: 0xC.90FDAA22168C235p-2 = 3.14159265358979323851...
inline extended80 const pi_extended80 = ldexp(extended80(UINT64_C(0xC90FDAA22168C235)), -62);

// A double as a model value, exactly (every double has one), by taking its bits apart: the
// library's own conversion goes through frexp and ldexp and costs more than an addition.
//   1.0 -> significand 2^63, exponent 0;  5e-324 -> significand 2^63, exponent -1074
inline extended80 to_extended80(double value)
{
    std::uint64_t const bits = platform::bit_cast<std::uint64_t>(value);
    int const biased = int(bits >> 52) & 0x7ff;
    std::uint64_t const fraction = bits & ((std::uint64_t(1) << 52) - 1);
    if (biased == 0x7ff || (biased == 0 && fraction == 0)) [[unlikely]]
        return extended80(value); // infinities, NaN and zeros
    extended80 result;
    auto& backend = result.backend();
    // The backend holds the significand with its leading bit at bit 63; the exponent is that bit's.
    if (biased == 0) {
        int const shift = std::countl_zero(fraction);
        backend.bits() = fraction << shift;
        backend.exponent() = -1074 + 63 - shift;
    } else {
        backend.bits() = (fraction | (std::uint64_t(1) << 52)) << 11;
        backend.exponent() = biased - 1023;
    }
    backend.sign() = (bits >> 63) != 0;
    return result;
}

// A model value rounded to the nearest double, ties to even, by the bits (the library's own
// conversion goes through ldexp). Beyond the largest double: infinity; below the smallest
// normal double: a subnormal one or zero, rounded likewise.
//   1 + 2^-53 -> 1.0 (a tie: to even);  1 + 3 * 2^-53 -> 1 + 2^-51
inline double to_double80(extended80 const& value)
{
    auto const& backend = value.backend();
    int const exponent = backend.exponent();
    if (exponent == backend.exponent_zero || exponent == backend.exponent_infinity || exponent == backend.exponent_nan) [[unlikely]]
        return value.convert_to<double>();
    std::uint64_t const significand = backend.bits().limbs()[0];
    std::uint64_t const sign = backend.sign() ? std::uint64_t(1) << 63 : 0;
    if (exponent > 1023)
        return platform::bit_cast<double>(sign | (std::uint64_t(0x7ff) << 52));
    // Keep the bits down to 2^-52 of the leading one, or down to 2^-1074 below the normal range.
    int const dropped = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
    if (dropped > 64)
        return platform::bit_cast<double>(sign);
    std::uint64_t kept = dropped == 64 ? 0 : significand >> dropped;
    std::uint64_t const rest = dropped == 64 ? significand : significand & ((std::uint64_t(1) << dropped) - 1);
    std::uint64_t const half = std::uint64_t(1) << (dropped - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;
    // A normal number: the leading bit becomes the exponent field's lowest bit, so a carry out
    // of the significand raises the exponent, up to infinity. A subnormal one has field 0.
    std::uint64_t const field = exponent >= -1022 ? std::uint64_t(exponent + 1022) << 52 : 0;
    return platform::bit_cast<double>(sign | (field + kept));
}

// Sine and cosine as the processor's instructions compute them: the argument is reduced by
// multiples of pi/2 with pi rounded to 66 bits, the exact remainder's sine or cosine is rounded
// once to 64 bits. So sin80(pi_extended80) is -5.4210108624275221707e-20 where the exact sine is
// -5.0165576136843360246e-20. Like the instructions, arguments of magnitude 2^63 and above,
// infinities and NaN are returned unchanged (NaN for the infinities).
extended80 sin80(extended80 const& radians);
extended80 cos80(extended80 const& radians);

// The square root rounded once to 64 bits, to nearest, as the fsqrt instruction gives it;
// NaN for negative numbers and NaN, -0 for -0.
extended80 sqrt80(extended80 const& value);

}
