/*
 * Tests text_to_real, real_to_text_general and format_pattern, each with a table of fixed cases
 * followed by random comparisons against an independent calculation. Reading is judged by
 * extended_reading, which works in big integers and rounds first to 64 bits and then to double; on
 * x86 that oracle is itself compared with strtold. The general form is compared with printf's
 * %.15G after its exponent has been rewritten. The digit patterns are compared with
 * reference_pattern, which rounds a printed decimal expansion in two steps. The generators have
 * fixed seeds, so a failure can be repeated.
 */
#include "platform/Numbers.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

using platform::format_pattern;
using platform::real_to_text_general;
using platform::text_to_real;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The oracle for reading: the text's exact value rounded once to a 64-bit significand (ties
// to even), that rounded once to double (ties to even, subnormals included), in integers
// alone, so the same on every processor. This is what the C library's strtold gives where
// long double is the 80-bit type. The text: blanks, a sign, digits with at most one '.', an
// exponent, blanks; anything else gives nothing.
std::optional<double> extended_reading(std::string_view text)
{
    using boost::multiprecision::cpp_int;
    // The cursor is shared by the lambdas below and by the parsing steps, which must run in the
    // order of the text: blanks, sign, digits, exponent, blanks.
    std::size_t i = 0;
    auto skip_blanks = [&] {
        while (i < text.size() && text[i] == ' ')
            ++i;
    };
    auto digit = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    skip_blanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    cpp_int number = 0;
    long exponent10 = 0;
    bool any_digit = false;
    // Leading zeros are harmless, but any_digit has to record them, because "0" and a text without
    // digits both leave number at 0.
    for (; digit(); ++i, any_digit = true)
        number = number * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        // Each fraction digit joins the same integer and lowers the decimal exponent by one:
        // "12.50" becomes 1250 with exponent10 = -2.
        for (++i; digit(); ++i, any_digit = true, --exponent10)
            number = number * 10 + (text[i] - '0');
    }
    // Stricter than text_to_real, which reads "." as 0 and "12E" as 12. The random texts below
    // must therefore contain a digit, and digits after any exponent mark.
    if (!any_digit)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative_exponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative_exponent = text[i++] == '-';
        if (!digit())
            return std::nullopt;
        long e = 0;
        // The cap keeps e from overflowing on a long run of digits and bounds the power of ten
        // computed below.
        for (; digit(); ++i)
            e = std::min(e * 10 + (text[i] - '0'), 100000L);
        exponent10 += negative_exponent ? -e : e;
    }
    skip_blanks();
    if (i != text.size())
        return std::nullopt;
    // Zero has to leave here, since msb needs at least one set bit. The sign is kept, so "-0"
    // gives -0.0.
    if (number == 0)
        return negative ? -0.0 : 0.0;

    // The value is held as an exact fraction, so nothing is rounded before the division: "12.5"
    // becomes 125 / 10.
    cpp_int numerator = number, denominator = 1;
    if (exponent10 >= 0)
        numerator *= boost::multiprecision::pow(cpp_int(10), unsigned(exponent10));
    else
        denominator = boost::multiprecision::pow(cpp_int(10), unsigned(-exponent10));
    // value = q * 2^exponent2 with q of exactly 64 bits, rounded to nearest, ties to even.
    long exponent2 = long(msb(numerator)) - long(msb(denominator)) - 63;
    cpp_int q, r;
    // The top bits place the fraction within a factor of two, so the first quotient has 63 or 64
    // bits and at most one correction of exponent2 is needed. For 125 / 10 the estimate is 6 - 3 -
    // 63 = -60, and 12.5 * 2^60 already has 64 bits.
    for (;;) {
        cpp_int const n = exponent2 < 0 ? cpp_int(numerator << unsigned(-exponent2)) : numerator;
        cpp_int const d = exponent2 > 0 ? cpp_int(denominator << unsigned(exponent2)) : denominator;
        divide_qr(n, d, q, r);
        if (msb(q) > 63)
            ++exponent2;
        else if (msb(q) < 63)
            --exponent2;
        else {
            // Comparing twice the remainder with the divisor tells whether the discarded part is
            // below, at or above one half, without a fraction.
            int const side = cpp_int(2 * r).compare(d);
            // If q was all ones this makes it 2^64, one bit longer. That does no harm, since the
            // next rounding shifts by at least 11 bits and works on the value, not on the bit
            // count.
            if (side > 0 || (side == 0 && bit_test(q, 0)))
                ++q;
            break;
        }
    }
    // To double: 53 bits, fewer among the subnormals.
    long const drop = std::max(11L, -1074 - exponent2);
    // Normally 11 bits go, 64 less 53. Where the last kept bit would fall below 2^-1074 more must
    // go: exponent2 = -1100 drops 26 and keeps 38. Beyond 66 dropped bits q is under half of the
    // smallest subnormal, so the result is a zero with the text's sign.
    if (drop > 66)
        return negative ? -0.0 : 0.0;
    cpp_int kept = q >> unsigned(drop);
    cpp_int const rest = q - (kept << unsigned(drop));
    // The same test for a half as above, now against the weight of the dropped bits. Rounding in
    // two separate steps is intended: a single rounding would give other results near midpoints.
    int const side = cpp_int(2 * rest).compare(cpp_int(1) << unsigned(drop));
    if (side > 0 || (side == 0 && bit_test(kept, 0)))
        ++kept;
    // kept is at most 2^53, so it converts exactly, and ldexp only scales it. A value too large
    // for double comes out as infinity, which the random test takes to mean that text_to_real must
    // refuse.
    double const magnitude = std::ldexp(kept.convert_to<double>(), int(exponent2 + drop));
    return negative ? -magnitude : magnitude;
}

// Equal as doubles, and of the same sign for zeros.
bool same_double(double a, double b)
{
    // == alone would accept 0.0 for -0.0. A NaN equals nothing, so it fails here even against
    // itself.
    return a == b && std::signbit(a) == std::signbit(b);
}

// ---------------------------------------------------------------------------------------------
// Text to real

struct TextRow {
    char const* text;
    char separator;
    // Empty when the text must be refused.
    std::optional<double> expected;
};

TEST(TextToReal, Table)
{
    std::optional<double> const refused;
    // Too small and too large are treated differently: 1E-400 reads as zero, 1E400 is refused. An
    // exponent of 5000 is refused in either direction and even after a zero mantissa, while 0E4999
    // is still 0. An exponent mark without digits is ignored, but only a space counts as a blank,
    // so a tab makes the text invalid.
    TextRow const rows[] = {
        { "120", '.', 120 },
        { " 120 ", '.', 120 },
        { "1.2E2", '.', 120 },
        { "1e2", '.', 100 },
        { "+5", '.', 5 },
        { "-50", '.', -50 },
        { "5.", '.', 5 },
        { ".5", '.', 0.5 },
        { "00012.50", '.', 12.5 },
        { ".", '.', 0 },
        { "-.", '.', -0.0 },
        { "  -0  ", '.', -0.0 },
        { "12E", '.', 12 },
        { "12E+", '.', 12 },
        { "12e-", '.', 12 },
        { "12,5", ',', 12.5 },
        // 2^64 + 2049 is a tie in extended precision and then in double: 2^64. Any non-zero digit
        // after it, even beyond the fortieth, tips both roundings up to 2^64 + 4096.
        { "18446744073709553665", '.', 18446744073709551616.0 },
        { "18446744073709553665.00000000000000000001", '.', 18446744073709555712.0 },
        { "18446744073709553665.000000000000000000000000000000000000000000000000000001", '.', 18446744073709555712.0 },
        { "9.99", '.', 9.99 },
        { "150.01", '.', 150.01 },
        { "150.000000000000001", '.', 150 },
        { "0.1", '.', 0.1 },
        { "123456789012345678901234567890", '.', 1.2345678901234568e29 },
        { "1.7976931348623157E308", '.', DBL_MAX },
        { "1.7976931348623158E308", '.', DBL_MAX },
        { "4.9406564584124654E-324", '.', 4.9406564584124654e-324 },
        { "3E-324", '.', 4.9406564584124654e-324 },
        { "2E-324", '.', 0 },
        { "1E-400", '.', 0 },
        { "-1E-400", '.', -0.0 },
        { "1E-500", '.', 0 },
        { "0E4999", '.', 0 },
        { "1E0499", '.', refused },
        { "1E400", '.', refused },
        { "1E500", '.', refused },
        { "1E4999", '.', refused },
        { "1.7976931348623159E308", '.', refused },
        { "1E5000", '.', refused },
        { "0E5000", '.', refused },
        { "1E-5000", '.', refused },
        { "", '.', refused },
        { "   ", '.', refused },
        { "-", '.', refused },
        { "+", '.', refused },
        { "E5", '.', refused },
        { "E", '.', refused },
        { "abc", '.', refused },
        { "12a", '.', refused },
        { "\t120", '.', refused },
        { "120\t", '.', refused },
        { "- 5", '.', refused },
        { "+-5", '.', refused },
        { "5-", '.', refused },
        { "1 2", '.', refused },
        { "1E 2", '.', refused },
        { "1E2.5", '.', refused },
        { "1.2.3", '.', refused },
        { "12.5", ',', refused },
        { ",5", '.', refused },
        { "0x10", '.', refused },
        { "inf", '.', refused },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(std::string("text \"") + row.text + "\" separator " + row.separator);
        std::optional<double> const got = text_to_real(row.text, row.separator);
        // This has to be an ASSERT: it ends the test on a mismatch, so that row.expected is known
        // to hold a value when it is dereferenced below.
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_TRUE(same_double(*got, *row.expected)) << *got;
        }
    }
}

TEST(TextToReal, LongMantissaStillCountsEveryDigit)
{
    // Digits beyond those kept must still move the decimal point.
    EXPECT_EQ(text_to_real("1" + std::string(400, '0') + "E-400", '.'), 1.0);
    // The 1 stands at decimal place 401, so the exponent 401 brings the value back to exactly 1.
    EXPECT_EQ(text_to_real("0." + std::string(400, '0') + "1E401", '.'), 1.0);
    EXPECT_EQ(text_to_real("3" + std::string(100, '3') + "E-100", '.'), 10.0 / 3);
    // A text without a terminating zero inside the view.
    std::string_view const prefix("12.5xyz", 4);
    // The view covers four characters of a longer literal; reading on to the terminating zero
    // would meet "xyz" and refuse the text.
    EXPECT_EQ(text_to_real(prefix, '.'), 12.5);
}

// Random well-formed texts of at most 18 significant digits must give exactly what the
// extended reading gives after rounding to double.
TEST(TextToReal, AgreesWithExtendedConversionOfTheCLibrary)
{
    std::mt19937_64 random(20240611);
    // Both bounds are included. The standard fixes the generator's sequence but not how the
    // distribution uses it, so the texts may differ between standard libraries.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int n = 0; n < 3000; ++n) {
        char const separator = pick(0, 1) ? ',' : '.';
        std::string mantissa;
        int const significant = pick(1, 18);
        mantissa.append(std::size_t(pick(0, 2)), '0');
        // The first significant digit is 1 to 9, so the mantissa is never zero, whatever zeros
        // surround it.
        mantissa.push_back(char('1' + pick(0, 8)));
        for (int i = 1; i < significant; ++i)
            mantissa.push_back(char('0' + pick(0, 9)));
        // The product is non-zero in about one text in three, which then gets one or two trailing
        // zeros.
        mantissa.append(std::size_t(pick(0, 2)) * std::size_t(pick(0, 1)), '0');
        // Three texts in four get a separator, at any position including both ends, so forms such
        // as ".5" and "5." occur.
        if (pick(0, 3) != 0)
            mantissa.insert(std::size_t(pick(0, int(mantissa.size()))), 1, separator);

        std::string text(std::size_t(pick(0, 2)), ' ');
        int const sign = pick(0, 2);
        if (sign == 1)
            text.push_back('-');
        if (sign == 2)
            text.push_back('+');
        text.append(mantissa);
        if (pick(0, 2) != 0) {
            text.push_back(pick(0, 1) ? 'E' : 'e');
            // A quarter of the exponents come from the wide range, which reaches overflow and
            // underflow; the others stay within 30 of zero.
            int exponent = pick(0, 3) == 0 ? pick(-360, 330) : pick(-30, 30);
            if (exponent < 0)
                text.push_back('-');
            else if (pick(0, 1))
                text.push_back('+');
            text.append(std::to_string(std::abs(exponent)));
        }
        text.append(std::size_t(pick(0, 2)), ' ');

        // extended_reading knows only the point, so it gets a copy with the separator replaced,
        // while text_to_real reads the original.
        std::string c_text = text;
        for (char& c : c_text) {
            if (c == separator)
                c = '.';
        }
        std::optional<double> const read = extended_reading(c_text);
        ASSERT_TRUE(read.has_value()) << c_text;
        double const expected = *read;

        SCOPED_TRACE("text \"" + text + "\"");
        std::optional<double> const got = text_to_real(text, separator);
        // Infinity from the oracle means the value does not fit a double, and text_to_real reports
        // that by returning nothing.
        if (std::isinf(expected)) {
            EXPECT_FALSE(got.has_value());
        } else {
            ASSERT_TRUE(got.has_value());
            EXPECT_TRUE(same_double(*got, expected)) << *got << " vs " << expected;
        }
    }
}

// Texts close to the midpoint between two neighbouring doubles: here the rounding to extended
// precision decides which double results, so the extended value has to be the nearest one.
TEST(TextToReal, NearMidpointsBetweenDoublesRoundsLikeTheCLibrary)
{
    std::mt19937_64 random(99);
    for (int n = 0; n < 3000; ++n) {
        double lower = 0;
        // The shift clears the sign bit. DBL_MAX is drawn again too, because its upper neighbour
        // is infinity and there would be no midpoint.
        do {
            std::uint64_t const bits = random() >> 1;
            std::memcpy(&lower, &bits, sizeof lower);
        } while (!std::isfinite(lower) || lower == DBL_MAX);
        // The midpoint needs one bit more than a double has, so it is exact where long double has
        // a 64-bit significand.
        long double const midpoint = ((long double)lower + (long double)std::nextafter(lower, infinity)) / 2;
        char text[128];
        // Between 16 and 45 decimals are printed. A short text misses the midpoint by a little, on
        // either side; a long one comes much closer.
        std::snprintf(text, sizeof text, "%.*Le", int(random() % 30) + 16, midpoint);

        SCOPED_TRACE(text);
        double const expected = extended_reading(text).value();
        std::optional<double> const got = text_to_real(text, '.');
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(same_double(*got, expected)) << *got << " vs " << expected;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Where long double is the 80-bit type, the oracle reads as the C library does.
TEST(TextToReal, TheOracleReadsAsTheCLibrary)
{
    std::mt19937_64 random(1980);
    for (int n = 0; n < 3000; ++n) {
        double lower = 0;
        do {
            std::uint64_t const bits = random() >> 1;
            std::memcpy(&lower, &bits, sizeof lower);
        } while (!std::isfinite(lower));
        // The factor runs from -2 to 2 and moves a normal value by less than one unit in its last
        // place as a double, either way or not at all.
        long double const near = (long double)lower + std::ldexp((long double)lower, -54) * (long double)(int(random() % 5) - 2);
        char text[128];
        std::snprintf(text, sizeof text, "%.*Le", int(random() % 30) + 12, near);
        SCOPED_TRACE(text);
        // strtold rounds to the extended type and the cast rounds again to double, the same two
        // steps as the oracle's.
        EXPECT_TRUE(same_double(extended_reading(text).value(), double(std::strtold(text, nullptr))));
    }
}
#endif

// Integers exactly half an extended step away from a midpoint between doubles: the tie in
// extended precision goes to the even neighbour, which is the midpoint itself.
TEST(TextToReal, ExactTiesInExtendedPrecisionGoToEven)
{
    // Digits come out lowest first and are reversed at the end. std::to_string has no overload for
    // this type, and the do loop makes zero give "0".
    auto decimal = [](unsigned __int128 v) {
        std::string reversed;
        do {
            reversed.push_back(char('0' + int(v % 10)));
            v /= 10;
        } while (v != 0);
        return std::string(reversed.rbegin(), reversed.rend());
    };
    std::mt19937_64 random(5);
    for (int n = 0; n < 500; ++n) {
        int const power = 64 + int(random() % 60); // the value lies in [2^power, 2^(power+1))
        // Setting bit 52 puts the integer in [2^52, 2^53), so it is an exact double with its top
        // bit set, and scaling by power - 52 moves it into the range named above.
        double const lower = std::ldexp(double((random() >> 11) | (std::uint64_t(1) << 52)), power - 52);
        // Doubles in this range are 2^(power - 52) apart, so half of that is added. At power 64
        // the step is 4096 and the midpoint lies 2048 above lower.
        auto const midpoint = (unsigned __int128)lower + ((unsigned __int128)1 << (power - 53));
        // Extended values are 2^(power - 63) apart here. At power 64 that step is 2, so the ties
        // lie 1 below and 1 above the midpoint.
        auto const half_step = (unsigned __int128)1 << (power - 64);
        for (auto const tie : { midpoint - half_step, midpoint + half_step }) {
            std::string const text = decimal(tie);
            SCOPED_TRACE(text);
            double const expected = extended_reading(text).value();
            EXPECT_EQ(text_to_real(text, '.'), expected);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// General form

TEST(RealToTextGeneral, Table)
{
    struct Row {
        double value;
        char separator;
        char const* expected;
    };
    // Fifteen significant digits are kept, without trailing zeros. The notation follows the
    // rounded value: 999999999999999.9 rounds up to 1E15 and takes an exponent, while a value just
    // under 0.0001 rounds up to it and stays plain. Negative zero loses its sign.
    Row const rows[] = {
        { 120, '.', "120" },
        { 100, '.', "100" },
        { 150, '.', "150" },
        { 12.5, '.', "12.5" },
        { 12.5, ',', "12,5" },
        { -2.5, '.', "-2.5" },
        { 0.1, '.', "0.1" },
        { 1.0 / 3, '.', "0.333333333333333" },
        { 2.0 / 3, '.', "0.666666666666667" },
        { -2.0 / 3, ',', "-0,666666666666667" },
        { 99.99, '.', "99.99" },
        { 0.0001, '.', "0.0001" },
        { 0.000099999999999999999, '.', "0.0001" },
        { 0.00001, '.', "1E-5" },
        { 0.000012345, ',', "1,2345E-5" },
        { 1.5e-7, '.', "1.5E-7" },
        { 999999999999999, '.', "999999999999999" },
        { 999999999999999.9, '.', "1E15" },
        { 1e15, '.', "1E15" },
        { -1e100, '.', "-1E100" },
        { 123456789012345678.0, '.', "1.23456789012346E17" },
        { DBL_MAX, '.', "1.79769313486232E308" },
        { 4.9406564584124654e-324, '.', "4.94065645841247E-324" },
        { 0.0, '.', "0" },
        { -0.0, '.', "0" },
        { nan, '.', "NAN" },
        { infinity, '.', "INF" },
        { -infinity, '.', "-INF" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(real_to_text_general(row.value, row.separator), row.expected);
    }
}

// The C library's %.15G picks the same notation; only its exponent is written differently.
TEST(RealToTextGeneral, AgreesWithCLibraryGeneralFormat)
{
    std::mt19937_64 random(77);
    for (int n = 0; n < 5000; ++n) {
        double value = 0;
        // Zero is drawn again because %G would print -0.0 as "-0", where the function gives "0";
        // infinities and NaNs are left to the table.
        do {
            std::uint64_t const bits = random();
            std::memcpy(&value, &bits, sizeof value);
            if (n % 2 == 0) { // moderate magnitudes, around the plain/exponent border
                int exponent = 0;
                // frexp brings the magnitude into [0.5, 1), and ldexp then spreads it from 2^-61
                // to below 2^59, across both borders of the plain notation.
                value = std::ldexp(std::frexp(value, &exponent), int(random() % 120) - 60);
            }
        } while (!std::isfinite(value) || value == 0);

        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15G", value);
        std::string expected = buffer;
        if (auto const e = expected.find('E'); e != std::string::npos) {
            std::string exponent = expected.substr(e + 1);
            bool const negative = exponent[0] == '-';
            // Turns "E+15" into "E15" and "E-05" into "E-5". A non-zero digit always remains,
            // since %.15G uses an exponent only below -4 or from 15 up.
            exponent.erase(0, exponent.find_first_not_of("+-0"));
            expected = expected.substr(0, e + 1) + (negative ? "-" : "") + exponent;
        }
        for (char& c : expected) {
            if (c == '.')
                c = ',';
        }
        EXPECT_EQ(real_to_text_general(value, ','), expected) << buffer;
    }
}

// ---------------------------------------------------------------------------------------------
// Digit patterns

TEST(FormatPattern, Table)
{
    struct Row {
        // Wider than double, so that a row can hold a value lying between two doubles.
        long double value;
        int places;
        char separator;
        char const* expected;
    };
    // Ties go away from zero, so 0.25 gives .3 and -0.25 gives -.3. A zero before the separator is
    // dropped, as are trailing zeros, and a result with no digits left is "0" without a sign, as
    // for -0.04.
    Row const rows[] = {
        { 623.538290724796, 1, '.', "623.5" },
        { 519.6152422706632, 1, '.', "519.6" },
        { 519.6152422706632, 1, ',', "519,6" },
        { 51.96152422706632, 1, '.', "52" },
        { 753.98, 1, '.', "754" },
        { 745.4, 1, '.', "745.4" },
        { 720, 1, '.', "720" },
        { 2.598076211353316, 6, '.', "2.598076" },
        { 3.0000000000000004, 6, '.', "3" },
        { 3.105829, 6, '.', "3.105829" },
        { 3.141076, 6, '.', "3.141076" },
        { 3.141587, 6, ',', "3,141587" },
        { 3.14159265358979, 6, '.', "3.141593" },
        { 0.5, 6, '.', ".5" },
        { 0.25, 1, '.', ".3" },
        { 0.05, 1, '.', ".1" },
        { 0.95, 1, '.', ".9" }, // the double is 0.94999999999999995559...
        { 9.96, 1, '.', "10" },
        { 999.96, 1, '.', "1000" },
        { 2.5, 0, '.', "3" },
        { 0.0000005, 6, '.', "0" }, // the double is 4.9999999999999997737...E-7
        { 0.0000004, 6, '.', "0" },
        { 0.0000015, 6, '.', ".000002" },
        { -0.25, 1, '.', "-.3" },
        { -623.538290724796, 1, '.', "-623.5" },
        { -0.04, 1, '.', "0" },
        { 0, 1, '.', "0" },
        { -0.0L, 6, '.', "0" },
        { 1e20, 1, '.', "100000000000000000000" },
        { 123456789012345678901.0L, 1, '.', "123456789012345679000" },
        { 1e-30, 6, '.', "0" },
        // The 18-digit step decides: the long double just below 0.25 reads 0.250000000000000000
        // at 18 digits, the double just below only 0.249999999999999944.
        { std::nextafter(0.25L, 0.0L), 1, '.', ".3" },
        { std::nextafter(0.25, 0.0), 1, '.', ".2" },
        { nan, 1, '.', "NAN" },
        { infinity, 1, '.', "INF" },
        { -infinity, 6, '.', "-INF" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(format_pattern(row.value, row.places, row.separator), row.expected);
    }
}

// Rounds a fixed-point digit string "digits" (the first `point` of them before the decimal
// point) up in place at index `end` when the digit there is 5 or more; zeros from `end` on.
void round_fixed(std::string& digits, std::size_t& point, std::size_t end)
{
    // A position past the last digit leaves nothing to round, and the string is not padded.
    if (end >= digits.size())
        return;
    // The deciding digit must be read before the loop below overwrites it with zero.
    bool carry = digits[end] >= '5';
    for (std::size_t i = end; i < digits.size(); ++i)
        digits[i] = '0';
    // The carry moves left through the nines and stops at the first other digit. With 9.96 as
    // "996", point 1 and end 2, the string becomes "000" with a carry left over.
    for (std::size_t i = end; carry && i-- > 0;) {
        carry = digits[i] == '9';
        digits[i] = carry ? '0' : char(digits[i] + 1);
    }
    // A carry out of the first digit adds a leading 1 and moves the point along: "000" becomes
    // "1000" with point 2, which reads 10.00.
    if (carry) {
        digits.insert(digits.begin(), '1');
        ++point;
    }
}

// An independent reading of the pattern rule, working on the exact fixed-point expansion
// the C library prints.
std::string reference_pattern(long double value, int places)
{
    char buffer[512];
    // The sign is left off here and put back at the end. 120 decimals hold the 64-bit mantissas of
    // the random test in full, as their lowest bit is no smaller than 2^-74.
    std::snprintf(buffer, sizeof buffer, "%.120Lf", std::fabs(value));
    std::string digits = buffer;
    std::size_t point = digits.find('.');
    // With the point removed, its old index is the number of digits before it, which is what
    // round_fixed expects.
    digits.erase(point, 1);

    std::size_t const first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return "0";
    // Eighteen significant digits come first, counted from the first non-zero digit, and only then
    // the decimal places. The order matters: the long double just below 0.25 becomes 0.25 in the
    // first step and .3 in the second. A carry may also shift point, so the second call must use
    // the updated value.
    round_fixed(digits, point, first + 18);
    round_fixed(digits, point, point + std::size_t(places));

    std::string integer = digits.substr(0, point);
    // A whole part made up of zeros becomes empty, which gives ".5" rather than "0.5".
    integer.erase(0, integer.find_first_not_of('0') == std::string::npos ? integer.size() : integer.find_first_not_of('0'));
    std::string fraction = digits.substr(point, std::size_t(places));
    // When the fraction is all zeros, npos + 1 wraps to 0 and the whole fraction is erased.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    // Must come before the sign is added, or -0.04 at one place would read "-0".
    if (integer.empty() && fraction.empty())
        return "0";
    return (value < 0 ? "-" : "") + integer + (fraction.empty() ? "" : "." + fraction);
}

TEST(FormatPattern, AgreesWithReferenceRounding)
{
    std::mt19937_64 random(4242);
    std::uniform_real_distribution<double> uniform(0.0, 1000.0);
    int const places_choice[] = { 0, 1, 6 };
    for (int n = 0; n < 6000; ++n) {
        long double value = 0;
        switch (n % 5) {
        case 0: // any double
            value = uniform(random);
            break;
        case 1: // exact ties at one place
            // Quarters up to 999.75: those ending in .25 or .75 are exact ties at one place.
            value = (long double)(random() % 4000) / 4;
            break;
        case 2: // exact ties at six places
            // Odd multiples of 1/128 have seven decimals, the last a 5: 1/128 is 0.0078125, a tie
            // at six places.
            value = (long double)(random() % 128000) / 128;
            break;
        case 3: // full 64-bit mantissas
            // The results lie between 2^-11 and 2^9, and their mantissas generally need more bits
            // than a double offers.
            value = std::ldexp((long double)(random() | (std::uint64_t(1) << 63)), int(random() % 20) - 74);
            break;
        case 4: // decimal ties as doubles, a little above or below
            // Steps of 0.05 give decimal ties at one place, steps of 0.0000005 at six. The double
            // is usually a little off: 3 / 20 is stored as 0.14999999999999999445, which is still
            // below the tie after 18 digits and so gives .1.
            if (random() % 2 == 0)
                value = double(random() % 20000) / 20;
            else
                value = double(random() % 2000000) / 2000000;
            break;
        }
        if (random() % 4 == 0)
            value = -value;
        int const places = places_choice[random() % 3];
        EXPECT_EQ(format_pattern(value, places, '.'), reference_pattern(value, places))
            << "value " << double(value) << " places " << places;
    }
}

}
