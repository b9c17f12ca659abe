// Sums and products of doubles by exact pairs and in integers, rounded as the 80-bit type rounds
// them: against the model on every processor and on x86 against the processor's own type, on
// random operands and on operands built to land on or next to the ties where rounding twice
// differs from rounding once.

#include "platform/ExtendedPairs.h"
#include "platform/Extended.h"
#include "platform/Extended80.h"
#include "platform/ExtendedIntegers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>

using platform::extended80;
namespace pair = platform::exact_pair;
namespace integer = platform::exact_integer;

namespace {

std::uint64_t bits(double x)
{
    return platform::bit_cast<std::uint64_t>(x);
}

// The pairs where they decide, else the model, as platform::add_to_double goes without the 80-bit type.
double add(double a, double b)
{
    double result;
    return pair::add(a, b, result) ? result : platform::to_double80(platform::to_extended80(a) + platform::to_extended80(b));
}

double multiply(double a, double b, bool fused = pair::fast_fma)
{
    double result;
    return pair::multiply(a, b, result, fused) ? result : platform::to_double80(platform::to_extended80(a) * platform::to_extended80(b));
}

// The same in integers.
double integer_add(double a, double b)
{
    double result;
    return integer::add(a, b, result) ? result : platform::to_double80(platform::to_extended80(a) + platform::to_extended80(b));
}

double integer_multiply(double a, double b)
{
    double result;
    return integer::multiply(a, b, result) ? result : platform::to_double80(platform::to_extended80(a) * platform::to_extended80(b));
}

double model_sum(double a, double b)
{
    return platform::to_double80(platform::to_extended80(a) + platform::to_extended80(b));
}

double model_product(double a, double b)
{
    return platform::to_double80(platform::to_extended80(a) * platform::to_extended80(b));
}

std::int64_t model_pixel(double a, double b)
{
    return platform::round_to_integer(platform::to_extended80(a) + platform::to_extended80(b)).convert_to<std::int64_t>();
}

// Equal as bits (the sign of a zero counts), or both NaN.
bool same(double x, double y)
{
    return bits(x) == bits(y) || (std::isnan(x) && std::isnan(y));
}

// Every pair with ZARN_ALLE_PAARE set (fifty million of each kind, about a minute); else a sample.
long pairs_per_kind()
{
    char const* all = std::getenv("ZARN_ALLE_PAARE");
    return all != nullptr && *all != '\0' && *all != '0' ? 50'000'000 : 1'000'000;
}

struct Tally {
    char const* what;
    long compared = 0;
    long differ = 0;
    long twice = 0; // where rounding twice gives another double than rounding once

    void add(double a, double b, double got, double expected, double once)
    {
        ++compared;
        if (!same(got, expected) && ++differ <= 5)
            std::cout << std::hexfloat << what << " " << a << ", " << b << ": " << got << ", expected " << expected << std::defaultfloat
                      << "\n";
        if (!same(expected, once))
            ++twice;
    }
    void report() const
    {
        std::cout << what << ": " << compared << " compared, " << differ << " differ, " << twice << " rounded twice differently\n";
    }
};

}

TEST(ExtendedPairs, DecideTheTiesOfRoundingTwice)
{
    struct Row {
        double a, b, sum;
    };
    for (Row const row : {
             // 1 + 2^-53 + 2^-102 is a tie at 64 bits, 1 + 2^-53, and then goes to the even 1.
             Row { 1, 0x1.0000000000008p-53, 1 },
             // Half a 64-bit unit (2^-64 here) past the midpoint is still a tie onto it; more is not.
             Row { 1, 0x1p-53 + 0x1p-64, 1 },
             Row { 1, 0x1p-53 + 0x1p-64 + 0x1p-100, 1 + 0x1p-52 },
             // From an odd double toward its even neighbour, and from below a power of two.
             Row { 1 + 0x1p-52, 0x1p-53 + 0x1p-66, 1 + 0x1p-51 },
             Row { 1 + 0x1p-52, -0x1p-53 - 0x1p-66, 1 },
             Row { 1 + 0x1p-52, -(0x1p-53 - 0x1p-64), 1 },
             Row { 1 + 0x1p-52, -((0x1p-53 - 0x1p-64) - 0x1p-100), 1 + 0x1p-52 },
             Row { 2, -0x1p-54 - 0x1p-80, 2 },
             Row { -1, -0x1p-53 - 0x1p-66, -1 },
             // Zeros by the signs' rule.
             Row { -0.0, -0.0, -0.0 },
             Row { 0.0, -0.0, 0.0 },
             Row { 3.5, -3.5, 0.0 },
         }) {
        double result = 0, in_integers = 0;
        ASSERT_TRUE(pair::add(row.a, row.b, result)) << row.a << " + " << row.b;
        ASSERT_TRUE(integer::add(row.a, row.b, in_integers)) << row.a << " + " << row.b;
        EXPECT_EQ(bits(result), bits(row.sum)) << std::hexfloat << row.a << " + " << row.b << " = " << result;
        EXPECT_EQ(bits(in_integers), bits(row.sum)) << std::hexfloat << row.a << " + " << row.b << " = " << in_integers;
        EXPECT_EQ(bits(result), bits(model_sum(row.a, row.b))) << std::hexfloat << row.a << " + " << row.b;
    }
    // (1 + 2^-26)(1 + 2^-27) = 1 + 3 * 2^-27 + 2^-53: a tie at 53 bits and exact at 64, to even;
    // with 2^-70 more it lies above.
    for (bool fused : { false, true }) {
        EXPECT_EQ(multiply(1 + 0x1p-26, 1 + 0x1p-27, fused), 1 + 0x3p-27);
        EXPECT_EQ(multiply(1 + 0x1p-26, (1 + 0x1p-27) * (1 + 0x1p-44), fused), model_product(1 + 0x1p-26, (1 + 0x1p-27) * (1 + 0x1p-44)));
        EXPECT_EQ(bits(multiply(-0.0, 5, fused)), bits(-0.0));
        EXPECT_EQ(bits(multiply(-0.0, -5, fused)), bits(0.0));
    }
    EXPECT_EQ(integer_multiply(1 + 0x1p-26, 1 + 0x1p-27), 1 + 0x3p-27);
    EXPECT_EQ(integer_multiply(1 + 0x1p-26, (1 + 0x1p-27) * (1 + 0x1p-44)), model_product(1 + 0x1p-26, (1 + 0x1p-27) * (1 + 0x1p-44)));
    EXPECT_EQ(bits(integer_multiply(-0.0, 5)), bits(-0.0));
    EXPECT_EQ(bits(integer_multiply(-0.0, -5)), bits(0.0));
    // Out of the pairs' range they leave it to the model.
    double result;
    for (double huge : { 0x1p1001, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() }) {
        EXPECT_FALSE(pair::add(huge, 0x1p-100, result)) << huge;
        EXPECT_FALSE(pair::multiply(huge, 1.5, result)) << huge;
        EXPECT_EQ(pair::multiply(huge, 0.0, result), std::isfinite(huge)) << huge; // a zero, if huge is finite
    }
    EXPECT_FALSE(pair::multiply(0x1p-500, 0x1.1p-450, result));
    EXPECT_FALSE(pair::multiply(0x1p996, 0x1.1p-100, result, false)); // Dekker's split would overflow
    EXPECT_FALSE(pair::add(0x1p-1000, 0x1p-1060, result));
    std::int64_t pixel;
    EXPECT_FALSE(pair::pixel_of_sum(0x1p50, 0, pixel));
    EXPECT_FALSE(pair::pixel_of_sum(std::numeric_limits<double>::quiet_NaN(), 0, pixel));
    // Pixels: a half decided by the rest beyond half a 64-bit unit, else the even integer.
    struct Pixel {
        double a, b;
        std::int64_t pixel;
    };
    for (Pixel const row : {
             Pixel { 152, 0.5, 152 },
             Pixel { 153, 0.5, 154 },
             Pixel { 152, 0.5 + 0x1p-50, 153 }, // 152.5 + 2^-50: half a unit at 152 is 2^-57
             Pixel { 0x1p20, 0.5 + 0x1p-44, 1 << 20 }, // half a unit at 2^20 is 2^-44: a tie onto the half
             Pixel { 0x1p20, 0.5 + 0x1p-44 + 0x1p-53, (1 << 20) + 1 },
             Pixel { -0x1p20, -0.5 - 0x1p-44 - 0x1p-53, -(1 << 20) - 1 },
             Pixel { -0x1p20, -0.5 - 0x1p-44, -(1 << 20) },
             Pixel { 148, -148.5, 0 },
             Pixel { 148, -149.5, -2 },
             Pixel { 0, 0x1p-1074, 0 },
         }) {
        ASSERT_TRUE(pair::pixel_of_sum(row.a, row.b, pixel)) << row.a << " + " << row.b;
        EXPECT_EQ(pixel, row.pixel) << std::hexfloat << row.a << " + " << row.b;
        EXPECT_EQ(pixel, model_pixel(row.a, row.b)) << std::hexfloat << row.a << " + " << row.b;
        ASSERT_TRUE(integer::pixel_of_sum(row.a, row.b, pixel)) << row.a << " + " << row.b;
        EXPECT_EQ(pixel, row.pixel) << std::hexfloat << row.a << " + " << row.b;
    }
}

TEST(ExtendedPairs, AgreeWithTheModelAndTheProcessor)
{
    long const n = pairs_per_kind();
    std::mt19937_64 random(64);
    auto sign = [&](double x) { return random() % 2 == 0 ? x : -x; };
    auto any = [&](int lowest, int range) {
        return sign(std::ldexp(double((random() >> 11) | (std::uint64_t(1) << 52)), int(random() % unsigned(range)) + lowest - 52));
    };
    // A short sum of powers of two: 1 + 2^-i +- 2^-j, whose products put bits near 53 and 64.
    auto sparse = [&] {
        double x = 1;
        for (int k = 0; k < 2; ++k)
            x += sign(std::ldexp(1.0, -int(1 + random() % 52)));
        return sign(std::ldexp(x, int(random() % 40) - 20));
    };
#if defined(__x86_64__) || defined(__i386__)
    auto hardware_sum = [](double a, double b) { return double((long double)a + (long double)b); };
    auto hardware_product = [](double a, double b) { return double((long double)a * (long double)b); };
#endif
    Tally sums { "sums" }, products { "products (Dekker)" }, fused { "products (FMA)" }, pixels { "pixels" };
    Tally integers { "in integers" }, lanes { "two lanes" }, hardware { "against the processor" };
    long lanes_decided = 0;
    for (long i = 0; i < n; ++i) {
        // Sums: random, and a plus a rest near half its ulp, off by a few 64-bit units and less.
        double const a = any(-40, 80);
        double const b = random() % 2 == 0
            ? any(-100, 200)
            : sign(pair::ulp(a) * (0.5 + double(int(random() % 7) - 3) * 0x1p-12 + double(int(random() % 7) - 3) * 0x1p-50));
        double const a2 = random() % 8 == 0 ? std::ldexp(1.0, int(random() % 80) - 40) : a; // powers of two too
        double const sum = model_sum(a2, b);
        sums.add(a2, b, add(a2, b), sum, a2 + b);
        integers.add(a2, b, integer_add(a2, b), sum, a2 + b);
        // Products: random and sparse.
        double const x = random() % 2 == 0 ? any(-60, 120) : sparse();
        double const y = random() % 2 == 0 ? any(-60, 120) : sparse();
        double const product = model_product(x, y);
        products.add(x, y, multiply(x, y, false), product, x * y);
        if (i % 8 == 0)
            fused.add(x, y, multiply(x, y, true), product, x * y);
        integers.add(x, y, integer_multiply(x, y), product, x * y);
        // Two lanes at once: the sums a2 + b and x + y, the products a * x and a * y.
        pair::two_masks ok = { -1, -1 };
        pair::two_doubles const lane_sums = pair::add(pair::two_doubles { a2, x }, pair::two_doubles { b, y }, ok);
        pair::two_doubles const lane_products = std::fabs(a) < 0x1p995 && std::fabs(x) < 0x1p995 && std::fabs(y) < 0x1p995
            ? pair::multiply(pair::split(a), pair::split(pair::two_doubles { x, y }), ok)
            : pair::two_doubles {};
        if ((ok[0] & ok[1]) != 0 && std::fabs(a) < 0x1p995 && std::fabs(x) < 0x1p995 && std::fabs(y) < 0x1p995) {
            ++lanes_decided;
            lanes.add(a2, b, lane_sums[0], sum, a2 + b);
            lanes.add(x, y, lane_sums[1], model_sum(x, y), x + y);
            lanes.add(a, x, lane_products[0], model_product(a, x), a * x);
            lanes.add(a, y, lane_products[1], model_product(a, y), a * y);
        }
#if defined(__x86_64__) || defined(__i386__)
        hardware.add(a2, b, add(a2, b), hardware_sum(a2, b), a2 + b);
        hardware.add(x, y, multiply(x, y, false), hardware_product(x, y), x * y);
        hardware.add(a2, b, integer_add(a2, b), hardware_sum(a2, b), a2 + b);
        hardware.add(x, y, integer_multiply(x, y), hardware_product(x, y), x * y);
#endif
        // Pixels: the half width (an integer) and a coordinate near a half, off by 64-bit units.
        double const half = double(random() % (std::uint64_t(1) << (random() % 40)));
        double const magnitude = half + 0.5 + 200;
        double const unit = pair::ulp(magnitude) * 0x1p-11;
        double const c = sign(double(random() % 400) + 0.5) + double(int(random() % 9) - 4) * unit / 2
            + double(int(random() % 3) - 1) * unit * 0x1p-30;
        std::int64_t pixel = 0;
        ++pixels.compared;
        if (!pair::pixel_of_sum(half, c, pixel) || pixel != model_pixel(half, c)) {
            if (++pixels.differ <= 5)
                std::cout << std::hexfloat << "pixel " << half << " + " << c << std::defaultfloat << ": " << pixel << "\n";
        }
        std::int64_t in_integers = 0;
        ++integers.compared;
        if (!integer::pixel_of_sum(half, c, in_integers) || in_integers != model_pixel(half, c)) {
            if (++integers.differ <= 5)
                std::cout << std::hexfloat << "pixel in integers " << half << " + " << c << std::defaultfloat << ": " << in_integers
                          << "\n";
        }
        if (std::nearbyint(half + c) != double(model_pixel(half, c)))
            ++pixels.twice;
#if defined(__x86_64__) || defined(__i386__)
        if (pixel != std::int64_t(std::nearbyint((long double)half + (long double)c)))
            ++hardware.differ;
#endif
    }
    for (Tally const* t : { &sums, &products, &fused, &pixels, &integers, &lanes, &hardware })
        t->report();
    for (Tally const* t : { &sums, &products, &fused, &pixels, &integers, &lanes, &hardware })
        EXPECT_EQ(t->differ, 0) << t->what;
    EXPECT_GT(lanes_decided, n * 9 / 10);
    // Two lanes at the range's ends: exact sums keep their bits whatever their size (an odd
    // subnormal, a zero), a product below the range is left to the lanes one by one.
    pair::two_masks ok = { -1, -1 };
    pair::two_doubles const exact = pair::add(pair::two_doubles { 0x1p-1074, 3.5 }, pair::two_doubles { 0x1p-1073, -3.5 }, ok);
    EXPECT_TRUE(ok[0] != 0 && ok[1] != 0);
    EXPECT_EQ(bits(exact[0]), bits(0x3p-1074));
    EXPECT_EQ(bits(exact[1]), bits(0.0));
    pair::multiply(pair::split((1 + 0x1p-52) * 0x1p-500), pair::split(pair::two_doubles { (1 + 0x1p-51) * 0x1p-520, 1.0 }), ok);
    EXPECT_EQ(ok[0], 0);
    EXPECT_NE(ok[1], 0);
    // The built operands reach the ties: without them this would prove little.
    EXPECT_GT(sums.twice, n / 100);
    EXPECT_GT(products.twice, n / 1000);
    EXPECT_GT(pixels.twice, n / 100);
}

// c x + s y for extended c and s (the turns about the world's axes, the projection off the plane
// z = 0): where the pairs decide, the model's and the processor's result; they decline only near
// the midpoints between doubles and for zeros of cancelling sums. The operands: random, and sums
// built to lie within a few 64-bit units of a midpoint, where rounding three times differs from
// rounding once.
TEST(ExtendedPairs, SumsOfProductsAgreeWithTheModelAndTheProcessor)
{
    using pair::factor;
    long const n = pairs_per_kind() / 2;
    std::mt19937_64 random(80);
    auto sign = [&](double x) { return random() % 2 == 0 ? x : -x; };
    auto any = [&](int lowest, int range) {
        return sign(std::ldexp(double((random() >> 11) | (std::uint64_t(1) << 52)), int(random() % unsigned(range)) + lowest - 52));
    };
    // An extended value: a double and a rest of up to 11 bits below its last place (a tie only
    // onto an even double, as rounding to double leaves it).
    auto extended_value = [&](int lowest, int range) {
        double const hi = any(lowest, range);
        int k = int(random() % 2047) - 1023;
        if (random() % 16 == 0)
            k = (platform::bit_cast<std::uint64_t>(hi) & 1) == 0 ? 1024 : 0;
        return factor { hi, double(k) * pair::ulp(hi) * 0x1p-11 };
    };
    auto model = [](factor c, double x, factor s, double y) {
        extended80 const c80 = platform::to_extended80(c.hi) + platform::to_extended80(c.lo);
        extended80 const s80 = platform::to_extended80(s.hi) + platform::to_extended80(s.lo);
        return platform::to_double80(c80 * platform::to_extended80(x) + s80 * platform::to_extended80(y));
    };
    auto once = [](factor c, double x, factor s, double y) {
        using exact = boost::multiprecision::number<boost::multiprecision::cpp_bin_float<400, boost::multiprecision::digit_base_2>,
            boost::multiprecision::et_off>;
        return ((exact(c.hi) + exact(c.lo)) * exact(x) + (exact(s.hi) + exact(s.lo)) * exact(y)).convert_to<double>();
    };
    Tally tally { "sums of products" }, hardware { "sums of products against the processor" };
    long decided = 0, decided_built = 0, thrice = 0;
    for (long i = 0; i < n; ++i) {
        bool const built = random() % 2 == 0;
        // Below a power of two the midpoint toward zero lies a quarter of ulp(r) away.
        bool const below_power = built && random() % 4 == 0;
        factor const c = below_power ? factor { 1, double(int(random() % 64) - 32) * 0x1p-64 } : extended_value(-2, 3);
        factor s = extended_value(-2, 3);
        double const x = below_power ? sign(std::ldexp(1.0, int(random() % 60) - 30)) : random() % 8 == 0 ? 0.0 : any(-30, 60);
        double y = random() % 8 == 0 ? sign(0.0) : any(-30, 60);
        if (built) {
            // s = 1, and y takes c x within a few 64-bit units of a midpoint of its double.
            s = { 1, 0 };
            double const p = c.hi * x;
            double const rest = std::fma(c.hi, x, -p) + c.lo * x;
            double const step = random() % 2 == 0 ? 0x1p-64 : 0x1p-10; // a 64-bit unit, or about the pairs' margin
            double const units = double(int(random() % 41) - 20) * step + double(int(random() % 3) - 1) * 0x1p-100;
            y = below_power ? std::copysign(pair::ulp(p) * (0.25 + units), -p) - rest : sign(pair::ulp(p) * (0.5 + units)) - rest;
        }
        double const expected = model(c, x, s, y);
        double result = 0;
        bool const by_pairs = pair::sum_of_products(c, x, s, y, result, false);
        double fused_result = 0;
        bool const by_fma = pair::sum_of_products(c, x, s, y, fused_result, true);
        if (by_pairs) {
            ++(built ? decided_built : decided);
            tally.add(x, y, result, expected, result);
        }
        if (by_fma)
            tally.add(x, y, fused_result, expected, fused_result);
        if (!same(expected, once(c, x, s, y)))
            ++thrice;
#if defined(__x86_64__) || defined(__i386__)
        long double const c87 = (long double)c.hi + c.lo, s87 = (long double)s.hi + s.lo;
        hardware.add(x, y, expected, double(c87 * x + s87 * y), expected);
#endif
    }
    std::cout << "sums of products: " << decided << " random and " << decided_built << " built ones of " << n << " decided by the pairs, "
              << thrice << " rounded three times differently from once\n";
    tally.report();
    hardware.report();
    EXPECT_EQ(tally.differ, 0);
    EXPECT_EQ(hardware.differ, 0);
    // The built sums reach the midpoints, the pairs decide nearly all random ones and those of
    // the built ones that lie beyond their margin.
    EXPECT_GT(thrice, n / 1000);
    EXPECT_GT(decided, n / 2 * 9 / 10);
    EXPECT_GT(decided_built, n / 20);
    // Zeros by the signs' rule, a zero factor, and a sum that cancels exactly (the model's +0).
    double result = 1;
    ASSERT_TRUE(pair::sum_of_products({ 0.5, 0 }, -0.0, { -0.25, 0 }, 0.0, result));
    EXPECT_EQ(bits(result), bits(-0.0));
    ASSERT_TRUE(pair::sum_of_products({ -0.0, 0 }, 3.0, { 0.75, 0x1p-60 }, 2.0, result));
    EXPECT_EQ(result, model({ -0.0, 0 }, 3.0, { 0.75, 0x1p-60 }, 2.0));
    EXPECT_FALSE(pair::sum_of_products({ 0.5, 0x1p-60 }, 3.0, { -0.5, -0x1p-60 }, 3.0, result));
    EXPECT_EQ(bits(model({ 0.5, 0x1p-60 }, 3.0, { -0.5, -0x1p-60 }, 3.0)), bits(0.0));
    // Outside the range, the model.
    EXPECT_FALSE(pair::sum_of_products({ 0.5, 0 }, 0x1p401, { 0.5, 0 }, 1.0, result));
    EXPECT_FALSE(pair::sum_of_products({ 0.5, 0 }, 0x1p-1074, { 0.5, 0 }, 1.0, result));
}

// The integer form on operands built for its own hard cases, against the model and on x86 the
// processor: sums that cancel, exponents far apart (where the smaller operand leaves the 128-bit
// window), just below powers of two, a subnormal smaller operand, results at the ends of the
// double range (left to the model), products whose 64 leading bits are all ones or lie on a tie,
// pixels whose 64-bit rounding is decided by bits 64 places below the sum.
TEST(ExtendedIntegers, AgreeWithTheModelAndTheProcessorOnTheHardCases)
{
    long const n = pairs_per_kind();
    std::mt19937_64 random(53);
    auto sign = [&](double x) { return random() % 2 == 0 ? x : -x; };
    auto significand = [&] { return double((random() >> 11) | (std::uint64_t(1) << 52)) * 0x1p-52; }; // [1, 2)
    auto near = [&](double x, int steps) { // a double a few units away from x
        return platform::bit_cast<double>(bits(x) + std::uint64_t(std::int64_t(random() % unsigned(2 * steps + 1)) - steps));
    };
    // Inside the range the integer form must decide; only at its ends it leaves the sum to the model.
    auto inside = [](double expected) { return expected == 0 || (std::fabs(expected) >= 0x1p-1021 && std::fabs(expected) <= 0x1p1023); };
    Tally sums { "sums in integers" }, products { "products in integers" }, pixels { "pixels in integers" };
    Tally hardware { "in integers against the processor" };
    long declined = 0;
    for (long i = 0; i < n; ++i) {
        double a = sign(std::ldexp(significand(), int(random() % 200) - 100));
        double b = 0;
        switch (random() % 6) {
        case 0: // cancelling: a few units apart, or a few units off a's multiple by 1 + k 2^-52
            b = random() % 2 == 0 ? -near(a, 1 << 20) : -near(a * (1 + double(int(random() % 7) - 3) * 0x1p-52), 3);
            break;
        case 1: // 50 to 140 binary places below
            b = sign(std::ldexp(significand(), std::ilogb(a) - 50 - int(random() % 91)));
            break;
        case 2: // a power of two less a little
            a = std::copysign(std::ldexp(1.0, std::ilogb(a)), a);
            b = -std::copysign(std::ldexp(significand(), std::ilogb(a) - 1 - int(random() % 80)), a);
            break;
        case 3: // a subnormal
            a = sign(std::ldexp(significand(), -1022 + int(random() % 60)));
            b = sign(platform::bit_cast<double>(random() >> 12));
            break;
        case 4: // near the largest double, and near the smallest normal one
            a = random() % 2 == 0 ? sign(std::ldexp(significand(), 1023)) : sign(std::ldexp(significand(), -1022 + int(random() % 3)));
            b = random() % 2 == 0 ? near(a, 1 << 10) : -near(a, 1 << 10);
            if (random() % 2 == 0)
                b = std::ldexp(b, -int(random() % 60));
            break;
        default: // near half a double's unit: ties at 64 bits
            b = sign(pair::ulp(a) * (0.5 + double(int(random() % 9) - 4) * 0x1p-12 + double(int(random() % 3) - 1) * 0x1p-60));
            break;
        }
        double const sum = model_sum(a, b);
        if (double result; !integer::add(a, b, result) && inside(sum) && std::fpclassify(b) != FP_SUBNORMAL)
            ++declined;
        sums.add(a, b, integer_add(a, b), sum, a + b);

        // Products: near a reciprocal (a 64-bit significand of all ones, or just above 2^63),
        // sparse bits (ties), and at the ends of the range.
        double x = sign(std::ldexp(significand(), int(random() % 120) - 60));
        double y = 0;
        switch (random() % 3) {
        case 0:
            y = sign(near(1 / x, 2));
            break;
        case 1:
            x = std::ldexp(1 + std::ldexp(1.0, -int(1 + random() % 30)), int(random() % 40) - 20);
            y = sign(1 + std::ldexp(1.0, -int(23 + random() % 30)) + sign(std::ldexp(1.0, -int(30 + random() % 23))));
            break;
        default:
            x = sign(std::ldexp(significand(), random() % 2 == 0 ? 500 + int(random() % 30) : -500 - int(random() % 30)));
            y = sign(std::ldexp(significand(), std::ilogb(x) > 0 ? 490 + int(random() % 40) : -545 + int(random() % 40)));
            break;
        }
        double const product = model_product(x, y);
        if (double result; !integer::multiply(x, y, result) && inside(product))
            ++declined;
        products.add(x, y, integer_multiply(x, y), product, x * y);
#if defined(__x86_64__) || defined(__i386__)
        hardware.add(a, b, integer_add(a, b), double((long double)a + (long double)b), a + b);
        hardware.add(x, y, integer_multiply(x, y), double((long double)x * (long double)y), x * y);
#endif

        // Pixels: a half (n + 1/2 below 2^50), and a rest around half a 64-bit unit of it, 63 to 66
        // places below; or a sum that cancels to below 1.
        double const half = double(random() % (std::uint64_t(1) << (1 + random() % 49))) + 0.5;
        double const c = random() % 4 == 0
            ? sign(-half + double(int(random() % 5) - 2) * 0.25 + double(int(random() % 3) - 1) * 0x1p-60)
            : sign(std::ldexp(1 + double(int(random() % 5) - 2) * 0x1p-52, std::ilogb(half) - 64 + int(random() % 4)));
        std::int64_t pixel = 0;
        ++pixels.compared;
        bool const decided = integer::pixel_of_sum(half, c, pixel);
        std::int64_t const expected = model_pixel(half, c);
        if (!decided || pixel != expected) {
            if (++pixels.differ <= 5)
                std::cout << std::hexfloat << "pixel " << half << " + " << c << std::defaultfloat << ": " << pixel << ", expected "
                          << expected << "\n";
        }
        if (std::nearbyint(half + c) != double(expected))
            ++pixels.twice;
#if defined(__x86_64__) || defined(__i386__)
        if (pixel != std::int64_t(std::nearbyint((long double)half + (long double)c)))
            ++hardware.differ;
#endif
    }
    for (Tally const* t : { &sums, &products, &pixels, &hardware })
        t->report();
    for (Tally const* t : { &sums, &products, &pixels, &hardware })
        EXPECT_EQ(t->differ, 0) << t->what;
    EXPECT_EQ(declined, 0);
    EXPECT_GT(sums.twice, n / 100);
    EXPECT_GT(products.twice, n / 1000);
    EXPECT_GT(pixels.twice, n / 100);
}

// What the integer form leaves to the model (infinities, NaN, subnormal results and products of
// subnormals, results beyond the largest double), what it decides at the edges, and its product
// of 64 by 64 bits from halves against the processor's, as WebAssembly computes it.
TEST(ExtendedIntegers, LeaveToTheModelOnlyWhatLiesOutside)
{
    double const infinity = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    double const largest = std::numeric_limits<double>::max(), subnormal = 0x1p-1074;
    double result;
    for (double outside : { infinity, -infinity, nan }) {
        EXPECT_FALSE(integer::add(outside, 1, result)) << outside;
        EXPECT_FALSE(integer::add(1, outside, result)) << outside;
        EXPECT_FALSE(integer::multiply(outside, 0.0, result)) << outside;
        EXPECT_FALSE(integer::multiply(0.0, outside, result)) << outside;
        std::int64_t pixel;
        EXPECT_FALSE(integer::pixel_of_sum(152, outside, pixel)) << outside;
    }
    EXPECT_FALSE(integer::add(subnormal, subnormal, result));
    EXPECT_FALSE(integer::add(0.0, -subnormal, result));
    EXPECT_FALSE(integer::add(0x1p-1022, -subnormal, result)); // a subnormal result
    EXPECT_FALSE(integer::add(largest, largest, result));
    EXPECT_FALSE(integer::multiply(subnormal, 0x1p60, result));
    EXPECT_FALSE(integer::multiply(0x1p-600, 0x1p-500, result));
    EXPECT_FALSE(integer::multiply(largest, 1 + 0x1p-52, result));
    // Decided: two zeros, a subnormal with a normal double, the largest double
    // rounded up to infinity at a tie (odd significand), a zero times a subnormal, and the
    // smallest normal product.
    struct Row {
        double a, b;
        bool product;
    };
    for (Row const row : {
             Row { -0.0, -0.0, false },
             Row { 1, -subnormal, false },
             Row { 0x1p-1021, -subnormal, false },
             Row { largest, 0x1p970, false },
             Row { largest, 0x1p969, false },
             Row { -0.0, subnormal, true },
             Row { 0x1p-511, 0x1p-511, true },
             Row { 0x1.fffffffffffffp-1, 0x1.0000000000001p-1022, true },
             Row { 0x1.fffffffffffffp511, 0x1.fffffffffffffp511, true },
         }) {
        double const expected = row.product ? model_product(row.a, row.b) : model_sum(row.a, row.b);
        ASSERT_TRUE(row.product ? integer::multiply(row.a, row.b, result) : integer::add(row.a, row.b, result))
            << std::hexfloat << row.a << (row.product ? " * " : " + ") << row.b;
        EXPECT_TRUE(same(result, expected)) << std::hexfloat << row.a << (row.product ? " * " : " + ") << row.b << ": " << result;
    }
    std::int64_t pixel = 1;
    ASSERT_TRUE(integer::pixel_of_sum(0, subnormal, pixel));
    EXPECT_EQ(pixel, 0);
    EXPECT_FALSE(integer::pixel_of_sum(0x1p50, 0, pixel));
    EXPECT_FALSE(integer::pixel_of_sum(0x1p49, 0x1p49, pixel));
    ASSERT_TRUE(integer::pixel_of_sum(0x1p49, 0x1p49 - 1, pixel));
    EXPECT_EQ(pixel, (std::int64_t(1) << 50) - 1);
    // The canvas's middle as a double, in the bits.
    for (std::int32_t const middle :
        { 0, 1, -1, 152, -148, 1 << 30, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min() })
        EXPECT_EQ(bits(integer::from_int32(middle)), bits(double(middle))) << middle;
    // The halves' product against the processor's 128-bit one (or, without it, against sums of
    // the four products it takes).
    std::mt19937_64 random(128);
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t const a = random() >> (random() % 64), b = random() >> (random() % 64);
        integer::wide const halves = integer::product_of_halves(a, b);
#ifdef __SIZEOF_INT128__
        unsigned __int128 const p = static_cast<unsigned __int128>(a) * b;
        ASSERT_EQ(halves.hi, std::uint64_t(p >> 64)) << a << " * " << b;
        ASSERT_EQ(halves.lo, std::uint64_t(p)) << a << " * " << b;
#else
        ASSERT_EQ(halves.lo, a * b) << a << " * " << b;
#endif
    }
}
