/*
 * Holds the reader and writer of doubles against fixed tables, and their fallback versions against
 * the library on random input. Both versions go through the same function pointer types, so one
 * table serves both. A reading comes back as error, value and consumed length, and values are
 * compared bit for bit. The random tests use fixed seeds, so the generators start from the same
 * state in each run.
 */
#include "platform/Charconv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <tuple>

namespace {

using Reader = std::from_chars_result (*)(char const*, char const*, double&);
using Writer = std::to_chars_result (*)(char*, char*, double, int);

struct Reading {
    std::errc error;
    double value;
    std::size_t used;
};

Reading read_with(Reader read, std::string const& text)
{
    // Finding this value afterwards shows that the reader left its output alone on an error, as
    // the table rows expect.
    double value = -7.25; // stays on an error
    auto const [end, error] = read(text.data(), text.data() + text.size(), value);
    return { error, value, std::size_t(end - text.data()) };
}

// The C library's strtod as a second opinion: it is correctly rounded, but says ERANGE also
// for results that are subnormal yet read exactly as the standard's reader reads them.
Reading read_with_strtod(std::string const& text)
{
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old ERANGE would
    // be taken for this call's.
    errno = 0;
    double const value = std::strtod(text.c_str(), &end);
    // Only zero or infinity counts as out of range: 1e-310 may raise ERANGE yet gives a nonzero
    // subnormal, which passes as a normal reading.
    bool const out_of_range = errno == ERANGE && (value == 0 || std::isinf(value));
    return { out_of_range ? std::errc::result_out_of_range : std::errc {}, out_of_range ? -7.25 : value, std::size_t(end - text.c_str()) };
}

// Tells -0.0 from 0.0, which == would treat as equal, and lets a NaN match another with the same
// bits.
std::uint64_t bits(double value)
{
    return platform::bit_cast<std::uint64_t>(value);
}

std::string written(Writer write, double value, int precision)
{
    char buffer[400];
    auto const [end, error] = write(buffer, buffer + sizeof buffer, value, precision);
    EXPECT_EQ(error, std::errc {});
    return std::string(buffer, end);
}

std::string random_number_text(std::mt19937_64& random)
{
    // Random digits around the ends of the double range and between, ties near midpoints of
    // doubles included by printing neighbours with many digits.
    char text[128];
    switch (random() % 3) {
    case 0: {
        // The shift clears the sign bit; infinities and NaNs can still come out, so texts such as
        // inf are tried too.
        double const value = platform::bit_cast<double>(random() >> 1);
        std::snprintf(text, sizeof text, "%.*e", int(random() % 25), value);
        break;
    }
    case 1: {
        // Clearing the top two bits keeps the value below 2. Where long double is wider than
        // double, the factor moves a normal value up by half to one spacing of doubles, so small
        // significands land near a midpoint.
        long double const value = (long double)platform::bit_cast<double>(random() >> 2) * (1 + std::ldexp(1.0L, -53));
        std::snprintf(text, sizeof text, "%.*Le", int(random() % 30) + 10, value);
        break;
    }
    default: {
        // Exponents run from -379 to 349, past both ends of the double range, so overflow and
        // underflow occur.
        int const exponent = int(random() % 700) - 350 + (random() % 2 ? 0 : -(int)(random() % 30));
        std::snprintf(text, sizeof text, "%s%llu.%llue%d", random() % 2 ? "-" : "", (unsigned long long)(random() % 100000000000ULL),
            (unsigned long long)(random() % 1000), exponent);
    }
    }
    return text;
}

}

TEST(Charconv, ReadDoubleTable)
{
    constexpr auto out = std::errc::result_out_of_range;
    constexpr auto bad = std::errc::invalid_argument;
    struct Row {
        char const* text;
        std::errc error;
        double value; // -7.25: unchanged
        std::size_t used;
    };
    // Half the smallest subnormal is about 2.47e-324, so 2.5e-324 rounds up to 4.9e-324, while
    // 2.4e-324 would become zero and is out of range. A written zero such as 0.000e-400 is no
    // underflow. In 1e the exponent has no digits, so only the 1 is consumed.
    Row const rows[] = {
        { "12.5", {}, 12.5, 4 },
        { "-0.1", {}, -0.1, 4 },
        { "5.", {}, 5, 2 },
        { ".5", {}, 0.5, 2 },
        { "1e", {}, 1, 1 },
        { "2E+3x", {}, 2000, 4 },
        { "0.1e-2", {}, 0.001, 6 },
        { "1e-310", {}, 1e-310, 6 },
        { "4.9e-324", {}, 4.9e-324, 8 },
        { "2.5e-324", {}, 4.9e-324, 8 },
        { "1.7976931348623157e308", {}, 1.7976931348623157e308, 22 },
        { "0e999", {}, 0, 5 },
        { "-0", {}, -0.0, 2 },
        { "inf", {}, std::numeric_limits<double>::infinity(), 3 },
        { "1e400", out, -7.25, 5 },
        { "-1e400", out, -7.25, 6 },
        { "1.7976931348623159e308", out, -7.25, 22 },
        { "1e-400", out, -7.25, 6 },
        { "2.4e-324", out, -7.25, 8 },
        { "0.000e-400", {}, 0, 10 },
        { "+1", bad, -7.25, 0 },
        { " 1", bad, -7.25, 0 },
        { ".", bad, -7.25, 0 },
        { "", bad, -7.25, 0 },
        { "e5", bad, -7.25, 0 },
    };
    for (Reader read : { Reader(platform::read_double), Reader(platform::fallback::read_double) }) {
        for (auto const& row : rows) {
            SCOPED_TRACE(std::string("\"") + row.text + "\"" + (read == platform::read_double ? "" : " (fallback)"));
            Reading const got = read_with(read, row.text);
            EXPECT_EQ(got.error, row.error);
            EXPECT_EQ(bits(got.value), bits(row.value)) << got.value;
            if (row.error != bad) {
                EXPECT_EQ(got.used, row.used);
            }
        }
    }
}

TEST(Charconv, FallbackReadsAsTheLibrary)
{
    std::mt19937_64 random(2027);
    for (int n = 0; n < 200000; ++n) {
        std::string const text = random_number_text(random);
        SCOPED_TRACE(text);
        Reading const got = read_with(platform::fallback::read_double, text);
#if defined(__cpp_lib_to_chars)
        Reading const expected = read_with(platform::read_double, text);
#else
        Reading const expected = read_with_strtod(text);
#endif
        ASSERT_EQ(got.error, expected.error);
        ASSERT_EQ(bits(got.value), bits(expected.value));
        ASSERT_EQ(got.used, expected.used);
        // And the C library agrees wherever it does not flag a subnormal result.
        Reading const c = read_with_strtod(text);
        ASSERT_EQ(bits(got.value), bits(c.value));
    }
}

TEST(Charconv, WriteScientificTable)
{
    struct Row {
        double value;
        int precision;
        char const* text;
    };
    // Exact ties go to the even digit: 2.5 gives 2 and 3.5 gives 4; 1234567890123455 cut to 15
    // digits ends in 46, while 1234567890123445 ends in 44. The exponent has at least two digits.
    Row const rows[] = {
        { 2.5, 0, "2e+00" },
        { 3.5, 0, "4e+00" },
        { 123456, 2, "1.23e+05" },
        { 1234567890123455.0, 14, "1.23456789012346e+15" },
        { 1234567890123445.0, 14, "1.23456789012344e+15" },
        { 0.1, 20, "1.00000000000000005551e-01" },
        { 1e-310, 3, "1.000e-310" },
        { 4.9e-324, 14, "4.94065645841247e-324" },
        { 1.7976931348623157e308, 14, "1.79769313486232e+308" },
        { 120, 14, "1.20000000000000e+02" },
        { -0.0, 1, "-0.0e+00" },
    };
    for (Writer write : { Writer(platform::write_scientific), Writer(platform::fallback::write_scientific) }) {
        for (auto const& row : rows)
            EXPECT_EQ(written(write, row.value, row.precision), row.text) << row.value << ", " << row.precision;
    }
}

// A buffer of exactly the text's length takes it; one byte less is too small, and nothing is
// written beyond its end.
TEST(Charconv, WritesIntoABufferOfExactlyItsLength)
{
    for (Writer write : { Writer(platform::write_scientific), Writer(platform::fallback::write_scientific) })
        for (auto const& [value, precision, text] : {
                 std::tuple { 123456.0, 2, std::string("1.23e+05") },
                 std::tuple { 1e-310, 3, std::string("1.000e-310") },
                 std::tuple { -0.0, 1, std::string("-0.0e+00") },
             }) {
            std::string buffer(text.size() + 1, '#');
            char* const first = buffer.data();
            auto const fits = write(first, first + text.size(), value, precision);
            EXPECT_TRUE(fits.ec == std::errc {} && fits.ptr == first + text.size()) << text;
            EXPECT_EQ(buffer, text + "#");
            // Refilled so that the marks show what the second call touches. For the 8 characters
            // of 1.23e+05 it may use 7 bytes, so bytes 7 and 8, counted from 0, must still be
            // marks.
            buffer.assign(text.size() + 1, '#');
            auto const short_by_one = write(first, first + text.size() - 1, value, precision);
            EXPECT_TRUE(short_by_one.ec == std::errc::value_too_large) << text;
            EXPECT_EQ(buffer.substr(text.size() - 1), "##") << text;
        }
}

TEST(Charconv, FallbackWritesAsTheLibrary)
{
    std::mt19937_64 random(1861);
    for (int n = 0; n < 200000; ++n) {
        double value = 0;
        // Random bits may form an infinity or a NaN; those are drawn again.
        do
            value = platform::bit_cast<double>(random());
        while (!std::isfinite(value));
        // Shifts of 11 to 50 leave at most 53 bits, which a double holds exactly. For example,
        // 12345 at precision 3 is a tie and becomes 1.234e+04.
        if (n % 4 == 0) // integers, where ties at the last digit are possible
            value = double(random() >> (11 + random() % 40));
        int const precision = int(random() % 20);
        std::string const got = written(platform::fallback::write_scientific, value, precision);
        ASSERT_EQ(got, written(platform::write_scientific, value, precision)) << precision;
    }
}

TEST(Charconv, BitCast)
{
    // As a static_assert, this also requires bit_cast to work in constant expressions.
    static_assert(platform::bit_cast<std::uint64_t>(1.0) == 0x3FF0000000000000u);
    EXPECT_EQ(platform::bit_cast<double>(std::uint64_t(0xC000000000000000u)), -2.0);
}
