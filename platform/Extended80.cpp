#include "Extended80.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

namespace {

namespace mp = boost::multiprecision;

// Wide enough to hold the remainder x - k * pi66/2 exactly for every |x| < 2^63 (at most 130
// bits) and to leave its sine and cosine well beyond 64 correct bits.
using wide = mp::number<mp::cpp_bin_float<192, mp::digit_base_2, void, std::int32_t>, mp::et_off>;

// pi rounded to 66 bits, halved: the processor reduces its arguments by this constant.
wide const& half_pi66()
{
    static wide const value = ldexp(wide(UINT64_C(0xC90FDAA22168C234)) * 4 + 3, -65);
    return value;
}

extended80 const two_63 = ldexp(extended80(1), 63);

enum class Function { Sine, Cosine };

extended80 evaluate(extended80 const& x, Function function)
{
    if (!(abs(x) < two_63))
        return isinf(x) ? extended80(std::numeric_limits<double>::quiet_NaN()) : x;
    if (x == 0)
        return function == Function::Sine ? x : extended80(1);

    wide const exact(x);
    wide const quadrants = round(exact / half_pi66());
    wide const remainder = exact - quadrants * half_pi66();
    // sin(r + k pi/2) for k = 0, 1, 2, 3: sin r, cos r, -sin r, -cos r; the cosine is one
    // quadrant further.
    long long k = quadrants.convert_to<long long>() & 3;
    if (function == Function::Cosine)
        k = (k + 1) & 3;
    wide const value = (k & 1) != 0 ? cos(remainder) : sin(remainder);
    return extended80(k >= 2 ? wide(-value) : value);
}

// The turtle turns by the same few angles again and again; their sines and cosines are kept.
struct Remembered {
    extended80 argument;
    extended80 result;
    bool valid = false;
};

extended80 remembered(extended80 const& x, Function function)
{
    constexpr int slots = 8;
    thread_local Remembered table[2][slots];
    thread_local unsigned next[2] = {};
    Remembered* const row = table[function == Function::Sine ? 0 : 1];
    for (int i = 0; i < slots; ++i) {
        if (row[i].valid && row[i].argument == x && !signbit(row[i].argument) == !signbit(x))
            return row[i].result;
    }
    extended80 const result = evaluate(x, function);
    Remembered& slot = row[next[function == Function::Sine ? 0 : 1]++ % slots];
    slot = { x, result, true };
    return result;
}

}

extended80 sin80(extended80 const& radians)
{
    return remembered(radians, Function::Sine);
}

extended80 cos80(extended80 const& radians)
{
    return remembered(radians, Function::Cosine);
}

// The significand m (64 bits, leading bit set) and exponent e of value = m * 2^(e - 63): the
// root is that of m * 2^s (s even, the product below 2^128) times 2^((e - 63 - s) / 2); the
// integer root of the product has exactly 64 bits, and rounds up where the remainder exceeds
// it ((r + 1/2)^2 = r^2 + r + 1/4; a tie cannot occur).
extended80 sqrt80(extended80 const& value)
{
    auto const& backend = value.backend();
    int const exponent = backend.exponent();
    if (exponent == backend.exponent_nan || backend.sign()) [[unlikely]]
        return exponent == backend.exponent_zero ? value : extended80(std::numeric_limits<double>::quiet_NaN());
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
    extended80 result;
    auto& out = result.backend();
    out.bits() = r;
    out.exponent() = result_exponent;
    out.sign() = false;
    return result;
}

}
