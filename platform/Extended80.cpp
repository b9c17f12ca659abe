#include "Extended80.h"

#include <cmath>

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

}
