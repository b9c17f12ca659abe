#pragma once

// Sums and products of two doubles as the 80-bit extended type computes them (a 64-bit
// significand, rounding to nearest even) and then rounded to double, or to a pixel, computed in
// integers: the same results as ExtendedPairs.h, bit for bit, for processors whose floating-point
// steps cost more than a few integer ones (64-bit ARM under an emulator, which runs every
// floating-point instruction as a call and integer ones inline). Where a case lies outside what
// is done here, the functions say so and the caller goes to the model.
//
// How. A double is s * m * 2^(e - 52) with a significand m of 53 bits (2^52 <= m < 2^53 for a
// normal one). The exact result is formed in a window of 128 bits, w * 2^(E - 127) with the
// leading bit of w at bit 127 (hi, the upper 64 bits, and lo, the lower ones):
// - a product: (m_a 2^11) (m_b 2^11), one multiply of 64 by 64 bits into 128 (mul and umulh on
//   ARM; four 32-bit products where there is no such instruction), lies in [2^126, 2^128): at
//   most one shift puts its leading bit at bit 127. Nothing is lost.
// - a sum: the larger magnitude's significand at bits 126 to 74, the smaller one's shifted right
//   by the difference d of the exponents. Up to d = 74 no bit leaves the window; beyond, the
//   bits that fall out are folded into bit 0 (a sticky bit). Then the two are added or the
//   smaller subtracted; the result is shifted up to bit 127 (by as many places as it has
//   leading zeros).
// Then literally what the 80-bit unit and the conversion do: hi is the 64-bit significand and lo
// its rest, which rounds it to nearest, ties to even (lo above 2^63, or equal to 2^63 with hi
// odd, adds one; a carry out of all ones makes the significand 2^63 one exponent up); its lowest
// 11 bits are then the rest of the rounding to 53 bits, again to nearest, ties to even. For a
// pixel the 64-bit value's bits below the integer point are that rest instead.
//   1 + 2^-53 + 2^-102 (the sum of 1 and 0x1.0000000000008p-53): w = 2^127 + 2^73 + 2^24, hi =
//   2^63 + 2^9, lo = 2^24: to 64 bits hi stays (lo below the half), to 53 bits its rest 2^9 is
//   the half and the significand 2^52 even: 1.
//
// Why exact. A product, and a sum up to d = 74 (the smaller significand's lowest bit is bit 74
// before the shift), is exact in the window, so both roundings see the true value. Beyond, the
// result is above 2^125 in the window (the larger significand is at least 2^126, the smaller
// shifted one below 2^52), so the 64-bit rounding decides at bit 62 or above, and the half it
// compares with is bit 61 or above. The true window value lies strictly between the truncated one
// and the truncated one plus 1 (in units of bit 0); with bit 0 set to 1 for what fell out, the
// value used lies in the same open interval between two even numbers (for a sum and a difference
// alike), and every boundary of the rounding, a multiple of 2^61, is even: both round the same
// way, and the rest tells above, equal or below the half the same way. (For two doubles the bits
// that fall out never decide: the smaller operand is then below 2^-10 of a 64-bit unit of the sum,
// which rounds to the larger one at 64 bits either way; the sticky bit keeps the window's value
// honest all the same.)
//
// The cases that need care:
// - Zeros: a zero times a finite value is a zero with the signs' exclusive or; a sum of two zeros
//   is -0 only if both are; a sum that cancels exactly is +0; a zero added to a value leaves it.
//   As in doubles and in the extended type.
// - The smaller operand of a sum may be subnormal (its significand without the leading bit, at
//   the exponent of 2^-1022); a product of a subnormal, and any infinity or NaN, go to the model.
// - Results whose double would be subnormal (below 2^-1022 after the 64-bit rounding) or beyond
//   the largest double before it go to the model, which rounds them once to the subnormal's place
//   or to infinity. A 64-bit or 53-bit value that rounds up to 2^1024 is infinity here as there.
// - The rounding to 53 bits adds to the double's bits: a carry out of the significand raises the
//   exponent, as it must.
// - Pixels: the 64-bit value |v| below 2^50 (else false, for the general way); below 1/2 it is 0;
//   exactly 1/2 goes to 0 and 3/2 to 2, ties to even.

#include "Charconv.h"

#include <cstdint>

namespace platform::exact_integer {

inline constexpr std::uint64_t sign_bit = std::uint64_t(1) << 63;
inline constexpr std::uint64_t fraction_mask = (std::uint64_t(1) << 52) - 1;

// A number of 128 bits.
struct wide {
    std::uint64_t hi;
    std::uint64_t lo;
};

// a * b exactly, from four products of 32 bits.
[[gnu::always_inline]] inline wide product_of_halves(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t const a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    std::uint64_t const p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t const middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu); // below 3 * 2^32
    return { p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffffu) };
}

// a * b exactly: one multiply into 128 bits where the processor has it; WebAssembly would call a
// library routine for that, and takes the halves.
[[gnu::always_inline]] inline wide product(std::uint64_t a, std::uint64_t b)
{
#if defined(__SIZEOF_INT128__) && !defined(__wasm__)
    unsigned __int128 const p = static_cast<unsigned __int128>(a) * b;
    return { std::uint64_t(p >> 64), std::uint64_t(p) };
#else
    return product_of_halves(a, b);
#endif
}

// The 64-bit significand hi (top bit set) with its rest lo rounded to 64 bits, to nearest, ties
// to even: 1 to add, or 0.
[[gnu::always_inline]] inline std::uint64_t rounds_up(std::uint64_t hi, std::uint64_t lo)
{
    return std::uint64_t(lo > sign_bit) | (std::uint64_t(lo == sign_bit) & hi);
}

// w * 2^(exponent - 127), w = hi * 2^64 + lo with its top bit set, rounded to 64 bits and that to
// double, with the sign bit given: true and the double, or false where the double would be
// subnormal or the value lies beyond the largest double (for the model).
[[gnu::always_inline]] inline bool rounded_twice(std::uint64_t hi, std::uint64_t lo, int exponent, std::uint64_t sign, double& result)
{
    int const biased = exponent + 1023;
    if (unsigned(biased - 1) >= 2046u) [[unlikely]]
        return false;
    std::uint64_t kept = hi >> 11;
    std::uint64_t rest = (hi & 0x7ff) + rounds_up(hi, lo); // the 64-bit value's last 11 bits
    kept += rest >> 11; // a carry out of them
    rest &= 0x7ff;
    kept += std::uint64_t(rest > 0x400) | (std::uint64_t(rest == 0x400) & kept);
    // kept has its bit 52 set (or is 2^53), which adds one to the exponent field.
    result = platform::bit_cast<double>(sign | ((std::uint64_t(biased - 1) << 52) + kept));
    return true;
}

// A 32-bit integer as a double (exact), in the bits.
[[gnu::always_inline]] inline double from_int32(std::int32_t n)
{
    if (n == 0)
        return 0.0;
    std::uint64_t const sign = n < 0 ? sign_bit : 0;
    std::uint64_t const m = n < 0 ? 0 - std::uint64_t(std::int64_t(n)) : std::uint64_t(n);
    int const zeros = __builtin_clzll(m);
    // The leading bit, moved to bit 52, adds one to the exponent field 1086 - zeros - 1.
    return platform::bit_cast<double>(sign | ((std::uint64_t(1085 - zeros) << 52) + ((m << zeros) >> 11)));
}

// to_double(to_extended(a) * to_extended(b)): true and the result, or false for the model.
[[gnu::always_inline]] inline bool multiply(double a, double b, double& result)
{
    std::uint64_t const x = platform::bit_cast<std::uint64_t>(a), y = platform::bit_cast<std::uint64_t>(b);
    std::uint64_t const sign = (x ^ y) & sign_bit;
    unsigned const ex = unsigned(x >> 52) & 0x7ff, ey = unsigned(y >> 52) & 0x7ff;
    if (ex - 1 >= 2046u || ey - 1 >= 2046u) [[unlikely]] {
        // A zero times a finite value; else a subnormal, an infinity or NaN.
        if (((x << 1) == 0 && ey != 0x7ff) || ((y << 1) == 0 && ex != 0x7ff)) {
            result = platform::bit_cast<double>(sign);
            return true;
        }
        return false;
    }
    // The significands with their leading bits at bit 63 (the exponent's last bit is overwritten).
    wide p = product((x << 11) | sign_bit, (y << 11) | sign_bit);
    std::uint64_t const shift = (p.hi >> 63) ^ 1;
    p.hi = (p.hi << shift) | ((p.lo >> 63) & shift);
    p.lo <<= shift;
    return rounded_twice(p.hi, p.lo, int(ex + ey) - 2045 - int(shift), sign, result);
}

// The exact sum a + b in the window: hi, lo, the exponent of bit 127 and the sign.
struct window_sum {
    std::uint64_t hi;
    std::uint64_t lo;
    int exponent;
    std::uint64_t sign;
};

// What exact_sum found: the sum in the window; a zero (its bits in zero_bits); both operands
// subnormal, or one of them zero and the other subnormal (a sum below 2^-1021); an infinity or NaN.
enum class sum_kind { window, zero, tiny, declined };

[[gnu::always_inline]] inline sum_kind exact_sum(double a, double b, window_sum& s, std::uint64_t& zero_bits)
{
    std::uint64_t x = platform::bit_cast<std::uint64_t>(a), y = platform::bit_cast<std::uint64_t>(b);
    // x the larger magnitude (bits without the sign compare as magnitudes).
    if ((x & ~sign_bit) < (y & ~sign_bit)) {
        std::uint64_t const t = x;
        x = y;
        y = t;
    }
    std::uint64_t const ux = x & ~sign_bit, uy = y & ~sign_bit;
    unsigned const ex = unsigned(ux >> 52), ey = unsigned(uy >> 52);
    if (ex - 1 >= 2046u) [[unlikely]] {
        if (ex != 0)
            return sum_kind::declined;
        if (ux != 0)
            return sum_kind::tiny;
        zero_bits = x & y; // both zeros: -0 only if both are
        return sum_kind::zero;
    }
    std::uint64_t const a_high = ((ux & fraction_mask) | (std::uint64_t(1) << 52)) << 10; // bits 126 to 74
    std::uint64_t const b_bits = ((uy & fraction_mask) | (ey != 0 ? std::uint64_t(1) << 52 : 0)) << 10;
    unsigned const d = ex - (ey != 0 ? ey : 1); // a subnormal's exponent is that of 2^-1022
    std::uint64_t b_high, b_low;
    if (d < 64) [[likely]] {
        b_high = b_bits >> d;
        b_low = b_bits << 1 << (63 - d);
    } else {
        unsigned const r = (d < 127 ? d : 127) - 64;
        b_high = 0;
        b_low = (b_bits >> r) | std::uint64_t((b_bits << 1 << (63 - r)) != 0);
    }
    // Subtracting: adding the two's complement (the larger's low half is zero).
    std::uint64_t const m = 0 - ((x ^ y) >> 63);
    std::uint64_t lo = (b_low ^ m) - m;
    std::uint64_t hi = a_high + (b_high ^ m) + (m & std::uint64_t(b_low == 0));
    if (hi == 0) [[unlikely]] {
        // Only an exact cancellation leaves the upper half empty (with d <= 1 the difference is a
        // multiple of 2^73).
        zero_bits = 0;
        return sum_kind::zero;
    }
    int const shift = __builtin_clzll(hi);
    hi = (hi << shift) | (lo >> 1 >> (63 - shift));
    lo <<= shift;
    s = { hi, lo, int(ex) - 1022 - shift, x & sign_bit };
    return sum_kind::window;
}

// to_double(to_extended(a) + to_extended(b)): true and the result, or false for the model.
[[gnu::always_inline]] inline bool add(double a, double b, double& result)
{
    window_sum s;
    std::uint64_t zero_bits;
    switch (exact_sum(a, b, s, zero_bits)) {
    case sum_kind::window:
        return rounded_twice(s.hi, s.lo, s.exponent, s.sign, result);
    case sum_kind::zero:
        result = platform::bit_cast<double>(zero_bits);
        return true;
    case sum_kind::tiny:
    case sum_kind::declined:
        break;
    }
    return false;
}

// round_to_pixel(to_extended(a) + to_extended(b)) for sums below 2^50 in magnitude: true and
// the pixel; false for larger sums, infinities and NaN.
[[gnu::always_inline]] inline bool pixel_of_sum(double a, double b, std::int64_t& pixel)
{
    window_sum s;
    std::uint64_t zero_bits;
    switch (exact_sum(a, b, s, zero_bits)) {
    case sum_kind::window:
        break;
    case sum_kind::zero:
    case sum_kind::tiny:
        pixel = 0;
        return true;
    case sum_kind::declined:
        return false;
    }
    // The 64-bit value m * 2^(e - 63).
    std::uint64_t const up = rounds_up(s.hi, s.lo);
    std::uint64_t m = s.hi + up;
    int e = s.exponent;
    if (m < up) { // 2^64
        m = sign_bit;
        ++e;
    }
    if (e >= 50)
        return false;
    std::uint64_t n = 0;
    if (e >= -1) {
        std::uint64_t const integer = m >> 1 >> (62 - e);
        std::uint64_t const fraction = m << (e + 1);
        n = integer + (std::uint64_t(fraction > sign_bit) | (std::uint64_t(fraction == sign_bit) & integer));
    }
    pixel = s.sign != 0 ? -std::int64_t(n) : std::int64_t(n);
    return true;
}

}
