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

// The significand m (64 bits, leading bit set) and exponent e of value = m * 2^(e - 63): the
// root is that of m * 2^s (s even, the product below 2^128) times 2^((e - 63 - s) / 2); the
// integer root of the product has exactly 64 bits, and rounds up where the remainder exceeds
// it ((r + 1/2)^2 = r^2 + r + 1/4; a tie cannot occur).
extended sqrt_extended(extended value)
{
    auto const& backend = value.backend();
    int const exponent = backend.exponent();
    if (exponent == backend.exponent_nan || backend.sign()) [[unlikely]]
        return exponent == backend.exponent_zero ? value : extended(std::numeric_limits<double>::quiet_NaN());
    if (exponent == backend.exponent_zero || exponent == backend.exponent_infinity) [[unlikely]]
        return value;
    using u128 = unsigned __int128;
    std::uint64_t const m = backend.bits().limbs()[0];
    // The exponent of m's lowest bit, made even by one more bit of m where it is odd.
    int e = exponent - 63;
    u128 n = m;
    if (e % 2 != 0) {
        n <<= 1;
        --e;
    }
    int const s = (n >> 64) != 0 ? 62 : 64;
    n <<= s;
    e -= s;
    // From the double's root (within a few thousand units), corrected exactly.
    auto r = std::uint64_t(std::sqrt(double(n)));
    if (r < (std::uint64_t(1) << 63))
        r = std::uint64_t(1) << 63;
    u128 const newton = (u128(r) + n / r) / 2;
    r = newton > UINT64_MAX ? UINT64_MAX : std::uint64_t(newton);
    while (u128(r) * r > n)
        --r;
    while (r != UINT64_MAX && u128(r + 1) * (r + 1) <= n)
        ++r;
    u128 const remainder = n - u128(r) * r;
    int result_exponent = e / 2 + 63;
    if (remainder > r) {
        if (r == UINT64_MAX) {
            r = std::uint64_t(1) << 63;
            ++result_exponent;
        } else
            ++r;
    }
    extended result;
    auto& out = result.backend();
    out.bits() = r;
    out.exponent() = result_exponent;
    out.sign() = false;
    return result;
}

static std::int64_t integral_to_int64(extended integral)
{
    return integral.convert_to<std::int64_t>();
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
