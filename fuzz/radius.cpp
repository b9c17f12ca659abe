// Reading a typed real: platform::text_to_real and zarn::pruefe_eingabe on arbitrary bytes, with both
// decimal separators. The text must be accepted exactly when it has the documented form (read
// here by a matcher of its own) and its value fits a double, and the value must agree with
// strtold on the same number.

#include "kern/Eingabe.h"
#include "platform/Numbers.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The parts of a text of the accepted form.
struct Parts {
    bool negative = false;
    std::string integer_digits;
    std::string fraction_digits;
    bool exponent_negative = false;
    std::string exponent_digits;
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// spaces* [+-]? digits* (sep digits*)? ([Ee] [+-]? digits*)? spaces*, with at least one digit
// or the separator in the mantissa; the exponent takes a further digit only while its value
// so far is below 500.
std::optional<Parts> match(std::string_view s, char separator)
{
    enum class State { Lead, Sign, Integer, Fraction, ExponentSign, Exponent, Trail };
    Parts p;
    State state = State::Lead;
    bool separator_seen = false;
    int exponent_value = 0;
    for (char const c : s) {
        switch (state) {
        case State::Lead:
            if (c == ' ')
                continue;
            if (c == '+' || c == '-') {
                p.negative = c == '-';
                state = State::Sign;
                continue;
            }
            [[fallthrough]];
        case State::Sign:
        case State::Integer:
            if (is_digit(c)) {
                p.integer_digits.push_back(c);
                state = State::Integer;
                continue;
            }
            if (c == separator) {
                separator_seen = true;
                state = State::Fraction;
                continue;
            }
            if (state == State::Integer && (c == 'E' || c == 'e')) {
                state = State::ExponentSign;
                continue;
            }
            if (state == State::Integer && c == ' ') {
                state = State::Trail;
                continue;
            }
            return std::nullopt;
        case State::Fraction:
            if (is_digit(c)) {
                p.fraction_digits.push_back(c);
                continue;
            }
            if (c == 'E' || c == 'e') {
                state = State::ExponentSign;
                continue;
            }
            if (c == ' ') {
                state = State::Trail;
                continue;
            }
            return std::nullopt;
        case State::ExponentSign:
            state = State::Exponent;
            if (c == '+' || c == '-') {
                p.exponent_negative = c == '-';
                continue;
            }
            [[fallthrough]];
        case State::Exponent:
            if (is_digit(c) && exponent_value < 500) {
                p.exponent_digits.push_back(c);
                exponent_value = exponent_value * 10 + (c - '0');
                continue;
            }
            if (c == ' ') {
                state = State::Trail;
                continue;
            }
            return std::nullopt;
        case State::Trail:
            if (c != ' ')
                return std::nullopt;
            continue;
        }
    }
    if (state == State::Lead || state == State::Sign)
        return std::nullopt;
    if (p.integer_digits.empty() && p.fraction_digits.empty() && !separator_seen)
        return std::nullopt;
    return p;
}

// The same number as strtold reads it in the "C" locale (the target never sets a locale).
long double reference(Parts const& p)
{
    std::string text = p.negative ? "-" : "";
    text += p.integer_digits.empty() ? "0" : p.integer_digits;
    text += '.';
    text += p.fraction_digits.empty() ? "0" : p.fraction_digits;
    text += p.exponent_negative ? "e-" : "e+";
    text += p.exponent_digits.empty() ? "0" : p.exponent_digits;
    char* end = nullptr;
    long double const value = std::strtold(text.c_str(), &end);
    if (*end != '\0')
        __builtin_trap();
    return value;
}

// Digits from the first to the last non-zero one of the mantissa.
std::size_t significant_digits(Parts const& p)
{
    std::string const all = p.integer_digits + p.fraction_digits;
    auto const first = all.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    return all.find_last_not_of('0') - first + 1;
}

bool same_double(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

void check(std::string_view text, char separator)
{
    std::optional<double> const value = platform::text_to_real(text, separator);
    std::optional<Parts> const parts = match(text, separator);
    if (!parts) {
        if (value)
            __builtin_trap(); // accepted a text outside the form
        return;
    }

    double const expected = static_cast<double>(reference(*parts));
    // Up to 40 significant digits the reading is correctly rounded to extended precision, as
    // strtold is; further digits may move the extended result by one unit, the double by one ulp.
    bool const exact = significant_digits(*parts) <= 40;
    if (!value) {
        // Refused in the form: only a number too large for a double.
        if (std::isinf(expected))
            return;
        if (!exact && std::fabs(expected) == DBL_MAX)
            return;
        __builtin_trap();
    }
    if (exact) {
        if (!same_double(*value, expected))
            __builtin_trap();
    } else if (std::isinf(expected)) {
        if (std::fabs(*value) != DBL_MAX || std::signbit(*value) != std::signbit(expected))
            __builtin_trap();
    } else if (!same_double(*value, expected) && *value != std::nextafter(expected, -INFINITY)
        && *value != std::nextafter(expected, INFINITY)) {
        __builtin_trap();
    }

    // The range check gives the same reading.
    zarn::Eingabepruefung const checked = zarn::pruefe_eingabe(text, separator, 100, 10, 150);
    bool const inside = *value >= 10 && *value <= 150;
    if (checked.fehler != (inside ? 0 : 2) || checked.wert != (inside ? *value : 100))
        __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    check(text, '.');
    check(text, ',');
    // Refused texts leave the previous value and say so.
    if (!platform::text_to_real(text, '.')) {
        zarn::Eingabepruefung const checked = zarn::pruefe_eingabe(text, '.', 100, 10, 150);
        if (checked.fehler != 1 || checked.wert != 100)
            __builtin_trap();
    }
    return 0;
}
