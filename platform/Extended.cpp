#include "Extended.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

#if ZARN_EXTENDED_NATIVE

// fsin and fcos take arguments below 2^63 in magnitude and leave larger ones unchanged (with
// C2 set). Those go to the library, whose reduction modulo 2 pi is exact for every argument
// (a long table of the bits of 2/pi); its results are within an ulp of the true value, which
// the turtle rounds to double or uses in products rounded to double. Every argument the
// instructions take keeps their result bit for bit.
extended sin_extended(extended radians)
{
    if (!(std::fabs(radians) < two_to_63)) [[unlikely]]
        return std::sin(radians);
    extended result;
    asm("fsin" : "=t"(result) : "0"(radians));
    return result;
}

extended cos_extended(extended radians)
{
    if (!(std::fabs(radians) < two_to_63)) [[unlikely]]
        return std::cos(radians);
    extended result;
    asm("fcos" : "=t"(result) : "0"(radians));
    return result;
}

extended sqrt_extended(extended value)
{
    extended result;
    asm("fsqrt" : "=t"(result) : "0"(value));
    return result;
}

// An integral value in the 64-bit range to int64_t.
static std::int64_t integral_to_int64(extended integral)
{
    return fistp(integral);
}

#else

// The model follows the instructions below 2^63; beyond, the value goes to the library's long
// double (wider than 64 bits here, so it holds the value exactly), whose reduction is exact, and
// the result is rounded once to 64 bits.
extended sin_extended(extended radians)
{
    if (!(abs(radians) < two_to_63)) [[unlikely]]
        return extended(std::sin(radians.convert_to<long double>()));
    return sin80(radians);
}

extended cos_extended(extended radians)
{
    if (!(abs(radians) < two_to_63)) [[unlikely]]
        return extended(std::cos(radians.convert_to<long double>()));
    return cos80(radians);
}

extended sqrt_extended(extended value)
{
    return sqrt80(value);
}

static std::int64_t integral_to_int64(extended integral)
{
    return integral.convert_to<std::int64_t>();
}

namespace exact_pair {

double add_by_model(double a, double b)
{
    return to_double(to_extended(a) + to_extended(b));
}

double multiply_by_model(double a, double b)
{
    return to_double(to_extended(a) * to_extended(b));
}

double sum_of_products_by_model(factor c, double x, factor s, double y)
{
    extended const c_value = to_extended(c.hi) + to_extended(c.lo); // exact
    extended const s_value = to_extended(s.hi) + to_extended(s.lo);
    return to_double(c_value * to_extended(x) + s_value * to_extended(y));
}

}

#endif

std::int64_t round_to_pixel_anywhere(extended value)
{
    extended const rounded = round_to_integer(value);
    if (rounded >= two_to_63)
        return INT64_MAX;
    if (rounded < -two_to_63)
        return INT64_MIN;
    if (rounded != rounded)
        return 0;
    return integral_to_int64(rounded);
}

}
