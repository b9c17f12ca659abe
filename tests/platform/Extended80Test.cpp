// The software model of the 80-bit type: fixed values on every processor, and on x86 a
// comparison with the processor's own arithmetic and sine and cosine instructions.

#include "platform/Extended80.h"
#include "platform/Extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <vector>

using platform::extended80;

namespace {

extended80 exact(std::uint64_t mantissa, int exponent, bool negative = false)
{
    extended80 const value = ldexp(extended80(mantissa), exponent);
    return negative ? extended80(-value) : value;
}

}

TEST(Extended80, RoundsEveryOperationToSixtyFourBitsTiesToEven)
{
    extended80 const one = 1;
    extended80 const ulp = ldexp(one, -63); // the step just above 1
    EXPECT_EQ(one + ulp / 2, one); // a tie: to the even 1
    EXPECT_EQ(one + ulp + ulp / 2, one + 2 * ulp); // a tie: to the even 1 + 2 ulp
    EXPECT_EQ(one + (ulp / 2 + ldexp(one, -100)), one + ulp);
    // Exponents exactly 65 apart: a far smaller b still decides the rounding.
    extended80 const odd = exact((std::uint64_t(1) << 63) + 1, 0), two63 = exact(1, 63);
    EXPECT_EQ(odd - extended80(0.3), odd);
    EXPECT_EQ(extended80(-0.3) + odd, odd);
    EXPECT_EQ(two63 - extended80(0.3), two63 - extended80(0.5));
    EXPECT_EQ(two63 - extended80(0.25), two63); // a tie: to the even 2^63
    EXPECT_EQ(extended80(1) / 3, exact(0xAAAAAAAAAAAAAAABu, -65));
    EXPECT_EQ(extended80(2) / 3, exact(0xAAAAAAAAAAAAAAABu, -64));
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1 needs 128 bits: down to 2^128 - 2^65.
    EXPECT_EQ(exact(UINT64_MAX, 0) * exact(UINT64_MAX, 0), exact(UINT64_MAX - 1, 64));
    // To double: a tie between two doubles goes to the even one, anything above it up.
    EXPECT_EQ((one + ldexp(one, -53)).convert_to<double>(), 1.0);
    EXPECT_EQ((one + 3 * ldexp(one, -53)).convert_to<double>(), 1.0 + 0x1p-51);
    EXPECT_EQ((one + ldexp(one, -53) + ulp).convert_to<double>(), 1.0 + 0x1p-52);
    // The x87 exponent range: 2^16383 is finite, twice that is not.
    EXPECT_FALSE(isinf(ldexp(one, 16383)));
    EXPECT_TRUE(isinf(ldexp(one, 16383) * 2));
}

TEST(Extended80, SineAndCosineReduceByPiToSixtySixBits)
{
    struct Row {
        char const* what;
        extended80 value;
        extended80 expected;
    };
    extended80 const pi = platform::pi_extended80;
    for (Row const& row : {
             // pi to 64 bits lies 2^-64 above pi to 66 bits; the exact sine would be -5.0166e-20.
             Row { "sin pi", platform::sin80(pi), exact(1, -64, true) },
             Row { "cos pi/2", platform::cos80(pi / 2), exact(1, -65, true) },
             Row { "sin pi/4", platform::sin80(pi / 4), exact(0xB504F333F9DE6485u, -64) },
             Row { "cos pi/4", platform::cos80(pi / 4), exact(0xB504F333F9DE6484u, -64) },
             // pi as a double: 1.2246063538223773e-16, not 1.2246467991473532e-16.
             Row { "sin double pi", platform::sin80(extended80(M_PI)), exact(0x8D3, -64) },
             Row { "sin 0", platform::sin80(0), extended80(0) },
             Row { "cos 0", platform::cos80(0), extended80(1) },
             Row { "cos pi", platform::cos80(pi), extended80(-1) },
             Row { "sin 2^63", platform::sin80(exact(1, 63)), exact(1, 63) },
         })
        EXPECT_EQ(row.value, row.expected) << row.what << ": " << row.value.str(25);
    EXPECT_TRUE(signbit(platform::sin80(extended80(-0.0))));
    EXPECT_TRUE(isnan(platform::sin80(extended80(INFINITY))));
}

// The quick conversion from double against the library's own, on every kind of double.
TEST(Extended80, TakesDoublesApartExactly)
{
    std::vector<double> values { 1.0, -1.0, 0.1, 1e300, -2.5e-300, 0x1p-1022, 0x1.8p-1030, 5e-324, -5e-324, 0x1.fffffffffffffp1023, 0.0,
        -0.0, INFINITY, -INFINITY };
    std::mt19937_64 random(53);
    for (int n = 0; n < 100000; ++n)
        values.push_back(platform::bit_cast<double>(random()));
    for (double const value : values) {
        if (std::isnan(value)) {
            EXPECT_TRUE(isnan(platform::to_extended80(value)));
            continue;
        }
        extended80 const quick = platform::to_extended80(value), library(value);
        ASSERT_TRUE(quick == library && signbit(quick) == signbit(library)) << std::hexfloat << value;
        ASSERT_EQ(platform::to_double80(quick), value) << std::hexfloat << value;
    }
}

// The quick rounding to double against the library's own: every exponent from beyond the
// largest double down past the smallest subnormal, with ties and near-ties in the dropped bits.
TEST(Extended80, RoundsToDoubleByTheBitsAsTheLibraryDoes)
{
    std::mt19937_64 random(64);
    for (int n = 0; n < 300000; ++n) {
        std::uint64_t mantissa = random() | (std::uint64_t(1) << 63);
        switch (n % 4) {
        case 0:
            mantissa = (mantissa & ~std::uint64_t(0x7ff)) | 0x400;
            break; // a tie in the normal range
        case 1:
            mantissa &= ~std::uint64_t(0) << (random() % 64);
            break; // a short one
        default:
            break;
        }
        int const exponent = int(random() % 2140) - 1100 - 63;
        extended80 const value = exact(mantissa, exponent, random() % 2 == 0);
        double const quick = platform::to_double80(value), library = value.convert_to<double>();
        ASSERT_EQ(platform::bit_cast<std::uint64_t>(quick), platform::bit_cast<std::uint64_t>(library)) << value.str(25);
    }
    for (extended80 const& value : { extended80(0.0), extended80(-0.0), extended80(INFINITY), ldexp(extended80(1), 2000) })
        EXPECT_EQ(
            platform::bit_cast<std::uint64_t>(platform::to_double80(value)), platform::bit_cast<std::uint64_t>(value.convert_to<double>()));
    EXPECT_TRUE(std::isnan(platform::to_double80(extended80(NAN))));
}

// The turtle's rounding, carried out in the model.
TEST(Extended80, RoundsToIntegersTiesToEven)
{
    struct Row {
        extended80 value;
        extended80 rounded;
    };
    for (Row const& row : {
             Row { 2.5, 2 },
             Row { 3.5, 4 },
             Row { -0.5, -0.0 },
             Row { -1.5, -2 },
             Row { extended80(2.5) + ldexp(extended80(1), -62), 3 },
             Row { extended80(2.5) - ldexp(extended80(1), -62), 2 },
             Row { 152.49999999999999, 152 },
             Row { 2147483647.5, 2147483648.0 },
             Row { ldexp(extended80(1), 62) + 0.5, ldexp(extended80(1), 62) },
             Row { ldexp(extended80(1), 62) + 1.5, ldexp(extended80(1), 62) + 2 },
             Row { 1e300, 1e300 },
         }) {
        extended80 const got = platform::round_to_integer(row.value);
        EXPECT_TRUE(got == row.rounded && signbit(got) == signbit(row.rounded)) << row.value.str(25) << " -> " << got.str(25);
    }
    EXPECT_TRUE(isnan(platform::round_to_integer(extended80(NAN))));
}

#if defined(__x86_64__) || defined(__i386__)

// The model against the processor. Arithmetic and conversions must agree exactly. The
// instructions' sine and cosine are not always correctly rounded, so there one unit in the
// last place may differ; on the program's angles the doubles must still agree.
namespace {

long double hardware_sin(long double x)
{
    long double result;
    asm("fsin" : "=t"(result) : "0"(x));
    return result;
}

long double hardware_cos(long double x)
{
    long double result;
    asm("fcos" : "=t"(result) : "0"(x));
    return result;
}

long double to_hardware(extended80 const& value)
{
    return value.convert_to<long double>();
}

long double const pi = 0xC.90FDAA22168C235p-2L;

// The angle the turtle turns by, in radians, as igel::bogen computes it.
long double radians(double degrees)
{
    return (long double)double(pi * (long double)degrees / 180);
}

struct Tally {
    long compared = 0;
    long differ64 = 0; // in the extended result
    long differ53 = 0; // after rounding to double
    long beyond_one = 0; // by more than one unit in the last extended place

    void add(long double hardware, long double model)
    {
        ++compared;
        if (hardware != model) {
            ++differ64;
            long double const toward = std::nextafter(hardware, model);
            if (toward != model)
                ++beyond_one;
        }
        if (double(hardware) != double(model))
            ++differ53;
    }

    void check(long double x)
    {
        add(hardware_sin(x), to_hardware(platform::sin80(extended80(x))));
        add(hardware_cos(x), to_hardware(platform::cos80(extended80(x))));
    }

    void report(char const* what) const
    {
        std::cout << what << ": " << compared << " compared, " << differ64 << " differ at 64 bits, " << differ53
                  << " after rounding to double\n";
    }
};

// Every N with ZARN_ALLE_WINKEL set (a minute or so); else every N up to 2000 and a spread above.
bool all_angles()
{
    char const* all = std::getenv("ZARN_ALLE_WINKEL");
    return all != nullptr && *all != '\0' && *all != '0';
}

}

TEST(Extended80Hardware, ArithmeticAndConversionsAgreeExactly)
{
    std::mt19937_64 random(80);
    auto operand = [&] {
        std::uint64_t mantissa = random() | (std::uint64_t(1) << 63);
        if (random() % 4 == 0)
            mantissa &= ~std::uint64_t(0) << (random() % 64); // short mantissas: exact cases and ties
        int const exponent = int(random() % 140) - 70 - 63;
        long double const value = std::ldexp((long double)mantissa, exponent);
        return random() % 2 == 0 ? value : -value;
    };
    long differ = 0, compared = 0;
    auto compare = [&](long double hardware, extended80 const& model) {
        ++compared;
        if (hardware != to_hardware(model) && !(std::isnan(hardware) && isnan(model))) {
            if (++differ <= 5)
                std::cout << std::hexfloat << "processor " << hardware << ", model " << to_hardware(model) << std::defaultfloat << "\n";
        }
    };
    for (int n = 0; n < 100000; ++n) {
        long double const a = operand(), b = operand();
        extended80 const ma(a), mb(b);
        compare(a + b, ma + mb);
        compare(a - b, ma - mb);
        compare(a * b, ma * mb);
        compare(a / b, ma / mb);
        ++compared;
        if (double(a * b) != (ma * mb).convert_to<double>())
            ++differ;
        double const d = std::ldexp(double(random() >> 11), int(random() % 80) - 60);
        compare((long double)d, extended80(d));
        // Near halves: the pixel rounding.
        long double const half = (long double)(std::int64_t(random() % 4000) - 2000) + 0.5L;
        long double const near = half + std::ldexp((long double)(std::int64_t(random() % 5) - 2), -60);
        ++compared;
        extended80 const rounded = platform::round_to_integer(extended80(near));
        if (std::nearbyint(near) != rounded.convert_to<long double>())
            ++differ;
    }
    // Square roots, rounded once as fsqrt rounds them (exact squares and near-halfway ones too).
    for (int n = 0; n < 100000; ++n) {
        long double const a = std::fabs(operand());
        compare(std::sqrt(a), platform::sqrt80(extended80(a)));
        long double const root = std::ldexp((long double)(random() >> 32), -int(random() % 40));
        compare(std::sqrt(root * root), platform::sqrt80(extended80(root) * extended80(root)));
    }
    compare(std::sqrt(-1.0L), platform::sqrt80(extended80(-1)));
    compare(std::sqrt(0.0L), platform::sqrt80(extended80(0)));
    std::cout << "arithmetic: " << compared << " compared, " << differ << " differ\n";
    EXPECT_EQ(differ, 0);
}

TEST(Extended80Hardware, SineAndCosineOfTheProgramsAngles)
{
    Tally tally;
    int const last = 100000;
    bool const all = all_angles();
    for (int n = 1; n <= last; n += (all || n < 2000) ? 1 : 97) {
        double const step = double(360.0L / n);
        tally.check(radians(step));
        tally.check(radians(double(180.0L / n)));
        tally.check(radians(double((long double)step / 2 + 90))); // the polygon's turn
        tally.check((long double)double(pi) / n); // sin(pi / N) of the panel
    }
    for (int tenth = -3600; tenth <= 3600; ++tenth)
        tally.check(radians(tenth / 10.0));
    for (int degrees = -3600; degrees <= 3600; degrees += (all ? 1 : 7))
        tally.check(radians(degrees));
    tally.report(all ? "all of the program's angles" : "the program's angles, a sample");
    EXPECT_EQ(tally.beyond_one, 0);
    EXPECT_EQ(tally.differ53, 0);
    EXPECT_LT(tally.differ64 * 100, tally.compared); // below 1 %
}

TEST(Extended80Hardware, SineAndCosineOfRandomArguments)
{
    std::mt19937_64 random(66);
    Tally tally;
    for (int n = 0; n < 20000; ++n) {
        int const exponent = int(random() % 30) - 20; // from 2^-20 to 2^10
        long double const x = std::ldexp((long double)(random() | (std::uint64_t(1) << 63)), exponent - 63);
        tally.check(random() % 2 == 0 ? x : -x);
    }
    tally.report("random arguments");
    EXPECT_EQ(tally.beyond_one, 0);
    EXPECT_LT(tally.differ64 * 100, tally.compared);
    EXPECT_LT(tally.differ53 * 1000, tally.compared);
}

#endif
