#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cstdint>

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
    if (finite_nonzero(a) && finite_nonzero(b)
        && (a.exponent() - b.exponent() == 65 || b.exponent() - a.exponent() == 65)) {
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
using extended80 = boost::multiprecision::number<boost::multiprecision::backends::x87_backend,
    boost::multiprecision::et_off>;
static_assert(std::is_same_v<extended80, boost::multiprecision::cpp_bin_float_double_extended>);

// pi to 64 bits: 0xC.90FDAA22168C235p-2 = 3.14159265358979323851...
inline extended80 const pi_extended80 = ldexp(extended80(UINT64_C(0xC90FDAA22168C235)), -62);

// Sine and cosine as the processor's instructions compute them: the argument is reduced by
// multiples of pi/2 with pi rounded to 66 bits, the exact remainder's sine or cosine is rounded
// once to 64 bits. So sin80(pi_extended80) is -5.4210108624275221707e-20 where the exact sine is
// -5.0165576136843360246e-20. Like the instructions, arguments of magnitude 2^63 and above,
// infinities and NaN are returned unchanged (NaN for the infinities).
extended80 sin80(extended80 const& radians);
extended80 cos80(extended80 const& radians);

}
