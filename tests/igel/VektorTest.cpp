#include "igel/Vektor.h"
#include "platform/Charconv.h"
#include "platform/Extended.h"
#include "platform/Extended80.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace igel;

using platform::extended;

TEST(Vektor, DegreesAndRadians)
{
    EXPECT_EQ(bogen(180), 3.141592653589793);
    EXPECT_EQ(grad(bogen(180)), 180.0);
    EXPECT_EQ(bogen(0), 0.0);
    EXPECT_EQ(grad(0), 0.0);
    EXPECT_DOUBLE_EQ(bogen(90), M_PI / 2);
    EXPECT_DOUBLE_EQ(grad(1), 57.29577951308232);
}

TEST(Vektor, ExtendedPiIsTheProcessorsConstant)
{
    // pi with a 64-bit mantissa lies above the double pi: 3.14159265358979323851...
    EXPECT_GT(platform::pi_extended, extended(M_PI));
    EXPECT_EQ(platform::pi_extended, extended(0xC.90FDAA22168C235p-2L));
}

TEST(Vektor, AddAndScaleMayWriteIntoAnInput)
{
    tvektor p { 1, 2, 3 };
    addiere(p, { 0.5, -2, 10 }, p);
    EXPECT_EQ(p, (tvektor { 1.5, 0, 13 }));
    skaliere(p, -2, p);
    EXPECT_EQ(p, (tvektor { -3, -0.0, -26 }));
}

TEST(Vektor, SumsAreRoundedOnlyWhenStored)
{
    // 1 + (2^-53 + 2^-102): the extended sum keeps 1 + 2^-53, an exact tie between two
    // doubles, which rounds to even when stored: 1. A sum rounded once, straight to double,
    // would give the next double up, 1 + 2^-52.
    tvektor r;
    addiere({ 1, 0, 0 }, { 0x1.0000000000008p-53, 0, 0 }, r);
    EXPECT_EQ(r.x, 1.0);
}

TEST(Vektor, TurningAPairByNinetyLeavesTheResidue)
{
    tvektor a { 1, 0, 0 }, b { 0, 1, 0 };
    drehe(a, b, 90);
    // The processor's cosine of the double nearest pi/2 (with its 66-bit pi, 6.12303e-17 as
    // a double rather than the exact 6.12323e-17), never snapped to 0.
    double const eps = 0x1.1a6p-54;
    EXPECT_EQ(a, (tvektor { eps, 1, 0 }));
    EXPECT_EQ(b, (tvektor { -1, eps, 0 }));
}

// Turns in the plane z = 0 give the bits of the products and sums written out, the signs of
// the zeros in z included (gibpos and the pose show them): every pair of signed zeros, angles
// whose sine or cosine is a zero of either sign or negative, and vectors off the plane.
TEST(Vektor, TurnsKeepEveryBitAlsoOfZeros)
{
    auto bits = [](tvektor const& v) {
        return std::array { platform::bit_cast<std::uint64_t>(v.x), platform::bit_cast<std::uint64_t>(v.y),
            platform::bit_cast<std::uint64_t>(v.z) };
    };
    auto product = [](double f, double v) { return double(extended(f) * extended(v)); };
    auto sum = [](double u, double v) { return double(extended(u) + extended(v)); };
    for (double const w : { 0.0, -0.0, 90.0, -90.0, 180.0, -180.0, 270.0, 45.0, 120.0, 1e-300, -33.3, 1e20 })
        for (double const az : { 0.0, -0.0, 1e-310, -2.5 })
            for (double const bz : { 0.0, -0.0, 3.0 })
                for (double const ax : { 0.0, -0.0, 0.6 }) {
                    tvektor a { ax, -0.8, az }, b { 0.8, 0.6, bz };
                    double const c = double(platform::cos_extended(bogen(w)));
                    double const s = double(platform::sin_extended(bogen(w)));
                    tvektor const a1 { sum(product(c, a.x), product(s, b.x)), sum(product(c, a.y), product(s, b.y)),
                        sum(product(c, a.z), product(s, b.z)) };
                    tvektor const b1 { sum(product(-s, a.x), product(c, b.x)), sum(product(-s, a.y), product(c, b.y)),
                        sum(product(-s, a.z), product(c, b.z)) };
                    drehe(a, b, w);
                    EXPECT_EQ(bits(a), bits(a1)) << "w=" << w << " a.z=" << az << " b.z=" << bz << " a.x=" << ax;
                    EXPECT_EQ(bits(b), bits(b1)) << "w=" << w << " a.z=" << az << " b.z=" << bz << " a.x=" << ax;
                }
}

TEST(Vektor, TurningByZeroChangesNothing)
{
    tvektor a { 0.3, -7, 1e-300 }, b { 5, 1e300, -0.25 };
    tvektor const a0 = a, b0 = b;
    drehe(a, b, 0);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
    tvektor v { 1.25, -3, 8 };
    xdrehung(v, 0);
    ydrehung(v, 0);
    zdrehung(v, 0);
    EXPECT_EQ(v, (tvektor { 1.25, -3, 8 }));
}

TEST(Vektor, AxisRotationsAreRightHanded)
{
    struct Row {
        void (*rotate)(tvektor&, double);
        tvektor from, to;
    };
    for (Row row : {
             Row { zdrehung, { 1, 0, 0 }, { 0, 1, 0 } },
             Row { xdrehung, { 0, 1, 0 }, { 0, 0, 1 } },
             Row { ydrehung, { 0, 0, 1 }, { 1, 0, 0 } },
             Row { zdrehung, { 0, 1, 0 }, { -1, 0, 0 } },
             Row { xdrehung, { 0, 0, 1 }, { 0, -1, 0 } },
             Row { ydrehung, { 1, 0, 0 }, { 0, 0, -1 } },
         }) {
        tvektor v = row.from;
        row.rotate(v, 90);
        EXPECT_NEAR(v.x, row.to.x, 1e-15);
        EXPECT_NEAR(v.y, row.to.y, 1e-15);
        EXPECT_NEAR(v.z, row.to.z, 1e-15);
    }
}

TEST(Vektor, AxisRotationUsesTheOldComponents)
{
    // Both new components come from the old vector, each as one extended sum.
    tvektor v { 7, 3, 4 };
    xdrehung(v, 30);
    // y = 3 cos 30 - 4 sin 30 = 3 sqrt(3) / 2 - 2, z = 3 sin 30 + 4 cos 30 = 1.5 + 2 sqrt(3).
    EXPECT_EQ(v.x, 7.0);
    EXPECT_DOUBLE_EQ(v.y, 0.5980762113533159);
    EXPECT_DOUBLE_EQ(v.z, 4.964101615137754);
}

#if defined(__x86_64__) || defined(__i386__)
TEST(Vektor, SineAndCosineAreTheProcessorsWhereItTakesTheArgument)
{
    // Bit for bit what fsin and fcos give, up to the largest argument below 2^63.
    for (long double x : { 0.0L, 0.5L, -1.0L, 3.141592653589793L, 1e10L, -1e18L, 0x1.fffffffffffffffep62L }) {
        long double s, c;
        asm("fsin" : "=t"(s) : "0"(x));
        asm("fcos" : "=t"(c) : "0"(x));
        EXPECT_EQ(platform::sin_extended(x), s) << double(x);
        EXPECT_EQ(platform::cos_extended(x), c) << double(x);
    }
}
#endif

TEST(Vektor, SineAndCosineOfHugeArgumentsAreReducedExactly)
{
    // sin(1e22) and cos(1e22) to 22 digits: exact reduction modulo 2 pi needs about 80 bits of pi.
    using platform::extended;
    EXPECT_NEAR(double(platform::sin_extended(extended(1e22))), -0.8522008497671888017727, 1e-15);
    EXPECT_NEAR(double(platform::cos_extended(extended(1e22))), 0.5232147853951389454975, 1e-15);
    // Beyond 2^63 and up to the largest double: on the unit circle, and sin 2x = 2 sin x cos x.
    for (double d : { 0x1p63, -0x1p63, 0x1p64, 1e300, -1.7976931348623157e308 }) {
        extended const x(d);
        extended const s = platform::sin_extended(x), c = platform::cos_extended(x);
        EXPECT_NEAR(double(s * s + c * c), 1.0, 1e-15) << d;
        EXPECT_NEAR(double(platform::sin_extended(x * 2)), double(2 * s * c), 1e-12) << d;
    }
}

TEST(Vektor, TurnsByHugeAnglesKeepUnitVectors)
{
    for (double w : { 1e21, -1e21, 1e300, -1.7976931348623157e308 }) {
        tvektor a { 1, 0, 0 }, b { 0, 1, 0 };
        drehe(a, b, w);
        drehe(a, b, w);
        EXPECT_NEAR(a.x * a.x + a.y * a.y, 1.0, 1e-15) << w;
        EXPECT_NEAR(b.x * b.x + b.y * b.y, 1.0, 1e-15) << w;
        tvektor v { 3, 4, 0 };
        zdrehung(v, w);
        EXPECT_NEAR(std::hypot(v.x, v.y), 5.0, 1e-14) << w;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Against the library's rounding of the processor's own 80-bit type; the model's rounding is
// checked against the processor in the model's own tests.
TEST(Vektor, RoundingToPixelsIsTiesToEvenForEveryExtendedValue)
{
    auto same = [](long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; };
    // Ties and their neighbours one ulp either side, around every power of two up to 2^63.
    std::vector<long double> values;
    for (long double n = -70000; n <= 70000; ++n)
        values.push_back(n + 0.5L);
    for (int e = 0; e <= 64; ++e)
        for (long double base : { std::ldexp(1.0L, e), std::ldexp(1.0L, e) * 3 / 2 })
            for (long double d : { -1.5L, -1.0L, -0.5L, 0.0L, 0.5L, 1.0L, 1.5L })
                values.push_back(base + d);
    std::size_t const ties = values.size();
    for (std::size_t i = 0; i < ties; ++i)
        for (long double v : { values[i], -values[i] })
            for (long double w : { v, std::nextafter(v, 0x1p70L), std::nextafter(v, -0x1p70L) })
                values.push_back(w);
    // Random values with every exponent from 2^-70 to 2^70 and random mantissas and signs.
    std::mt19937_64 random(3);
    for (int i = 0; i < 1000000; ++i) {
        long double const mantissa = std::ldexp((long double)(random() | (std::uint64_t(1) << 63)), -64);
        int const exponent = int(random() % 141) - 70;
        values.push_back((random() & 1 ? -1 : 1) * std::ldexp(mantissa, exponent));
    }
    values.insert(values.end(), { 0.0L, -0.0L, 0x1p63L, -0x1p63L, 1e30L, -1e4000L, (long double)INFINITY, -(long double)INFINITY });
    for (long double v : values) {
        long double const expected = std::nearbyint(v);
        ASSERT_TRUE(same(platform::round_to_integer(v), expected)) << std::hexfloat << v;
        std::int64_t const pixel = platform::round_to_pixel(v);
        if (expected >= 0x1p63L)
            ASSERT_EQ(pixel, INT64_MAX) << std::hexfloat << v;
        else if (expected < -0x1p63L)
            ASSERT_EQ(pixel, INT64_MIN) << std::hexfloat << v;
        else
            ASSERT_EQ(pixel, std::int64_t(expected)) << std::hexfloat << v;
    }
    EXPECT_EQ(platform::round_to_pixel(NAN), 0);
    EXPECT_TRUE(std::isnan(platform::round_to_integer(NAN)));
    EXPECT_EQ(platform::round_to_pixel(-1e4000L), INT64_MIN);
}
#endif

// Random walks of turns about the world's axes against the model of the 80-bit type written out
// here, with the turtle's own cosines and sines: on x86 the processor against the model, elsewhere
// the pairs (ExtendedPairs.h) against it. Angles the program uses and random ones; vectors that
// grow and shrink, zeros of either sign.
TEST(Vektor, AxisRotationsAgreeWithTheModelOnRandomWalks)
{
    using platform::extended80;
    using platform::to_double80;
    using platform::to_extended80;
    auto model = [](extended80 c, double u, extended80 s, double v) { return to_double80(c * to_extended80(u) + s * to_extended80(v)); };
    auto as_model = [](extended value) { return extended80(value); };
    std::mt19937_64 random(3);
    auto bits = [](double x) { return platform::bit_cast<std::uint64_t>(x); };
    long differ = 0, compared = 0;
    for (int walk = 0; walk < 200; ++walk) {
        tvektor v { std::ldexp(double(random() % 1000) - 500, int(random() % 40) - 20), random() % 4 == 0 ? -0.0 : 0.25,
            double(random() % 7) - 3 };
        for (int step = 0; step < 500; ++step) {
            double const angles[] = { 90, -90, 180, 30, 45, 120, 0.1, 1.0 / 3, -0.0 };
            double const w = random() % 2 == 0 ? angles[random() % 9] : std::ldexp(double(random() % 100000) - 50000, -8);
            extended80 const c = as_model(platform::cos_extended(platform::to_extended(bogen(w))));
            extended80 const s = as_model(platform::sin_extended(platform::to_extended(bogen(w))));
            tvektor expected = v;
            switch (random() % 3) {
            case 0:
                expected.z = model(s, v.y, c, v.z);
                expected.y = model(c, v.y, -s, v.z);
                xdrehung(v, w);
                break;
            case 1:
                expected.x = model(c, v.x, s, v.z);
                expected.z = model(-s, v.x, c, v.z);
                ydrehung(v, w);
                break;
            default:
                expected.x = model(c, v.x, -s, v.y);
                expected.y = model(s, v.x, c, v.y);
                zdrehung(v, w);
            }
            for (auto [got, want] : { std::pair { v.x, expected.x }, std::pair { v.y, expected.y }, std::pair { v.z, expected.z } }) {
                ++compared;
                if (bits(got) != bits(want) && ++differ <= 5)
                    ADD_FAILURE() << std::hexfloat << "walk " << walk << " step " << step << " w=" << w << ": " << got << ", expected "
                                  << want;
            }
            v = expected;
        }
    }
    EXPECT_EQ(differ, 0) << "of " << compared;
}
