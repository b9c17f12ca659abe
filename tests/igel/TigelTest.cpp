#include "igel/igel_u.h"
#include "platform/Extended.h"
#include "platform/Extended80.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

using namespace igel;
using platform::Point;
using platform::Point64;
using platform::colors::Black;
using platform::colors::White;

namespace {

struct Turtle : testing::Test {
    tigel turtle;
    void SetUp() override
    {
        turtle.set_size(305, 297);
        turtle.clearscreen();
    }
    int count(platform::Color c) const
    {
        int n = 0;
        for (std::int32_t y = 0; y < turtle.height(); ++y)
            for (std::int32_t x = 0; x < turtle.width(); ++x)
                n += turtle.pixel(x, y) == c;
        return n;
    }
    Point64 projection(double x, double y, double z)
    {
        tvektor const kept = turtle.pos;
        turtle.aufpos(x, y, z);
        Point64 const p = turtle.canvas().pen_position();
        turtle.aufpos(kept.x, kept.y, kept.z);
        return p;
    }
};

}

TEST(Tigel, NewTurtleIsEmptyAtHome)
{
    tigel turtle;
    EXPECT_EQ(turtle.width(), 0);
    EXPECT_EQ(turtle.height(), 0);
    EXPECT_EQ(turtle.pos, (tvektor { 0, 0, 0 }));
    EXPECT_EQ(turtle.vor, (tvektor { 1, 0, 0 }));
    EXPECT_EQ(turtle.links, (tvektor { 0, 1, 0 }));
    EXPECT_EQ(turtle.oben, (tvektor { 0, 0, 1 }));
    EXPECT_TRUE(turtle.stiftab);
    EXPECT_EQ(turtle.canvas().pen_color(), Black);
    EXPECT_EQ(turtle.canvas().brush_color(), White);
    EXPECT_EQ(turtle.canvas().pen_position(), (Point { 0, 0 }));
}

TEST_F(Turtle, ClearscreenFillsWhiteAndCentres)
{
    EXPECT_EQ(count(White), 305 * 297);
    EXPECT_EQ(turtle.canvas().pen_position(), (Point { 152, 148 }));
    EXPECT_EQ(turtle.canvas().brush_style(), platform::BrushStyle::Solid);
    EXPECT_EQ(turtle.canvas().pen_color(), Black);
}

TEST_F(Turtle, ProjectionRoundsTiesToEvenWithoutRoundingTheSum)
{
    struct Row {
        double x, y, z;
        Point pixel;
    };
    for (Row row : {
             Row { 0, 0, 0, { 152, 148 } },
             Row { 0, 0, 100, { 117, 183 } },
             Row { 0.5, 0, 0, { 152, 148 } },
             Row { 1.5, 0, 0, { 154, 148 } },
             Row { 0, 0.5, 0, { 152, 148 } },
             Row { 0, 1.5, 0, { 152, 146 } },
             Row { 0.5 + 0x1p-53, 0, 0, { 153, 148 } },
             Row { 0, 0.5 + 0x1p-53, 0, { 152, 147 } },
             Row { -0.5, -0.5, 0, { 152, 148 } },
             Row { 100, 0, 0, { 252, 148 } },
         })
        EXPECT_EQ(projection(row.x, row.y, row.z), row.pixel) << row.x << " " << row.y << " " << row.z;
}

TEST_F(Turtle, ProjectionReadsTheSizeAtEveryCall)
{
    turtle.set_size(101, 51);
    EXPECT_EQ(projection(0, 0, 0), (Point { 50, 25 }));
    turtle.set_size(0, 0);
    turtle.clearscreen();
    EXPECT_EQ(turtle.canvas().pen_position(), (Point { 0, 0 }));
}

TEST_F(Turtle, ForwardDrawsWithoutItsEndPixel)
{
    turtle.vw(100);
    EXPECT_EQ(turtle.pos, (tvektor { 100, 0, 0 }));
    EXPECT_EQ(turtle.canvas().pen_position(), (Point { 252, 148 }));
    EXPECT_EQ(count(Black), 100);
    EXPECT_EQ(turtle.pixel(152, 148), Black);
    EXPECT_EQ(turtle.pixel(251, 148), Black);
    EXPECT_EQ(turtle.pixel(252, 148), White);
}

TEST_F(Turtle, LeftNinetyThenForwardGoesUp)
{
    turtle.li(90);
    EXPECT_GT(turtle.vor.x, 0);
    EXPECT_LT(turtle.vor.x, 1e-16);
    EXPECT_EQ(turtle.vor.y, 1);
    turtle.vw(50);
    EXPECT_EQ(turtle.canvas().pen_position(), (Point { 152, 98 }));
    EXPECT_EQ(count(Black), 50);
    EXPECT_EQ(turtle.pixel(152, 99), Black);
}

TEST_F(Turtle, PenUpMovesWithoutDrawing)
{
    turtle.sh();
    turtle.vw(10);
    turtle.sa();
    turtle.vw(10);
    EXPECT_EQ(count(Black), 10);
    EXPECT_EQ(turtle.pixel(162, 148), Black);
    EXPECT_EQ(turtle.pixel(161, 148), White);
}

TEST_F(Turtle, PenFlagIsSetOnlyBySaAndAufxyz)
{
    turtle.sh();
    turtle.aufpos(10, 20, 0);
    EXPECT_FALSE(turtle.stiftab);
    turtle.clear();
    turtle.xrotieren(30);
    tigel other;
    turtle.aufkurs(other);
    EXPECT_FALSE(turtle.stiftab);
    turtle.aufxyz(10, 20, 0);
    EXPECT_TRUE(turtle.stiftab);
    turtle.sh();
    turtle.clearscreen();
    EXPECT_TRUE(turtle.stiftab);
}

TEST_F(Turtle, TurnsAndTheirPartners)
{
    struct Row {
        void (tigel::*turn)(double);
        void (tigel::*partner)(double);
    };
    for (Row row : { Row { &tigel::re, &tigel::li }, Row { &tigel::khi, &tigel::kvo }, Row { &tigel::nli, &tigel::nre } }) {
        tigel a, b;
        a.li(17);
        a.kvo(33);
        b.li(17);
        b.kvo(33);
        (a.*row.turn)(41.5);
        (b.*row.partner)(-41.5);
        EXPECT_EQ(a.vor, b.vor);
        EXPECT_EQ(a.links, b.links);
        EXPECT_EQ(a.oben, b.oben);
    }
    tigel a, b;
    a.rw(12.5);
    b.vw(-12.5);
    EXPECT_EQ(a.pos, b.pos);
}

TEST_F(Turtle, EachTurnMovesItsTwoFrameVectors)
{
    tigel t;
    t.kvo(90); // nose down: heading dips away from up
    EXPECT_NEAR(t.vor.z, -1, 1e-15);
    EXPECT_NEAR(t.oben.x, 1, 1e-15);
    EXPECT_EQ(t.links, (tvektor { 0, 1, 0 }));
    tigel u;
    u.nre(90); // roll right: up leans to the right
    EXPECT_NEAR(u.oben.y, -1, 1e-15);
    EXPECT_NEAR(u.links.z, 1, 1e-15);
    EXPECT_EQ(u.vor, (tvektor { 1, 0, 0 }));
}

TEST_F(Turtle, WorldRotationTurnsPoseButNotTheCanvasPosition)
{
    turtle.sh();
    turtle.vw(50);
    turtle.sa();
    turtle.zrotieren(90);
    EXPECT_NEAR(turtle.pos.y, 50, 1e-13);
    EXPECT_NEAR(turtle.vor.y, 1, 1e-15);
    EXPECT_EQ(turtle.canvas().pen_position(), (Point { 202, 148 }));
    // The next move draws from the old pixel to the new position.
    turtle.vw(10);
    EXPECT_EQ(turtle.canvas().pen_position(), (Point { 152, 88 }));
    EXPECT_EQ(turtle.pixel(202, 148), Black);
}

TEST_F(Turtle, LinieLeavesThePoseButMovesTheCanvasPosition)
{
    turtle.vw(10);
    turtle.sh();
    turtle.linie(0, 0, 0, 0, -40, 0);
    EXPECT_EQ(turtle.pos, (tvektor { 10, 0, 0 }));
    EXPECT_EQ(turtle.canvas().pen_position(), (Point { 152, 188 }));
    EXPECT_EQ(turtle.pixel(152, 187), Black);
    turtle.sa();
    turtle.vw(10); // from the line's end to (172, 148)
    EXPECT_EQ(turtle.canvas().pen_position(), (Point { 172, 148 }));
    EXPECT_EQ(turtle.pixel(152, 188), Black);
}

TEST_F(Turtle, PoseCopiesAreExact)
{
    tigel other;
    turtle.li(33.3);
    turtle.kvo(12);
    turtle.vw(7.7);
    turtle.sh();
    turtle.gibkurs(other);
    EXPECT_TRUE(other.stiftab);
    turtle.nre(80);
    turtle.vw(40);
    turtle.aufkurs(other);
    EXPECT_EQ(turtle.vor, other.vor);
    EXPECT_EQ(turtle.links, other.links);
    EXPECT_EQ(turtle.oben, other.oben);
    EXPECT_EQ(turtle.pos, other.pos);
    EXPECT_FALSE(turtle.stiftab);
}

// A checked step is vw where its end is finite, and otherwise moves and draws nothing; a pose
// kept with lage() comes back whole.
TEST_F(Turtle, ACheckedStepIsVwOrNothing)
{
    tigel plain;
    plain.set_size(305, 297);
    plain.clearscreen();
    for (tigel* t : { &turtle, &plain }) {
        t->li(33.3);
        t->kvo(12);
    }
    tigel::Lage const vorher = turtle.lage();
    plain.vw(70.25);
    EXPECT_TRUE(turtle.vw_endlich(70.25));
    EXPECT_EQ(turtle.pos, plain.pos);
    EXPECT_EQ(turtle.canvas().pen_position(), plain.canvas().pen_position());
    EXPECT_TRUE(std::equal(turtle.bits(), turtle.bits() + 305 * 297, plain.bits()));

    // Far out, where one more such step leaves the doubles.
    turtle.vw(1.7e308);
    tigel::Lage const weit = turtle.lage();
    Point64 const stand = turtle.canvas().pen_position();
    int const schwarz = count(Black);
    for (double const s : { 1.7e308, double(INFINITY), -double(INFINITY), double(NAN) }) {
        EXPECT_FALSE(turtle.vw_endlich(s)) << s;
        EXPECT_EQ(turtle.pos, weit.pos) << s;
        EXPECT_EQ(turtle.canvas().pen_position(), stand) << s;
        EXPECT_EQ(count(Black), schwarz) << s;
    }
    EXPECT_TRUE(turtle.vw_endlich(-1.7e308));

    turtle.nre(80);
    turtle.setze_lage(vorher);
    EXPECT_EQ(turtle.vor, vorher.vor);
    EXPECT_EQ(turtle.links, vorher.links);
    EXPECT_EQ(turtle.oben, vorher.oben);
    EXPECT_EQ(turtle.pos, vorher.pos);
}

TEST_F(Turtle, ClearKeepsThePoseAndClearscreenResetsIt)
{
    turtle.farben(Black, platform::colors::Red);
    turtle.li(45);
    turtle.vw(30);
    tvektor const pos = turtle.pos;
    turtle.clear();
    EXPECT_EQ(turtle.pos, pos);
    EXPECT_EQ(count(platform::colors::Red), 305 * 297);
    EXPECT_EQ(turtle.canvas().pen_color(), Black);
    EXPECT_EQ(turtle.canvas().pen_position(), (Point { 173, 127 })); // 30 / sqrt(2) = 21.2 up and right
    turtle.clearscreen();
    EXPECT_EQ(turtle.pos, (tvektor { 0, 0, 0 }));
    EXPECT_EQ(turtle.vor, (tvektor { 1, 0, 0 }));
}

// A picture made for clearscreen is the one set_size and clearscreen make, the 1 x 1 picture
// that no clear paints too; once something is drawn, a clear paints again.
TEST(Tigel, APictureMadeForClearscreenIsTheSameAndClearsAfterDrawing)
{
    for (auto const& [breite, hoehe] : { std::pair { 1, 1 }, { 2, 1 }, { 1, 3 }, { 7, 5 } }) {
        for (platform::Color const pinsel : { White, platform::colors::Red }) {
            tigel erst_gross, gleich_neu;
            erst_gross.farben(Black, pinsel);
            gleich_neu.farben(Black, pinsel);
            ASSERT_TRUE(erst_gross.set_size(breite, hoehe));
            erst_gross.clearscreen();
            ASSERT_TRUE(gleich_neu.neue_groesse(breite, hoehe));
            gleich_neu.clearscreen();
            for (std::int32_t y = 0; y < hoehe; ++y)
                for (std::int32_t x = 0; x < breite; ++x)
                    EXPECT_EQ(gleich_neu.pixel(x, y), erst_gross.pixel(x, y)) << breite << "x" << hoehe << " at " << x << "," << y;
        }
    }
    tigel turtle;
    ASSERT_TRUE(turtle.neue_groesse(7, 5));
    turtle.clearscreen();
    turtle.vw(2);
    EXPECT_EQ(turtle.pixel(3, 2), Black);
    turtle.clear();
    EXPECT_EQ(turtle.pixel(3, 2), White);
    // Another brush paints even the picture not drawn on.
    tigel neu;
    ASSERT_TRUE(neu.neue_groesse(7, 5));
    neu.farben(Black, platform::colors::Red);
    neu.clearscreen();
    EXPECT_EQ(neu.pixel(6, 4), platform::colors::Red);
}

namespace {

// The picture as rows of '#' (black) and '.' (any other colour).
std::string bild_zeilen(tigel const& turtle)
{
    std::string rows;
    for (std::int32_t y = 0; y < turtle.height(); ++y) {
        for (std::int32_t x = 0; x < turtle.width(); ++x)
            rows += turtle.pixel(x, y) == Black ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

bool unit(tvektor v)
{
    return std::fabs(v.x * v.x + v.y * v.y + v.z * v.z - 1) < 1e-14;
}

}

TEST(Tigel, HugeAndNonFiniteArgumentsLeaveAPoseAndPicture)
{
    // Each row from the home pose on 64 x 48; the picture must equal the one a plain
    // stand-in draws (a far point for an infinite one, nothing for NaN).
    double const inf = INFINITY, nan = NAN;
    double const finite = 0x1p-1074; // any finite value
    struct Row {
        char const* what;
        void (*act)(tigel&);
        void (*stand_in)(tigel&);
        tvektor pos; // NaN components: is NaN; `finite`: is finite
    };
    for (Row const& row : {
             Row { "vw 1e308", [](tigel& t) { t.vw(1e308); }, [](tigel& t) { t.vw(1e12); }, { 1e308, 0, 0 } },
             Row { "vw -inf: -inf * 0 is NaN, nothing drawn", [](tigel& t) { t.vw(-INFINITY); }, [](tigel&) {}, { -inf, nan, nan } },
             Row { "linie to an infinite x", [](tigel& t) { t.linie(0, 0, 0, INFINITY, 5, 0); },
                 [](tigel& t) { t.linie(0, 0, 0, 1e12, 0, 0); }, { 0, 0, 0 } },
             Row { "linie from an infinite y", [](tigel& t) { t.linie(-3, -INFINITY, 0, 0, 0, 0); },
                 [](tigel& t) { t.linie(0, -1e12, 0, 0, 0, 0); }, { 0, 0, 0 } },
             Row { "vw nan: nothing drawn", [](tigel& t) { t.vw(NAN); }, [](tigel&) {}, { nan, nan, nan } },
             Row { "li inf: the frame is NaN, nothing drawn",
                 [](tigel& t) {
                     t.li(INFINITY);
                     t.vw(5);
                 },
                 [](tigel&) {}, { nan, nan, nan } },
             Row { "li 1e21, vw 30: one step of 30",
                 [](tigel& t) {
                     t.li(1e21);
                     t.vw(30);
                 },
                 [](tigel& t) {
                     t.vor = { std::cos(igel::bogen(1e21)), std::sin(igel::bogen(1e21)), 0 };
                     t.vw(30);
                 },
                 { finite, finite, 0 } },
             Row { "li 1e300 twice, vw 20",
                 [](tigel& t) {
                     t.li(1e300);
                     t.li(1e300);
                     t.vw(20);
                 },
                 [](tigel& t) {
                     t.li(1e300);
                     t.li(1e300);
                     t.vw(20);
                 },
                 { finite, finite, 0 } },
             Row { "linie over 1e308", [](tigel& t) { t.linie(1e308, -1e308, 0, 0, 0, 0); },
                 [](tigel& t) { t.linie(1e12, -1e12, 0, 0, 0, 0); }, { 0, 0, 0 } },
             Row { "zrotieren 1e300",
                 [](tigel& t) {
                     t.vw(10);
                     t.zrotieren(1e300);
                 },
                 [](tigel& t) { t.vw(10); }, { finite, finite, 0 } },
             Row { "aufxyz inf, vw -inf",
                 [](tigel& t) {
                     t.aufxyz(INFINITY, INFINITY, INFINITY);
                     t.vw(-INFINITY);
                 },
                 [](tigel&) {}, { nan, nan, nan } },
         }) {
        tigel turtle, expected;
        for (tigel* t : { &turtle, &expected }) {
            t->set_size(64, 48);
            t->clearscreen();
        }
        row.act(turtle);
        row.stand_in(expected);
        EXPECT_EQ(bild_zeilen(turtle), bild_zeilen(expected)) << row.what;
        for (auto [got, want] :
            { std::pair { turtle.pos.x, row.pos.x }, std::pair { turtle.pos.y, row.pos.y }, std::pair { turtle.pos.z, row.pos.z } }) {
            if (want == finite)
                EXPECT_TRUE(std::isfinite(got)) << row.what;
            else if (want == want)
                EXPECT_EQ(got, want) << row.what;
            else
                EXPECT_TRUE(got != got) << row.what << ": " << got;
        }
    }
    // Finite angles, however large, leave a finite frame of unit vectors, and one step moves by one.
    for (double w : { 1e21, -1e30, 1e300, -1.7976931348623157e308 }) {
        tigel turtle;
        turtle.li(w);
        turtle.kvo(w);
        turtle.nre(w);
        turtle.xrotieren(w);
        turtle.li(w);
        EXPECT_TRUE(unit(turtle.vor) && unit(turtle.links) && unit(turtle.oben)) << w;
        turtle.vw(1);
        EXPECT_NEAR(std::hypot(turtle.pos.x, turtle.pos.y, turtle.pos.z), 1.0, 1e-15) << w;
    }
}

TEST_F(Turtle, ClearBringsTheCanvasPositionBackToTheTurtle)
{
    // After linie and after a world rotation the canvas position and the pose disagree; clear
    // joins them, so the next move draws from the turtle.
    struct Row {
        void (*apart)(tigel&);
        Point turtle_pixel;
    };
    for (Row row : { Row { [](tigel& t) { t.linie(-100, -100, 0, -120, 90, 0); }, { 192, 148 } },
             Row { [](tigel& t) { t.zrotieren(90); }, { 152, 108 } } }) {
        turtle.clearscreen();
        turtle.sh();
        turtle.vw(40);
        turtle.sa();
        row.apart(turtle);
        turtle.clear();
        tvektor const from = turtle.pos;
        EXPECT_EQ(turtle.canvas().pen_position(), row.turtle_pixel);
        turtle.vw(25);
        tigel expected;
        expected.set_size(305, 297);
        expected.clearscreen();
        expected.linie(from.x, from.y, from.z, turtle.pos.x, turtle.pos.y, turtle.pos.z);
        EXPECT_EQ(bild_zeilen(turtle), bild_zeilen(expected));
    }
}

namespace {

using i128 = __int128;

i128 gcd(i128 a, i128 b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        i128 const r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// ceil(a / b) for b > 0.
i128 ceil_div(i128 a, i128 b)
{
    i128 q = a / b;
    if (a % b != 0 && a > 0)
        ++q;
    return q;
}

// Whether the line from s to e (its end not included) lights pixel (x, y), computed on its
// own: along the major axis (y for exact diagonals) every step, across it the nearest pixel to
// the ideal line, an exact half going to the smaller coordinate. The direction is reduced by
// its gcd first, so that ends far beyond 64 bits stay within 128-bit products.
bool lights_from(i128 sx, i128 sy, i128 ex, i128 ey, i128 x, i128 y)
{
    i128 dx = ex - sx, dy = ey - sy;
    if (dx == 0 && dy == 0)
        return false;
    bool const x_major = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
    i128 const major = x_major ? x - sx : y - sy;
    i128 const minor = x_major ? y - sy : x - sx;
    i128 n = x_major ? dx : dy;
    i128 k = x_major ? dy : dx;
    if (n < 0) {
        n = -n;
        k = -k;
    }
    i128 const g = gcd(n, k);
    i128 const steps = x_major ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    i128 const i = (x_major ? dx : dy) < 0 ? -major : major;
    if (i < 0 || i >= steps)
        return false;
    n /= g;
    k /= g;
    // The ideal offset across is i * k / n (with the sign of the major direction folded in).
    i128 const along = (x_major ? dx : dy) < 0 ? -k : k;
    i128 const ideal_twice_n = 2 * (i % n) * along; // remainder part, the whole part below
    i128 const whole = (i / n) * along;
    // nearest = ceil(i*along/n - 1/2) = whole + ceil((2 (i mod n) along - n) / 2n)
    return minor == whole + ceil_div(ideal_twice_n - n, 2 * n);
}

// Both directions light the same pixels but for the end: the walk starts at the nearer end.
bool lights(i128 sx, i128 sy, i128 ex, i128 ey, i128 x, i128 y)
{
    auto size = [](i128 a, i128 b) { return (a < 0 ? -a : a) + (b < 0 ? -b : b); };
    if (size(sx, sy) <= size(ex, ey))
        return lights_from(sx, sy, ex, ey, x, y);
    if (x == ex && y == ey)
        return false;
    return (x == sx && y == sy) || lights_from(ex, ey, sx, sy, x, y);
}

// A whole extended number below 2^126 as a 128-bit integer, taken apart exactly: its 64-bit
// significand and its power of two (a conversion of the type itself may stop at 64 bits).
i128 whole_to_i128(platform::extended v)
{
    using std::fabs;
    using std::frexp;
    using std::ldexp;
    int exponent = 0;
    platform::extended const fraction = frexp(fabs(v), &exponent); // in [0.5, 1)
    auto const significand = static_cast<std::uint64_t>(ldexp(fraction, 64));
    i128 const magnitude = exponent <= 0 ? 0 : exponent >= 64 ? i128(significand) << (exponent - 64) : i128(significand >> (64 - exponent));
    return v < 0 ? -magnitude : magnitude;
}

struct FarCase {
    char const* what;
    // A pen-up move to (ax, ay, 0), then a drawing move to (bx, by, 0) by aufpos/vw, or linie.
    double ax, ay, bx, by;
    bool by_linie;
};

}

TEST(Tigel, LinesToFarPointsLightThePixelsOfTheTrueLine)
{
    constexpr std::int32_t width = 64, height = 48;
    for (FarCase const& c : {
             FarCase { "end beyond 32 bits", 0, 0, 1e10, -3e9, false },
             FarCase { "end beyond 32 bits, steep", 3, -2, -7e9, 5e11, true },
             FarCase { "start beyond 32 bits", 4e11, 1e11, 5, -3, true },
             FarCase { "end beyond 64 bits", 0, 0, 1e30, -3.7e29, false },
             FarCase { "start beyond 64 bits", -1e30, 4e29, 5, -3, true },
             FarCase { "start at 1e36", 1e36, -3e35, 0, 0, true },
             FarCase { "both ends far, crossing", -1e18, -3e17, 1e18, 3e17, true },
             FarCase { "both ends far, crossing off-centre", -5e17, -1e18 + 2048, 5e17, 1e18 + 2048, true },
             FarCase { "both beyond 64 bits, along a row", -1e30, 5, 1e30, 5, true },
             FarCase { "both beyond 64 bits, diagonal", -1e30, -1e30, 1e30, 1e30, true },
             FarCase { "both beyond 64 bits, slanted", -1e30, -4e29, 1e30, 4e29, true },
             FarCase { "both beyond 64 bits, uneven", -1e30, -3e29, 7e31, 2.1e31, true },
             FarCase { "both beyond 64 bits, along a column", -7, 1e36, -7, -1e36, true },
             FarCase { "pen-up far move, then back", 2e15, 3e14, -1, 1, false },
             FarCase { "pen-up move beyond 64 bits, then back", -3e25, 1e25, 0, 0, false },
             // One coordinate within the canvas's reach, the other beyond it: still clipped.
             FarCase { "end far in y only", 0, 0, 1e18, -5e18, false },
             FarCase { "start far in x only", 5e18, 1e18, -3, 2, true },
         }) {
        tigel turtle;
        turtle.set_size(width, height);
        turtle.clearscreen();
        if (c.by_linie) {
            turtle.linie(c.ax, c.ay, 0, c.bx, c.by, 0);
        } else {
            turtle.sh();
            turtle.aufpos(c.ax, c.ay, 0);
            turtle.sa();
            // A step of exactly the difference: heading along it, length 1 in the units chosen.
            turtle.vor = { c.bx - c.ax, c.by - c.ay, 0 };
            turtle.vw(1);
            ASSERT_EQ(turtle.pos, (tvektor { c.bx, c.by, 0 })) << c.what;
        }
        // The rounded ends, the sums taken in extended precision as the turtle does.
        auto px = [&](double x) { return whole_to_i128(platform::round_to_integer(platform::extended(width / 2) + x)); };
        auto py = [&](double y) { return whole_to_i128(platform::round_to_integer(platform::extended(height / 2) - y)); };
        int wrong = 0;
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x) {
                bool const lit = lights(px(c.ax), py(c.ay), px(c.bx), py(c.by), x, y);
                if ((turtle.pixel(x, y) == Black) != lit && ++wrong <= 3)
                    ADD_FAILURE() << c.what << ": pixel (" << x << ", " << y << ") should be " << (lit ? "black" : "white");
            }
        // The canvas position is the true end where the canvas holds it.
        if (std::fabs(c.bx) < 1e18 && std::fabs(c.by) < 1e18) {
            EXPECT_EQ(turtle.canvas().pen_position(), (Point64 { std::int64_t(px(c.bx)), std::int64_t(py(c.by)) })) << c.what;
        }
    }
}

namespace {

// A turtle's walk with turns, 3D moves and lines: its picture and its pose. The arguments are
// constants: arithmetic here would follow the caller's rounding mode.
void walk(tigel& t)
{
    t.set_size(120, 90);
    t.clearscreen();
    for (int i = 0; i < 40; ++i) {
        t.vw(i % 2 ? 7.3 : 11.37);
        t.li(37.1);
        t.kvo(11.3);
        t.nre(5.7);
    }
    t.linie(-33.3, 12.7, 5.1, 41.9, -20.3, -7.7);
    t.yrotieren(33.3);
    t.vw(13.1);
}

}

TEST(Tigel, TheCallersFloatingPointEnvironmentChangesNothing)
{
    tigel reference;
    walk(reference);
    struct Row {
        char const* what;
        int rounding;
        std::uint16_t x87; // the x87 control word to set, 0: as it is
        unsigned sse = 0; // the SSE unit's control and status register to set, 0: as it is
    };
    for (Row const row : {
             Row { "upward", FE_UPWARD, 0 }, Row { "downward", FE_DOWNWARD, 0 }, Row { "toward zero", FE_TOWARDZERO, 0 },
#if defined(__x86_64__) || defined(__i386__)
                 Row { "x87 at double precision", FE_TONEAREST, 0x027F }, Row { "x87 at single precision, upward", FE_UPWARD, 0x087F },
#endif
         }) {
        // Without directed rounding (WebAssembly) the mode does not take: nothing to check.
        std::fesetround(row.rounding);
        if (std::fegetround() != row.rounding)
            continue;
#if defined(__x86_64__) || defined(__i386__)
        std::uint16_t before = 0;
        asm volatile("fnstcw %0" : "=m"(before));
        if (row.x87 != 0)
            asm volatile("fldcw %0" ::"m"(row.x87));
        unsigned const sse_before = __builtin_ia32_stmxcsr();
        if (row.sse != 0)
            __builtin_ia32_ldmxcsr(row.sse);
#endif
        tigel t;
        walk(t);
        int const rounding_after = std::fegetround();
#if defined(__x86_64__) || defined(__i386__)
        std::uint16_t after = 0;
        asm volatile("fnstcw %0" : "=m"(after));
        asm volatile("fldcw %0" ::"m"(before));
        __builtin_ia32_ldmxcsr(sse_before);
        if (row.x87 != 0) {
            EXPECT_EQ(after, row.x87) << row.what;
        }
#endif
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(rounding_after, row.rounding) << row.what << ": the caller's mode is given back";
        EXPECT_EQ(t.pos, reference.pos) << row.what;
        EXPECT_EQ(t.vor, reference.vor) << row.what;
        int differing = 0;
        for (std::int32_t y = 0; y < t.height(); ++y)
            for (std::int32_t x = 0; x < t.width(); ++x)
                differing += t.pixel(x, y) != reference.pixel(x, y);
        EXPECT_EQ(differing, 0) << row.what;
    }
}

// Points off the plane z = 0 project to the pixels of the model of the 80-bit type written out
// here: d = x - cos(pi/4) (z/2) and e likewise, each rounded to double, then the half sides
// added and rounded to integers, ties to even. On x86 the processor against the model, elsewhere
// the pairs; random points and points whose d or e lies near a half (the pixel's tie).
TEST_F(Turtle, ProjectionOffThePlaneAgreesWithTheModel)
{
    using platform::extended80;
    using platform::to_double80;
    using platform::to_extended80;
    extended80 const quarter = platform::pi_extended80 / 4;
    extended80 const cos_model = extended80(platform::cos_extended(platform::pi_extended / 4));
    extended80 const sin_model = extended80(platform::sin_extended(platform::pi_extended / 4));
    EXPECT_EQ(cos_model, platform::cos80(quarter));
    auto pixel = [](double half, extended80 const& product, double u) {
        double const d = to_double80(to_extended80(u) - product);
        extended80 const sum = to_extended80(half) + to_extended80(d);
        return platform::round_to_integer(sum).convert_to<std::int64_t>();
    };
    std::mt19937_64 random(45);
    int differ = 0;
    for (int i = 0; i < 200000; ++i) {
        double const z = std::ldexp(double(int(random() % 2001) - 1000), -int(random() % 30));
        double x = std::ldexp(double(int(random() % 2001) - 1000), -int(random() % 30));
        double y = double(int(random() % 301) - 150) + 0.5;
        if (i % 2 == 0) {
            // x near where d is a half: cos(pi/4) z/2 + 0.5 + k, off by a few 64-bit units.
            x = to_double80(cos_model * (to_extended80(z) / 2)) + 0.5 + double(int(random() % 200) - 100)
                + double(int(random() % 9) - 4) * 0x1p-60;
        }
        Point64 const got = projection(x, y, z);
        Point64 const want { pixel(152, cos_model * (to_extended80(z) / 2), x), pixel(148, -(sin_model * (to_extended80(z) / 2)), -y) };
        if (!(got == want) && ++differ <= 5)
            ADD_FAILURE() << std::hexfloat << x << ", " << y << ", " << z << ": " << got.x << ", " << got.y << " expected " << want.x
                          << ", " << want.y;
    }
    EXPECT_EQ(differ, 0);
}
