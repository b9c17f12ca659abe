#include "Numbers.h"

#include "Charconv.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

namespace platform {

// Values rounded to 64 bits here are stored in long double: exactly, where it has at least 64
// bits and the 80-bit type's exponent range (x86: the 80-bit type; 64-bit ARM: 113 bits).
static_assert(std::numeric_limits<long double>::digits >= 64 && std::numeric_limits<long double>::max_exponent >= 16384
    && std::numeric_limits<long double>::min_exponent <= -16381);

namespace {

// A non-negative integer of any size, just enough for exact decimal <-> binary conversion.
class BigNat {
public:
    explicit BigNat(std::uint64_t v = 0)
    {
        while (v != 0) {
            m_words.push_back(std::uint32_t(v));
            v >>= 32;
        }
    }

    bool is_zero() const { return m_words.empty(); }

    void mul_add(std::uint32_t factor, std::uint32_t addend = 0)
    {
        std::uint64_t carry = addend;
        for (auto& w : m_words) {
            std::uint64_t const t = std::uint64_t(w) * factor + carry;
            w = std::uint32_t(t);
            carry = t >> 32;
        }
        if (carry != 0)
            m_words.push_back(std::uint32_t(carry));
        trim();
    }

    // *= 10^n
    void mul_pow10(long n)
    {
        for (; n >= 9; n -= 9)
            mul_add(1'000'000'000u);
        for (; n > 0; --n)
            mul_add(10u);
    }

    // *= 5^n
    void mul_pow5(long n)
    {
        for (; n >= 13; n -= 13)
            mul_add(1'220'703'125u);
        for (; n > 0; --n)
            mul_add(5u);
    }

    // /= divisor, returns the remainder.
    std::uint32_t div_small(std::uint32_t divisor)
    {
        std::uint64_t rest = 0;
        for (auto i = m_words.size(); i-- > 0;) {
            std::uint64_t const t = (rest << 32) | m_words[i];
            m_words[i] = std::uint32_t(t / divisor);
            rest = t % divisor;
        }
        trim();
        return std::uint32_t(rest);
    }

    void shift_left(long bits)
    {
        if (is_zero() || bits <= 0)
            return;
        auto const words = std::size_t(bits / 32);
        unsigned const rest = unsigned(bits % 32);
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (auto& w : m_words) {
                std::uint32_t const next = w >> (32 - rest);
                w = (w << rest) | carry;
                carry = next;
            }
            if (carry != 0)
                m_words.push_back(carry);
        }
        m_words.insert(m_words.begin(), words, 0u);
    }

    long bit_length() const
    {
        if (is_zero())
            return 0;
        return long(m_words.size() - 1) * 32 + std::bit_width(m_words.back());
    }

    // *this -= other; requires *this >= other.
    void subtract(BigNat const& other)
    {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < m_words.size(); ++i) {
            std::int64_t t = std::int64_t(m_words[i]) - borrow - (i < other.m_words.size() ? std::int64_t(other.m_words[i]) : 0);
            borrow = t < 0 ? 1 : 0;
            if (t < 0)
                t += std::int64_t(1) << 32;
            m_words[i] = std::uint32_t(t);
        }
        trim();
    }

    friend int compare(BigNat const& a, BigNat const& b)
    {
        if (a.m_words.size() != b.m_words.size())
            return a.m_words.size() < b.m_words.size() ? -1 : 1;
        for (auto i = a.m_words.size(); i-- > 0;) {
            if (a.m_words[i] != b.m_words[i])
                return a.m_words[i] < b.m_words[i] ? -1 : 1;
        }
        return 0;
    }

    // All decimal digits, most significant first ("0" for zero).
    std::string to_decimal() const
    {
        if (is_zero())
            return "0";
        BigNat n = *this;
        std::string reversed;
        while (!n.is_zero()) {
            std::uint32_t chunk = n.div_small(1'000'000'000u);
            for (int i = 0; i < 9; ++i) {
                reversed.push_back(char('0' + chunk % 10));
                chunk /= 10;
            }
        }
        while (reversed.size() > 1 && reversed.back() == '0')
            reversed.pop_back();
        return { reversed.rbegin(), reversed.rend() };
    }

private:
    void trim()
    {
        while (!m_words.empty() && m_words.back() == 0)
            m_words.pop_back();
    }

    std::vector<std::uint32_t> m_words; // least significant first
};

// num / den rounded once to the nearest long double (ties to even). Both must be non-zero and
// the quotient must lie in the normal range of long double.
long double quotient_to_extended(BigNat num, BigNat den)
{
    // Scale so the quotient has 66 or 67 bits: 64 for the mantissa, one to round, and more.
    long const scale = 66 - (num.bit_length() - den.bit_length());
    if (scale > 0)
        num.shift_left(scale);
    else
        den.shift_left(-scale);

    std::uint64_t mantissa = 0;
    int taken = 0; // mantissa bits collected so far
    int top = -1; // position of the leading quotient bit
    bool round = false; // the bit after the mantissa
    bool sticky = false;
    for (long i = num.bit_length() - den.bit_length(); i >= 0; --i) {
        BigNat step = den;
        step.shift_left(i);
        bool const bit = compare(num, step) >= 0;
        if (bit)
            num.subtract(step);
        if (top < 0 && !bit)
            continue;
        if (top < 0)
            top = int(i);
        if (taken < 64) {
            mantissa = (mantissa << 1) | (bit ? 1u : 0u);
            ++taken;
        } else if (taken == 64) {
            round = bit;
            ++taken;
        } else {
            sticky = sticky || bit;
        }
    }
    sticky = sticky || !num.is_zero();

    int exponent = top - 63 - int(scale);
    if (round && (sticky || (mantissa & 1u) != 0)) {
        ++mantissa;
        if (mantissa == 0) {
            mantissa = std::uint64_t(1) << 63;
            ++exponent;
        }
    }
    return std::ldexp(static_cast<long double>(mantissa), exponent);
}

// The exact decimal digits of a finite, non-zero long double: value = 0.d1d2d3... * 10^point
// with d1 != 0 and no trailing zeros.
struct Decimal {
    std::string digits;
    long point = 0;
};

Decimal exact_decimal(long double magnitude)
{
    int binary_exponent = 0;
    long double const fraction = std::frexp(magnitude, &binary_exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    long shift = long(binary_exponent) - 64; // magnitude = mantissa * 2^shift
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++shift;
    }

    BigNat n(mantissa);
    long scale10 = 0; // magnitude = n * 10^scale10
    if (shift >= 0) {
        n.shift_left(shift);
    } else {
        n.mul_pow5(-shift);
        scale10 = shift;
    }
    Decimal d;
    d.digits = n.to_decimal();
    d.point = long(d.digits.size()) + scale10;
    while (d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps the first `keep` digits, rounding up (away from zero) when the first dropped digit is
// 5 or more. With keep 0 the result is zero or one unit of the place just above the digits;
// with keep below 0 the first dropped digit is a leading zero, so the result is zero.
void round_digits(Decimal& d, long keep)
{
    if (keep >= long(d.digits.size()))
        return;
    bool const up = keep >= 0 && d.digits[std::size_t(keep)] >= '5';
    d.digits.resize(std::size_t(std::max(keep, 0L)));
    if (up) {
        auto i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9')
            --i;
        d.digits.resize(i);
        if (i == 0) {
            // All nines, or nothing kept: the carry makes a new leading digit.
            d.digits.assign(1, '1');
            ++d.point;
        } else {
            ++d.digits[i - 1];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

std::string special_text(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

}

std::optional<double> text_to_real(std::string_view text, char decimal_separator)
{
    constexpr std::size_t max_digits = 40;

    std::size_t pos = 0;
    auto const at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    auto const is_digit = [](char c) { return c >= '0' && c <= '9'; };

    while (at(pos) == ' ')
        ++pos;

    bool negative = false;
    if (at(pos) == '+' || at(pos) == '-') {
        negative = at(pos) == '-';
        ++pos;
    }

    // Mantissa: the significant digits and how far the decimal point is shifted.
    std::string digits;
    long long shift10 = 0; // value = digits * 10^shift10 * 10^exponent
    bool any_digit = false;
    bool dropped_nonzero = false;
    bool fraction = false;
    for (;; ++pos) {
        char const c = at(pos);
        if (c == decimal_separator && c != '\0' && !fraction) {
            fraction = true;
            continue;
        }
        if (!is_digit(c))
            break;
        any_digit = true;
        if (digits.empty() && c == '0') {
            if (fraction)
                --shift10;
        } else if (digits.size() < max_digits) {
            digits.push_back(c);
            if (fraction)
                --shift10;
        } else {
            dropped_nonzero = dropped_nonzero || c != '0';
            if (!fraction)
                ++shift10;
        }
    }
    if (!any_digit && !fraction)
        return std::nullopt;

    long exponent = 0;
    if (at(pos) == 'E' || at(pos) == 'e') {
        ++pos;
        bool exponent_negative = false;
        if (at(pos) == '+' || at(pos) == '-') {
            exponent_negative = at(pos) == '-';
            ++pos;
        }
        for (; is_digit(at(pos)); ++pos) {
            if (exponent >= 500)
                return std::nullopt;
            exponent = exponent * 10 + (at(pos) - '0');
        }
        if (exponent_negative)
            exponent = -exponent;
    }

    while (at(pos) == ' ')
        ++pos;
    if (pos != text.size())
        return std::nullopt;

    double magnitude = 0.0;
    if (!digits.empty()) {
        if (dropped_nonzero) {
            // Stands for all dropped digits: enough to round the right way.
            digits.push_back('1');
            --shift10;
        }
        long long const scale = shift10 + exponent;
        // Position of the leading digit: value lies in [10^lead, 10^(lead+1)).
        long long const lead = scale + (long long)digits.size() - 1;
        if (lead > 310)
            return std::nullopt; // far beyond the largest double
        if (lead >= -340) { // further down the value rounds to zero as a double anyway
            BigNat num;
            for (char c : digits)
                num.mul_add(10u, std::uint32_t(c - '0'));
            BigNat den(1);
            if (scale >= 0)
                num.mul_pow10(long(scale));
            else
                den.mul_pow10(long(-scale));
            long double const extended = quotient_to_extended(num, den);
            magnitude = static_cast<double>(extended);
            if (std::isinf(magnitude))
                return std::nullopt;
        }
    }
    return negative ? -magnitude : magnitude;
}

std::string real_to_text_general(double value, char decimal_separator)
{
    constexpr int precision = 15;
    if (!std::isfinite(value))
        return special_text(value);
    if (value == 0)
        return "0";

    // "d.dddddddddddddde+XX": the value correctly rounded to 15 significant digits.
    char buffer[64];
    auto const result = write_scientific(buffer, buffer + sizeof buffer, std::fabs(value), precision - 1);
    std::string_view const sci(buffer, std::size_t(result.ptr - buffer));
    auto const e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e)) {
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::string_view exponent_text = sci.substr(e + 1);
    if (exponent_text.front() == '+')
        exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    std::string out;
    if (value < 0)
        out.push_back('-');
    if (exponent < -4 || exponent >= precision) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back(decimal_separator);
            out.append(digits, 1);
        }
        out.push_back('E');
        out.append(std::to_string(exponent));
    } else if (exponent < 0) {
        out.push_back('0');
        out.push_back(decimal_separator);
        out.append(std::size_t(-exponent - 1), '0');
        out.append(digits);
    } else {
        auto const integer_digits = std::size_t(exponent) + 1;
        if (digits.size() <= integer_digits) {
            out.append(digits);
            out.append(integer_digits - digits.size(), '0');
        } else {
            out.append(digits, 0, integer_digits);
            out.push_back(decimal_separator);
            out.append(digits, integer_digits);
        }
    }
    return out;
}

std::string format_pattern(long double value, int fraction_digits, char decimal_separator)
{
    constexpr long significant_digits = 18;
    if (!std::isfinite(value))
        return special_text(static_cast<double>(value));
    if (value == 0)
        return "0";
    long const places = std::max(fraction_digits, 0);

    Decimal d = exact_decimal(std::fabs(value));
    round_digits(d, significant_digits);
    round_digits(d, d.point + places);
    if (d.digits.empty())
        return "0";

    std::string out;
    if (value < 0)
        out.push_back('-');
    // Integer part: the digits before the point, padded with zeros.
    if (d.point > 0) {
        auto const integer_digits = std::size_t(d.point);
        out.append(d.digits, 0, std::min(integer_digits, d.digits.size()));
        if (integer_digits > d.digits.size())
            out.append(integer_digits - d.digits.size(), '0');
    }
    // Fraction: zeros up to the first digit, then the rest (no trailing zeros left).
    if (long(d.digits.size()) > d.point) {
        out.push_back(decimal_separator);
        if (d.point < 0)
            out.append(std::size_t(-d.point), '0');
        out.append(d.digits, std::size_t(std::max(d.point, 0L)));
    }
    return out;
}

}
